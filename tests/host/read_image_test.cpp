/*
 * Puts small files into a temporary directory, reads them by path with host::ReadImageFile and
 * checks the image or the error text. One test covers the choice of reader by content; the other
 * covers paths that are missing or no regular file, where NotAFileToRead and ReadImageFile must
 * give the same message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "host/byte_source.h"
#include "host/image.h"
#include "test_images.h"
#include "tests/support/fixture.h"

namespace {

TEST(ReadImageFile, ChoosesTheReaderBySignature) {
    // The process id keeps runs at the same time apart, and the other test uses another prefix, so
    // neither removes the other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("tessera-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const host::Image img = testing_support::RandomImage(9, 4, 8, 1);
    const auto bmp = host::EncodeBmp(img);
    {
        // The stream is a temporary that closes at the end of the statement, so the data is on
        // file before it is read. Binary mode keeps newline bytes from being translated.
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

    std::filesystem::remove_all(dir);
}

#ifndef _WIN32  // devices and pipes by their POSIX names (the Windows test program has neither)
// Only regular files are read: a device may never end and a pipe may never
// answer, so each is refused by its kind before anything is opened.
TEST(ReadImageFile, RefusesWhatIsNoRegularFileWithoutReadingIt) {
    const auto dir = std::filesystem::temp_directory_path() / ("tessera-kinds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        std::string path;
        // The whole message, path included, as it is compared for equality.
        std::string error;
    };
    std::vector<Case> cases = {
        {(dir / "missing.png").string(), "cannot open " + (dir / "missing.png").string() + ": no such file"},
        {dir.string(), "cannot read " + dir.string() + ": it is a directory, not a regular file"},
    };
#ifndef _WIN32
    const std::string fifo = (dir / "nobody-writes").string();
    // Nobody opens this pipe for writing, so a plain open for reading would block and hang the
    // test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({"/dev/zero", "cannot read /dev/zero: it is a character device, not a regular file"});
    cases.push_back({fifo, "cannot read " + fifo + ": it is a pipe (FIFO), not a regular file"});
#endif
    for (const Case& c : cases) {
        // Asked directly first, then through the full read, which has to pass the message on
        // unchanged.
        EXPECT_EQ(host::NotAFileToRead(c.path), c.error);
        const host::ReadResult r = host::ReadImageFile(c.path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
    }
    std::filesystem::remove_all(dir);
}
#endif

}  // namespace
