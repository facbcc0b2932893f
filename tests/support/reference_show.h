// References for the tests of showing an image: what the 256-colour palette
// device shows, and a leak check of the objects one caller left alive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/view.h"
#include "host/image.h"
#include "host/view_host.h"
#include "sim/sim.h"

namespace testing_support {

// The level value 51 x L(v) to which the colour cube takes a channel value.
int CubeLevelValue(int v);

// The image as the palette device's window shows it at 1:1 with its top-left
// corner at (left, top): a 24-bit image through the colour cube, an image of
// at most 236 colours in its own colours.
sim::Image ExpectedPaletteWindow(const host::Image& image, int clientWidth, int clientHeight, int left, int top,
                                 std::uint32_t background);

// Success when `owner` holds no object of any kind; otherwise the live
// objects, described one a line.
::testing::AssertionResult NothingLive(sim::Caller owner);

// A copy of the header at the start of one of the view's header blocks.
BITMAPINFOHEADER HeaderOf(HGLOBAL block);

// Which tiles of the view hold a bitmap: '1' or '0' for each, by index.
std::string BitmapMask(const DEViewState& view);

// The host's side of a render into dc: asks for the extent (opening the
// record for rendering alone when asked), puts `band` in the rectangle, has
// the edges copied and draws the band; expects the answers 1, 0 and 0 and
// the reply cleared. Returns the extent; hDC is put back as it was.
RECT RenderBand(host::ViewHost& v, HDC dc, RECT band, bool renderOnly);

// While it lives, the section's record names a copy of its chunk table that
// holds only the first `records` records (a host whose count says more).
class ShortChunkTable {
public:
    ShortChunkTable(host::SectionId section, int records);
    ~ShortChunkTable();
    ShortChunkTable(const ShortChunkTable&) = delete;
    ShortChunkTable& operator=(const ShortChunkTable&) = delete;

private:
    host::SectionId section_;
    HGLOBAL full_;
    HGLOBAL short_;
};

}  // namespace testing_support
