// The longest sides a section holds: 65,535 rows or columns are taken, in
// one chunk when the geometry asks for it, one more is refused, and the
// records say the sides as they are.
#include <gtest/gtest.h>

#include <string>

#include "host/section.h"
#include "sim/sim.h"
#include "tests/support/fixture.h"

namespace {

class SectionSidesTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RemoveAllSections();
        sim::Reset();
    }
    void TearDown() override {
        host::RemoveAllSections();
        EXPECT_EQ(sim::LiveObjects(sim::Kind::Global).count, 0);
        EXPECT_TRUE(sim::Misuse().empty());
    }
};

TEST_F(SectionSidesTest, SidesUpTo65535AreAccepted) {
    struct Case {
        int width, height;
        bool accepted;
    };
    const Case cases[] = {{1, 65535, true}, {65535, 1, true}, {1, 65536, false}, {65536, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // At 1 bit a pixel the longest row (8,192 bytes) fits one chunk.
        const host::Image image = testing_support::RandomImage(c.width, c.height, 1, 3);
        const host::SectionId id = host::AddSection(image, {65535, 0}, host::Readiness::AllAtOnce);
        ASSERT_EQ(id.hFilter != 0, c.accepted);
        if (!c.accepted) continue;
        const CHSectionInfo& info = host::Info(id);
        EXPECT_EQ(info.wWidth, c.width);
        EXPECT_EQ(info.wHeight, c.height);
        ASSERT_EQ(info.wChunkCount, 1);
        const CHChunkInfo chunk = host::ChunkInfo(id, 0);
        EXPECT_EQ(chunk.wChunkWidth, c.width);
        EXPECT_EQ(chunk.wChunkHeight, c.height);
        host::RemoveSection(id);
    }
}

}  // namespace
