// The 1-bit half turn in memory, against two quarter turns of the reference.
#include <gtest/gtest.h>

#include <string>

#include "pixels/halfturn.h"
#include "pixels/rotate.h"
#include "tests/pixels/block.h"

namespace {

using pixels_test::Block;
using pixels_test::RandomBlock;
using pixels_test::ReferenceTurn;
using pixels_test::SamePixels;

// Bits past the last pixel of the byte that holds it are 0; bytes after it keep their value.
::testing::AssertionResult LastByteClear(const Block& turned, const Block& before)
{
    const int used = (turned.width + 7) / 8;
    const int pad = used * 8 - turned.width;
    for (int y = 0; y < turned.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(turned.stride);
        if (turned.bytes[row + used - 1] & ((1 << pad) - 1))
            return ::testing::AssertionFailure() << "row " << y << " keeps bits past its last pixel";
        for (int i = used; i < turned.stride; ++i)
            if (turned.bytes[row + i] != before.bytes[row + i])
                return ::testing::AssertionFailure() << "row " << y << " byte " << i << " changed";
    }
    return ::testing::AssertionSuccess();
}

TEST(HalfTurn1, EqualsTwoQuarterTurnsOverRandomPadding)
{
    // Widths at and around byte and word edges; odd and even heights; one
    // row and one column; the widest row.
    const int widths[] = {1, 2, 5, 7, 8, 9, 13, 15, 16, 17, 31, 32, 33, 100};
    const int heights[] = {1, 2, 3, 8, 23};
    for (int w : widths) {
        for (int h : heights) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
            const Block source = RandomBlock(w, h, 1, static_cast<std::uint32_t>(w * 64 + h));
            Block turned = source;
            DEHalfTurn1(turned.bytes.data(), static_cast<WORD>(w), static_cast<WORD>(h));
            EXPECT_TRUE(SamePixels(ReferenceTurn(ReferenceTurn(source)), turned));
            EXPECT_TRUE(LastByteClear(turned, source));
        }
    }
    const Block wide = RandomBlock(65535, 2, 1, 5);
    Block turned = wide;
    DEHalfTurn1(turned.bytes.data(), 65535, 2);
    EXPECT_TRUE(SamePixels(ReferenceTurn(ReferenceTurn(wide)), turned));
}

// 13 pixels, 1100101000111, become 1110001010011 (the row Wine shifted by its pad).
TEST(HalfTurn1, MirrorsAThirteenPixelRowWithoutItsPadding)
{
    Block row(13, 1, 1);
    const char* bits = "1100101000111";
    for (int x = 0; x < 13; ++x)
        row.Put(x, 0, bits[x] == '1' ? 1u : 0u);
    row.bytes[1] |= 0x07;  // padding that must not come in from the left
    DEHalfTurn1(row.bytes.data(), 13, 1);
    std::string got;
    for (int x = 0; x < 13; ++x)
        got += row.Get(x, 0) ? '1' : '0';
    EXPECT_EQ(got, "1110001010011");
}

TEST(HalfTurn1, LeavesEmptyBlocksAlone)
{
    BYTE bytes[4] = {0xAB, 0xCD, 0xEF, 0x01};
    DEHalfTurn1(bytes, 0, 1);
    DEHalfTurn1(bytes, 8, 0);
    DEHalfTurn1(nullptr, 8, 1);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[3], 0x01);
}

}  // namespace
