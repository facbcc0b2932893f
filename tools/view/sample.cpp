#include "tools/view/sample.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

namespace view {
namespace {

constexpr int W = kSampleWidth;
constexpr int H = kSampleHeight;

// A top-down canvas of 0xRRGGBB values, turned into a bottom-up DIB at the end.
struct Canvas {
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(static_cast<std::size_t>(W) * H);
    void Put(int x, int y, std::uint32_t rgb) {
        if (x >= 0 && x < W && y >= 0 && y < H) px[static_cast<std::size_t>(y) * W + x] = rgb;
    }
    void Fill(int left, int top, int right, int bottom, std::uint32_t rgb) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Put(x, y, rgb);
    }
};

using Shape = std::function<bool(int x, int y)>;

// Fills a shape with a dark outline `ring` pixels wide around it.
void DrawOutlined(Canvas& c, const Shape& inside, std::uint32_t fill, int ring, std::uint32_t outline) {
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (inside(x, y)) {
                c.Put(x, y, fill);
                continue;
            }
            bool nearby = false;
            for (int dy = -ring; dy <= ring && !nearby; ++dy)
                for (int dx = -ring; dx <= ring && !nearby; ++dx) nearby = inside(x + dx, y + dy);
            if (nearby) c.Put(x, y, outline);
        }
    }
}

// 5 x 7 glyphs of the letters used, one row of five bits a line, top first.
struct Glyph {
    char letter;
    std::array<std::uint8_t, 7> rows;
};
constexpr Glyph kGlyphs[] = {
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
};

bool GlyphBit(char letter, int column, int row) {
    for (const Glyph& g : kGlyphs)
        if (g.letter == letter) return (g.rows[row] >> (4 - column)) & 1;
    return false;
}

// Text centred on cx with its top at `top`, each glyph pixel a scale x scale block.
Shape Text(std::string_view text, int cx, int top, int scale) {
    const int advance = 6 * scale;
    const int left = cx - (static_cast<int>(text.size()) * advance - scale) / 2;
    return [=](int x, int y) {
        if (x < left || y < top || y >= top + 7 * scale) return false;
        const int index = (x - left) / advance;
        const int column = (x - left) % advance / scale;
        return index < static_cast<int>(text.size()) && column < 5 && GlyphBit(text[index], column, (y - top) / scale);
    };
}

// An arrow pointing up: a triangular head over a shaft.
bool Arrow(int x, int y) {
    constexpr int cx = W / 2, apex = 46, base = 120, halfHead = 48, halfShaft = 17, bottom = 196;
    if (y >= apex && y < base) return std::abs(x - cx) * (base - apex) <= (y - apex) * halfHead;
    return y >= base && y < bottom && std::abs(x - cx) < halfShaft;
}

// Rises to the right in red and downwards in blue, so that any turn or
// mirror changes which corner is brightest in which channel.
std::uint32_t Gradient(int x, int y) {
    const auto r = static_cast<std::uint32_t>(30 + 170 * x / (W - 1));
    const auto g = static_cast<std::uint32_t>(70 + 50 * (x + y) / (W + H - 2));
    const auto b = static_cast<std::uint32_t>(40 + 170 * y / (H - 1));
    return (r << 16) | (g << 8) | b;
}

constexpr std::uint32_t kInk = 0x1A1A24;

}  // namespace

host::Image SampleImage() {
    Canvas c;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) c.Put(x, y, Gradient(x, y));

    // A white frame one pixel wide shows at once whether an edge is cut off.
    c.Fill(0, 0, W, 1, 0xFFFFFF);
    c.Fill(0, H - 1, W, H, 0xFFFFFF);
    c.Fill(0, 0, 1, H, 0xFFFFFF);
    c.Fill(W - 1, 0, W, H, 0xFFFFFF);

    // A different colour in each corner: red top left, green top right,
    // blue bottom left, yellow bottom right.
    constexpr int mark = 36, inset = 8;
    const struct { int x, y; std::uint32_t rgb; } corners[] = {
        {inset, inset, 0xE02828}, {W - inset - mark, inset, 0x28C848},
        {inset, H - inset - mark, 0x2858E8}, {W - inset - mark, H - inset - mark, 0xF0D028},
    };
    for (const auto& m : corners) {
        DrawOutlined(c, [&](int x, int y) { return x >= m.x && x < m.x + mark && y >= m.y && y < m.y + mark; },
                     m.rgb, 2, kInk);
    }

    DrawOutlined(c, Arrow, 0xFFFFFF, 3, kInk);
    DrawOutlined(c, Text("TESSERA", W / 2, 212, 4), 0xFFFFFF, 2, kInk);

    // Primary and secondary swatches along the bottom, dark to light.
    constexpr std::uint32_t swatches[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                          0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    constexpr int swatchW = 30, swatchTop = H - 34, swatchLeft = (W - 8 * swatchW) / 2;
    c.Fill(swatchLeft - 2, swatchTop - 2, swatchLeft + 8 * swatchW + 2, swatchTop + 20, kInk);
    for (int i = 0; i < 8; ++i)
        c.Fill(swatchLeft + i * swatchW, swatchTop, swatchLeft + (i + 1) * swatchW, swatchTop + 18, swatches[i]);

    host::Image image;
    image.width = W;
    image.height = H;
    image.bitsPerPixel = 24;
    const int stride = image.Stride();
    image.bits.assign(static_cast<std::size_t>(stride) * H, 0);
    for (int y = 0; y < H; ++y) {
        std::uint8_t* row = image.bits.data() + static_cast<std::size_t>(H - 1 - y) * stride;  // bottom-up
        for (int x = 0; x < W; ++x) {
            const std::uint32_t rgb = c.px[static_cast<std::size_t>(y) * W + x];
            row[3 * x] = static_cast<std::uint8_t>(rgb);
            row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
    return image;
}

}  // namespace view
