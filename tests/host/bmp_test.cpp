/*
 * Checks that host::ReadBmp turns BMP files into the expected pixels, palette and depth, or into
 * an error or warning that names the problem. The files come from three places: host::EncodeBmp
 * for round trips and as the undamaged start of the malformed ones, a buffer filled by hand to pin
 * the row order, and host_test::EncodeBmp for layouts described by a BmpSpec. All of them are read
 * through ReadExact. Results are then compared with the source image, with a list of colours, or
 * with rows of digits. Layouts with alpha and run-length images are read over kBackground, so that
 * a pixel the file leaves unset or transparent can be told from a palette colour.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "host/image.h"
#include "test_images.h"
#include "tests/support/fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites four bytes in place, lowest byte first as BMP fields are stored, so 0x0000F00F
// becomes 0F F0 00 00. The buffer must already reach at + 4, since nothing here grows it or checks
// the range.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The background defaults to white. Tests whose expected colours depend on it pass kBackground
// instead.
host::ReadResult ReadExact(const Bytes& file, std::uint32_t background = 0xFFFFFF) {
    return host_test::ReadExactCopy(file, [&](std::span<const std::uint8_t> d) { return host::ReadBmp(d, background); });
}

// The ASSERT checks on size come first because the loops below index both images by a's
// dimensions. A fatal failure leaves only this helper, and the calling test goes on.
void ExpectSame(const host::Image& a, const host::Image& b) {
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.bitsPerPixel, b.bitsPerPixel);
    ASSERT_EQ(a.palette.size(), b.palette.size());
    // Four bytes an entry, so the reserved byte of each RGBQUAD has to match as well as the three
    // colours.
    for (std::size_t i = 0; i < a.palette.size(); ++i)
        EXPECT_EQ(std::memcmp(&a.palette[i], &b.palette[i], 4), 0) << "palette entry " << i;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            ASSERT_EQ(a.PixelAt(x, y), b.PixelAt(x, y)) << "pixel (" << x << ", " << y << ")";
    EXPECT_EQ(a.bits, b.bits);  // padding included
}

// The sizes put the row padding to work: at 1 bit, 13 pixels take 2 bytes padded to 4, while 33
// pixels need 5 bytes and so spill into a second group of four. At 24 bits, 13 pixels are 39 bytes
// and get a single byte of padding.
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
        // The pixels start at 14 + 40 + 8 = 62, after the file header, the info header and two
        // palette entries of 4 bytes.
        Put32(f, 10, 14 + 40 + 8);
        Put32(f, 14, 40);
        Put32(f, 18, 3);
        // A negative height marks a file stored top row first; -2 is written as its two's
        // complement, 0xFFFFFFFE.
        Put32(f, 22, static_cast<std::uint32_t>(topDown ? -2 : 2));
        Put16(f, 26, 1);
        Put16(f, 28, 8);
        Put32(f, 46, 2);
        // The palette starts at 54 and entry 1 at 58. Entries are stored blue, green, red, so red
        // is the third byte. Entry 0 stays black from the zero fill.
        f[54 + 4 + 2] = 0xFF;  // entry 1: red
        // A row of three 8-bit pixels is padded to 4 bytes, which puts the second stored row at
        // 66.
        const std::size_t first = 62, second = 66;
        // The top row is 1 0 0, the bottom row 0 0 1.
        f[topDown ? first : second] = 1;
        f[(topDown ? second : first) + 2] = 1;
        return f;
    };
    for (bool topDown : {false, true}) {
        const host::ReadResult r = ReadExact(make(topDown));
        ASSERT_TRUE(r.ok) << r.error;
        // Two red and two black corners tell the rows apart and also catch a left-to-right mirror,
        // because the two rows are mirror images of each other.
        EXPECT_EQ(r.image.ColorAt(0, 0), 0xFF0000u);
        EXPECT_EQ(r.image.ColorAt(2, 0), 0u);
        EXPECT_EQ(r.image.ColorAt(2, 1), 0xFF0000u);
        EXPECT_EQ(r.image.ColorAt(0, 1), 0u);
    }
}

// Five 1-bit pixels fill the top five bits of a row's first byte, leaving three unused bits and
// three whole bytes of padding. Both kinds are dirtied here, and the comparison of raw bits in
// ExpectSame shows any of it that reaches the image, which a comparison of pixels alone would
// miss.
TEST(BmpReader, GarbageInRowPaddingIsDropped) {
    host::Image img = testing_support::RandomImage(5, 3, 1, 1);
    Bytes f = host::EncodeBmp(img);
    // Counts back from the end of the file: three rows of 4 bytes each, with the pixel data last.
    const std::size_t pixels = f.size() - 3 * 4;
    for (std::size_t i = pixels; i < f.size(); ++i) f[i] |= 0x07;  // the unused low bits and the padding
    for (int row = 0; row < 3; ++row) f[pixels + 4 * row + 1] = 0xEE;
    const host::ReadResult r = ReadExact(f);
    ASSERT_TRUE(r.ok) << r.error;
    ExpectSame(img, r.image);
}

// Each case spoils one valid 4-bit file, usually in a single field, so that the reader gets as far
// as the check under test. Offsets from kInfo are those of the info header: 4 width, 8 height, 12
// planes, 14 depth, 16 compression, 32 colour count, and 40 the first byte after a 40-byte header.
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
        {"header of 16 bytes", [](Bytes& f) { Put32(f, kInfo, 16); }, "unsupported BMP header of 16 bytes"},
        {"header longer than the file", [](Bytes& f) { Put32(f, kInfo, 0xFFFFFFF0); }, "truncated BMP header"},
        {"colour table cut", [](Bytes& f) { f.resize(14 + 40 + 30); }, "truncated BMP colour table"},
        {"pixels cut by one byte", [](Bytes& f) { f.pop_back(); }, "truncated BMP pixel data"},
        {"zero width", [](Bytes& f) { Put32(f, kInfo + 4, 0); }, "zero or negative"},
        {"negative width", [](Bytes& f) { Put32(f, kInfo + 4, static_cast<std::uint32_t>(-13)); }, "zero or negative"},
        {"zero height", [](Bytes& f) { Put32(f, kInfo + 8, 0); }, "zero or negative"},
        {"most negative height", [](Bytes& f) { Put32(f, kInfo + 8, 0x80000000u); }, "larger than 65535"},
        {"width x height overflows 32 bits",
         [](Bytes& f) {
             // The product of these sides is 1 modulo 2 to the 32nd, so a size computed in 32 bits
             // would look tiny. The expected message shows that the sides themselves are refused.
             Put32(f, kInfo + 4, 0x7FFFFFFF);
             Put32(f, kInfo + 8, 0x7FFFFFFF);
         },
         "larger than 65535"},
        {"width 65536", [](Bytes& f) { Put32(f, kInfo + 4, 65536); }, "larger than 65535"},
        {"pixel memory above the cap",
         [](Bytes& f) {
             // Both sides sit exactly at the 65535 limit and pass it. A 24-bit row is then 196608
             // bytes, and 65535 of them come to almost 12 GiB, so only the cap on pixel memory can
             // refuse the file.
             Put16(f, kInfo + 14, 24);
             Put32(f, kInfo + 4, 65535);
             Put32(f, kInfo + 8, 65535);
         },
         "1 GiB"},
        {"pixels claimed beyond the file",
         [](Bytes& f) {
             // At 4 bits this is 2000 bytes a row and 8,000,000 in all. That is well under the
             // cap, so the refusal has to come from comparing the claim with the bytes present.
             Put32(f, kInfo + 4, 4000);
             Put32(f, kInfo + 8, 4000);
         },
         "truncated BMP pixel data"},
        {"17 colours at 4 bits", [](Bytes& f) { Put32(f, kInfo + 32, 17); }, "longer than 4 bits allow"},
        {"colour count that wraps", [](Bytes& f) { Put32(f, kInfo + 32, 0xFFFFFFFF); }, "longer than"},
        {"pixel offset outside the file", [](Bytes& f) { Put32(f, 10, 0x7FFFFFFF); }, "outside the file"},
        {"pixel offset inside the headers", [](Bytes& f) { Put32(f, 10, 20); }, "inside the headers"},
        {"RLE8 at 4 bits", [](Bytes& f) { Put32(f, kInfo + 16, 1); }, "RLE8 with 4 bits"},
        {"top-down run-length image",
         [](Bytes& f) {
             // Compression 2 is RLE4, which agrees with the file's 4 bits. The negative height is
             // then the only thing left to object to.
             Put32(f, kInfo + 16, 2);
             Put32(f, kInfo + 8, static_cast<std::uint32_t>(-7));
         },
         "top-down BMP cannot be run-length compressed"},
        {"bit fields at 4 bits", [](Bytes& f) { Put32(f, kInfo + 16, 3); }, "bit fields with 4 bits"},
        {"bit fields whose mask has a gap",
         [](Bytes& f) {
             // The depth has to change too, because bit fields at 4 bits are refused with a
             // message of their own, as an earlier case expects.
             Put16(f, kInfo + 14, 16);
             Put32(f, kInfo + 16, 3);
             Put32(f, kInfo + 40, 0xF00F);  // the red mask, where the colour table begins
         },
         "mask 0x0000F00F is not one run of bits"},
        {"embedded JPEG", [](Bytes& f) { Put32(f, kInfo + 16, 4); }, "unsupported BMP compression 4"},
        {"3 bits", [](Bytes& f) { Put16(f, kInfo + 14, 3); }, "unsupported BMP depth"},
        {"two planes", [](Bytes& f) { Put16(f, kInfo + 12, 2); }, "planes"},
        {"wrong signature", [](Bytes& f) { f[1] = 'A'; }, "not a BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy each time, so that one case's damage does not carry over into the next.
        Bytes f = good;
        c.damage(f);
        const host::ReadResult r = ReadExact(f);
        EXPECT_FALSE(r.ok);
        // Only a fragment of the message is matched, enough to show which check refused the file.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "message: " << r.error;
    }
}

// The file's table has three entries, while the pixels use the indices 0, 100, 200 and 44 (300 cut
// to a byte). Indices past the table must survive unchanged and show as black, so the palette
// handed on has to have all 256 entries.
TEST(BmpReader, ShortColourTableIsPaddedWithBlack) {
    host::Image img = testing_support::RandomImage(4, 1, 8, 1, 3);
    // One row of 8-bit pixels: its bytes are the indices.
    for (int x = 0; x < 4; ++x) img.bits[x] = static_cast<std::uint8_t>(x * 100);
    const host::ReadResult r = ReadExact(host::EncodeBmp(img));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.image.palette.size(), 256u);
    EXPECT_EQ(std::memcmp(r.image.palette.data(), img.palette.data(), 3 * 4), 0);
    EXPECT_EQ(r.image.PixelAt(2, 0), 200u);
    EXPECT_EQ(r.image.ColorAt(2, 0), 0u);
    for (std::size_t i = 3; i < 256; ++i) EXPECT_EQ(r.image.palette[i].rgbRed | r.image.palette[i].rgbGreen | r.image.palette[i].rgbBlue, 0);
}

// The three channels differ from one another, so a swap of red and blue shows in any pixel that
// takes this colour.
constexpr std::uint32_t kBackground = 0x2040C0;

// Channels composited as the readers do: rounded, 0 transparent, 255 opaque.
std::uint32_t Over(std::uint32_t rgb, std::uint32_t alpha) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t c = (rgb >> shift) & 0xFF, b = (kBackground >> shift) & 0xFF;
        // Adding 127 before the division rounds to the nearest value. White at alpha 128 gives red
        // (255 * 128 + 32 * 127 + 127) / 255 = 144, green 160 and blue 224, that is 0x90A0E0.
        out |= ((c * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// Little-endian pixel values of `bytes` bytes each, rows padded to 4 bytes.
Bytes Packed(std::initializer_list<std::initializer_list<std::uint32_t>> rows, int bytes) {
    Bytes out;
    for (auto row : rows) {
        // Counted afresh for each row: three 2-byte pixels make 6 bytes, so two bytes of padding
        // follow.
        std::size_t n = 0;
        for (std::uint32_t v : row)
            for (int i = 0; i < bytes; ++i, ++n) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        for (; n % 4; ++n) out.push_back(0xEE);  // padding the reader must skip
    }
    return out;
}

TEST(BmpReader, EveryLayoutShowsItsColours) {
    using host_test::BmpSpec;
    struct Case {
        const char* name;
        BmpSpec spec;
        int bits;                            // as handed on
        std::vector<std::uint32_t> colours;  // top row first
    };
    // Pixels are passed as the raw bytes of the file, padding included, with the bottom row first
    // when the height is positive. Palette, masks and colour count keep the defaults of BmpSpec
    // until a case sets them.
    auto spec = [](int header, int w, int h, int bits, std::uint32_t compression, Bytes pixels) {
        BmpSpec s;
        s.headerSize = header;
        s.width = w;
        s.height = h;
        s.bits = bits;
        s.compression = compression;
        s.pixels = std::move(pixels);
        return s;
    };
    std::vector<Case> cases;
    {
        // OS/2 1.x: 12-byte header, 3-byte palette entries; bottom row first.
        BmpSpec s = spec(12, 3, 2, 8, 0, {2, 1, 0, 0xEE, 0, 1, 2, 0xEE});
        s.palette = {0xFF0000, 0x00FF00, 0x0000FF};
        cases.push_back({"OS/2 core header at 8 bits", s, 8, {0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0x00FF00, 0xFF0000}});
        // 0xA0 is 1010 0000 in binary, so the three pixels have the indices 1, 0 and 1.
        BmpSpec one = spec(12, 3, 1, 1, 0, {0xA0, 0, 0, 0});
        one.palette = {0x102030, 0xA0B0C0};
        cases.push_back({"OS/2 core header at 1 bit", one, 1, {0xA0B0C0, 0x102030, 0xA0B0C0}});
        // 24-bit pixels are stored blue first: the bytes 30 20 10 are the colour 0x102030.
        cases.push_back({"OS/2 core header at 24 bits", spec(12, 2, 1, 24, 0, {0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0xEE, 0xEE}),
                         24, {0x102030, 0x405060}});
    }
    {
        // Indices 0 1 2 3 1 at 2 bits each, handed on at 4.
        BmpSpec s = spec(40, 5, 1, 2, 0, {0x1B, 0x40, 0xEE, 0xEE});
        // 0x1B is 00 01 10 11 in binary and the top two bits of 0x40 are 01, which gives the five
        // indices. Four entries are supplied, yet the palette handed on must have the 16 that 4
        // bits can address.
        s.palette = {0x111111, 0x222222, 0x333333, 0x444444};
        cases.push_back({"2 bits widened to 4", s, 4, {0x111111, 0x222222, 0x333333, 0x444444, 0x222222}});
    }
    // Fields narrower than a byte repeat their bits below them, as display
    // hardware widens them: 5-bit 16 is 132, 3 is 24; 6-bit 32 is 130.
    cases.push_back({"16-bit BI_RGB is 5-5-5 and ignores its top bit",
                     spec(40, 4, 1, 16, 0, Packed({{0x7C00, 0x0210, 0x801F, 0x0003}}, 2)), 24,
                     {0xFF0000, 0x008484, 0x0000FF, 0x000018}});
    {
        BmpSpec s = spec(40, 3, 1, 16, 3, Packed({{0xF800, 0x07E0, 0x0400}}, 2));
        s.maskCount = 3;
        s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
        cases.push_back({"16-bit bit fields 5-6-5 after a 40-byte header", s, 24, {0xFF0000, 0x00FF00, 0x008200}});
    }
    // The fourth byte is FF in one pixel and 00 in the other. If it were taken for alpha, the
    // second pixel would vanish into the background.
    cases.push_back({"32-bit BI_RGB ignores the fourth byte",
                     spec(40, 2, 1, 32, 0, Packed({{0xFF332211, 0x00665544}}, 4)), 24, {0x332211, 0x665544}});
    {
        // 10 bits a channel in the low 30 bits: wider fields keep their top 8 bits.
        BmpSpec s = spec(40, 1, 1, 32, 3, Packed({{(1023u << 20) | 512u}}, 4));
        // Red is 1023, whose top 8 bits are 255; blue is 512, and 512 >> 2 is 128, or 0x80.
        s.maskCount = 3;
        s.masks[0] = 0x3FF00000, s.masks[1] = 0x000FFC00, s.masks[2] = 0x000003FF;
        cases.push_back({"32-bit bit fields wider than a byte", s, 24, {0xFF0080}});
    }
    {
        // The three pixels have alpha 255, 0 and 128: the first keeps its red, the second shows
        // only the background and the third is a blend.
        BmpSpec s = spec(108, 3, 1, 32, 3, Packed({{0xFFFF0000, 0x00FF0000, 0x80FFFFFF}}, 4));
        s.masks[0] = 0xFF0000, s.masks[1] = 0xFF00, s.masks[2] = 0xFF, s.masks[3] = 0xFF000000;
        cases.push_back({"V4 header: alpha composited over the background", s, 24,
                         {0xFF0000, kBackground, Over(0xFFFFFF, 128)}});
        // The case already stored holds its own copy of the spec, so changing the header size here
        // does not alter it.
        s.headerSize = 124;
        cases.push_back({"V5 header: alpha composited over the background", s, 24,
                         {0xFF0000, kBackground, Over(0xFFFFFF, 128)}});
        // Same pixels and same masks, but with compression 0 the masks do not apply: the pixel
        // with alpha 0 stays red and the half-transparent one is plain white.
        BmpSpec plain = s;
        plain.compression = 0;
        cases.push_back({"V5 header at 32 bits BI_RGB: the alpha mask is not used", plain, 24,
                         {0xFF0000, 0xFF0000, 0xFFFFFF}});
        // Compression 6 is bit fields with alpha. A 40-byte header has no room for masks, so all
        // four follow it.
        BmpSpec after = spec(40, 3, 1, 32, 6, s.pixels);
        after.maskCount = 4;
        std::copy(std::begin(s.masks), std::end(s.masks), after.masks);
        cases.push_back({"alpha bit fields after a 40-byte header", after, 24, {0xFF0000, kBackground, Over(0xFFFFFF, 128)}});
    }
    {
        // 4 bits of alpha: 15 opaque, 0 transparent, 8 is 0x88.
        BmpSpec s = spec(124, 3, 1, 16, 3, Packed({{0xFF00, 0x00F0, 0x8FFF}}, 2));
        s.masks[0] = 0x0F00, s.masks[1] = 0x00F0, s.masks[2] = 0x000F, s.masks[3] = 0xF000;
        cases.push_back({"16-bit 4-4-4-4 with alpha", s, 24, {0xFF0000, kBackground, Over(0xFFFFFF, 136)}});
    }
    {
        // At 24 bits the table is not used for the pixels, so more than 256 entries are accepted
        // here, unlike the 17 entries at 4 bits among the malformed files. The pixels must be
        // found beyond the table, and no palette is handed on.
        BmpSpec s = spec(40, 2, 1, 24, 0, {0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0xEE, 0xEE});
        s.colorsUsed = 300;
        s.palette.assign(300, 0x123456);
        cases.push_back({"24 bits with a colour table of 300 entries", s, 24, {0x102030, 0x405060}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const host::ReadResult r = ReadExact(host_test::EncodeBmp(c.spec), kBackground);
        ASSERT_TRUE(r.ok) << r.error;
        const int h = std::abs(c.spec.height);
        // Fatal, because the loops below index the list of colours by row and column.
        ASSERT_EQ(r.image.width * h, static_cast<int>(c.colours.size()));
        EXPECT_EQ(r.image.bitsPerPixel, c.bits);
        // An indexed image gets a palette as long as its depth can address, however few entries
        // the file has.
        EXPECT_EQ(r.image.palette.size(), c.bits == 24 ? 0u : 1u << c.bits);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < r.image.width; ++x)
                EXPECT_EQ(r.image.ColorAt(x, y), c.colours[static_cast<std::size_t>(y * r.image.width + x)])
                    << "pixel (" << x << ", " << y << ")";
    }
}

// A run-length case: codes as the file holds them; rows top first, a digit
// the palette entry a pixel shows, '.' the background.
struct RleCase {
    const char* name;
    int bits;  // 8: RLE8, 4: RLE4
    int width, height;
    Bytes codes;
    std::vector<std::string> rows;
    const char* warning;  // a part of the one warning expected, or null
};

// No entry equals kBackground, so a pixel that was never set cannot pass for a palette colour.
// With only four entries, both run-length depths have an index to spare for the background.
const std::vector<std::uint32_t> kRlePalette = {0x110000, 0x002200, 0x000033, 0x444400};

host::ReadResult ReadRle(const RleCase& c, std::vector<std::uint32_t> palette = kRlePalette) {
    host_test::BmpSpec s;
    s.width = c.width;
    s.height = c.height;
    s.bits = c.bits;
    // 1 is RLE8 and 2 is RLE4. The height stays positive, so the codes begin with the bottom line.
    s.compression = c.bits == 8 ? 1 : 2;
    s.palette = std::move(palette);
    // Taken from the spec's palette, since the parameter has just been moved from.
    s.colorsUsed = static_cast<std::uint32_t>(s.palette.size());
    s.pixels = c.codes;
    return ReadExact(host_test::EncodeBmp(s), kBackground);
}

void ExpectRows(const host::Image& image, const std::vector<std::string>& rows, const std::vector<std::uint32_t>& palette) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // There must be a string for every image row and a character for every column, as
            // neither index is checked.
            const char k = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // The digit is an offset from '0', so indices above 9 continue through ASCII: '?' is
            // entry 15.
            EXPECT_EQ(image.ColorAt(x, y), k == '.' ? kBackground : palette[static_cast<std::size_t>(k - '0')])
                << "pixel (" << x << ", " << y << ")";
        }
}

// Codes come in pairs: a count and a value is a run, 0 0 ends the line, 0 1 ends the bitmap, 0 2
// is followed by a move right and up, and 0 with 3 or more starts literal pixels padded to an even
// number of bytes. In the delta case, one pixel of 1 leaves the position at column 1 of the bottom
// line; moving by 2 and 1 reaches column 3 of the middle line, where the 2 lands.
TEST(BmpReader, RunLengthImagesShowTheirRunsAndTheBackgroundWhereNothingIsSet) {
    const RleCase cases[] = {
        {"runs and ends of line", 8, 4, 3, {2, 1, 2, 2, 0, 0, 4, 3, 0, 0, 1, 0, 3, 1, 0, 1}, {"0111", "3333", "1122"}, nullptr},
        {"absolute runs, an odd one padded", 8, 4, 3, {0, 3, 1, 2, 3, 0xEE, 1, 0, 0, 0, 0, 4, 3, 2, 1, 0, 0, 1},
         {"....", "3210", "1230"}, nullptr},
        {"a delta leaves the pixels it passes", 8, 4, 3, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}, {"....", "...2", "1..."}, nullptr},
        {"end of bitmap leaves the rest", 8, 4, 3, {4, 1, 0, 0, 0, 1}, {"....", "....", "1111"}, nullptr},
        // The pixels past the line are dropped (a line's padding, as some
        // writers encode it), and the decoding goes on in step.
        {"a run past the end of its line", 8, 4, 3, {6, 1, 2, 0, 0, 0, 4, 2, 0, 1}, {"....", "2222", "1111"},
         "runs past the end of a line, first at line 3"},
        {"absolute runs past the end of their lines", 8, 4, 2, {2, 3, 0, 3, 1, 2, 3, 0xEE, 0, 0, 0, 5, 2, 2, 2, 2, 1, 0xEE, 0, 1},
         {"2222", "3312"}, "runs past the end of a line, first at line 2"},
        {"data that ends without end of bitmap", 8, 4, 3, {4, 1, 0, 0, 2, 2}, {"....", "22..", "1111"}, "ends early"},
        {"data that ends inside an absolute run", 8, 4, 2, {0, 4, 1, 2}, {"....", "12.."}, "ends early"},
        {"a delta past the image", 8, 4, 2, {1, 3, 0, 2, 1, 5}, {"....", "3..."}, "moves past the end of the image"},
        {"RLE4 runs alternate two nibbles", 4, 5, 2, {5, 0x12, 0, 0, 3, 0x30, 0, 1}, {"303..", "12121"}, nullptr},
        {"RLE4 absolute runs with their padding", 4, 5, 2, {0, 5, 0x12, 0x32, 0x10, 0xEE, 0, 0, 0, 3, 0x33, 0x20, 0, 1},
         {"332..", "12321"}, nullptr},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const host::ReadResult r = ReadRle(c);
        // Data that overruns a line, stops early or moves out of the image still counts as read.
        // The pixels decoded so far are kept and the trouble is reported as a warning.
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.image.bitsPerPixel, c.bits);
        ExpectRows(r.image, c.rows, kRlePalette);
        if (c.warning) {
            // Exactly one warning, even where two lines overrun: the message names the first of
            // them, counted from the top of the picture. The check is fatal because the next line
            // reads element 0.
            ASSERT_EQ(r.warnings.size(), 1u);
            EXPECT_NE(r.warnings[0].find(c.warning), std::string::npos) << r.warnings[0];
        } else {
            // The streamed text is evaluated only when the check fails, so element 0 is not
            // touched while the list is empty.
            EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
        }
    }
}

TEST(BmpReader, RunLengthImagesWithAFullTableTakeADeeperDepthForTheBackground) {
    // 256 colours leave RLE8 no entry for the background: 24 bits; 16 leave RLE4 none: 8 bits.
    std::vector<std::uint32_t> full(256);
    // Entry i is the grey with all channels at i. kBackground is no grey, so it cannot be found
    // among the 256 entries.
    for (std::uint32_t i = 0; i < 256; ++i) full[i] = i * 0x010101u;
    // Two pixels of entry 7 and then the end of the bitmap, which leaves the third pixel to the
    // background.
    const RleCase eight{"RLE8", 8, 3, 1, {2, 7, 0, 1}, {"77."}, nullptr};
    const host::ReadResult r8 = ReadRle(eight, full);
    ASSERT_TRUE(r8.ok) << r8.error;
    EXPECT_EQ(r8.image.bitsPerPixel, 24);
    ExpectRows(r8.image, eight.rows, full);

    full.resize(16);
    // An RLE4 run alternates the two nibbles of its value: 0x7F gives entry 7, then entry 15.
    const RleCase four{"RLE4", 4, 3, 1, {2, 0x7F, 0, 1}, {"7?."}, nullptr};
    const host::ReadResult r4 = ReadRle(four, full);
    ASSERT_TRUE(r4.ok) << r4.error;
    EXPECT_EQ(r4.image.bitsPerPixel, 8);
    EXPECT_EQ(r4.image.ColorAt(0, 0), full[7]);
    EXPECT_EQ(r4.image.ColorAt(1, 0), full[15]);
    EXPECT_EQ(r4.image.ColorAt(2, 0), kBackground);
}

// This is the limit of the tolerance for data that ends early: with at least one pixel decoded the
// image is kept with a warning, with none the file is an error. The expected rows are left empty
// because no image is compared.
TEST(BmpReader, RunLengthFilesWithoutAPixelAreRefused) {
    const RleCase none{"no data at all", 8, 4, 2, {}, {}, nullptr};
    const host::ReadResult empty = ReadRle(none);
    EXPECT_FALSE(empty.ok);
    EXPECT_NE(empty.error.find("no pixel data"), std::string::npos) << empty.error;
    // A lone end of line is valid code but sets no pixel, so it gets a different message from a
    // file with no data.
    const RleCase lines{"ends of line, then nothing", 8, 4, 2, {0, 0}, {}, nullptr};
    const host::ReadResult cut = ReadRle(lines);
    EXPECT_FALSE(cut.ok);
    EXPECT_NE(cut.error.find("ends before its first pixel"), std::string::npos) << cut.error;
}

}  // namespace
