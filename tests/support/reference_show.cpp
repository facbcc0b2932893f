#include "tests/support/reference_show.h"

#include "ingest/tiles.h"
#include "tests/support/fixture.h"

namespace testing_support {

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
    const BITMAPINFOHEADER copy = *h;
    GlobalUnlock(block);
    return copy;
}

std::string BitmapMask(const DEViewState& view) {
    std::string mask;
    for (int i = 0; i < view.wTileCount; ++i) mask += view.lpTiles[i].hBitmap ? '1' : '0';
    return mask;
}

}  // namespace testing_support
