// One row of the cube reduction on every path, against the cube rule
// written here: every channel value in every channel, and rows whose reads
// end exactly at the row's last byte.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pixels/cube.h"
#include "pixels/kernels.h"
#include "pixels/reduce.h"

namespace {

int Level(int v) { return (v + 26) / 51; }

int Index(const BYTE* pixel) { return 36 * Level(pixel[2]) + 6 * Level(pixel[1]) + Level(pixel[0]); }

std::vector<std::pair<const char*, DEReduceRowKernel>> Paths()
{
    const char* const names[DE_PATH_COUNT] = {"portable", "SSE2", "AVX2", "AVX-512", "AVX-512 VBMI"};
    std::vector<std::pair<const char*, DEReduceRowKernel>> paths;
    for (int path = 0; path < DE_PATH_COUNT; path++)
        if (const DEKernels* kernels = DEKernelsOf(static_cast<DEKernelPath>(path)))
            paths.emplace_back(names[path], kernels->lpfnReduceRow);
    return paths;
}

// Reduces a row held in a block of exactly its stride (so that a read past
// it is caught), into a destination with guard bytes past the width.
std::vector<BYTE> Reduce(DEReduceRowKernel row, const std::vector<BYTE>& pixels, int width)
{
    const WORD stride = static_cast<WORD>((3 * width + 3) / 4 * 4);
    std::vector<BYTE> source(pixels);
    source.resize(stride, 0x5A);
    std::vector<BYTE> scratch(stride);
    std::vector<BYTE> dest(static_cast<std::size_t>(width) + 8, 0xAB);
    row(source.data(), nullptr, scratch.data(), dest.data(), static_cast<WORD>(width), stride);
    return dest;
}

class ReduceRow : public ::testing::Test {
protected:
    void SetUp() override { DEBuildCubeTables(); }
};

// Pixel i of a 256-pixel row has blue i and green and red running through
// all values in other orders, so each value meets each channel and, across
// the three orders, many lane positions.
TEST_F(ReduceRow, EveryChannelValueGetsTheTablesLevel)
{
    const int orders[][3] = {{1, 97, 61}, {61, 1, 97}, {97, 61, 1}, {5, 3, 255}};
    for (const auto& [name, row] : Paths())
        for (const auto& order : orders) {
            SCOPED_TRACE(std::string(name) + ", order " + std::to_string(order[0]));
            std::vector<BYTE> pixels(3 * 256);
            for (int i = 0; i < 256; i++)
                for (int c = 0; c < 3; c++)
                    pixels[3 * i + c] = static_cast<BYTE>(i * order[c] + 11 * c);
            const std::vector<BYTE> dest = Reduce(row, pixels, 256);
            for (int i = 0; i < 256; i++)
                ASSERT_EQ(dest[i], Index(&pixels[3 * i])) << "pixel " << i;
        }
}

// Widths around every step of the vector loops, and long rows; random bytes
// mixed with values at the levels' edges. Nothing past the width is written.
TEST_F(ReduceRow, EveryWidthAndNothingPastTheRow)
{
    const int edges[] = {0, 24, 25, 75, 76, 126, 127, 177, 178, 228, 229, 255};
    std::vector<int> widths;
    for (int width = 1; width <= 72; ++width)
        widths.push_back(width);
    for (int width : {95, 96, 97, 4093, 4096, 21844})
        widths.push_back(width);
    std::mt19937 random(3);
    for (const auto& [name, row] : Paths())
        for (const int width : widths) {
            SCOPED_TRACE(std::string(name) + ", width " + std::to_string(width));
            std::vector<BYTE> pixels(3 * static_cast<std::size_t>(width));
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<BYTE>(i % 2 ? random() : edges[random() % 12]);
            const std::vector<BYTE> dest = Reduce(row, pixels, width);
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(dest[x], Index(&pixels[3 * x])) << "pixel " << x;
            for (std::size_t x = width; x < dest.size(); ++x)
                ASSERT_EQ(dest[x], 0xAB) << "byte " << x;
        }
}

}  // namespace
