/*
 * Works out what a test expects to see and sets up the state it needs. The expected palette window
 * comes from a colour-reduced copy of the image handed to the ordinary window reference. The
 * render helper plays the host through one exchange with the engine, and the chunk table class
 * swaps a handle in the section's shared record until its destructor runs.
 */
#include "tests/support/reference_show.h"

#include <cstring>

#include "display/render.h"
#include "host/section.h"
#include "ingest/tiles.h"
#include "tests/support/fixture.h"

namespace testing_support {

// Integer division does the stepping: 24 gives 50 / 51 = 0 and so 0, 25 gives 51 / 51 = 1 and so
// 51, and 255 stays 255.
int CubeLevelValue(int v) { return 51 * ((v + 26) / 51); }

sim::Image ExpectedPaletteWindow(const host::Image& image, int clientWidth, int clientHeight, int left, int top,
                                 std::uint32_t background) {
    // Up to 236 colours each get a slot of the system palette of their own.
    if (image.bitsPerPixel != 24) return ExpectedWindow(image, clientWidth, clientHeight, left, top, background);
    // Every channel byte of every pixel to its level value; padding bytes stay as they are.
    host::Image cube = image;
    const auto stride = static_cast<std::size_t>(image.Stride());
    for (int row = 0; row < image.height; ++row) {
        std::uint8_t* p = cube.bits.data() + static_cast<std::size_t>(row) * stride;
        for (int i = 0; i < image.width * 3; ++i) p[i] = static_cast<std::uint8_t>(CubeLevelValue(p[i]));
    }
    return ExpectedWindow(cube, clientWidth, clientHeight, left, top, background);
}

::testing::AssertionResult NothingLive(sim::Caller owner) {
    std::int64_t count = 0;
    for (sim::Kind kind : {sim::Kind::Global, sim::Kind::Local, sim::Kind::Bitmap, sim::Kind::Palette,
                           sim::Kind::Brush, sim::Kind::MemoryDc, sim::Kind::WindowDc, sim::Kind::OutputDc,
                           sim::Kind::Window}) {
        count += sim::LiveObjects(kind, owner).count;
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " objects live:\n" << sim::DescribeLive(owner);
}

BITMAPINFOHEADER HeaderOf(HGLOBAL block) {
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
    // Copied out before the unlock, because the pointer is good only while the block is locked.
    const BITMAPINFOHEADER copy = *h;
    GlobalUnlock(block);
    return copy;
}

std::string BitmapMask(const DEViewState& view) {
    std::string mask;
    for (int i = 0; i < view.wTileCount; ++i) mask += view.lpTiles[i].hBitmap ? '1' : '0';
    return mask;
}

RECT RenderBand(host::ViewHost& v, HDC dc, RECT band, bool renderOnly) {
    RECT rect{};
    DERenderRequest request{};
    // The engine writes the extent into rect and later reads the band from it, so the extent is
    // saved before the band overwrites it.
    request.lprcRender = &rect;
    request.bRenderOnly = renderOnly;
    // Starts non-zero so that the check for 0 below proves the engine cleared it.
    request.dwRenderReply = 0xDEAD;
    const HDC saved = v.View().hDC;
    v.View().hDC = dc;
    EXPECT_EQ(v.Engine(DEM_GETRENDEREXTENT, 0, reinterpret_cast<LPARAM>(&request)), 1);
    const RECT extent = rect;
    rect = band;
    EXPECT_EQ(v.Engine(DEM_SETRENDERRECT, 0, reinterpret_cast<LPARAM>(&request)), 0);
    EXPECT_EQ(v.Engine(DEM_RENDERBAND, 0, reinterpret_cast<LPARAM>(&request)), 0);
    EXPECT_EQ(request.dwRenderReply, 0u);
    v.View().hDC = saved;
    return extent;
}

ShortChunkTable::ShortChunkTable(host::SectionId section, int records)
    : section_(section), full_(host::Info(section).hChunkTable),
      short_(GlobalAlloc(GMEM_MOVEABLE, records * sizeof(CHChunkInfo))) {
    EXPECT_TRUE(short_);
    std::memcpy(GlobalLock(short_), GlobalLock(full_), records * sizeof(CHChunkInfo));
    GlobalUnlock(short_);
    GlobalUnlock(full_);
    host::Info(section_).hChunkTable = short_;
}

ShortChunkTable::~ShortChunkTable() {
    // The full table goes back before the copy is freed, so the record doesn't name a freed block.
    host::Info(section_).hChunkTable = full_;
    GlobalFree(short_);
}

}  // namespace testing_support
