// What the tests of the simulated GDI share: a fresh machine per test that
// fails on misuse it did not expect, DIBs built from a pixel function, and
// picture comparisons that name the first differing pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/sim.h"

namespace gdi_test {

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
    void TearDown() override {
        if (!expectMisuse_) {
            for (const std::string& m : sim::Misuse()) ADD_FAILURE() << "unexpected misuse: " << m;
        }
    }
    // Every test that provokes misuse says so and checks what was recorded.
    void ExpectMisuse(const std::string& part) {
        expectMisuse_ = true;
        bool found = false;
        for (const std::string& m : sim::Misuse()) found = found || m.find(part) != std::string::npos;
        EXPECT_TRUE(found) << "no misuse mentioning \"" << part << "\"";
    }

    bool expectMisuse_ = false;
};

// A picture from a function of (x, y) giving 0xRRGGBB.
sim::Image Picture(int width, int height, const std::function<std::uint32_t(int, int)>& color);
// Equal pictures, or a message naming the first pixel that differs.
::testing::AssertionResult SamePicture(const sim::Image& expected, const sim::Image& actual);

// A DIB in memory: its BITMAPINFO (header and colour table) and its bits,
// each in a buffer of exactly its size so that the sanitizer catches any read past it.
struct Dib {
    std::vector<std::uint8_t> info;
    std::vector<std::uint8_t> bits;
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
    const BITMAPINFOHEADER* Header() const { return &Info()->bmiHeader; }
    int Stride() const;
};

// A DIB of width x height at `bits` bits a pixel, top-down when topDown is
// set; value(x, y) (y counted from the top of the picture) gives a colour
// index below 24 bits and 0xRRGGBB at 24 bits. `table` holds 0xRRGGBB
// colours (DIB_RGB_COLORS) or, with palIndices, WORD palette indices
// (DIB_PAL_COLORS); biClrUsed is its size.
Dib MakeDib(int width, int height, int bits, bool topDown, const std::vector<std::uint32_t>& table,
            const std::function<std::uint32_t(int, int)>& value, bool palIndices = false);

// A LOGPALETTE of the given colours (0xRRGGBB), all with the same flags.
std::vector<std::uint8_t> LogPalette(const std::vector<std::uint32_t>& colors, BYTE flags);
inline const LOGPALETTE* AsLogPalette(const std::vector<std::uint8_t>& b) {
    return reinterpret_cast<const LOGPALETTE*>(b.data());
}

// The 216 colours of the 6 x 6 x 6 cube (steps of 51), blue fastest.
std::vector<std::uint32_t> Cube();

// A bitmap of the screen's format (TrueColor machine: 32 bits) filled from a function.
HBITMAP ColorBitmap(int width, int height, const std::function<std::uint32_t(int, int)>& color);
// A monochrome bitmap, value(x, y) 0 black or 1 white.
HBITMAP MonoBitmap(int width, int height, const std::function<int(int, int)>& value);

// The colour of a coordinate: distinct for every (x, y) below 4096.
inline std::uint32_t Coord(int x, int y) { return (static_cast<std::uint32_t>(x) << 12) | static_cast<std::uint32_t>(y); }

}  // namespace gdi_test
