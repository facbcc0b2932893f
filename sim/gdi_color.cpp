// Colours and pixel values: distances, the mono and palette mappings, and
// the screen's colour seams with USER.
#include <limits>

#include "sim/gdi_objects.h"

namespace sim::gdi {

int Distance(std::uint32_t a, std::uint32_t b) {
    int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

std::uint32_t MonoOf(std::uint32_t rgb) { return Distance(rgb, 0xFFFFFF) < Distance(rgb, 0) ? 1 : 0; }

std::uint32_t RgbOfPixel(PixelFormat format, std::uint32_t px) {
    switch (format) {
        case PixelFormat::Mono: return px ? 0xFFFFFF : 0;
        case PixelFormat::Rgb: return px & 0xFFFFFF;
        case PixelFormat::Index8: return RgbOf(SystemEntry(static_cast<int>(px & 0xFF)));
    }
    return 0;
}

std::uint32_t InvertPixel(PixelFormat format, std::uint32_t px) {
    switch (format) {
        case PixelFormat::Mono: return px ^ 1;
        case PixelFormat::Rgb: return ~px & 0xFFFFFF;
        // The static colours sit so that slot 255 - i is the inverse of slot i.
        case PixelFormat::Index8: return 255 - (px & 0xFF);
    }
    return px;
}

int ScreenBits() { return ScreenFormat() == PixelFormat::Index8 ? 8 : 32; }

int MappedSlot(const Palette& pal, int i) {
    if (i < 0 || i >= static_cast<int>(pal.entries.size())) return 0;
    int slot = pal.mapping[static_cast<std::size_t>(i)];
    return slot >= 0 ? slot : NearestSystemSlot(RgbOf(pal.entries[static_cast<std::size_t>(i)]));
}

int NearestEntry(const Palette& pal, std::uint32_t rgb) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < pal.entries.size(); ++i) {
        int d = Distance(rgb, RgbOf(pal.entries[i]));
        if (d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
            if (d == 0) break;
        }
    }
    return best;
}

PixelMapper::PixelMapper(const Dc* dc, PixelFormat format)
    : format_(format),
      palette_(dc ? &SelectedPalette(*dc) : static_cast<Palette*>(Stock(kStockDefaultPalette))) {}

std::uint32_t PixelMapper::FromRgb(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    switch (format_) {
        case PixelFormat::Rgb: return rgb;
        case PixelFormat::Mono: return MonoOf(rgb);
        case PixelFormat::Index8: break;
    }
    auto it = known_.find(rgb);
    if (it != known_.end()) return it->second;
    auto px = static_cast<std::uint32_t>(MappedSlot(*palette_, NearestEntry(*palette_, rgb)));
    known_.emplace(rgb, px);
    return px;
}

std::uint32_t PixelMapper::FromColorRef(COLORREF c) {
    if ((c >> 24) == 0x01) {  // PALETTEINDEX: an entry of the selected palette
        int i = static_cast<int>(c & 0xFFFF);
        if (i >= static_cast<int>(palette_->entries.size())) i = 0;
        if (format_ == PixelFormat::Index8) return static_cast<std::uint32_t>(MappedSlot(*palette_, i));
        return FromRgb(RgbOf(palette_->entries[static_cast<std::size_t>(i)]));
    }
    if ((c >> 24) == 0x02) return FromRgb(RgbOf(c & 0xFFFFFF));  // PALETTERGB: nearest in the selected palette
    // An explicit RGB value is matched on a palette device to the nearest
    // static colour, whatever palette is selected (only PALETTERGB asks for
    // the logical palette); DIB colour tables go through FromRgb instead.
    if (format_ == PixelFormat::Index8) {
        const auto& statics = *static_cast<Palette*>(Stock(kStockDefaultPalette));
        return static_cast<std::uint32_t>(MappedSlot(statics, NearestEntry(statics, RgbOf(c & 0xFFFFFF))));
    }
    return FromRgb(RgbOf(c & 0xFFFFFF));
}

std::int64_t CheckedBytes(std::int64_t rowBytes, std::int64_t rows) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 30;
    if (rowBytes < 0 || rows < 0) return -1;
    if (rows != 0 && rowBytes > kLimit / rows) return -1;
    return rowBytes * rows;
}

}  // namespace sim::gdi

namespace sim {

PixelFormat ScreenFormat() {
    return ScreenDevice() == Device::Palette256 ? PixelFormat::Index8 : PixelFormat::Rgb;
}

std::uint32_t ScreenPixel(COLORREF color) {
    std::uint32_t rgb = gdi::RgbOf(color & 0xFFFFFF);
    if (ScreenFormat() == PixelFormat::Index8) return static_cast<std::uint32_t>(gdi::NearestSystemSlot(rgb));
    return rgb;
}

}  // namespace sim
