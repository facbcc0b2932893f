/*
 * Checks DIB headers and converts DIB lines into the pixel values of a surface. ReadLayout turns a
 * header into a DibLayout or refuses it; that layout sizes the decoder's colour table and gives
 * DibLinesToSurface its stride and row order. The decoder resolves the colour table once, at
 * construction, so an indexed pixel costs only a lookup, while 24-bit pixels go through the mapper
 * one by one.
 */
#include "sim/gdi_dib.h"

#include <algorithm>

namespace sim::gdi {

bool CheckUsage(const char* function, UINT usage) {
    if (usage == DIB_RGB_COLORS || usage == DIB_PAL_COLORS) return true;
    Refuse(std::string(function) + ": colour use is neither DIB_RGB_COLORS nor DIB_PAL_COLORS");
    return false;
}

std::optional<DibLayout> ReadLayout(const char* function, const BITMAPINFOHEADER* h) {
    auto refuse = [&](const char* why) -> std::optional<DibLayout> {
        Refuse(std::string(function) + ": " + why);
        return std::nullopt;
    };
    if (!h) return refuse("no bitmap header");
    if (h->biSize < sizeof(BITMAPINFOHEADER)) return refuse("biSize is smaller than a BITMAPINFOHEADER");
    if (h->biPlanes != 1) return refuse("biPlanes is not 1");
    if (h->biCompression != BI_RGB) return refuse("only BI_RGB bits are simulated");
    if (h->biBitCount != 1 && h->biBitCount != 4 && h->biBitCount != 8 && h->biBitCount != 24)
        return refuse("biBitCount is not 1, 4, 8 or 24");
    if (h->biWidth <= 0 || h->biHeight == 0) return refuse("empty or negative DIB width, or zero height");
    DibLayout d;
    // Widened to 64 bits so that negating the smallest LONG cannot overflow: -2147483648 becomes
    // 2147483648, which the range check then refuses.
    std::int64_t height = h->biHeight;
    d.width = h->biWidth;
    d.bottomUp = height > 0;
    if (height < 0) height = -height;
    if (height > 0x7FFFFFFF) return refuse("DIB height out of range");
    d.height = static_cast<int>(height);
    d.bits = h->biBitCount;
    d.stride = DibStride(d.width, d.bits);
    if (CheckedBytes(d.stride, d.height) < 0) return refuse("DIB too large");
    if (d.bits <= 8) {
        // At 4 bits full is 16: a biClrUsed of 10 gives 10 colours, while 0 or 300 gives 16.
        int full = 1 << d.bits;
        // Win32 never reads more than 2^bits entries, whatever biClrUsed says.
        d.colors = (h->biClrUsed == 0 || h->biClrUsed > static_cast<DWORD>(full)) ? full : static_cast<int>(h->biClrUsed);
    }
    return d;
}

DibDecoder::DibDecoder(const char* function, const DibLayout& layout, const BITMAPINFO* info, UINT usage,
                       const Dc* dc, PixelFormat target)
    : function_(function), layout_(layout), mapper_(dc, target) {
    // 24-bit pixels carry their own colour, so there is no table to read.
    if (layout.bits > 8) return;
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize;
    std::vector<std::uint32_t> colors(static_cast<std::size_t>(layout.colors));
    valid_ = static_cast<unsigned>(layout.colors);
    if (usage == DIB_PAL_COLORS) {
        const Palette& pal = mapper_.Pal();
        for (int i = 0; i < layout.colors; ++i) {
            WORD w;
            std::copy_n(table + 2 * i, 2, reinterpret_cast<BYTE*>(&w));
            int entry = w;
            if (entry >= static_cast<int>(pal.entries.size())) {
                if (!noted_) RecordMisuse(std::string(function) + ": DIB_PAL_COLORS index past the selected palette");
                noted_ = true;
                entry = 0;
            }
            // On an Index8 target the entry's own slot is used. Going through its RGB value could
            // pick an earlier palette entry of the same colour.
            colors[static_cast<std::size_t>(i)] =
                target == PixelFormat::Index8 ? static_cast<std::uint32_t>(MappedSlot(pal, entry))
                                              : mapper_.FromRgb(RgbOf(pal.entries[static_cast<std::size_t>(entry)]));
        }
        // Lets a bad pixel index still be recorded after a bad palette index was.
        noted_ = false;
    } else {
        for (int i = 0; i < layout.colors; ++i) {
            RGBQUAD q;
            std::copy_n(table + 4 * i, 4, reinterpret_cast<BYTE*>(&q));
            colors[static_cast<std::size_t>(i)] = mapper_.FromRgb(RgbOf(q));
        }
    }
    // Sized for every value a pixel can hold, so Indexed needs no bounds check. With 10 colours at
    // 4 bits, values 10 to 15 get colour 0.
    table_.assign(std::size_t{1} << layout.bits, colors.empty() ? 0 : colors[0]);
    std::copy(colors.begin(), colors.end(), table_.begin());
}

void DibDecoder::NoteOutside() {
    if (noted_) return;
    noted_ = true;
    RecordMisuse(std::string(function_) + ": DIB pixel index past the colour table");
}

int DibLinesToSurface(DibDecoder& decoder, const DibLayout& layout, const BYTE* bits, std::int64_t first,
                      std::int64_t count, Surface& dst) {
    std::int64_t begin = std::max<std::int64_t>(first, 0);
    std::int64_t end = std::min<std::int64_t>(first + count, layout.height);
    int width = std::min(layout.width, dst.width);
    int converted = 0;
    for (std::int64_t line = begin; line < end; ++line, ++converted) {
        const BYTE* row = bits + (line - first) * layout.stride;
        // Lines count like memory rows: from the bottom for bottom-up DIBs.
        int y = layout.MemoryRow(static_cast<int>(line));
        // A line that falls outside dst is skipped but still counted in the result.
        if (y < 0 || y >= dst.height) continue;
        for (int x = 0; x < width; ++x) dst.At(x, y) = decoder.Pixel(row, x);
    }
    return converted;
}

}  // namespace sim::gdi
