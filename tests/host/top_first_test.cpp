// The engine on sections whose chunk 0 is the top band, as a top-down file
// is read: the window, in every rotation and while the file arrives, and a
// render, which reads the rest of the file through the read-ahead as it goes.
#include <gtest/gtest.h>
#include <png.h>

#include <list>

#include "display/render.h"
#include "host/read_section.h"
#include "test_images.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::ExpectedWindow;
using testing_support::RenderBand;
using testing_support::SameImage;
using testing_support::Turned;

constexpr std::uint32_t kGrey = 0x808080;


class TopFirstTest : public testing_support::EngineTest {
protected:
    // A view of the file being read, top band first; nothing read yet.
    host::ViewHost& Reading(const Bytes& file, host::ChunkGeometry geometry, host::ViewOptions options = {}) {
        view_.reset();
        reader_.reset();
        files_.push_back(file);
        std::string error;
        auto image = host::OpenReader(host::MemorySource(files_.back()), 0xFFFFFF, error);
        EXPECT_TRUE(image) << error;
        reader_ = host::SectionReader::Make(std::move(image), {geometry, host::Readiness::AsFilled});
        view_ = std::make_unique<host::ViewHost>(reader_->Section(), options);
        return *view_;
    }
    void TearDown() override {
        view_.reset();
        reader_.reset();
        EngineTest::TearDown();
    }

    std::list<Bytes> files_;
    std::unique_ptr<host::SectionReader> reader_;
};

TEST_F(TopFirstTest, TheWindowShowsTheFileAsItArrivesInEveryRotation) {
    const host::Image image = testing_support::CoordinateImage(13, 7);
    for (host::ChunkGeometry geometry : {host::ChunkGeometry{3, 0}, host::ChunkGeometry{2, 5}})
        for (int bands : {1, 2})  // bands read before each pass
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "rotation " << k << ", chunks of " << geometry.rows << " x "
                                            << geometry.cols << ", " << bands << " band(s) a pass");
            host::ViewOptions options;
            options.clientWidth = 20;
            options.clientHeight = 16;
            host::ViewHost& v = Reading(host_test::EncodeRgbPng(image), geometry, options);
            // A host's reading loop: open with the first band, turn, then
            // read on and paint after each read-ahead, so that every pass's
            // invalid area is all that is drawn.
            host::MakeReady(v.Section(), 1);
            v.Open();
            v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + k);
            v.Paint();
            while (!host::Finished(v.Section())) {
                for (int b = 0; b < bands; ++b) host::ReadAhead(v.Section());
                v.Engine(DEM_READAHEAD);
                v.Paint();
            }
            EXPECT_TRUE(v.View().dwFlags & DEF_READY);
            EXPECT_TRUE(SameImage(ExpectedWindow(Turned(image, k), 20, 16, 0, 0, kGrey), sim::Snapshot(v.Window())));
        }
}

TEST_F(TopFirstTest, ARenderReadsTheRestOfTheFileThroughTheReadAhead) {
    const host::Image image = testing_support::CoordinateImage(13, 7);
    for (bool renderOnly : {false, true}) {
        SCOPED_TRACE(renderOnly ? "a record for rendering alone" : "the displayed view");
        host::ViewHost& v = Reading(host_test::EncodeRgbPng(image), {2, 5});
        if (!renderOnly) {
            host::MakeReady(v.Section(), 1);
            v.Open();
            v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE1);
        }
        HDC out = sim::CreateOutputDC(13, 7);
        const RECT extent = RenderBand(v, out, RECT{0, 0, 13, 7}, renderOnly);
        EXPECT_EQ(extent.right, 13);
        EXPECT_EQ(extent.bottom, 7);
        EXPECT_TRUE(SameImage(ExpectedWindow(image, 13, 7, 0, 0, 0xFFFFFF), sim::Snapshot(out)));
        EXPECT_TRUE(host::Finished(v.Section()));
        sim::DeleteOutputDC(out);
    }
}

}  // namespace
