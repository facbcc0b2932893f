// korvalix.dll as the engine meets it in a real process: its five calls
// found by their plain names, as __stdcall entry points, over sections whose
// blocks are real movable global memory, filled whole or as a file is read.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/view.h"
#include "host/read_section.h"
#include "host/section.h"
#include "test_images.h"
#include "tests/support/fixture.h"

namespace {

using host::Readiness;

TEST(KorvalixDll, ExportsTheFiveCallsByTheirPlainNames) {
    HMODULE dll = GetModuleHandleA("korvalix.dll");
    ASSERT_NE(dll, nullptr);
    for (const char* name : {"CHLockSectionInfo", "CHUnlockSectionInfo", "CHTakeChunk", "CHGetChunk", "UTBailOut"})
        EXPECT_NE(reinterpret_cast<void*>(GetProcAddress(dll, name)), nullptr) << name;
}

TEST(KorvalixDll, ChunksAreMovableBlocksOfTheirRowsAndTakenOnesAreFreshCopies) {
    const host::Image img = testing_support::RandomImage(37, 20, 4, 3);
    const host::SectionId id = host::AddSection(img, {8, 16}, Readiness::AllAtOnce);
    ASSERT_NE(id.wSection, 0);
    const auto* info = static_cast<const CHSectionInfo*>(CHLockSectionInfo(id.hFilter, id.wSection));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->wChunkCount, 9);  // 3 bands of 3 chunks across
    EXPECT_EQ(info->wChunksReady, 9);
    EXPECT_EQ(info->wWidth, 37);
    EXPECT_EQ(info->wBitCount, 4);
    EXPECT_EQ(GlobalSize(info->hColorTable), 16 * sizeof(RGBQUAD));
    EXPECT_TRUE(CHUnlockSectionInfo(id.hFilter, id.wSection));

    for (int chunk = 0; chunk < 9; ++chunk) {
        const CHChunkInfo c = host::ChunkInfo(id, chunk);
        const std::size_t stride = ((c.wChunkWidth * 4 + 31) / 32) * 4;
        HGLOBAL taken = CHTakeChunk(id.wSection, static_cast<WORD>(chunk), id.hFilter);
        HGLOBAL kept = CHGetChunk(id.wSection, static_cast<WORD>(chunk), id.hFilter);
        ASSERT_TRUE(taken && kept);
        EXPECT_NE(taken, kept);
        EXPECT_EQ(GlobalFlags(taken) & GMEM_DISCARDED, 0u);
        ASSERT_EQ(GlobalSize(taken), stride * c.wChunkHeight) << "chunk " << chunk;
        const void* a = GlobalLock(taken);
        const void* b = GlobalLock(kept);
        EXPECT_EQ(std::memcmp(a, b, GlobalSize(taken)), 0);
        GlobalUnlock(kept);
        GlobalUnlock(taken);
        EXPECT_EQ(GlobalFree(taken), nullptr);  // the taker's to free
    }
    host::RemoveSection(id);
}

TEST(KorvalixDll, ReadAheadRoutineMakesTheViewsNextChunkReady) {
    const host::SectionId id = host::AddSection(testing_support::RandomImage(10, 10, 8, 1), {4, 0}, Readiness::OneAtATime);
    DEViewState view;
    std::memset(static_cast<void*>(&view), 0, sizeof view);
    view.hFilter = id.hFilter;
    view.wSection = id.wSection;
    view.pfnReadAhead = host::ReadAheadRoutine;
    for (int ready = 1; ready <= 3; ++ready) {
        EXPECT_EQ(view.pfnReadAhead(&view), 1);
        EXPECT_EQ(host::Info(id).wChunksReady, ready);
    }
    EXPECT_TRUE(host::Finished(id));
    EXPECT_EQ(view.pfnReadAhead(&view), 0);
    host::RemoveSection(id);
}

// As winview reads a file: the DLL's sink writes the reader's rows into the
// blocks, and the read-ahead routine, called as the engine calls it, reads on
// through the program's reader. A file cut short ends the reading there with
// the section finished cut short and no block left locked.
TEST(KorvalixDll, AFileIsReadIntoItsSectionThroughTheReadAheadRoutine) {
    // Rows of noise, so that the file's data spans several of libpng's 8 KiB reads.
    const host::Image image = testing_support::RandomImage(100, 64, 24, 6);
    const std::vector<std::uint8_t> png = host_test::EncodeRgbPng(image);
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short" : "whole");
        const std::vector<std::uint8_t> file(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(
                                                                            cut ? png.size() / 2 : png.size()));
        std::string error;
        auto opened = host::OpenReader(host::MemorySource(file), 0xFFFFFF, error);
        ASSERT_TRUE(opened) << error;
        auto reader = host::SectionReader::Make(std::move(opened), {{8, 0}, Readiness::AsFilled});
        ASSERT_TRUE(reader);
        const host::SectionId id = reader->Section();
        DEViewState view;
        std::memset(static_cast<void*>(&view), 0, sizeof view);
        view.hFilter = id.hFilter;
        view.wSection = id.wSection;
        view.pfnReadAhead = host::ReadAheadRoutine;
        int ready = 0;
        while (view.pfnReadAhead(&view) == 1) {
            EXPECT_EQ(host::Info(id).wChunksReady, ready + 1);  // a band of one chunk a call
            ready = host::Info(id).wChunksReady;
        }
        EXPECT_EQ(host::Info(id).wSectionFlags & CHF_FINISHED_MASK,
                  cut ? host::kSectionCutShort : host::kSectionComplete);
        EXPECT_EQ(reader->Error().empty(), !cut) << reader->Error();
        if (cut) {
            EXPECT_GT(ready, 0);
            EXPECT_LT(ready, 8);
        } else {
            EXPECT_EQ(ready, 8);
        }
        for (int chunk = 0; chunk < 8; ++chunk) {
            SCOPED_TRACE(testing::Message() << "chunk " << chunk);
            HGLOBAL h = CHGetChunk(id.wSection, static_cast<WORD>(chunk), id.hFilter);
            ASSERT_TRUE(h);
            EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
            if (chunk >= ready) continue;
            host_test::ExpectChunkHolds(image, host::ChunkInfo(id, chunk),
                                        static_cast<const std::uint8_t*>(GlobalLock(h)), GlobalSize(h));
            GlobalUnlock(h);
        }
        host::RemoveSection(id);
    }
}

}  // namespace
