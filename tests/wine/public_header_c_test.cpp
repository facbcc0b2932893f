// The C host of public_header_c.c, linked against tessera.dll's import
// library, gets the engine's answer.
#include <gtest/gtest.h>

extern "C" long PublicHeaderRecordSize(void);

TEST(PublicHeaderInC, CallsTheDllThroughTheImportLibrary) { EXPECT_EQ(PublicHeaderRecordSize(), 664); }
