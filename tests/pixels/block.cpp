/*
 * Holds the pixel block the kernel tests compare with, and turns it in two ways: pixel by pixel
 * through Get and Put, and by the engine's DERotateQuarter. Tests make a source, turn it both
 * ways, then check the pixels with SamePixels and the row ends with PaddingClear. Both turns start
 * from a zero-filled block, which is what lets a set padding bit be blamed on the kernel.
 */
#include "tests/pixels/block.h"

#include <random>

#include "pixels/rotate.h"

namespace pixels_test {

namespace {

// The stride the way the layout is described: whole bytes, then whole words.
int StrideOf(int width, int depth)
{
    // 9 pixels at 4 bits are 36 bits, so 5 bytes, padded to a stride of 8.
    int bytes = (width * depth + 7) / 8;
    return (bytes + 3) / 4 * 4;
}

}  // namespace

// The vector's size constructor zeroes the bytes, padding included. The size is computed as
// size_t, so a large block does not overflow an int.
Block::Block(int w, int h, int d)
    : width(w), height(h), depth(d), stride(StrideOf(w, d)), bytes(static_cast<std::size_t>(h) * StrideOf(w, d))
{
}

std::uint32_t Block::Get(int x, int y) const
{
    // Neither x nor y is checked; callers stay within width and height.
    const std::uint8_t* row = bytes.data() + static_cast<std::size_t>(y) * stride;
    switch (depth) {
    // The leftmost pixel is the highest bit: x = 9 is bit 6 of byte 1.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1u;
    // An even x is the high half of its byte, an odd x the low half.
    case 4: return x % 2 ? row[x / 2] & 0x0Fu : row[x / 2] >> 4;
    case 8: return row[x];
    default: return row[3 * x] | row[3 * x + 1] << 8 | static_cast<std::uint32_t>(row[3 * x + 2]) << 16;
    }
}

void Block::Put(int x, int y, std::uint32_t value)
{
    std::uint8_t* row = bytes.data() + static_cast<std::size_t>(y) * stride;
    switch (depth) {
    case 1: {
        std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
        // Any non-zero value sets the bit; the other seven pixels of the byte are kept.
        row[x / 8] = static_cast<std::uint8_t>(value ? row[x / 8] | mask : row[x / 8] & ~mask);
        break;
    }
    case 4:
        // The value must be below 16: at an odd x a larger one would spill into the left
        // neighbour's half.
        row[x / 2] = static_cast<std::uint8_t>(x % 2 ? (row[x / 2] & 0xF0) | value : (row[x / 2] & 0x0F) | value << 4);
        break;
    case 8: row[x] = static_cast<std::uint8_t>(value); break;
    default:
        row[3 * x] = static_cast<std::uint8_t>(value);
        row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
        break;
    }
}

Block RandomBlock(int width, int height, int depth, std::uint32_t seed)
{
    Block block(width, height, depth);
    std::mt19937 random(seed);
    // Takes the low byte of each draw. The standard fixes mt19937's sequence, so a seed gives the
    // same block on every platform.
    for (auto& byte : block.bytes)
        byte = static_cast<std::uint8_t>(random());
    return block;
}

Block ReferenceTurn(const Block& source)
{
    // The sides swap. In a 3 x 2 block (2, 0) goes to (0, 0) and (0, 1) to (1, 2), a turn to the
    // left.
    Block turned(source.height, source.width, source.depth);
    for (int y = 0; y < source.height; y++)
        for (int x = 0; x < source.width; x++)
            turned.Put(y, source.width - 1 - x, source.Get(x, y));
    return turned;
}

Block EngineTurn(const Block& source)
{
    Block turned(source.height, source.width, source.depth);
    // The engine takes 16-bit sizes, so a side above 65535 would be cut by the casts.
    DERotateQuarter(source.bytes.data(), turned.bytes.data(), static_cast<WORD>(source.width),
                    static_cast<WORD>(source.height), static_cast<WORD>(source.depth));
    return turned;
}

::testing::AssertionResult SamePixels(const Block& expected, const Block& actual)
{
    // Sizes are compared first, so that the loops read both blocks within bounds.
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                             << expected.width << " x " << expected.height;
    for (int y = 0; y < expected.height; y++)
        for (int x = 0; x < expected.width; x++)
            if (expected.Get(x, y) != actual.Get(x, y))
                return ::testing::AssertionFailure()
                       << "first differing pixel (" << x << ", " << y << "): expected 0x" << std::hex
                       << expected.Get(x, y) << ", got 0x" << actual.Get(x, y);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PaddingClear(const Block& actual)
{
    // Counted in bits, because padding can begin inside a byte: 9 pixels at 1 bit in a 4-byte row
    // leave bits 9 to 31 to check.
    int usedBits = actual.width * actual.depth;
    for (int y = 0; y < actual.height; y++) {
        const std::uint8_t* row = actual.bytes.data() + static_cast<std::size_t>(y) * actual.stride;
        for (int bit = usedBits; bit < actual.stride * 8; bit++)
            if ((row[bit / 8] >> (7 - bit % 8)) & 1)
                return ::testing::AssertionFailure() << "row " << y << ": padding bit " << bit - usedBits
                                                     << " past the last pixel is set (byte 0x" << std::hex
                                                     << int(row[bit / 8]) << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace pixels_test
