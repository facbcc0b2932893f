/*
 * Builds small PNG files in memory, reads them back through ReadExact and works out each expected
 * pixel from the formula or table that made the samples. Palette, grey, colour and alpha files are
 * covered, many of them both plain and interlaced. Other tests alter the encoded bytes: WithSize
 * and WithChunk put in false sizes or extra chunks and compute the checksum anew, so that the
 * reader meets the false claim and not merely a bad checksum. The last test also measures the peak
 * memory of the process around a read.
 */
#include <gtest/gtest.h>
#include <png.h>
#ifdef _WIN32
// Has to stand before psapi.h, which chooses the function's name by it.
#define PSAPI_VERSION 2  // GetProcessMemoryInfo from kernel32, no psapi.dll to link
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif
#include <zlib.h>

#include "host/image.h"
#include "test_images.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using host_test::PngSpec;

host::ReadResult ReadExact(const Bytes& file, std::uint32_t background = 0xFFFFFF) {
    return host_test::ReadExactCopy(file, [&](std::span<const std::uint8_t> d) { return host::ReadPng(d, background); });
}

// Samples of `depth` bits packed big-endian into rows, as PNG stores them.
PngSpec Packed(int colorType, int depth, int width, int height, std::uint32_t (*sample)(int x, int y, int c),
               int channels = 1) {
    // The sample argument is a plain function pointer, so a lambda given for it can capture
    // nothing. It may return any number, as only the low bits that fit the depth are kept.
    PngSpec s;
    s.width = width;
    s.height = height;
    s.colorType = colorType;
    s.depth = depth;
    for (int y = 0; y < height; ++y) {
        // The size is rounded up to whole bytes: 13 pixels of 1 bit take 2. The row must start as
        // zeros because samples below 8 bits are ORed into it.
        std::vector<std::uint8_t> row((width * channels * depth + 7) / 8, 0);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Mix(2, 1, 0) is 87, which is stored as 7 at 4 bits and as 3 at 2 bits.
                const std::uint32_t v = sample(x, y, c) & ((depth == 16 ? 0x10000u : 1u << depth) - 1);
                const int i = x * channels + c;
                if (depth == 16) {
                    row[2 * i] = static_cast<std::uint8_t>(v >> 8);
                    row[2 * i + 1] = static_cast<std::uint8_t>(v);
                } else if (depth == 8) {
                    row[i] = static_cast<std::uint8_t>(v);
                } else {
                    const int bit = i * depth;
                    // The first sample goes into the highest bits. At depth 2, sample 1 starts at
                    // bit 2 and is shifted by 8 - 2 - 2 = 4, into bits 5 and 4. Depths 1, 2 and 4
                    // divide 8, so no sample crosses into the next byte.
                    row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - depth - bit % 8));
                }
            }
        s.rows.push_back(std::move(row));
    }
    return s;
}

// The factors for x, y and c differ, so that swapped axes or channels show up as wrong values.
std::uint32_t Mix(int x, int y, int c) { return static_cast<std::uint32_t>(x * 37 + y * 11 + c * 71 + x * y); }

TEST(PngReader, PaletteImagesKeepTheirPaletteAndIndices) {
    const struct {
        int depth;
        // An image has no 2-bit form here, so 2-bit indices are expected widened to 4 with their
        // values unchanged.
        int expectBits;
    } cases[] = {{1, 1}, {2, 4}, {4, 4}, {8, 8}};
    for (auto c : cases)
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.depth << " bits" << (interlaced ? " interlaced" : ""));
            PngSpec s = Packed(PNG_COLOR_TYPE_PALETTE, c.depth, 13, 7, Mix);
            s.interlaced = interlaced;
            // Entry 0 is 0x400000 and entry 1 is 0x410305. The mask keeps later ones to 24 bits:
            // entry 255 would be 0x14201FB and becomes 0x4201FB. No entry is black, so none can be
            // mistaken for the padding.
            for (int i = 0; i < (1 << c.depth); ++i) s.palette.push_back((0x010305u * static_cast<std::uint32_t>(i) + 0x400000) & 0xFFFFFF);
            const host::ReadResult r = ReadExact(host_test::EncodePng(s));
            ASSERT_TRUE(r.ok) << r.error;
            ASSERT_EQ(r.image.bitsPerPixel, c.expectBits);
            // Padded with black to what the depth handed on can index.
            ASSERT_EQ(r.image.palette.size(), std::size_t{1} << c.expectBits);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 13; ++x) {
                    const std::uint32_t index = Mix(x, y, 0) & ((1u << c.depth) - 1);
                    ASSERT_EQ(r.image.PixelAt(x, y), index) << x << "," << y;
                    ASSERT_EQ(r.image.ColorAt(x, y), s.palette[index]);
                }
            EXPECT_EQ(r.image.bits.size(), static_cast<std::size_t>(r.image.Stride()) * 7);
        }
}

TEST(PngReader, GreyBecomesAGreyPalette) {
    for (int depth : {1, 2, 4, 8, 16})
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(testing::Message() << depth << " bits" << (interlaced ? " interlaced" : ""));
            PngSpec s = Packed(PNG_COLOR_TYPE_GRAY, depth, 13, 7, [](int x, int y, int) {
                return static_cast<std::uint32_t>((x * 5000 + y * 9000) ^ (x * y * 77));
            });
            s.interlaced = interlaced;
            const host::ReadResult r = ReadExact(host_test::EncodePng(s));
            ASSERT_TRUE(r.ok) << r.error;
            // Depth 2 is widened to 4 and depth 16 cut to 8; the others stay.
            const int bits = depth == 2 ? 4 : depth == 16 ? 8 : depth;
            ASSERT_EQ(r.image.bitsPerPixel, bits);
            // Counts the greys the file can tell apart, not the palette entries: at depth 2 there
            // are 4 levels in a palette of 16.
            const int levels = depth == 16 ? 256 : 1 << depth;
            ASSERT_EQ(r.image.palette.size(), std::size_t{1} << bits);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 13; ++x) {
                    const std::uint32_t raw = static_cast<std::uint32_t>((x * 5000 + y * 9000) ^ (x * y * 77));
                    // Of 16 bits the high byte is kept: 5000 is 0x1388 and becomes level 0x13.
                    const std::uint32_t level = depth == 16 ? (raw & 0xFFFF) >> 8 : raw & ((1u << depth) - 1);
                    ASSERT_EQ(r.image.PixelAt(x, y), level) << x << "," << y;
                    // Spreads the levels from black to full white. Level 1 of 4 is 255 / 3 = 85,
                    // so the colour is 0x555555. The division leaves no remainder at these depths.
                    const std::uint32_t v = level * 255 / (levels - 1);
                    ASSERT_EQ(r.image.ColorAt(x, y), v * 0x010101u);
                }
        }
}

TEST(PngReader, ColourBecomes24BitsInBlueGreenRedOrder) {
    for (int depth : {8, 16})
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(testing::Message() << depth << " bits" << (interlaced ? " interlaced" : ""));
            PngSpec s = Packed(PNG_COLOR_TYPE_RGB, depth, 13, 7, Mix, 3);
            s.interlaced = interlaced;
            const host::ReadResult r = ReadExact(host_test::EncodePng(s));
            ASSERT_TRUE(r.ok) << r.error;
            ASSERT_EQ(r.image.bitsPerPixel, 24);
            EXPECT_TRUE(r.image.palette.empty());
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 13; ++x) {
                    auto channel = [&](int c) {
                        const std::uint32_t v = Mix(x, y, c);
                        // Mix can exceed the depth, so its value is first cut as Packed cut it;
                        // 16-bit samples then keep their high byte.
                        return depth == 16 ? (v & 0xFFFF) >> 8 : v & 0xFF;
                    };
                    // A 24-bit pixel is compared as a number with red in the top byte and blue in
                    // the lowest.
                    ASSERT_EQ(r.image.PixelAt(x, y), (channel(0) << 16) | (channel(1) << 8) | channel(2))
                        << x << "," << y;
                }
        }
}

TEST(PngReader, AlphaIsCompositedOverTheBackground) {
    const std::uint32_t bg = 0x2040C0;
    // Pixels: opaque, transparent, half.
    const std::uint32_t alphas[] = {255, 0, 128};
    // Adding 127 rounds to the nearest value. Red 255 over 0x20 at alpha 128 is (32640 + 4064 +
    // 127) / 255 = 144. Alpha 255 gives exactly the colour and alpha 0 exactly the background.
    auto over = [](std::uint32_t c, std::uint32_t b, std::uint32_t a) { return (c * a + b * (255 - a) + 127) / 255; };

    PngSpec rgba;
    rgba.width = 3;
    rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba.rows = {{0xFF, 0x80, 0x00, 255, 0xFF, 0x80, 0x00, 0, 0xFF, 0x80, 0x00, 128}};
    PngSpec greyAlpha;
    greyAlpha.width = 3;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {{0x90, 255, 0x90, 0, 0x90, 128}};
    PngSpec palette;
    palette.width = 3;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    // The entries share one colour and differ only in alpha, so a wrong result points to the alpha
    // of that index.
    palette.palette = {0xFF8000, 0xFF8000, 0xFF8000};
    palette.paletteAlpha = {255, 0, 128};
    palette.rows = {{0, 1, 2}};

    const struct {
        const char* name;
        PngSpec spec;
        std::uint32_t color;
        // Alpha that varies by pixel needs 24 bits, even for grey. In the palette file it belongs
        // to the entries, so the image stays indexed at 8 bits.
        int bits;
    } cases[] = {{"rgba", rgba, 0xFF8000, 24}, {"grey+alpha", greyAlpha, 0x909090, 24}, {"palette tRNS", palette, 0xFF8000, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const host::ReadResult r = ReadExact(host_test::EncodePng(c.spec), bg);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.image.bitsPerPixel, c.bits);
        for (int x = 0; x < 3; ++x) {
            std::uint32_t expect = 0;
            for (int shift : {16, 8, 0})
                expect |= over((c.color >> shift) & 0xFF, (bg >> shift) & 0xFF, alphas[x]) << shift;
            EXPECT_EQ(r.image.ColorAt(x, 0), expect) << "pixel " << x;
        }
    }
}

TEST(PngReader, GreyTransparentLevelShowsTheBackground) {
    // The four pixels hold levels 0, 5, 10 and 15. Level 5 would be 0x555555 if it were not
    // transparent, and level 10 is 10 * 17 = 170, or 0xAA.
    PngSpec s = Packed(PNG_COLOR_TYPE_GRAY, 4, 4, 1, [](int x, int, int) { return static_cast<std::uint32_t>(x * 5); });
    s.transparentGrey = 5;
    const host::ReadResult r = ReadExact(host_test::EncodePng(s), 0x123456);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.image.ColorAt(0, 0), 0u);
    EXPECT_EQ(r.image.ColorAt(1, 0), 0x123456u);
    EXPECT_EQ(r.image.ColorAt(2, 0), 0xAAAAAAu);
}

// Rewrites IHDR's width and height and its checksum, for sizes libpng would not write.
Bytes WithSize(Bytes file, std::uint32_t width, std::uint32_t height) {
    // PNG stores its numbers high byte first.
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // The signature takes 8 bytes and the chunk's length and type 4 each, so width starts at 16
    // and height at 20.
    put(16, width);
    put(20, height);
    // The checksum covers the type and the 13 data bytes, 17 from offset 12, and so has to come
    // after both sizes are written. With a wrong one libpng would refuse the header before its
    // size mattered.
    put(29, static_cast<std::uint32_t>(crc32(0, file.data() + 12, 17)));
    return file;
}

TEST(PngReader, DamagedFilesGiveAClearError) {
    PngSpec s = Packed(PNG_COLOR_TYPE_RGB, 8, 40, 30, Mix, 3);
    const Bytes good = host_test::EncodePng(s);
    // The undamaged file must be readable, or the failures below would prove nothing about the
    // damage.
    ASSERT_TRUE(ReadExact(good).ok);

    // Cut at every few bytes: inside the signature, the header, the data and the end chunk.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        SCOPED_TRACE(n);
        const host::ReadResult r = ReadExact(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("PNG"), std::string::npos) << r.error;
    }
    const struct {
        const char* name;
        Bytes file;
        // A part of the message that must appear, so that a file refused for some other reason
        // still fails the test.
        const char* error;
    } cases[] = {
        {"cut in the data", Bytes(good.begin(), good.end() - 40), "corrupt PNG: truncated data"},
        {"flipped data byte", [&] { Bytes f = good; f[60] ^= 0x55; return f; }(), "corrupt PNG"},
        {"width above 65535", WithSize(good, 70000, 30), "larger than 65535"},
        {"too much pixel memory", WithSize(good, 65535, 65535), "1 GiB"},
        {"zero width", WithSize(good, 0, 30), "corrupt PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const host::ReadResult r = ReadExact(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

// A chunk of `type` put after IHDR: its header claims `length` bytes, its
// data is `data` with a checksum over both.
Bytes WithChunk(const Bytes& file, const char* type, std::uint32_t length, const Bytes& data) {
    // The claimed length is not compared with the data, which lets a test promise more bytes than
    // it supplies. The type must have four characters.
    Bytes chunk;
    for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<std::uint8_t>(length >> (24 - 8 * i)));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum leaves out the 4 length bytes, so it starts at the type.
    const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
    for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
    Bytes out = file;
    out.insert(out.begin() + 33, chunk.begin(), chunk.end());  // signature 8, IHDR 25
    return out;
}

// The peak of a process does not fall when memory is freed, so two calls show how far it rose
// between them.
long PeakKilobytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    // Windows counts in bytes, hence the division.
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this figure in kilobytes already.
    return usage.ru_maxrss;
#endif
}

// The chunks the image does not need are skipped as they are read, so that
// a text chunk claiming 1.6 GB in a file of a few hundred bytes is a
// truncated file, not 1.6 GB of memory taken and cleared first; a whole text
// or profile chunk leaves the picture as it is.
TEST(PngReader, ChunksTheImageDoesNotNeedTakeNoMemory) {
    const Bytes good = host_test::EncodePng(Packed(PNG_COLOR_TYPE_RGB, 8, 13, 7, Mix, 3));
    const host::ReadResult plain = ReadExact(good);
    ASSERT_TRUE(plain.ok);
    // A keyword, its closing zero and two more bytes. Those two are no valid compressed data for
    // zTXt or iCCP, yet the image must still be read.
    const Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'};
    for (const char* type : {"tEXt", "zTXt", "iCCP"}) {
        SCOPED_TRACE(type);
        const host::ReadResult r = ReadExact(WithChunk(good, type, static_cast<std::uint32_t>(text.size()), text));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.image.bits, plain.image.bits);

        // Taken after the good reads, so that their memory is already part of the peak.
        const long before = PeakKilobytes();
        const host::ReadResult huge = ReadExact(WithChunk(good, type, 1'650'614'883, text));
        EXPECT_FALSE(huge.ok);
        EXPECT_NE(huge.error.find("truncated"), std::string::npos) << huge.error;
        // The limit is 64 MiB: room for an ordinary read, but far below the size claimed.
        EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "kilobytes taken for a chunk the file does not hold";
    }
}

}  // namespace
