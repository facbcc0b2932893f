/*
 * Encodes known samples as JPEG in memory, reads them back through ReadExact and compares the
 * pixels with the samples. JPEG loses detail, so pixels are compared within a tolerance, while
 * size, depth and palette must match exactly. Colour and grey gradients test the ordinary path,
 * and mixes of four inks test the conversion to red, green and blue. Cut or overwritten files must
 * come back with an error that calls them corrupt.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/image.h"
#include "test_images.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

host::ReadResult ReadExact(const Bytes& file) { return host_test::ReadExactCopy(file, host::ReadJpeg); }

// Smooth gradients survive compression at quality 95 within a few levels.
Bytes Gradient(int w, int h, bool grey) {
    // Samples are interleaved, row by row from the top. Width must be above 1, and for colour the
    // height too, as each is divided by its value less one.
    Bytes samples;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Runs from 0 to exactly 255: with a width of 37, x = 18 gives 127 and x = 36 gives
            // 255.
            samples.push_back(static_cast<std::uint8_t>(x * 255 / (w - 1)));
            if (!grey) {
                samples.push_back(static_cast<std::uint8_t>(y * 255 / (h - 1)));
                samples.push_back(static_cast<std::uint8_t>(128));
            }
        }
    return samples;
}

TEST(JpegReader, ColourAndGreyRoundTripWithinTolerance) {
    const int w = 37, h = 21;
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey" : "colour");
        const Bytes samples = Gradient(w, h, grey);
        const host::ReadResult r = ReadExact(host_test::EncodeJpeg(w, h, grey ? 1 : 3, samples));
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.image.width, w);
        ASSERT_EQ(r.image.height, h);
        ASSERT_EQ(r.image.bitsPerPixel, grey ? 8 : 24);
        ASSERT_EQ(r.image.palette.size(), grey ? 256u : 0u);
        // The largest difference over all pixels and channels is kept, so a bad image gives one
        // failure with its size rather than thousands.
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The colour is 0xRRGGBB, so channel c lies at bit 16 - 8c: red at 16, green at 8,
                // blue at 0.
                const std::uint32_t got = r.image.ColorAt(x, y);
                const int channels = grey ? 1 : 3;
                for (int c = 0; c < 3; ++c) {
                    // A grey file has one sample a pixel, which red, green and blue must all
                    // match. In colour, green of pixel (2, 1) is sample (37 + 2) * 3 + 1 = 118.
                    const int want = samples[(y * w + x) * channels + (grey ? 0 : c)];
                    const int have = static_cast<int>((got >> (16 - 8 * c)) & 0xFF);
                    worst = std::max(worst, std::abs(want - have));
                }
            }
        EXPECT_LE(worst, 8);
    }
}

TEST(JpegReader, DamagedFilesGiveAClearError) {
    // The cuts below count from both ends of this file, so it has to stay longer than 200 bytes if
    // its size or content is changed.
    const Bytes good = host_test::EncodeJpeg(37, 21, 3, Gradient(37, 21, false));
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"signature only", Bytes(good.begin(), good.begin() + 3)},
        {"cut in the headers", Bytes(good.begin(), good.begin() + 100)},
        {"cut in the scan", Bytes(good.begin(), good.end() - 200)},
        {"end marker missing", Bytes(good.begin(), good.end() - 2)},
        {"garbage after the start marker", [&] { Bytes f(good.begin(), good.begin() + 2); f.resize(300, 0x5A); return f; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const host::ReadResult r = ReadExact(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("corrupt JPEG"), std::string::npos) << r.error;
    }
    // A cut file with four channels must fail with the same kind of message as one with three.
    const Bytes cmyk = host_test::EncodeJpeg(16, 8, 4, Bytes(16 * 8 * 4, 0x40));
    const host::ReadResult cut = ReadExact(Bytes(cmyk.begin(), cmyk.end() - 100));
    EXPECT_FALSE(cut.ok);
    EXPECT_NE(cut.error.find("corrupt JPEG"), std::string::npos) << cut.error;
}

TEST(JpegReader, InksBecomeRedGreenBlue) {
    // Two blocks of one ink mix each, left and right: JPEG keeps flat
    // blocks within a level or two.
    struct Case {
        const char* name;
        host_test::Inks inks;
        std::uint8_t left[4], right[4];  // C, M, Y, K as stored
        std::uint32_t expectLeft, expectRight;
    };
    // On the left of the first case K is 255, so the inks 200, 100, 50 pass unchanged as C8, 64,
    // 32. On its right K is 128: 255 gives 128 (80), 128 gives 64 (40) and 0 stays 0. Without the
    // marker the left red is 255 - 200 = 55 (37), and the right green is 127 * 191 / 255 = 95
    // (5F).
    const Case cases[] = {
        // Adobe's files store the inks inverted: red is C times K over 255.
        {"CMYK as Adobe stores it", host_test::Inks::Adobe, {200, 100, 50, 255}, {255, 128, 0, 128}, 0xC86432, 0x804000},
        {"YCCK", host_test::Inks::AdobeYcck, {200, 100, 50, 255}, {255, 128, 0, 128}, 0xC86432, 0x804000},
        // Without the marker the inks are as they are: red is (255 - C) (255 - K) over 255.
        {"CMYK without Adobe's marker", host_test::Inks::NoMarker, {200, 100, 50, 0}, {0, 128, 255, 64}, 0x379BCD, 0xBF5F00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes samples;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // The ink changes at x = 8, where one block of 8 pixels ends and the next begins.
                const std::uint8_t* ink = x < 8 ? c.left : c.right;
                samples.insert(samples.end(), ink, ink + 4);
            }
        const host::ReadResult r = ReadExact(host_test::EncodeJpeg(16, 8, 4, samples, 100, c.inks));
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.image.bitsPerPixel, 24);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t want = x < 8 ? c.expectLeft : c.expectRight, got = r.image.ColorAt(x, y);
                // Both channels become int before the subtraction, since an unsigned difference
                // below zero would wrap to a huge number.
                for (int shift : {16, 8, 0})
                    EXPECT_LE(std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)), 2)
                        << "pixel (" << x << ", " << y << "): " << std::hex << got << " for " << want;
            }
    }
}

}  // namespace
