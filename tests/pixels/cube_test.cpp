// The colour cube's tables and palette.
#include <gtest/gtest.h>

#include "pixels/cube.h"

namespace {

// A 24-bit pixel's index, read the way the reduction reads it.
int CubeIndex(BYTE blue, BYTE green, BYTE red)
{
    // The tables for red and green are already multiplied by 36 and 6, so three look-ups and two
    // additions give the index.
    return awCubeLevel36[red] + awCubeLevel6[green] + awCubeLevel[blue];
}

class Cube : public ::testing::Test {
protected:
    // The tables are global and must be built before any look-up.
    void SetUp() override { DEBuildCubeTables(); }
};

TEST_F(Cube, LevelsStepEveryFiftyOneFromTwentyFive)
{
    // The first and last value of each of the six levels.
    const std::pair<int, int> edges[] = {{0, 0}, {24, 0}, {25, 1}, {75, 1}, {76, 2}, {126, 2}, {127, 3},
                                         {177, 3}, {178, 4}, {228, 4}, {229, 5}, {255, 5}};
    for (auto [value, level] : edges)
        EXPECT_EQ(awCubeLevel[value], level) << "value " << value;
    for (int v = 0; v < 256; v++) {
        // Integer division: 24 gives 50 / 51 = 0, and 25 gives 51 / 51 = 1.
        ASSERT_EQ(awCubeLevel[v], (v + 26) / 51) << "value " << v;
        ASSERT_EQ(awCubeLevel6[v], 6 * awCubeLevel[v]) << "value " << v;
        ASSERT_EQ(awCubeLevel36[v], 36 * awCubeLevel[v]) << "value " << v;
    }
}

TEST_F(Cube, BuildingAgainGivesTheSameTables)
{
    // 200 is level 4, so the entry is 144; a build that added to old contents would change it.
    WORD before = awCubeLevel36[200];
    DEBuildCubeTables();
    EXPECT_EQ(awCubeLevel36[200], before);
    EXPECT_EQ(awCubeLevel[255], 5);
}

TEST_F(Cube, IndicesOfTheCorners)
{
    EXPECT_EQ(CubeIndex(255, 0, 0), 5);      // blue
    EXPECT_EQ(CubeIndex(0, 255, 0), 30);     // green
    EXPECT_EQ(CubeIndex(0, 0, 255), 180);    // red
    EXPECT_EQ(CubeIndex(255, 255, 255), 215);
    EXPECT_EQ(CubeIndex(0, 0, 0), 0);
    // Level 1 in each channel: 36 + 6 + 1.
    EXPECT_EQ(CubeIndex(25, 25, 25), 43);
}

TEST_F(Cube, EveryPaletteEntryIndexesBackToItself)
{
    PALETTEENTRY entries[DE_CUBE_COLORS + 1] = {};
    entries[DE_CUBE_COLORS].peRed = 0x77;  // a guard past the last entry
    DEFillCubePalette(entries);
    EXPECT_EQ(entries[DE_CUBE_COLORS].peRed, 0x77);
    for (int n = 0; n < DE_CUBE_COLORS; n++) {
        const PALETTEENTRY& e = entries[n];
        ASSERT_EQ(e.peFlags, PC_NOCOLLAPSE) << "entry " << n;
        // No remainder is negative, so a sum of 0 means each channel is a multiple of 51.
        ASSERT_EQ(e.peRed % 51 + e.peGreen % 51 + e.peBlue % 51, 0) << "entry " << n;
        // Entry 43 holds 51 in each channel, and (51 + 26) / 51 = 1 leads back to 43.
        ASSERT_EQ(CubeIndex(e.peBlue, e.peGreen, e.peRed), n) << "entry " << n;
    }
    EXPECT_EQ(entries[5].peBlue, 255);
    EXPECT_EQ(entries[180].peRed, 255);
}

}  // namespace
