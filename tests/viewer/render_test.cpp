// Rendering through the band protocol: the PNG holds exactly the rectangle
// at its scale, in the image's stored orientation, white where the
// rectangle reaches beyond the image.
#include <optional>
#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

// The rectangle of the stored image, each pixel an N x N block, white outside.
sim::Image ExpectedRender(const host::Image& image, int left, int top, int right, int bottom, int scale) {
    sim::Image out;
    out.width = (right - left) * scale;
    out.height = (bottom - top) * scale;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int ix = left + x / scale, iy = top + y / scale;
            const bool inside = ix >= 0 && iy >= 0 && ix < image.width && iy < image.height;
            const std::uint32_t rgb = inside ? image.ColorAt(ix, iy) : 0xFFFFFF;
            out.rgb.insert(out.rgb.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                           static_cast<std::uint8_t>(rgb)});
        }
    }
    return out;
}

struct Rect {
    int left, top, right, bottom;
};

struct RenderCase {
    const char* name;
    int width, height, bitsPerPixel;
    std::optional<Rect> rect;  // none: the whole image, as the engine reports it
    int scale;
    bool alone;                // --render-only
    std::vector<std::string> extra;
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class Renders : public ViewerTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(Renders, HoldExactlyTheRectangleAtItsScale) {
    const RenderCase& c = GetParam();
    const host::Image image = testing_support::RandomImage(c.width, c.height, c.bitsPerPixel, 21);
    std::vector<std::string> args{Put("in.bmp", image), "--window", "24x16", "-o", dir_ / "window.png",
                                  "--render", dir_ / "render.png", "--render-scale", std::to_string(c.scale)};
    if (c.rect) {
        args.insert(args.end(), {"--render-rect", std::to_string(c.rect->left) + "," + std::to_string(c.rect->top) +
                                                      "," + std::to_string(c.rect->right) + "," +
                                                      std::to_string(c.rect->bottom)});
    }
    if (c.alone) args.push_back("--render-only");
    args.insert(args.end(), c.extra.begin(), c.extra.end());

    const Outcome outcome = Run(args);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const Rect r = c.rect.value_or(Rect{0, 0, c.width, c.height});
    EXPECT_TRUE(SameImage(ExpectedRender(image, r.left, r.top, r.right, r.bottom, c.scale), Picture("render.png")));
}

const RenderCase kRenders[] = {
    {"Whole", 13, 7, 24, std::nullopt, 1, false, {}},
    {"WholeScaledFromAPalette", 13, 7, 8, std::nullopt, 3, false, {"--chunk-rows", "3"}},
    {"MonoKeepsItsColours", 13, 7, 1, std::nullopt, 2, false, {"--chunk-rows", "2"}},
    {"PartAcrossChunks", 13, 7, 4, Rect{2, 1, 9, 6}, 2, false, {"--chunk-rows", "2"}},
    {"PartAlone", 13, 7, 24, Rect{2, 1, 9, 6}, 2, true, {"--chunk-rows", "2"}},
    {"AloneWhileReadingSlowly", 13, 7, 24, std::nullopt, 1, true, {"--chunk-rows", "2", "--progressive"}},
    {"ReachingBeyondTheImage", 13, 7, 24, Rect{-2, -3, 8, 5}, 1, false, {"--chunk-rows", "3"}},
    // The render keeps the stored orientation whatever the window shows.
    {"StoredWhileTurned", 13, 7, 24, std::nullopt, 1, false, {"--rotate", "1", "--chunk-rows", "3"}},
    {"AloneWhileTurned", 13, 7, 24, std::nullopt, 2, true, {"--rotate", "3"}},
    {"TrueColourOutputOnThePaletteDevice", 13, 7, 24, std::nullopt, 1, false, {"--device", "pal256"}},
    // Chunks split across the width: every piece of the band is drawn.
    {"SplitAcrossTheWidth", 13, 7, 24, Rect{1, 1, 12, 6}, 2, false, {"--chunk-rows", "3", "--chunk-cols", "4"}},
    {"LargePart", 1001, 517, 24, Rect{100, 50, 700, 500}, 1, true, {}},
};

INSTANTIATE_TEST_SUITE_P(Viewer, Renders, ::testing::ValuesIn(kRenders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer_test
