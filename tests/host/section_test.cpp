/*
 * Puts images into the section store and checks it from both ends, through the host's own calls
 * and through the CH calls that hand out records and chunks. Apart from the bail-out test, each
 * test makes a random image, passes it to AddSection and uses the returned id, whose hFilter is 0
 * when no section was made. Blocks from CHTakeChunk belong to the test and must be freed, while
 * those from CHGetChunk stay the section's and must not be. The fixture empties the store and then
 * counts global blocks, so a mistake in ownership shows up there even when the test's own checks
 * pass.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/view.h"
#include "host/section.h"
#include "sim/sim.h"
#include "store_fixture.h"
#include "test_images.h"
#include "tests/support/fixture.h"

namespace {

using host::ChunkGeometry;
using host::Readiness;
using host::SectionId;

using SectionTest = host_test::StoreTest;

// Copies the bytes out instead of casting the pointer, so the offset needs no alignment and the
// record's type plays no part.
std::uint16_t U16(const void* base, std::size_t offset) {
    std::uint16_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + offset, 2);
    return v;
}
std::uint32_t U32(const void* base, std::size_t offset) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + offset, 4);
    return v;
}

// Walks the chunk records in index order and counts how often each pixel is covered. The order
// checks and the count work together: the first catches bands or columns out of sequence, the
// second gaps and overlaps.
TEST_F(SectionTest, GeometryCoversTheImageOnceBottomBandFirst) {
    const struct {
        int width, height, bits;
        ChunkGeometry geometry;
        int chunks;
        int widestChunk;
    } cases[] = {
        {13, 7, 24, {3, 0}, 3, 13},           // bands of 3, 3 and 1
        {13, 7, 8, {3, 5}, 9, 5},             // 5 + 5 + 3 across
        {13, 7, 1, {64, 5}, 3, 5},            // one band; chunks start inside a byte
        {13, 7, 4, {0, 3}, 5, 3},             // rows 0: the default of 64
        {200, 130, 8, {}, 3, 200},            // 64 + 64 + 2
        {30000, 2, 24, {}, 2, 21844},         // rows of 65,532 bytes at most
        {30000, 2, 24, {64, 25000}, 2, 21844},
        {65535, 1, 8, {}, 2, 65532},
        {65535, 1, 4, {}, 1, 65535},
        {65535, 1, 1, {}, 1, 65535},
    };
    // A chunk's row takes at most 65,532 bytes, which at 24 bits is 65,532 / 3 = 21,844 pixels. So
    // 30,000 pixels split into 21,844 + 8,156 even when 25,000 columns are asked for. At 8 bits
    // 65,535 pixels would pad to 65,536 bytes and split into 65,532 + 3, while at 4 bits they need
    // only 32,768 and stay whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bits << ", rows "
                                        << c.geometry.rows << " cols " << c.geometry.cols);
        const SectionId id = host::AddSection(testing_support::RandomImage(c.width, c.height, c.bits, 1), c.geometry,
                                              Readiness::AllAtOnce);
        ASSERT_NE(id.hFilter, 0u);
        const CHSectionInfo& info = host::Info(id);
        ASSERT_EQ(info.wChunkCount, c.chunks);
        EXPECT_EQ(host::ChunkCount(c.width, c.height, c.bits, c.geometry), static_cast<std::uint64_t>(c.chunks));
        std::vector<int> covered(static_cast<std::size_t>(c.width) * c.height, 0);
        // lastY starts at -1, below any real band, so the first chunk counts as the start of a
        // band with no band before it to check.
        int widest = 0, lastY = -1, lastRight = 0;
        for (int i = 0; i < info.wChunkCount; ++i) {
            const CHChunkInfo k = host::ChunkInfo(id, i);
            // Bottom band first, left to right within a band.
            if (k.wChunkY != lastY) {
                EXPECT_GT(k.wChunkY, lastY);
                EXPECT_EQ(k.wChunkX, 0);
                // A new band may start only once the one before has reached the right edge. The
                // last band has no successor to check it, so its right edge rests on the coverage
                // count below.
                EXPECT_TRUE(lastY < 0 || lastRight == c.width);
            } else {
                EXPECT_EQ(k.wChunkX, lastRight);
            }
            lastY = k.wChunkY;
            lastRight = k.wChunkX + k.wChunkWidth;
            widest = std::max<int>(widest, k.wChunkWidth);
            // Rows are padded to 4 bytes: 21,844 pixels at 24 bits are 524,256 bits, or 16,383
            // words of 32 bits, which is exactly 65,532 bytes.
            EXPECT_LE(((k.wChunkWidth * c.bits + 31) / 32) * 4, 65532);
            for (int y = k.wChunkY; y < k.wChunkY + k.wChunkHeight; ++y)
                for (int x = k.wChunkX; x < k.wChunkX + k.wChunkWidth; ++x) ++covered[y * c.width + x];
        }
        EXPECT_EQ(widest, c.widestChunk);
        // Counts the pixels covered exactly once. A gap leaves a 0 and an overlap a 2, and either
        // makes the count fall short of the image's size.
        EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), static_cast<long>(covered.size()));
        host::RemoveSection(id);
    }
}

// Reads the records by byte offset and not through the struct's fields, so a field that moves
// fails here even if all the code using its name still agrees with itself.
TEST_F(SectionTest, RecordsSitAtTheirOffsets) {
    host::Image img = testing_support::RandomImage(13, 7, 4, 1);
    const SectionId id = host::AddSection(img, {3, 8}, Readiness::AllAtOnce);
    const void* info = CHLockSectionInfo(id.hFilter, id.wSection);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(U16(info, 42), 6);  // 3 bands of 8 + 5
    EXPECT_EQ(U16(info, 66) & CHF_FINISHED_MASK, 1);
    EXPECT_EQ(U16(info, 68), 6);
    EXPECT_EQ(U16(info, 76), 13);
    EXPECT_EQ(U16(info, 78), 7);
    EXPECT_EQ(U16(info, 84), 4);
    EXPECT_EQ(U16(info, 96), 16);
    // Both handles are copied out while the record is locked, so the tables can still be reached
    // after it is unlocked.
    const HGLOBAL table(U32(info, 48)), colors(U32(info, 92));
    EXPECT_TRUE(CHUnlockSectionInfo(id.hFilter, id.wSection));

    const auto* t = static_cast<const std::uint8_t*>(GlobalLock(table));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(GlobalSize(table), 6u * 40);
    // One line a chunk: x, y, width, height. Columns of 8 cut 13 pixels into 8 + 5, and bands of 3
    // cut 7 rows into 3 + 3 + 1, with y counted from the bottom band.
    const int expect[6][4] = {{0, 0, 8, 3}, {8, 0, 5, 3}, {0, 3, 8, 3}, {8, 3, 5, 3}, {0, 6, 8, 1}, {8, 6, 5, 1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(U16(t, 40 * i + 12), expect[i][0]);
        EXPECT_EQ(U16(t, 40 * i + 14), expect[i][1]);
        EXPECT_EQ(U16(t, 40 * i + 22), expect[i][2]);
        EXPECT_EQ(U16(t, 40 * i + 24), expect[i][3]);
    }
    GlobalUnlock(table);
    const auto* q = static_cast<const std::uint8_t*>(GlobalLock(colors));
    ASSERT_NE(q, nullptr);
    // The colour table holds the 16 palette entries of 4 bytes each, in the image's order.
    EXPECT_EQ(std::memcmp(q, img.palette.data(), 16 * 4), 0);
    GlobalUnlock(colors);
}

TEST_F(SectionTest, ChunksHoldTheImageRowsWithJunkPadding) {
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        const host::Image img = testing_support::RandomImage(13, 7, bits, static_cast<std::uint32_t>(bits));
        // Chunks 5 wide start inside a byte at 1 and 4 bits.
        const SectionId id = host::AddSection(img, {3, 5}, Readiness::AllAtOnce);
        for (int i = 0; i < host::Info(id).wChunkCount; ++i) {
            SCOPED_TRACE(testing::Message() << "chunk " << i);
            const CHChunkInfo c = host::ChunkInfo(id, i);
            // Taking comes first, so the block got afterwards also shows that handing out a copy
            // left the section's own bytes as they were.
            for (bool take : {true, false}) {
                HGLOBAL h = take ? CHTakeChunk(id.wSection, static_cast<WORD>(i), id.hFilter)
                                 : CHGetChunk(id.wSection, static_cast<WORD>(i), id.hFilter);
                ASSERT_TRUE(h);
                const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
                host_test::ExpectChunkHolds(img, c, p, GlobalSize(h));
                GlobalUnlock(h);
                // Only the taken block is the test's to free. Freeing the got one would pull it
                // from under the section.
                if (take) GlobalFree(h);
            }
        }
        host::RemoveSection(id);
    }
}

TEST_F(SectionTest, TakenChunksAreFreshCopiesAndGotOnesStayTheLibrarys) {
    const host::Image img = testing_support::RandomImage(16, 4, 8, 1);
    const SectionId id = host::AddSection(img, {}, Readiness::AllAtOnce);
    // The baseline is counted after AddSection, so it includes the section's own blocks and later
    // differences come from the takes alone.
    const int held = sim::LiveObjects(sim::Kind::Global, sim::Caller::Host).count;

    HGLOBAL a = CHTakeChunk(id.wSection, 0, id.hFilter);
    HGLOBAL b = CHTakeChunk(id.wSection, 0, id.hFilter);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a == b);
    // Made by the library, so counted as the host's whoever calls.
    EXPECT_EQ(sim::LiveObjects(sim::Kind::Global, sim::Caller::Host).count, held + 2);
    // Zeroing one copy must reach neither the copy taken beside it nor the one taken later, which
    // would happen if the takes shared a block or the section handed out its own.
    std::memset(GlobalLock(a), 0, GlobalSize(a));  // the engine may write into its copy
    GlobalUnlock(a);
    GlobalFree(a);
    host_test::ExpectChunkHolds(img, host::ChunkInfo(id, 0), static_cast<const std::uint8_t*>(GlobalLock(b)), GlobalSize(b));
    GlobalUnlock(b);
    GlobalFree(b);
    HGLOBAL c = CHTakeChunk(id.wSection, 0, id.hFilter);
    host_test::ExpectChunkHolds(img, host::ChunkInfo(id, 0), static_cast<const std::uint8_t*>(GlobalLock(c)), GlobalSize(c));
    GlobalUnlock(c);
    GlobalFree(c);

    HGLOBAL g1 = CHGetChunk(id.wSection, 0, id.hFilter);
    HGLOBAL g2 = CHGetChunk(id.wSection, 0, id.hFilter);
    EXPECT_TRUE(g1 == g2);
    // Back at the baseline: the three copies are freed, and the two gets made no block.
    EXPECT_EQ(sim::LiveObjects(sim::Kind::Global, sim::Caller::Host).count, held);
    EXPECT_EQ(host::TakeCount(id, 0), 3);
    EXPECT_EQ(host::GetCount(id, 0), 2);
    // Removing the section frees the library's blocks (checked by TearDown).
}

// Ten rows in bands of 4 make three chunks of 4, 4 and 2 rows. The section counts as finished only
// when the third is ready, and a read-ahead after that answers false and changes nothing.
TEST_F(SectionTest, ChunksBecomeReadyOneAtATimeAndFinishWithTheLast) {
    const SectionId all = host::AddSection(testing_support::RandomImage(10, 10, 8, 1), {4, 0}, Readiness::AllAtOnce);
    EXPECT_EQ(host::Info(all).wChunksReady, 3);
    EXPECT_TRUE(host::Finished(all));
    EXPECT_FALSE(host::ReadAhead(all));

    const SectionId one = host::AddSection(testing_support::RandomImage(10, 10, 8, 1), {4, 0}, Readiness::OneAtATime);
    EXPECT_EQ(host::Info(one).wChunksReady, 0);
    EXPECT_FALSE(host::Finished(one));
    EXPECT_TRUE(host::ReadAhead(one));
    EXPECT_TRUE(host::ReadAhead(one));
    EXPECT_EQ(host::Info(one).wChunksReady, 2);
    EXPECT_FALSE(host::Finished(one));
    EXPECT_TRUE(host::ReadAhead(one));
    EXPECT_EQ(host::Info(one).wChunksReady, 3);
    EXPECT_EQ(host::Info(one).wSectionFlags & CHF_FINISHED_MASK, 1);
    EXPECT_FALSE(host::ReadAhead(one));
    EXPECT_EQ(host::Info(one).wChunksReady, 3);

    const SectionId some = host::AddSection(testing_support::RandomImage(10, 10, 8, 1), {4, 0}, Readiness::OneAtATime);
    host::MakeReady(some, 2);
    EXPECT_EQ(host::Info(some).wChunksReady, 2);
    // Asking for more chunks than the section has is allowed and simply finishes it.
    host::MakeReady(some, 99);
    EXPECT_TRUE(host::Finished(some));
}

TEST_F(SectionTest, ReadAheadRoutineReadsTheViewsSection) {
    const SectionId id = host::AddSection(testing_support::RandomImage(10, 10, 8, 1), {4, 0}, Readiness::OneAtATime);
    auto view = std::make_unique<DEViewState>();
    // The routine finds its section through hFilter and wSection, so the rest of the view state
    // can stay zero.
    std::memset(static_cast<void*>(view.get()), 0, sizeof *view);
    view->hFilter = id.hFilter;
    view->wSection = id.wSection;
    host::ReadAheadRoutine(view.get());
    EXPECT_EQ(host::Info(id).wChunksReady, 1);
    // Only two chunks are left for these four calls. The last two find nothing to make ready, yet
    // they are counted, which gives 5 calls in all.
    for (int i = 0; i < 4; ++i) host::ReadAheadRoutine(view.get());
    EXPECT_TRUE(host::Finished(id));
    EXPECT_EQ(host::ReadAheadCalls(), 5);
    view->wSection = 0;  // names no section: nothing happens
    EXPECT_EQ(host::ReadAheadRoutine(view.get()), 0);
}

// Beware of the argument order: the record calls take the filter first, the chunk calls take the
// section first and the filter last.
TEST_F(SectionTest, CallsNamingNothingAnswerNull) {
    const SectionId id = host::AddSection(testing_support::RandomImage(10, 10, 8, 1), {4, 0}, Readiness::AllAtOnce);
    const auto section = id.wSection;
    EXPECT_EQ(CHLockSectionInfo(id.hFilter + 1, section), nullptr);
    EXPECT_EQ(CHLockSectionInfo(section, static_cast<WORD>(id.hFilter)), nullptr);  // arguments swapped
    EXPECT_FALSE(CHUnlockSectionInfo(id.hFilter, section));                         // never locked
    EXPECT_FALSE(CHTakeChunk(section, 3, id.hFilter));                              // 3 chunks: 0 to 2
    EXPECT_FALSE(CHGetChunk(section, 0xFFFF, id.hFilter));
    EXPECT_FALSE(CHTakeChunk(static_cast<WORD>(id.hFilter), 0, section));
    // A record bent past its chunks does not let the library read past them.
    host::Info(id).wChunksReady = 9;
    host::Info(id).wChunkCount = 9;
    // Index 5 is within the bent count of 9, so the refusal has to come from the three chunks
    // really made and not from the record.
    EXPECT_FALSE(CHTakeChunk(section, 5, id.hFilter));
}

TEST_F(SectionTest, FaultKnobsFailOrShortenTheBlocks) {
    const SectionId id = host::AddSection(testing_support::RandomImage(10, 10, 24, 1), {4, 0}, Readiness::AllAtOnce);
    host::FaultsOf(id).takeChunkFails = true;
    EXPECT_FALSE(CHTakeChunk(id.wSection, 0, id.hFilter));
    // The failed take is counted too, so TakeCount tells attempts and not blocks handed out.
    EXPECT_EQ(host::TakeCount(id, 0), 1);
    host::FaultsOf(id).takeChunkFails = false;

    // The knob takes the index of the chunk to shorten: chunk 1 loses one of its 4 rows, whether
    // taken or got, and chunk 0 keeps all of its own.
    host::FaultsOf(id).shortChunkBlock = 1;
    const std::size_t stride = 32;  // 10 pixels of 3 bytes, padded
    HGLOBAL t = CHTakeChunk(id.wSection, 1, id.hFilter);
    EXPECT_EQ(GlobalSize(t), stride * 3);
    GlobalFree(t);
    EXPECT_EQ(GlobalSize(CHGetChunk(id.wSection, 1, id.hFilter)), stride * 3);
    EXPECT_EQ(GlobalSize(CHGetChunk(id.wSection, 0, id.hFilter)), stride * 4);
}

TEST_F(SectionTest, BailOutsAreRecordedInOrder) {
    UTBailOut(1);
    UTBailOut(1);
    UTBailOut(7);
    // Repeated codes are kept as separate entries, not merged.
    EXPECT_EQ(host::BailOuts(), (std::vector<LONG>{1, 1, 7}));
    host::ClearBailOuts();
    EXPECT_TRUE(host::BailOuts().empty());
}

// Each refusal must show as hFilter 0. The four images fail for different reasons: a depth of 2
// bits, one byte too few, three colours where 1 bit can name two, and no pixels at all.
TEST_F(SectionTest, UnusableImagesAndFailedAllocationsMakeNoSection) {
    host::Image twoBits = testing_support::RandomImage(4, 4, 8, 1);
    twoBits.bitsPerPixel = 2;
    host::Image shortBits = testing_support::RandomImage(4, 4, 8, 1);
    shortBits.bits.pop_back();
    host::Image longPalette = testing_support::RandomImage(4, 4, 1, 1);
    longPalette.palette.resize(3);
    const host::Image empty;
    const host::Image* unusable[] = {&twoBits, &shortBits, &longPalette, &empty};
    for (const host::Image* img : unusable)
        EXPECT_EQ(host::AddSection(*img, {}, Readiness::AllAtOnce).hFilter, 0u);
    // 300 x 300 chunks of one pixel: more than the 16-bit chunk count holds.
    EXPECT_EQ(host::ChunkCount(300, 300, 1, {1, 1}), 90000u);
    // Cut down to 16 bits, 90,000 would turn into a plausible 24,464, so the count has to be
    // checked before it is stored in the record.
    EXPECT_EQ(host::AddSection(testing_support::RandomImage(300, 300, 1, 1), {1, 1}, Readiness::AllAtOnce).hFilter, 0u);
    // Every allocation of a section, failing in turn, leaves nothing behind.
    for (int n = 1;; ++n) {
        // Fails the first allocation, then the second, and so on. Once n is past the last
        // allocation the fault no longer fires, the section is made and the loop ends, so the test
        // need not know how many there are.
        sim::FailNth(sim::Fn::GlobalAlloc, n);
        const SectionId id = host::AddSection(testing_support::RandomImage(10, 10, 8, 1), {4, 0}, Readiness::AllAtOnce);
        const bool fired = sim::FaultFired();
        sim::ClearFaults();
        if (!fired) {
            EXPECT_NE(id.hFilter, 0u);
            break;
        }
        EXPECT_EQ(id.hFilter, 0u) << "allocation " << n;
        // No other section exists at this point, so any live block was left by the failed attempt.
        EXPECT_EQ(sim::LiveObjects(sim::Kind::Global).count, 0) << "allocation " << n;
    }
}

}  // namespace
