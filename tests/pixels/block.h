// A pixel block for the kernel tests: rows laid out as the engine lays them,
// pixels read and written one at a time, so that the reference turn below
// shares nothing with the kernels but the packing rule.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pixels_test {

struct Block {
    int width = 0;
    int height = 0;
    int depth = 0;
    int stride = 0;
    // Exactly height * stride bytes, so that a write past the block is caught
    // by the address sanitizer.
    std::vector<std::uint8_t> bytes;

    Block(int width, int height, int depth);

    // A pixel's value: an index below 24 bits, 0xRRGGBB-ordered bytes
    // (byte 0 in the low 8 bits) at 24.
    std::uint32_t Get(int x, int y) const;
    void Put(int x, int y, std::uint32_t value);
};

// Every byte random, padding included; the same seed gives the same block.
Block RandomBlock(int width, int height, int depth, std::uint32_t seed);

// The quarter turn written pixel by pixel: (x, y) to (y, width - 1 - x).
Block ReferenceTurn(const Block& source);

// The block turned by DERotateQuarter into a zero-filled destination.
Block EngineTurn(const Block& source);

// Pixels equal, naming the first that differs (x, y, expected, got); and
// every bit past the last pixel of each row of `actual` still 0.
::testing::AssertionResult SamePixels(const Block& expected, const Block& actual);
::testing::AssertionResult PaddingClear(const Block& actual);

}  // namespace pixels_test
