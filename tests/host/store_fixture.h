// The fixture of the section store's tests on the simulated machine.
#pragma once

#include <gtest/gtest.h>

namespace host_test {

// Each test on a new simulated machine with an empty store; at its end the
// store is emptied and no global block nor misuse of the platform is left.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace host_test
