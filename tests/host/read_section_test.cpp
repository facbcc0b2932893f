// Files read into sections as a host reads them: the chunks in the file's
// order, each ready once its band's lines are read, filled straight from the
// file, and a damaged file leaving what was read ready and nothing locked.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <list>

#include "host/read_section.h"
#include "host/section_store.h"
#include "sim/sim.h"
#include "store_fixture.h"
#include "test_images.h"
#include "tests/support/fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using host::Readiness;


// A 4-bit palette PNG of 13 x 7 pixels.
Bytes NibblePng() {
    host_test::PngSpec s;
    s.width = 13;
    s.height = 7;
    s.colorType = PNG_COLOR_TYPE_PALETTE;
    s.depth = 4;
    for (std::uint32_t i = 0; i < 16; ++i) s.palette.push_back(0x0F0F0F * i + 0x010203);
    for (int y = 0; y < 7; ++y) {
        Bytes row(7, 0);
        for (int x = 0; x < 13; ++x) row[x / 2] |= static_cast<std::uint8_t>(((x * 3 + y * 5) & 0xF) << (x % 2 ? 0 : 4));
        s.rows.push_back(row);
    }
    return host_test::EncodePng(s);
}

// Busy enough that the scan, not the tables, is most of the file.
Bytes Jpeg(int width, int height) {
    Bytes samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            samples.insert(samples.end(), {static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 5),
                                           static_cast<std::uint8_t>((x * 37) ^ (y * 91))});
    return host_test::EncodeJpeg(width, height, 3, samples);
}

class ReadSectionTest : public host_test::StoreTest {
protected:
    // A reading of the file (kept by the fixture: the reader reads from it).
    std::unique_ptr<host::SectionReader> Open(const Bytes& file, host::ChunkGeometry geometry,
                                              Readiness readiness = Readiness::AsFilled) {
        files_.push_back(file);
        std::string error;
        auto reader = host::OpenReader(host::MemorySource(files_.back()), 0xFFFFFF, error);
        if (!reader) ADD_FAILURE() << error;
        return reader ? host::SectionReader::Make(std::move(reader), {geometry, readiness}) : nullptr;
    }

    // Every chunk's place and bytes against the whole file as ReadImage reads it.
    static void ExpectChunksHold(host::SectionId id, const host::Image& image, int chunks) {
        for (int i = 0; i < chunks; ++i) {
            SCOPED_TRACE(testing::Message() << "chunk " << i);
            HGLOBAL h = CHGetChunk(id.wSection, static_cast<WORD>(i), id.hFilter);
            ASSERT_TRUE(h);
            host_test::ExpectChunkHolds(image, host::ChunkInfo(id, i), static_cast<const std::uint8_t*>(GlobalLock(h)),
                                        GlobalSize(h));
            GlobalUnlock(h);
        }
    }

    // The lock count of every block the section has made.
    static int LocksHeld(host::SectionId id) {
        int locks = 0;
        for (HGLOBAL h : host::detail::FindSection(id.hFilter, id.wSection)->blocks)
            if (h) locks += static_cast<int>(GlobalFlags(h) & 0xFF);
        return locks;
    }

    std::list<Bytes> files_;
};

TEST_F(ReadSectionTest, ChunksBecomeReadyAsTheirBandsAreReadInTheFilesOrder) {
    const struct {
        const char* name;
        Bytes file;
        host::ChunkGeometry geometry;
        bool topFirst;
    } cases[] = {
        {"bottom-up BMP", host::EncodeBmp(testing_support::RandomImage(13, 7, 8, 1)), {3, 0}, false},
        {"bottom-up BMP split across the width inside bytes", host::EncodeBmp(testing_support::RandomImage(13, 7, 1, 2)),
         {2, 5}, false},
        {"top-down BMP", host::EncodeBmp(testing_support::RandomImage(13, 7, 24, 3), true), {3, 0}, true},
        {"PNG", host_test::EncodeRgbPng(testing_support::RandomImage(13, 7, 24, 4)), {3, 0}, true},
        {"PNG split across the width inside bytes", NibblePng(), {3, 5}, true},
        {"JPEG", Jpeg(13, 7), {3, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const host::ReadResult whole = host::ReadImage(c.file);
        ASSERT_TRUE(whole.ok) << whole.error;
        const host::Image& image = whole.image;
        auto reader = Open(c.file, c.geometry);
        ASSERT_TRUE(reader);
        const host::SectionId id = reader->Section();
        const int perBand = (13 + (c.geometry.cols ? c.geometry.cols : 13) - 1) / (c.geometry.cols ? c.geometry.cols : 13);
        const int count = host::Info(id).wChunkCount;
        ASSERT_EQ(count, perBand * ((7 + c.geometry.rows - 1) / c.geometry.rows));
        EXPECT_EQ(host::Info(id).wChunksReady, 0);
        // Each step reads a band; its chunks are ready with it, and the
        // section finishes with the last.
        for (int band = 1; !reader->Done(); ++band) {
            EXPECT_EQ(reader->Step(), perBand) << "band " << band;
            EXPECT_EQ(host::Info(id).wChunksReady, std::min(count, band * perBand));
            EXPECT_EQ(host::Finished(id), host::Info(id).wChunksReady == count);
        }
        EXPECT_TRUE(reader->Error().empty()) << reader->Error();
        EXPECT_EQ(host::Info(id).wSectionFlags & CHF_FINISHED_MASK, host::kSectionComplete);
        // Chunk 0 is the band read first; the short band is the one read last.
        const CHChunkInfo first = host::ChunkInfo(id, 0), last = host::ChunkInfo(id, count - 1);
        EXPECT_EQ(first.wChunkY, c.topFirst ? 7 - c.geometry.rows : 0);
        EXPECT_EQ(first.wChunkHeight, c.geometry.rows);
        EXPECT_EQ(last.wChunkY, c.topFirst ? 0 : 7 - last.wChunkHeight);
        EXPECT_EQ(last.wChunkHeight, 7 % c.geometry.rows);
        ExpectChunksHold(id, image, count);
        EXPECT_EQ(LocksHeld(id), 0);
    }
}

TEST_F(ReadSectionTest, AnInterlacedPngIsReadyAtItsEnd) {
    const host::Image image = testing_support::RandomImage(13, 7, 24, 5);
    auto reader = Open(host_test::EncodeRgbPng(image, true), {3, 0});
    ASSERT_TRUE(reader);
    const host::SectionId id = reader->Section();
    int steps = 0;
    while (!reader->Done()) {
        EXPECT_EQ(host::Info(id).wChunksReady, 0);
        reader->Step();
        ++steps;
    }
    EXPECT_GT(steps, 1);
    EXPECT_EQ(host::Info(id).wChunksReady, 3);
    EXPECT_TRUE(host::Finished(id));
    ExpectChunksHold(id, host::ReadImage(files_.back()).image, 3);
}

TEST_F(ReadSectionTest, ADamagedFileKeepsTheChunksReadAndFinishesCutShort) {
    // libpng reads a data chunk of 8 KiB at a time: rows of 300 bytes of noise make several.
    const Bytes jpeg = Jpeg(48, 64);
    const Bytes png = host_test::EncodeRgbPng(testing_support::RandomImage(100, 64, 24, 6));
    const Bytes bmp = host::EncodeBmp(testing_support::RandomImage(30, 64, 24, 8));
    const struct {
        const char* name;
        Bytes good;
        std::size_t keep;  // bytes of it the damaged file keeps
        const char* error;
    } cases[] = {
        {"JPEG cut in its scan", jpeg, jpeg.size() * 2 / 3, "corrupt JPEG"},
        {"PNG cut in its data", png, png.size() / 2, "corrupt PNG: truncated data"},
        {"BMP cut in its rows", bmp, bmp.size() / 2, "truncated BMP pixel data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = Open(Bytes(c.good.begin(), c.good.begin() + static_cast<std::ptrdiff_t>(c.keep)), {8, 0});
        ASSERT_TRUE(reader);
        const host::SectionId id = reader->Section();
        reader->ReadToEnd();
        EXPECT_NE(reader->Error().find(c.error), std::string::npos) << reader->Error();
        const int ready = host::Info(id).wChunksReady;
        EXPECT_GT(ready, 0);
        EXPECT_LT(ready, 8);
        EXPECT_EQ(host::Info(id).wSectionFlags & CHF_FINISHED_MASK, host::kSectionCutShort);
        EXPECT_TRUE(host::Finished(id));
        EXPECT_EQ(LocksHeld(id), 0);
        // What was read before the damage is the file's, as a whole read of the good file has it.
        ExpectChunksHold(id, host::ReadImage(c.good).image, ready);
        EXPECT_FALSE(host::ReadAhead(id));
        EXPECT_EQ(host::Info(id).wChunksReady, ready);
    }
}

TEST_F(ReadSectionTest, ReadAheadReadsOnUntilAChunkMoreIsReady) {
    // Bands of 4 rows split into 3 chunks of 5, 5 and 2 pixels: read as
    // filled, a read-ahead makes a band ready; one at a time, one chunk.
    const Bytes file = host::EncodeBmp(testing_support::RandomImage(12, 10, 8, 7));
    for (Readiness readiness : {Readiness::AsFilled, Readiness::OneAtATime}) {
        SCOPED_TRACE(readiness == Readiness::AsFilled ? "as filled" : "one at a time");
        auto reader = Open(file, {4, 5}, readiness);
        ASSERT_TRUE(reader);
        const host::SectionId id = reader->Section();
        auto view = std::make_unique<DEViewState>();
        std::memset(static_cast<void*>(view.get()), 0, sizeof *view);
        view->hFilter = id.hFilter;
        view->wSection = id.wSection;
        const int step = readiness == Readiness::AsFilled ? 3 : 1;
        for (int ready = step; ready <= 9; ready += step) {
            EXPECT_EQ(host::ReadAheadRoutine(view.get()), 1);
            EXPECT_EQ(host::Info(id).wChunksReady, ready);
            EXPECT_EQ(host::ChunksFilled(id), (ready + 2) / 3 * 3);
            EXPECT_EQ(host::Finished(id), ready == 9);
        }
        EXPECT_EQ(host::ReadAheadRoutine(view.get()), 0);
        EXPECT_TRUE(reader->Done());
    }
}

TEST_F(ReadSectionTest, BlocksAreMadeAsTheReadingReachesThemAndNoWholeCopy) {
    const host::Image image = testing_support::RandomImage(16, 12, 8, 8);
    auto reader = Open(host::EncodeBmp(image), {4, 0});
    ASSERT_TRUE(reader);
    const auto held = [] { return sim::LiveObjects(sim::Kind::Global, sim::Caller::Host).count; };
    const std::int64_t tables = 3 * 40 + 256 * 4;
    EXPECT_EQ(held(), 2);  // the chunk table and the colour table
    EXPECT_EQ(sim::BytesHeld(sim::Caller::Host), tables);
    reader->Step();
    EXPECT_EQ(held(), 3);
    reader->ReadToEnd();
    // The chunks hold the image once, and the host nothing else in global memory.
    EXPECT_EQ(held(), 5);
    EXPECT_EQ(sim::BytesHeld(sim::Caller::Host), tables + 16 * 12);
}

TEST_F(ReadSectionTest, AChunkNotReadYetIsServedZeroFilled) {
    auto reader = Open(host::EncodeBmp(testing_support::RandomImage(8, 8, 24, 9)), {4, 0});
    ASSERT_TRUE(reader);
    const host::SectionId id = reader->Section();
    HGLOBAL h = CHTakeChunk(id.wSection, 1, id.hFilter);
    ASSERT_TRUE(h);
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
    EXPECT_EQ(std::count(p, p + GlobalSize(h), 0), static_cast<long>(GlobalSize(h)));
    GlobalUnlock(h);
    GlobalFree(h);
    reader->ReadToEnd();
    EXPECT_TRUE(reader->Error().empty()) << reader->Error();
}

// The section's record is the host's, and a host may change it while its
// reader runs: the reader goes by the geometry the section was made with
// (a narrower wWidth once cut the row it gathers a split band's lines in).
TEST_F(ReadSectionTest, ARecordChangedUnderItsReaderLeavesTheFillingAsMade) {
    const Bytes file = host::EncodeBmp(testing_support::RandomImage(29, 6, 24, 11));
    auto reader = Open(file, {2, 8});
    ASSERT_TRUE(reader);
    const host::SectionId id = reader->Section();
    CHSectionInfo& info = host::detail::FindSection(id.hFilter, id.wSection)->info;
    info.wWidth = 3;
    info.wBitCount = 8;
    reader->ReadToEnd();
    EXPECT_TRUE(reader->Error().empty()) << reader->Error();
    info.wWidth = 29;
    info.wBitCount = 24;
    ExpectChunksHold(id, host::ReadImage(file).image, host::Info(id).wChunkCount);
    EXPECT_EQ(LocksHeld(id), 0);
}

TEST_F(ReadSectionTest, ASectionRemovedUnderItsReaderIsWrittenNoMore) {
    auto reader = Open(host::EncodeBmp(testing_support::RandomImage(8, 8, 24, 10)), {2, 0});
    ASSERT_TRUE(reader);
    reader->Step();
    host::RemoveSection(reader->Section());
    EXPECT_EQ(reader->Step(), 0);
    reader->ReadToEnd();
    reader.reset();
}

}  // namespace
