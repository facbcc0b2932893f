// References for the tests of showing an image: what the 256-colour palette
// device shows, and a leak check of the objects one caller left alive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/view.h"
#include "host/image.h"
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

}  // namespace testing_support
