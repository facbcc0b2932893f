/*
 * Empties the section store around each test, so that a global block still live afterwards is a
 * leak.
 */
#include "store_fixture.h"

#include "host/section.h"
#include "sim/sim.h"

namespace host_test {

void StoreTest::SetUp() {
    host::RemoveAllSections();  // before the machine forgets the handles
    sim::Reset();
    host::ClearBailOuts();
}

void StoreTest::TearDown() {
    host::RemoveAllSections();
    EXPECT_EQ(sim::LiveObjects(sim::Kind::Global).count, 0) << sim::DescribeLive(sim::Caller::Host)
                                                            << sim::DescribeLive(sim::Caller::Test);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(sim::Misuse().empty()) << sim::Misuse().front();
}

}  // namespace host_test
