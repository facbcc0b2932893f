// Seeded damage to valid files of each format: whatever a reader makes of
// them, it must not read outside the file (AddressSanitizer watches) and an
// image it accepts must be whole.
#include <gtest/gtest.h>
#include <png.h>

#include <random>

#include "host/image.h"
#include "test_images.h"
#include "tests/support/fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Makes one kind of damage to a copy and leaves good as it was. The input must be longer than 4
// bytes: at exactly 4 the extreme-value case would take a remainder by zero, and below that the
// unsigned size would wrap.
Bytes Damaged(const Bytes& good, std::mt19937& rng) {
    Bytes f = good;
    switch (rng() % 4) {
    case 0:  // a few bytes changed anywhere
        // Changes 1 to 4 bytes. A place may be hit twice or get the value it had, so the result
        // can still be a valid file, which ExpectWhole allows for.
        for (int n = 1 + rng() % 4; n > 0; --n) f[rng() % f.size()] = static_cast<std::uint8_t>(rng());
        break;
    case 1:  // a 32-bit field in the first 64 bytes replaced by an extreme value
    {
        static constexpr std::uint32_t kExtremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 65535, 65536};
        // The offset is at most 59, so the four bytes written end at 62 at the latest, and in a
        // shorter file before its last byte.
        const std::size_t at = rng() % std::min<std::size_t>(f.size() - 4, 60);
        const std::uint32_t v = kExtremes[rng() % std::size(kExtremes)];
        // Low byte first. A format that reads its fields high byte first sees other values:
        // 0x80000000 is then 128.
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        break;
    }
    // The new size is 0 to size - 1, so at least one byte goes and the file may become empty.
    case 2: f.resize(rng() % f.size()); break;
    default:  // a stretch of the middle lost
    {
        const std::size_t at = rng() % f.size();
        // Removes 1 to 32 bytes; the minimum stops the range at the end of the file.
        f.erase(f.begin() + static_cast<std::ptrdiff_t>(at),
                f.begin() + static_cast<std::ptrdiff_t>(std::min(f.size(), at + 1 + rng() % 32)));
    }
    }
    return f;
}

// A failed ASSERT leaves only this function, so the caller has to ask HasFatalFailure to stop its
// own loop.
void ExpectWhole(const host::ReadResult& r) {
    if (!r.ok) {
        EXPECT_FALSE(r.error.empty());
        return;
    }
    const host::Image& img = r.image;
    ASSERT_TRUE(img.bitsPerPixel == 1 || img.bitsPerPixel == 4 || img.bitsPerPixel == 8 || img.bitsPerPixel == 24);
    ASSERT_GT(img.width, 0);
    ASSERT_GT(img.height, 0);
    ASSERT_LE(img.width, 65535);
    ASSERT_LE(img.height, 65535);
    ASSERT_EQ(img.bits.size(), static_cast<std::size_t>(img.Stride()) * img.height);
    // At most 2, 16 or 256 entries for 1, 4 or 8 bits; fewer are accepted.
    ASSERT_LE(img.palette.size(), img.bitsPerPixel == 24 ? 0u : 1u << img.bitsPerPixel);
}

TEST(DamagedFiles, ReadersStayInsideTheFileAndGiveWholeImagesOrErrors) {
    host_test::PngSpec png;
    png.width = 9;
    png.height = 5;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.depth = 4;
    png.interlaced = true;
    png.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    png.paletteAlpha = {0, 128};
    // Nine pixels of 4 bits take 36 bits, so 5 bytes a row. 0x12 holds indices 1 and 2, both
    // inside the palette of four.
    png.rows.assign(5, Bytes(5, 0x12));
    Bytes jpegSamples(17 * 9 * 3);
    for (std::size_t i = 0; i < jpegSamples.size(); ++i) jpegSamples[i] = static_cast<std::uint8_t>(i * 7);

    const struct {
        const char* name;
        Bytes file;
    } files[] = {
        {"bmp 8", host::EncodeBmp(testing_support::RandomImage(13, 7, 8, 1))},
        {"bmp 1 top-down", host::EncodeBmp(testing_support::RandomImage(13, 7, 1, 1), true)},
        {"bmp 24", host::EncodeBmp(testing_support::RandomImage(5, 3, 24, 1))},
        {"png palette interlaced", host_test::EncodePng(png)},
        {"jpeg", host_test::EncodeJpeg(17, 9, 3, jpegSamples)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // Seeded anew for each file, so its damage stays the same when other entries are added or
        // removed.
        std::mt19937 rng(2026);
        for (int i = 0; i < 400; ++i) {
            const Bytes bad = Damaged(f.file, rng);
            ExpectWhole(host_test::ReadExactCopy(bad, [](std::span<const std::uint8_t> d) { return host::ReadImage(d); }));
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
