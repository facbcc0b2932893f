// Row strides and the quarter-turn kernels, against a pixel-by-pixel turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "pixels/kernels.h"
#include "pixels/rotate.h"
#include "tests/pixels/block.h"

namespace {

using pixels_test::Block;
using pixels_test::EngineTurn;
using pixels_test::PaddingClear;
using pixels_test::RandomBlock;
using pixels_test::ReferenceTurn;
using pixels_test::SamePixels;

constexpr int kDepths[] = {1, 4, 8, 24};

TEST(RowStride, PadsToWholeBytesAndWordsAndRefusesWhatCannotBeAddressed)
{
    struct Case {
        WORD width, depth, stride;
    };
    const Case cases[] = {
        {1, 1, 4},      {7, 1, 4},      {9, 1, 4},      {17, 1, 4},      // the layout's own table
        {1, 4, 4},      {7, 4, 4},      {9, 4, 8},      {17, 4, 12},
        {1, 8, 4},      {7, 8, 8},      {9, 8, 12},     {17, 8, 20},
        {1, 24, 4},     {7, 24, 24},    {9, 24, 28},    {17, 24, 52},
        {32, 1, 4},     {33, 1, 8},     {16, 4, 8},     {4, 8, 4},       // exact fits
        {65535, 1, 8192}, {65535, 4, 32768},                             // every width fits
        {65532, 8, 65532}, {65533, 8, 0},                                // the longest row, and one past
        {21844, 24, 65532}, {21845, 24, 0},
        {32766, 16, 65532}, {32767, 16, 0}, {16383, 32, 65532}, {65535, 65535, 0},
        {1, 0, 0},      {100, 0, 0},                                     // no depth
        {0, 8, 0},                                                       // no pixels
    };
    for (const Case& c : cases)
        EXPECT_EQ(DERowStride(c.width, c.depth), c.stride) << "width " << c.width << ", depth " << c.depth;
}

// Every size in the table, at every depth, turned by the engine and by the
// reference from random pixels over random padding.
TEST(RotateQuarter, MatchesThePixelByPixelTurnAtEveryEdge)
{
    const int edges[] = {1, 2, 7, 8, 9, 15, 16, 17};
    struct Size {
        int width, height;
    };
    std::vector<Size> sizes;
    for (int w : edges)
        for (int h : edges)
            sizes.push_back({w, h});
    // Tall, wide, and blocks larger than the kernels' inner tiles, with
    // ragged edges on both sides; chunk-like bands, whose short destination
    // rows are turned in place in strips wider than a square.
    const Size more[] = {{3, 301}, {301, 3}, {1, 1000}, {1000, 1}, {63, 65}, {64, 64}, {65, 63},
                         {129, 127}, {200, 67}, {67, 200}, {257, 263}, {700, 600}, {1031, 517},
                         {2055, 64}, {1029, 30}, {4097, 7}};
    sizes.insert(sizes.end(), std::begin(more), std::end(more));

    std::uint32_t seed = 1;
    for (int depth : kDepths)
        for (const Size& size : sizes) {
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " at " << depth << " bits");
            Block source = RandomBlock(size.width, size.height, depth, seed++);
            Block turned = EngineTurn(source);
            ASSERT_TRUE(SamePixels(ReferenceTurn(source), turned));
            ASSERT_TRUE(PaddingClear(turned));
        }
}

TEST(RotateQuarter, LargeBlocksMatchTheReference)
{
    struct Case {
        int width, height, depth;
    };
    const Case cases[] = {{2050, 1027, 1}, {1027, 2050, 4}, {1500, 1100, 8}, {1100, 701, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.depth << " bits");
        Block source = RandomBlock(c.width, c.height, c.depth, 77);
        Block turned = EngineTurn(source);
        ASSERT_TRUE(SamePixels(ReferenceTurn(source), turned));
        ASSERT_TRUE(PaddingClear(turned));
    }
}

// Every path this build carries and this processor runs.
std::vector<std::pair<const char*, const DEKernels*>> Paths()
{
    const char* const names[DE_PATH_COUNT] = {"portable", "SSE2", "AVX2", "AVX-512", "AVX-512 VBMI"};
    std::vector<std::pair<const char*, const DEKernels*>> paths;
    for (int path = 0; path < DE_PATH_COUNT; path++)
        if (const DEKernels* kernels = DEKernelsOf(static_cast<DEKernelPath>(path)))
            paths.emplace_back(names[path], kernels);
    return paths;
}


TEST(RotateKernels, TheEngineTakesTheWidestPathThisProcessorRuns)
{
    const auto paths = Paths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(DEKernelsOf(DE_PATH_PORTABLE), paths.front().second);
    EXPECT_EQ(DEActiveKernels(), paths.back().second) << "widest: " << paths.back().first;
}

// Each path (the portable one, which a build without vectors runs, and each
// vector path) against the reference: edges of the tiles, chunk-shaped
// bands (short destination rows, turned in place), large staged blocks with
// ragged edges, and at 8 and 24 bits destinations large enough to be
// written past the caches.
TEST(RotateKernels, EveryPathMatchesTheReference)
{
    struct Size {
        int width, height;
        int offset = 16;         // the destination's bytes past a cache line
        int sourceOffset = -1;   // the source's, or where the heap put it
    };
    const Size sizes[] = {{1, 1},    {16, 8},    {17, 9},     {33, 31},    {63, 130},  {130, 63},
                          {300, 301}, {600, 1100}, {2055, 64}, {4097, 7},  {1031, 517}, {258, 260},
                          {421, 128},   // a band of two 64-row tiles, its destination rows 64 bytes apart
                          {300, 1000}}; // staged in 64-row tiles, 40 rows below them
    // Over 4 MB turned, written past the caches: at 8 and 24 bits once with
    // rows a multiple of 64 bytes long, whose first band then ends on a line
    // (a destination starts 16 bytes past one, as a large block of the C
    // heap does, or 48 at 24 bits, which takes a first band of other rows),
    // at 4 bits with such rows only, at 1 bit also on a line (16 bytes past
    // one, every band but the first is streamed; on one, every band). At 8
    // bits also rows a multiple of 64 bytes apart with columns past the last
    // 64 and the last 16 and rows below the last tile, streamed and not.
    const Size streamed8[] = {{2049, 2051}, {2048, 2112}, {2085, 2109}, {1045, 1021}};
    // 8-bit chunks turned in bands, their source rows a multiple of 64 bytes
    // apart and 16, 32 or 48 bytes past a line (the columns before the first
    // line's end in 16-column tiles), on one, or 4 past one (tiles across two
    // lines), with columns past the last 64 and the last 16 and rows below the
    // last tile; and one whose destination is too large for the bands.
    const Size chunk8[] = {{4093, 64, 16, 16}, {1021, 70, 16, 48}, {190, 64, 16, 32},
                           {1021, 64, 16, 0},  {4095, 61, 16, 4},  {6141, 72, 16, 16}};
    const Size streamed24[] = {{1201, 1203}, {1100, 1280, 48}};
    // 24-bit chunks of several column groups, the last one short, with
    // columns and rows past the whole tiles: rows ending in a short band,
    // and in a whole band of 12 (its last rows written exactly) and one row.
    const Size chunk24[] = {{4133, 70}, {999, 73}};
    // At 4 bits also rows a multiple of 64 bytes apart with columns past the
    // last square and the last 32 and rows below the last tile (an odd
    // number), streamed and not; and streamed rows 1,008 bytes apart, whose
    // lines start at every 16 bytes of a cache line, with 31 rows below the
    // last tile (one whole 16-byte piece, streamed with the last band).
    const Size streamed4[] = {{4100, 2048}, {4197, 2045}, {1093, 1021}, {4200, 2015}};
    const Size streamed1[] = {{8200, 4096}, {8200, 4096, 0}};
    // At 1 bit in whole lines with columns past the last square and rows
    // below the last band: under a tile, and over half a band; and over
    // 4 MB with rows a multiple of 64 bytes apart that start past a line
    // (a first column of squares and a first band, each ending on one).
    const Size lines1[] = {{1100, 2100}, {1100, 2700}, {4608, 7680, 48, 40}};
    for (const auto& [name, kernels] : Paths())
        for (int depth : kDepths) {
            std::vector<Size> cases(std::begin(sizes), std::end(sizes));
            if (depth == 8) {
                cases.insert(cases.end(), std::begin(streamed8), std::end(streamed8));
                cases.insert(cases.end(), std::begin(chunk8), std::end(chunk8));
            }
            if (depth == 24) {
                cases.insert(cases.end(), std::begin(streamed24), std::end(streamed24));
                cases.insert(cases.end(), std::begin(chunk24), std::end(chunk24));
            }
            if (depth == 4)
                cases.insert(cases.end(), std::begin(streamed4), std::end(streamed4));
            if (depth == 1) {
                cases.insert(cases.end(), std::begin(streamed1), std::end(streamed1));
                cases.insert(cases.end(), std::begin(lines1), std::end(lines1));
            }
            for (const Size& size : cases) {
                SCOPED_TRACE(testing::Message() << name << ": " << size.width << " x " << size.height << " at "
                                                << depth << " bits");
                Block source = RandomBlock(size.width, size.height, depth, 11);
                Block turned(size.height, size.width, depth);
                std::vector<std::uint8_t> place(turned.bytes.size() + 128);
                std::uint8_t* destination =
                    place.data() + (64 + size.offset - reinterpret_cast<std::uintptr_t>(place.data()) % 64);
                std::vector<std::uint8_t> sourcePlace(source.bytes.size() + 128);
                const std::uint8_t* from = source.bytes.data();
                if (size.sourceOffset >= 0) {
                    std::uint8_t* placed = sourcePlace.data() + (64 + size.sourceOffset -
                                                                 reinterpret_cast<std::uintptr_t>(sourcePlace.data()) % 64);
                    from = std::copy(source.bytes.begin(), source.bytes.end(), placed) - source.bytes.size();
                }
                DERotateKernelOf(kernels, depth)(from, destination, static_cast<WORD>(size.width),
                                                 static_cast<WORD>(size.height), static_cast<WORD>(source.stride),
                                                 static_cast<WORD>(turned.stride));
                std::copy(destination, destination + turned.bytes.size(), turned.bytes.begin());
                ASSERT_TRUE(SamePixels(ReferenceTurn(source), turned));
                ASSERT_TRUE(PaddingClear(turned));
            }
        }
}

// Bytes whose last one ends a page, the next page unreadable and
// unwritable: a kernel that reads or writes past its block faults there.
class GuardedBytes {
public:
    explicit GuardedBytes(std::size_t size) : size_(size)
    {
#if defined(_WIN32)
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page_ = info.dwPageSize;
#else
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
        mapped_ = (size + page_ - 1) / page_ * page_ + page_;
#if defined(_WIN32)
        base_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (base_ && !VirtualProtect(base_ + mapped_ - page_, page_, PAGE_NOACCESS, &old))
            base_ = nullptr;
#else
        void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
        if (base_ && mprotect(base_ + mapped_ - page_, page_, PROT_NONE) != 0)
            base_ = nullptr;
#endif
    }
    ~GuardedBytes()
    {
#if defined(_WIN32)
        if (base_)
            VirtualFree(base_, 0, MEM_RELEASE);
#else
        if (base_)
            munmap(base_, mapped_);
#endif
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    std::uint8_t* data() const { return base_ ? base_ + mapped_ - page_ - size_ : nullptr; }

private:
    std::size_t size_, page_ = 0, mapped_ = 0;
    std::uint8_t* base_ = nullptr;
};

// Blocks that end where the memory does, source and destination, on every
// path: the 24-bit large-block tiles read 8 bytes past their pixels and
// must stop short of a row's last ones (widths of 8k to 8k + 3, rows a
// whole number of tiles); chunks too, and at 8 bits the lane-ordered stage
// of destination rows a multiple of 64 bytes apart, with a last square of
// 16 columns, plain columns and rows below the last tile (1045 x 317), and
// at 4 bits the same (165 x 1021).
TEST(RotateKernels, NoPathTouchesBytesPastTheBlock)
{
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{256, 264}, {257, 264}, {258, 264}, {259, 264}, {1027, 64}, {1045, 317}, {165, 1021}};
    for (const auto& [name, kernels] : Paths())
        for (int depth : kDepths)
            for (const Size& size : sizes) {
                SCOPED_TRACE(testing::Message() << name << ": " << size.width << " x " << size.height << " at "
                                                << depth << " bits");
                const Block source = RandomBlock(size.width, size.height, depth, 13);
                Block turned(size.height, size.width, depth);
                GuardedBytes from(source.bytes.size()), to(turned.bytes.size());
                ASSERT_TRUE(from.data() && to.data());
                std::copy(source.bytes.begin(), source.bytes.end(), from.data());
                std::fill(to.data(), to.data() + turned.bytes.size(), std::uint8_t{0});
                DERotateKernelOf(kernels, depth)(from.data(), to.data(), static_cast<WORD>(size.width),
                                                 static_cast<WORD>(size.height), static_cast<WORD>(source.stride),
                                                 static_cast<WORD>(turned.stride));
                std::copy(to.data(), to.data() + turned.bytes.size(), turned.bytes.begin());
                ASSERT_TRUE(SamePixels(ReferenceTurn(source), turned));
            }
}

TEST(RotateQuarter, FourTurnsGiveBackTheBlock)
{
    for (int depth : kDepths)
        for (auto [w, h] : {std::pair{1, 1}, std::pair{9, 3}, std::pair{17, 66}, std::pair{135, 21}}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " at " << depth << " bits");
            Block source = RandomBlock(w, h, depth, 5);
            Block turned = EngineTurn(EngineTurn(EngineTurn(EngineTurn(source))));
            EXPECT_TRUE(SamePixels(source, turned));
        }
}

TEST(RotateQuarter, AOneByOneBlockKeepsItsPixel)
{
    for (int depth : kDepths) {
        Block source = RandomBlock(1, 1, depth, 9);
        Block turned = EngineTurn(source);
        EXPECT_EQ(turned.stride, 4);
        EXPECT_EQ(turned.Get(0, 0), source.Get(0, 0)) << depth << " bits";
    }
}

TEST(RotateQuarter, NineByThreeAtOneBit)
{
    Block source(9, 3, 1);
    source.Put(8, 0, 1);
    source.Put(0, 2, 1);
    source.bytes[1] |= 0x7F;  // padding bits of row 0, past pixel 8
    Block turned = EngineTurn(source);
    ASSERT_EQ(turned.stride, 4);
    EXPECT_EQ(turned.bytes[0 * 4], 0x80);  // (8, 0): bit 7 of row 0
    EXPECT_EQ(turned.bytes[8 * 4], 0x20);  // (0, 2): bit 5 of row 8
    EXPECT_TRUE(PaddingClear(turned));
}

TEST(RotateQuarter, HeightOneAtFourBitsPutsEachPixelHigh)
{
    Block source = RandomBlock(5, 1, 4, 3);
    Block turned = EngineTurn(source);
    for (int row = 0; row < 5; row++)
        EXPECT_EQ(turned.bytes[row * turned.stride], source.Get(4 - row, 0) << 4) << "row " << row;
}

TEST(RotateQuarter, ThreeByTwoAtEightBits)
{
    Block source(3, 2, 8);
    const char* rows[] = {"ABC", "DEF"};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            source.Put(x, y, static_cast<std::uint8_t>(rows[y][x]));
    Block turned = EngineTurn(source);
    const char* expected[] = {"CF", "BE", "AD"};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 2; x++)
            EXPECT_EQ(turned.Get(x, y), static_cast<std::uint32_t>(expected[y][x])) << x << ", " << y;
}

// Unsupported depths, and blocks whose strides are 0, write nothing: the
// destination keeps a pattern that no turn would leave.
TEST(RotateQuarter, WritesNothingWhenItCannotTurn)
{
    struct Case {
        WORD width, height, depth;
    };
    const Case cases[] = {{5, 3, 16}, {5, 3, 32}, {5, 3, 2}, {5, 3, 0}, {0, 3, 8}, {5, 0, 8},
                          {1, 65533, 8},   // destination rows too long
                          {21845, 1, 24}}; // source rows too long
    for (const Case& c : cases) {
        std::vector<BYTE> source(static_cast<std::size_t>(c.height) * 4 + static_cast<std::size_t>(c.width) * 3, 0x5A);
        std::vector<BYTE> destination(64, 0xC3);
        DERotateQuarter(source.data(), destination.data(), c.width, c.height, c.depth);
        EXPECT_EQ(destination, std::vector<BYTE>(64, 0xC3))
            << c.width << " x " << c.height << " at " << c.depth << " bits";
    }
}

TEST(RotateKernels, AStrideTooShortForItsRowWritesNothing)
{
    struct Case {
        int depth;
        WORD srcStride, dstStride;  // for a 9 x 9 block
    };
    const Case cases[] = {{1, 1, 4}, {1, 4, 1}, {4, 4, 8}, {8, 8, 12}, {8, 12, 8}, {24, 24, 28}};
    for (const auto& [name, kernels] : Paths())
        for (const Case& c : cases) {
            std::vector<BYTE> source(9 * 28, 0x5A);
            std::vector<BYTE> destination(9 * 28, 0xC3);
            DERotateKernelOf(kernels, c.depth)(source.data(), destination.data(), 9, 9, c.srcStride, c.dstStride);
            EXPECT_EQ(destination, std::vector<BYTE>(9 * 28, 0xC3))
                << name << ", " << c.depth << " bits: " << c.srcStride << " / " << c.dstStride;
        }
}

// A large block that the AVX-512 kernel turns in two parts (its first rows
// apart, so that the rest of a streamed destination starts on a line): a
// destination stride too short for the whole height writes nothing either.
TEST(RotateKernels, AStrideTooShortForALargeBlockWritesNothing)
{
    const WORD width = 4400, height = 2048, srcStride = 2200, dstStride = 960;  // the rows need 1,024 bytes
    std::vector<BYTE> source(std::size_t{height} * srcStride, 0x5A);
    std::vector<BYTE> place(std::size_t{width} * dstStride + 64, 0xC3);
    BYTE* destination = place.data() + (80 - reinterpret_cast<std::uintptr_t>(place.data()) % 64) % 64;
    for (const auto& [name, kernels] : Paths()) {
        DERotateKernelOf(kernels, 4)(source.data(), destination, width, height, srcStride, dstStride);
        EXPECT_EQ(std::count(place.begin(), place.end(), BYTE{0xC3}), std::ptrdiff_t(place.size())) << name;
    }
}

}  // namespace
