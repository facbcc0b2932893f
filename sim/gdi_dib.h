// Device-independent bitmaps as the simulated GDI reads them (internal to
// sim/gdi*.cpp): the layout a header describes, checked before any byte of
// the bits is read, and the decoding of DIB pixels into the pixel values of
// a target surface.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/gdi_objects.h"

namespace sim::gdi {

// What a BITMAPINFOHEADER describes, checked: 1, 4, 8 or 24 bits, BI_RGB, one
// plane, width > 0, height != 0, and a size of bits within the simulation's limit.
struct DibLayout {
    int width = 0;
    int height = 0;  // always positive; bottomUp says which row comes first in memory
    bool bottomUp = true;
    int bits = 0;
    std::int64_t stride = 0;  // bytes a row, padded to 4
    int colors = 0;           // colour-table entries (biClrUsed, 0 meaning 2^bits; none at 24 bits)

    // The memory row that holds a row of the picture (top row 0).
    int MemoryRow(int pictureRow) const { return bottomUp ? height - 1 - pictureRow : pictureRow; }
};

// Bytes a DIB row holds: padded to 4.
inline std::int64_t DibStride(int width, int bits) { return (std::int64_t{width} * bits + 31) / 32 * 4; }

// DIB_RGB_COLORS or DIB_PAL_COLORS; anything else is refused (misuse).
bool CheckUsage(const char* function, UINT usage);

// Checks a header; records misuse against `function` and gives nothing when it is unusable.
std::optional<DibLayout> ReadLayout(const char* function, const BITMAPINFOHEADER* header);

// Turns the pixels of one DIB into pixel values of a target format as a DC
// draws them. The colour table is read once, at construction: RGBQUADs for
// DIB_RGB_COLORS, WORD indices into the DC's selected palette for
// DIB_PAL_COLORS. Indices past the table or the palette take entry 0, as
// Win32 does, and are recorded as misuse (once per decoder).
class DibDecoder {
public:
    DibDecoder(const char* function, const DibLayout& layout, const BITMAPINFO* info, UINT usage, const Dc* dc,
               PixelFormat target);

    // Pixel x of one memory row (which holds layout.stride bytes).
    std::uint32_t Pixel(const BYTE* row, int x) {
        switch (layout_.bits) {
            case 1: return Indexed((row[x >> 3] >> (7 - (x & 7))) & 1);
            case 4: return Indexed((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
            case 8: return Indexed(row[x]);
            default: {
                const BYTE* p = row + 3 * static_cast<std::size_t>(x);
                return mapper_.FromRgb((std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]);
            }
        }
    }

private:
    std::uint32_t Indexed(unsigned i) {
        if (i >= valid_) NoteOutside();
        return table_[i];
    }
    void NoteOutside();

    const char* function_;
    DibLayout layout_;
    PixelMapper mapper_;
    std::vector<std::uint32_t> table_;  // 2^bits values; past the colour table: entry 0's
    unsigned valid_ = 0;
    bool noted_ = false;
};

// Converts DIB lines [first, first + count) into dst, counting lines as the
// DIB does (from the bottom for a bottom-up DIB). `bits` holds line `first`
// first; only the lines that exist in the DIB are read. Picture row r of the
// DIB lands on row r of dst; what lies outside dst is dropped. Returns the
// number of lines converted.
int DibLinesToSurface(DibDecoder& decoder, const DibLayout& layout, const BYTE* bits, std::int64_t first,
                      std::int64_t count, Surface& dst);

}  // namespace sim::gdi
