#include <gtest/gtest.h>

#include <cstdlib>

#include "host/image.h"
#include "test_images.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

host::ReadResult ReadExact(const Bytes& file) { return host_test::ReadExactCopy(file, host::ReadJpeg); }

// Smooth gradients survive compression at quality 95 within a few levels.
Bytes Gradient(int w, int h, bool grey) {
    Bytes samples;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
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
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t got = r.image.ColorAt(x, y);
                const int channels = grey ? 1 : 3;
                for (int c = 0; c < 3; ++c) {
                    const int want = samples[(y * w + x) * channels + (grey ? 0 : c)];
                    const int have = static_cast<int>((got >> (16 - 8 * c)) & 0xFF);
                    worst = std::max(worst, std::abs(want - have));
                }
            }
        EXPECT_LE(worst, 8);
    }
}

TEST(JpegReader, DamagedFilesGiveAClearError) {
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
    const host::ReadResult cmyk = ReadExact(host_test::EncodeJpeg(4, 4, 4, Bytes(64, 0x40)));
    EXPECT_FALSE(cmyk.ok);
    EXPECT_NE(cmyk.error.find("unsupported JPEG colour space"), std::string::npos) << cmyk.error;
}

}  // namespace
