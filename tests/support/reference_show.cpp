#include "tests/support/reference_show.h"

#include "ingest/tiles.h"
#include "tests/support/fixture.h"

namespace testing_support {

int CubeLevelValue(int v) { return 51 * ((v + 26) / 51); }

sim::Image ExpectedPaletteWindow(const host::Image& image, int clientWidth, int clientHeight, int left, int top,
                                 std::uint32_t background) {
    if (image.bitsPerPixel == 1) {
        // The tile's black and white become the nearest entries of the view's
        // palette: the image's own colours when the darker one is entry 0.
        host::Image colours = image;
        colours.bitsPerPixel = 24;
        colours.palette.clear();
        colours.bits.assign(static_cast<std::size_t>(colours.Stride()) * image.height, 0);
        const auto stride1 = static_cast<std::size_t>(image.Stride());
        const auto stride24 = static_cast<std::size_t>(colours.Stride());
        for (int row = 0; row < image.height; ++row) {
            for (int x = 0; x < image.width; ++x) {
                const int bit = (image.bits[row * stride1 + x / 8] >> (7 - x % 8)) & 1;
                const RGBQUAD& q = image.palette.at(bit);
                std::uint8_t* p = colours.bits.data() + row * stride24 + 3 * static_cast<std::size_t>(x);
                p[0] = q.rgbBlue;
                p[1] = q.rgbGreen;
                p[2] = q.rgbRed;
            }
        }
        return ExpectedWindow(colours, clientWidth, clientHeight, left, top, background);
    }
    if (image.bitsPerPixel != 24) return ExpectedWindow(image, clientWidth, clientHeight, left, top, background);
    // Every channel byte of every pixel to its level value; padding bytes stay as they are.
    host::Image cube = image;
    const auto stride = static_cast<std::size_t>(image.Stride());
    for (int row = 0; row < image.height; ++row) {
        std::uint8_t* p = cube.bits.data() + static_cast<std::size_t>(row) * stride;
        for (int i = 0; i < image.width * 3; ++i) p[i] = static_cast<std::uint8_t>(CubeLevelValue(p[i]));
    }
    return ExpectedWindow(cube, clientWidth, clientHeight, left, top, background);
}

::testing::AssertionResult NothingLive(sim::Caller owner) {
    std::int64_t count = 0;
    for (sim::Kind kind : {sim::Kind::Global, sim::Kind::Local, sim::Kind::Bitmap, sim::Kind::Palette,
                           sim::Kind::Brush, sim::Kind::MemoryDc, sim::Kind::WindowDc, sim::Kind::OutputDc,
                           sim::Kind::Window}) {
        count += sim::LiveObjects(kind, owner).count;
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " objects live:\n" << sim::DescribeLive(owner);
}

std::string BitmapMask(const DEViewState& view) {
    std::string mask;
    for (int i = 0; i < view.wTileCount; ++i) mask += view.lpTiles[i].hBitmap ? '1' : '0';
    return mask;
}

}  // namespace testing_support
