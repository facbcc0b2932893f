#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "host/image.h"
#include "test_images.h"
#include "tests/support/fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

host::ReadResult ReadExact(const Bytes& file) { return host_test::ReadExactCopy(file, host::ReadBmp); }

void ExpectSame(const host::Image& a, const host::Image& b) {
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.bitsPerPixel, b.bitsPerPixel);
    ASSERT_EQ(a.palette.size(), b.palette.size());
    for (std::size_t i = 0; i < a.palette.size(); ++i)
        EXPECT_EQ(std::memcmp(&a.palette[i], &b.palette[i], 4), 0) << "palette entry " << i;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            ASSERT_EQ(a.PixelAt(x, y), b.PixelAt(x, y)) << "pixel (" << x << ", " << y << ")";
    EXPECT_EQ(a.bits, b.bits);  // padding included
}

TEST(BmpReader, RoundTripsEveryDepthInBothRowOrders) {
    for (int bits : {1, 4, 8, 24})
        for (bool topDown : {false, true})
            for (auto [w, h] : {std::pair{13, 7}, std::pair{1, 1}, std::pair{33, 2}}) {
                SCOPED_TRACE(testing::Message() << bits << " bits " << w << "x" << h << (topDown ? " top-down" : ""));
                const host::Image img = testing_support::RandomImage(w, h, bits, static_cast<std::uint32_t>(w * bits));
                const host::ReadResult r = ReadExact(host::EncodeBmp(img, topDown));
                ASSERT_TRUE(r.ok) << r.error;
                ExpectSame(img, r.image);
            }
}

// A file built byte by byte, so that the row order is checked apart from EncodeBmp.
TEST(BmpReader, TopDownAndBottomUpFilesGiveTheSamePicture) {
    auto make = [](bool topDown) {
        Bytes f(14 + 40 + 2 * 4 + 2 * 4, 0);
        f[0] = 'B';
        f[1] = 'M';
        Put32(f, 10, 14 + 40 + 8);
        Put32(f, 14, 40);
        Put32(f, 18, 3);
        Put32(f, 22, static_cast<std::uint32_t>(topDown ? -2 : 2));
        Put16(f, 26, 1);
        Put16(f, 28, 8);
        Put32(f, 46, 2);
        f[54 + 4 + 2] = 0xFF;  // entry 1: red
        const std::size_t first = 62, second = 66;
        // The top row is 1 0 0, the bottom row 0 0 1.
        f[topDown ? first : second] = 1;
        f[(topDown ? second : first) + 2] = 1;
        return f;
    };
    for (bool topDown : {false, true}) {
        const host::ReadResult r = ReadExact(make(topDown));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.image.ColorAt(0, 0), 0xFF0000u);
        EXPECT_EQ(r.image.ColorAt(2, 0), 0u);
        EXPECT_EQ(r.image.ColorAt(2, 1), 0xFF0000u);
        EXPECT_EQ(r.image.ColorAt(0, 1), 0u);
    }
}

TEST(BmpReader, GarbageInRowPaddingIsDropped) {
    host::Image img = testing_support::RandomImage(5, 3, 1, 1);
    Bytes f = host::EncodeBmp(img);
    const std::size_t pixels = f.size() - 3 * 4;
    for (std::size_t i = pixels; i < f.size(); ++i) f[i] |= 0x07;  // the unused low bits and the padding
    for (int row = 0; row < 3; ++row) f[pixels + 4 * row + 1] = 0xEE;
    const host::ReadResult r = ReadExact(f);
    ASSERT_TRUE(r.ok) << r.error;
    ExpectSame(img, r.image);
}

TEST(BmpReader, MalformedFilesGiveAClearError) {
    const Bytes good = host::EncodeBmp(testing_support::RandomImage(13, 7, 4, 1));  // 16-entry table
    constexpr std::size_t kInfo = 14;
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* error;  // a part of the message
    };
    const Case cases[] = {
        {"empty", [](Bytes& f) { f.clear(); }, "truncated BMP header"},
        {"file header only", [](Bytes& f) { f.resize(14); }, "truncated BMP header"},
        {"info header cut", [](Bytes& f) { f.resize(40); }, "truncated BMP header"},
        {"core header", [](Bytes& f) { Put32(f, kInfo, 12); }, "unsupported BMP header"},
        {"header longer than the file", [](Bytes& f) { Put32(f, kInfo, 0xFFFFFFF0); }, "truncated BMP header"},
        {"colour table cut", [](Bytes& f) { f.resize(14 + 40 + 30); }, "truncated BMP colour table"},
        {"pixels cut by one byte", [](Bytes& f) { f.pop_back(); }, "truncated BMP pixel data"},
        {"zero width", [](Bytes& f) { Put32(f, kInfo + 4, 0); }, "zero or negative"},
        {"negative width", [](Bytes& f) { Put32(f, kInfo + 4, static_cast<std::uint32_t>(-13)); }, "zero or negative"},
        {"zero height", [](Bytes& f) { Put32(f, kInfo + 8, 0); }, "zero or negative"},
        {"most negative height", [](Bytes& f) { Put32(f, kInfo + 8, 0x80000000u); }, "larger than 65535"},
        {"width x height overflows 32 bits",
         [](Bytes& f) {
             Put32(f, kInfo + 4, 0x7FFFFFFF);
             Put32(f, kInfo + 8, 0x7FFFFFFF);
         },
         "larger than 65535"},
        {"width 65536", [](Bytes& f) { Put32(f, kInfo + 4, 65536); }, "larger than 65535"},
        {"pixel memory above the cap",
         [](Bytes& f) {
             Put16(f, kInfo + 14, 24);
             Put32(f, kInfo + 4, 65535);
             Put32(f, kInfo + 8, 65535);
         },
         "1 GiB"},
        {"pixels claimed beyond the file",
         [](Bytes& f) {
             Put32(f, kInfo + 4, 4000);
             Put32(f, kInfo + 8, 4000);
         },
         "truncated BMP pixel data"},
        {"17 colours at 4 bits", [](Bytes& f) { Put32(f, kInfo + 32, 17); }, "longer than 4 bits allow"},
        {"colour count that wraps", [](Bytes& f) { Put32(f, kInfo + 32, 0xFFFFFFFF); }, "longer than"},
        {"pixel offset outside the file", [](Bytes& f) { Put32(f, 10, 0x7FFFFFFF); }, "outside the file"},
        {"pixel offset inside the headers", [](Bytes& f) { Put32(f, 10, 20); }, "inside the headers"},
        {"run-length compression", [](Bytes& f) { Put32(f, kInfo + 16, 2); }, "unsupported BMP compression"},
        {"bit fields", [](Bytes& f) { Put32(f, kInfo + 16, 3); }, "unsupported BMP compression"},
        {"16 bits", [](Bytes& f) { Put16(f, kInfo + 14, 16); }, "unsupported BMP depth"},
        {"32 bits", [](Bytes& f) { Put16(f, kInfo + 14, 32); }, "unsupported BMP depth"},
        {"2 bits", [](Bytes& f) { Put16(f, kInfo + 14, 2); }, "unsupported BMP depth"},
        {"two planes", [](Bytes& f) { Put16(f, kInfo + 12, 2); }, "planes"},
        {"wrong signature", [](Bytes& f) { f[1] = 'A'; }, "not a BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes f = good;
        c.damage(f);
        const host::ReadResult r = ReadExact(f);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "message: " << r.error;
    }
}

TEST(BmpReader, ShortColourTableIsKeptAndIndicesPastItShowBlack) {
    host::Image img = testing_support::RandomImage(4, 1, 8, 1, 3);
    // One row of 8-bit pixels: its bytes are the indices.
    for (int x = 0; x < 4; ++x) img.bits[x] = static_cast<std::uint8_t>(x * 100);
    const host::ReadResult r = ReadExact(host::EncodeBmp(img));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.image.palette.size(), 3u);
    EXPECT_EQ(r.image.PixelAt(2, 0), 200u);
    EXPECT_EQ(r.image.ColorAt(2, 0), 0u);
}

}  // namespace
