#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "host/image.h"
#include "test_images.h"
#include "tests/support/fixture.h"

namespace {

TEST(ReadImageFile, ChoosesTheReaderBySignature) {
    const auto dir = std::filesystem::temp_directory_path() / ("tessera-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const host::Image img = testing_support::RandomImage(9, 4, 8, 1);
    const auto bmp = host::EncodeBmp(img);
    {
        std::ofstream(dir / "a.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                             static_cast<std::streamsize>(bmp.size()));
        std::ofstream(dir / "b.txt") << "hello";
    }
    const host::ReadResult a = host::ReadImageFile((dir / "a.bmp").string());
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.image.bits, img.bits);

    const host::ReadResult b = host::ReadImageFile((dir / "b.txt").string());
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.error, "not a BMP, PNG or JPEG file");

    const host::ReadResult c = host::ReadImageFile((dir / "missing.png").string());
    EXPECT_FALSE(c.ok);
    EXPECT_NE(c.error.find("cannot open"), std::string::npos);

    // A folder opens as a stream on Linux and fails only when read.
    const host::ReadResult d = host::ReadImageFile(dir.string());
    EXPECT_FALSE(d.ok);
    EXPECT_NE(d.error.find("directory"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
