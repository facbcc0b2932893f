// The view record as the host sees it: fixed host offsets, the engine
// fields' order, widths and signedness, and the information query that
// tells the host how much to allocate.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iostream>
#include <string>
#include <type_traits>

#include "engine/view.h"
#include "pixels/cube.h"
#include "tests/support/fixture.h"

namespace {

struct FieldRow {
    const char* name;
    std::size_t offset;
    std::size_t width;
    bool isSigned;  // integer fields only; handles and pointers say false
};

template <class T>
constexpr bool SignedInteger() {
    return std::is_integral_v<T> && std::is_signed_v<T>;
}

#define FIELD(f) \
    FieldRow { #f, offsetof(DEViewState, f), sizeof(DEViewState::f), SignedInteger<decltype(DEViewState::f)>() }

// The engine part in declaration order, as the host and every Part rely on it.
const FieldRow kEngineFields[] = {
    FIELD(wImageWidth),   FIELD(wImageHeight),  FIELD(wSourceHeight),  FIELD(wNaturalWidth), FIELD(wNaturalHeight),
    FIELD(wTileCount),    FIELD(wTileCacheMax), FIELD(wTilesRealized), FIELD(bCacheFull),    FIELD(wBitsPerPixel),
    FIELD(hPalette),      FIELD(wColorUse),     FIELD(hSourceBmi),     FIELD(hDisplayBmi),   FIELD(lpDisplayBmi),
    FIELD(lpDisplayBmih), FIELD(hTileTable),    FIELD(lpTiles),        FIELD(wDevColors),    FIELD(ptSavedOrg),
    FIELD(wScale),        FIELD(wDisplayWidth), FIELD(wDisplayHeight), FIELD(nScrollX),      FIELD(nScrollY),
    FIELD(nClientHeight), FIELD(nVScrollMax),   FIELD(nClientWidth),   FIELD(nHScrollMax),   FIELD(dwFlags),
    FIELD(wRotation),     FIELD(hLogPalette),   FIELD(awHeldTiles),    FIELD(wHeldTiles),
};

// Width and signedness each field must have, whatever the build: 16-bit
// sizes, signed positions, 32-bit flags and booleans, 32-bit handles.
struct WidthRow {
    const char* name;
    std::size_t width;
    bool isSigned;
};
const WidthRow kWidths[] = {
    {"wImageWidth", 2, false},   {"wImageHeight", 2, false},  {"wSourceHeight", 2, false}, {"wNaturalWidth", 2, false},
    {"wNaturalHeight", 2, false}, {"wTileCount", 2, false},   {"wTileCacheMax", 2, false}, {"wTilesRealized", 2, false},
    {"bCacheFull", 4, true},     {"wBitsPerPixel", 2, false}, {"hPalette", 4, false},      {"wColorUse", 2, false},
    {"hSourceBmi", 4, false},    {"hDisplayBmi", 4, false},   {"lpDisplayBmi", sizeof(void*), false},
    {"lpDisplayBmih", sizeof(void*), false}, {"hTileTable", 4, false}, {"lpTiles", sizeof(void*), false},
    {"wDevColors", 2, false},    {"ptSavedOrg", 8, false},    {"wScale", 2, false},        {"wDisplayWidth", 2, false},
    {"wDisplayHeight", 2, false}, {"nScrollX", 2, true},      {"nScrollY", 2, true},       {"nClientHeight", 2, true},
    {"nVScrollMax", 2, true},    {"nClientWidth", 2, true},   {"nHScrollMax", 2, true},    {"dwFlags", 4, false},
    {"wRotation", 2, false},     {"hLogPalette", 4, false},   {"awHeldTiles", 16, false},  {"wHeldTiles", 2, false},
};

TEST(RecordLayout, HostPartKeepsItsOffsets) {
    // The host writes these bytes by offset: they must not move in any build.
    EXPECT_EQ(offsetof(DEViewState, hFilter), 0u);
    EXPECT_EQ(offsetof(DEViewState, wSection), 4u);
    EXPECT_EQ(offsetof(DEViewState, pfnReadAhead), 132u);
    EXPECT_EQ(offsetof(DEViewState, hWnd), 192u);
    EXPECT_EQ(offsetof(DEViewState, hHorzScroll), 196u);
    EXPECT_EQ(offsetof(DEViewState, hVertScroll), 200u);
    EXPECT_EQ(offsetof(DEViewState, hDC), 232u);
    EXPECT_EQ(sizeof(DEViewState), 664u);
}

TEST(RecordLayout, EngineFieldsInOrderWithTheirWidthsAndPrintTheLayout) {
    ASSERT_EQ(std::size(kEngineFields), std::size(kWidths));
    std::size_t end = DE_ENGINE_PART_OFFSET;
    std::cout << "engine part, " << 8 * sizeof(void*) << "-bit build:\n";
    for (std::size_t i = 0; i < std::size(kEngineFields); ++i) {
        const FieldRow& f = kEngineFields[i];
        SCOPED_TRACE(f.name);
        EXPECT_STREQ(f.name, kWidths[i].name);
        EXPECT_GE(f.offset, end) << "overlaps or precedes the field before it";
        EXPECT_LT(f.offset - end, 4u) << "more than alignment padding before it";
        EXPECT_EQ(f.width, kWidths[i].width);
        EXPECT_EQ(f.isSigned, kWidths[i].isSigned);
        end = f.offset + f.width;
        std::cout << "  " << f.name << std::string(16 - std::strlen(f.name), ' ') << f.offset << " +" << f.width << "\n";
    }
    EXPECT_LE(end, static_cast<std::size_t>(DE_VIEW_RECORD_SIZE));
}

// DEM_GETINFO answers from a fixed table, compared on the whole 32-bit item,
// with the same answers whatever the record holds, or with none at all.
TEST(InformationQuery, AnswersTheFixedTableForAnyRecord) {
    struct Row {
        WPARAM item;
        LRESULT answer;
    };
    const Row rows[] = {
        {0, 0},         {1, 128}, {2, 420}, {3, 664},  {4, 0x10004}, {5, 0},
        {6, 7},         {7, 11},  {8, 0x10004}, {9, 0}, {10, 16},    {11, 0},
        {0x10003, 0},   // not the low 16 bits
        {0xFFFFFFFF, 0},
    };
    DEViewState zeroed{};
    DEViewState busy{};
    busy.dwFlags = DEF_READY | DEF_QUANTIZE24 | DEF_RENDERONLY;
    busy.wTileCount = 9;
    busy.wImageWidth = 1234;
    DEViewState* records[] = {nullptr, &zeroed, &busy};
    for (DEViewState* view : records) {
        for (const Row& row : rows) {
            EXPECT_EQ(DEProc(DEM_GETINFO, row.item, 0, view), row.answer)
                << "item " << row.item << (view ? "" : ", no record");
        }
    }
}

TEST(InformationQuery, RecordSizesAreThoseOfThisBuild) {
    EXPECT_EQ(DEProc(DEM_GETINFO, 3, 0, nullptr), static_cast<LRESULT>(sizeof(DEViewState)));
    EXPECT_EQ(DEProc(DEM_GETINFO, 2, 0, nullptr), static_cast<LRESULT>(offsetof(DEViewState, wImageWidth)));
}

// The engine-wide messages need no record; DEM_INITENGINE fills the cube
// tables every view shares.
TEST(EngineMessages, InitEngineFillsTheCubeTablesWithoutARecord) {
    std::memset(awCubeLevel, 0, sizeof awCubeLevel);
    std::memset(awCubeLevel36, 0, sizeof awCubeLevel36);
    EXPECT_EQ(DEProc(DEM_INITENGINE, 0, 0, nullptr), 0);
    EXPECT_EQ(awCubeLevel[255], 5);
    EXPECT_EQ(awCubeLevel36[255], 180);
    EXPECT_EQ(DEProc(DEM_DEINITENGINE, 0, 0, nullptr), 0);
}

}  // namespace
