/*
 * Builds the inputs and expected results that the GDI tests compare: images, packed DIBs,
 * LOGPALETTE blocks and bitmaps. Pixel functions count y from the top of the picture, and only
 * MakeDib turns the rows over, for a bottom-up layout. A typical test describes the same pixels to
 * MakeDib and Picture, runs a GDI call on the DIB, and hands the expected picture and a simulator
 * snapshot to SamePicture. The functions share no state; buffers are returned by value, so a
 * pointer obtained through Info(), Header() or AsLogPalette is good only while its buffer lives.
 */
#include "tests/sim/gdi_fixture.h"

#include <cstring>
#include <sstream>

namespace gdi_test {

sim::Image Picture(int width, int height, const std::function<std::uint32_t(int, int)>& color) {
    sim::Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = color(x, y);
            std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
            image.rgb[i] = static_cast<std::uint8_t>(c >> 16);
            image.rgb[i + 1] = static_cast<std::uint8_t>(c >> 8);
            image.rgb[i + 2] = static_cast<std::uint8_t>(c);
        }
    return image;
}

::testing::AssertionResult SamePicture(const sim::Image& expected, const sim::Image& actual) {
    // Sizes are compared first because the loops below use the expected size to index both images.
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                             << expected.width << "x" << expected.height;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (expected.At(x, y) != actual.At(x, y)) {
                // The hex setting stays on in a stream, so the coordinates switch to decimal and
                // the colours switch back.
                std::ostringstream os;
                os << std::hex << "first difference at (" << std::dec << x << ", " << y << std::hex << "): 0x"
                   << actual.At(x, y) << ", expected 0x" << expected.At(x, y);
                return ::testing::AssertionFailure() << os.str();
            }
    return ::testing::AssertionSuccess();
}

// Rounds the row up to whole 32-bit units: 11 pixels of 24 bits are 264 bits, (264 + 31) / 32 = 9
// units, 36 bytes.
int Dib::Stride() const { return (Header()->biWidth * Header()->biBitCount + 31) / 32 * 4; }

Dib MakeDib(int width, int height, int bits, bool topDown, const std::vector<std::uint32_t>& table,
            const std::function<std::uint32_t(int, int)>& value, bool palIndices) {
    Dib d;
    std::size_t tableBytes = table.size() * (palIndices ? 2 : 4);
    d.info.assign(sizeof(BITMAPINFOHEADER) + tableBytes, 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = topDown ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = BI_RGB;
    h.biClrUsed = static_cast<DWORD>(table.size());
    std::memcpy(d.info.data(), &h, sizeof h);
    std::uint8_t* t = d.info.data() + sizeof h;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (palIndices) {
            auto w = static_cast<WORD>(table[i]);
            std::memcpy(t + 2 * i, &w, 2);
        } else {
            // An RGBQUAD stores blue first, so 0x804020 becomes the bytes 20 40 80 00.
            RGBQUAD q{static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8), static_cast<BYTE>(table[i] >> 16), 0};
            std::memcpy(t + 4 * i, &q, 4);
        }
    }
    // Stride() reads the header back out of d.info, so the header must have been copied there by
    // now.
    int stride = d.Stride();
    // The zero fill matters twice: the 1 and 4 bit cases below OR their pixels in, and row padding
    // stays zero for whole-buffer comparisons.
    d.bits.assign(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = d.bits.data() + static_cast<std::size_t>(topDown ? y : height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = value(x, y);
            switch (bits) {
                // The leftmost pixel is the highest bit: x = 9 goes to byte 1 under mask 0x40. At
                // 4 bits the even x likewise takes the high half.
                case 1: row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
                case 4: row[x / 2] |= static_cast<std::uint8_t>((v & 0xF) << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = static_cast<std::uint8_t>(v); break;
                default:
                    row[3 * x] = static_cast<std::uint8_t>(v);
                    row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
            }
        }
    }
    return d;
}

std::vector<std::uint8_t> LogPalette(const std::vector<std::uint32_t>& colors, BYTE flags) {
    // LOGPALETTE already declares one entry, so the 4 spare bytes keep the buffer as large as the
    // struct even when there are no colours.
    std::vector<std::uint8_t> b(4 + 4 * colors.size() + 4, 0);
    auto* lp = reinterpret_cast<LOGPALETTE*>(b.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i)
        lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(colors[i] >> 16), static_cast<BYTE>(colors[i] >> 8),
                                          static_cast<BYTE>(colors[i]), flags};
    return b;
}

std::vector<std::uint32_t> Cube() {
    std::vector<std::uint32_t> c;
    // Entry 36r + 6g + b holds the colour, so entry 43 is (1, 1, 1), 0x333333.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) c.push_back(static_cast<std::uint32_t>(r * 51 << 16 | g * 51 << 8 | b * 51));
    return c;
}

HBITMAP ColorBitmap(int width, int height, const std::function<std::uint32_t(int, int)>& color) {
    // The true-colour screen's bitmaps keep 32 bits a pixel: blue, green, red, unused.
    int stride = width * 4;
    // The fourth byte of each pixel keeps 0xEE, so code that takes it for colour gives itself
    // away.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = color(x, y);
            std::uint8_t* p = bits.data() + static_cast<std::size_t>(y) * stride + 4 * x;
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
        }
    return CreateBitmap(width, height, 1, 32, bits.data());
}

HBITMAP MonoBitmap(int width, int height, const std::function<int(int, int)>& value) {
    // CreateBitmap takes rows padded to 16 bits, not the 32 of a DIB: 17 pixels need 4 bytes.
    int stride = (width + 15) / 16 * 2;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (value(x, y)) bits[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return CreateBitmap(width, height, 1, 1, bits.data());
}

}  // namespace gdi_test
