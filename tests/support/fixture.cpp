#include "tests/support/fixture.h"

#include <cstdio>
#include <random>
#include <set>

namespace testing_support {
namespace {

// Pixel access written here rather than borrowed from host/, so that a fault
// in the host's readers cannot hide behind the same fault in the reference.
std::size_t RowOffset(const host::Image& image, int y) {
    // Bottom-up: the top row is stored last.
    return static_cast<std::size_t>(image.height - 1 - y) * static_cast<std::size_t>(image.Stride());
}

std::uint32_t GetPixel(const host::Image& image, int x, int y) {
    const std::uint8_t* row = image.bits.data() + RowOffset(image, y);
    switch (image.bitsPerPixel) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu;
    case 8: return row[x];
    default: {
        const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    }
}

void PutPixel(host::Image& image, int x, int y, std::uint32_t value) {
    std::uint8_t* row = image.bits.data() + RowOffset(image, y);
    switch (image.bitsPerPixel) {
    case 1: {
        const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
        row[x / 8] = static_cast<std::uint8_t>(value ? row[x / 8] | mask : row[x / 8] & ~mask);
        break;
    }
    case 4: {
        const int shift = x % 2 == 0 ? 4 : 0;
        row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & ~(0xF << shift)) | ((value & 0xF) << shift));
        break;
    }
    case 8: row[x] = static_cast<std::uint8_t>(value); break;
    default: {
        std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        p[2] = static_cast<std::uint8_t>(value >> 16);
    }
    }
}

// A zero-filled image of the given shape (padding stays zero).
host::Image Blank(int width, int height, int bitsPerPixel, std::vector<RGBQUAD> palette) {
    host::Image image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bitsPerPixel;
    image.palette = std::move(palette);
    image.bits.assign(static_cast<std::size_t>(image.Stride()) * static_cast<std::size_t>(height), 0);
    return image;
}

#ifndef _WIN32
// For the picture comparisons, which the Windows test programs do not build.
std::uint32_t QuadColor(const RGBQUAD& q) {
    return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

std::uint32_t ColorOf(const host::Image& image, int x, int y) {
    const std::uint32_t v = GetPixel(image, x, y);
    return image.bitsPerPixel == 24 ? v : QuadColor(image.palette.at(v));
}

std::string Hex(std::uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}
#endif

}  // namespace

host::Image RandomImage(int width, int height, int bitsPerPixel, std::uint32_t seed, int colors) {
    std::mt19937 random(seed);
    std::vector<RGBQUAD> palette;
    if (bitsPerPixel < 24) {
        const int count = colors > 0 ? colors : 1 << bitsPerPixel;
        std::set<std::uint32_t> used;
        while (static_cast<int>(palette.size()) < count) {
            const std::uint32_t rgb = random() & 0xFFFFFF;
            if (!used.insert(rgb).second) continue;
            palette.push_back(RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8),
                                      static_cast<BYTE>(rgb >> 16), 0});
        }
    }
    host::Image image = Blank(width, height, bitsPerPixel, std::move(palette));
    const auto count = static_cast<std::uint32_t>(image.palette.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = random();
            PutPixel(image, x, y, bitsPerPixel == 24 ? r & 0xFFFFFF : r % count);
        }
    }
    return image;
}

host::Image CoordinateImage(int width, int height) {
    // x in the high 12 bits, y in the low 12: unique up to 4096 x 4096.
    host::Image image = Blank(width, height, 24, {});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PutPixel(image, x, y, ((static_cast<std::uint32_t>(x) & 0xFFF) << 12) | (static_cast<std::uint32_t>(y) & 0xFFF));
        }
    }
    return image;
}

#ifndef _WIN32
// The fixture and the pictures stand on the simulated platform; the image
// helpers also serve the Windows test programs.
void EngineTest::SetUp() {
    // What an earlier test left on the machine is that test's to answer for.
    sim::ClearMisuse();
    UseDevice(sim::Device::TrueColor);
}

void EngineTest::TearDown() { EndMachine(); }

void EngineTest::EndMachine() {
    // The host frees its sections first: a chunk, chunk table or colour
    // block that the engine locked and never unlocked is then freed while
    // locked, which the misuse record shows.
    view_.reset();
    host::RemoveAllSections();
    if (!expectMisuse_) {
        std::string list;
        for (const std::string& m : sim::Misuse()) list += "\n  " + m;
        EXPECT_TRUE(sim::Misuse().empty()) << "misuse of the platform:" << list;
    }
}

void FreshMachine(sim::Device device) {
    // Sections of an earlier run hold blocks of the old machine: free them
    // while it still exists, so that the new one starts with nothing misused.
    host::RemoveAllSections();
    sim::Reset(device);
    host::ClearBailOuts();
    sim::ClearTrace();
}

void EngineTest::UseDevice(sim::Device device) {
    // Look at what the earlier machine recorded before it is forgotten.
    EndMachine();
    FreshMachine(device);
}

host::ViewHost& EngineTest::MakeView(const host::Image& image, host::ChunkGeometry geometry,
                                     host::Readiness readiness, host::ViewOptions options) {
    view_.reset();
    const host::SectionId id = host::AddSection(image, geometry, readiness);
    view_ = std::make_unique<host::ViewHost>(id, options);
    return *view_;
}

::testing::AssertionResult SameImage(const sim::Image& expected, const sim::Image& actual) {
    if (expected.width != actual.width || expected.height != actual.height) {
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                             << expected.width << "x" << expected.height;
    }
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            if (expected.At(x, y) != actual.At(x, y)) {
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): "
                                                     << Hex(actual.At(x, y)) << ", expected " << Hex(expected.At(x, y));
            }
        }
    }
    return ::testing::AssertionSuccess();
}

sim::Image ExpectedWindow(const host::Image& image, int clientWidth, int clientHeight, int left, int top,
                          std::uint32_t background) {
    sim::Image out;
    out.width = clientWidth;
    out.height = clientHeight;
    out.rgb.resize(static_cast<std::size_t>(clientWidth) * static_cast<std::size_t>(clientHeight) * 3);
    for (int y = 0; y < clientHeight; ++y) {
        for (int x = 0; x < clientWidth; ++x) {
            const int ix = x - left;
            const int iy = y - top;
            std::uint32_t rgb = background;
            if (ix >= 0 && iy >= 0 && ix < image.width && iy < image.height) {
                rgb = ColorOf(image, ix, iy);
            }
            std::uint8_t* p = out.rgb.data() + (static_cast<std::size_t>(y) * clientWidth + x) * 3;
            p[0] = static_cast<std::uint8_t>(rgb >> 16);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb);
        }
    }
    return out;
}
#endif

host::Image Turned(const host::Image& image, int k) {
    k = ((k % 4) + 4) % 4;
    const bool odd = k % 2 == 1;
    host::Image out = Blank(odd ? image.height : image.width, odd ? image.width : image.height, image.bitsPerPixel,
                            image.palette);
    const int w = image.width;
    const int h = image.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Where source pixel (x, y) lands after k quarter turns clockwise.
            int nx = x;
            int ny = y;
            switch (k) {
            case 1: nx = h - 1 - y; ny = x; break;
            case 2: nx = w - 1 - x; ny = h - 1 - y; break;
            case 3: nx = y; ny = w - 1 - x; break;
            default: break;
            }
            PutPixel(out, nx, ny, GetPixel(image, x, y));
        }
    }
    return out;
}

}  // namespace testing_support
