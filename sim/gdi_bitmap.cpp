// Device-dependent bitmaps: creation in a device's format, and the DIB
// conversions into and out of them.
#include <algorithm>
#include <memory>

#include "sim/gdi_dib.h"

namespace sim::gdi {
namespace {

// A device bitmap's format: its pixel values and the bits a pixel its device keeps.
struct DdbFormat {
    PixelFormat format;
    // Kept beside format because Rgb alone doesn't tell 24 bits from 32, which ReadDdbBits needs
    // for its byte step and GetDIBits for the depth it reports.
    int bits;
};

DdbFormat DeviceFormat(const Dc& dc) { return DdbFormat{dc.deviceFormat, dc.bitsPixel}; }

// A new bitmap of w x h in a format, black, or null (misuse recorded) when
// the size is unusable.
std::unique_ptr<Bitmap> NewBitmap(const char* function, int w, int h, DdbFormat format) {
    // CreateDIBitmap also relies on this test: it passes a height of 0 when the real one doesn't
    // fit an int.
    if (w <= 0 || h <= 0) {
        Refuse(std::string(function) + ": width and height must be positive");
        return nullptr;
    }
    // Widened to 64 bits before multiplying, since w * 4 can overflow an int. Four bytes a pixel
    // are counted whatever the format, and a negative answer becomes an out-of-memory failure.
    if (CheckedBytes(std::int64_t{w} * 4, h) < 0) {
        SetError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto b = std::make_unique<Bitmap>();
    b->surface.format = format.format;
    b->bits = format.bits;
    b->surface.Resize(w, h, 0);
    return b;
}

// Rows are read from the top down, without the row mapping that DIBs need. The buffer's size can't
// be checked here: it must hold height rows of DdbStride bytes each.
void ReadDdbBits(Bitmap& b, const BYTE* bits) {
    Surface& s = b.surface;
    const int bytesPerPixel = b.bits / 8;  // 3 or 4 for colour: blue, green, red (and a byte unused)
    std::int64_t stride = DdbStride(s.width, b.bits);
    for (int y = 0; y < s.height; ++y) {
        const BYTE* row = bits + y * stride;
        for (int x = 0; x < s.width; ++x) {
            switch (s.format) {
                // The leftmost pixel is the highest bit. For x = 10 this reads row[1] and shifts
                // by 7 - 2 = 5.
                case PixelFormat::Mono: s.At(x, y) = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
                case PixelFormat::Index8: s.At(x, y) = row[x]; break;
                case PixelFormat::Rgb: {
                    const BYTE* p = row + static_cast<std::ptrdiff_t>(bytesPerPixel) * x;
                    // Bytes 0x10, 0x20, 0x30 become 0x302010, with red on top; COLORREF has red at
                    // the bottom.
                    s.At(x, y) = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
                    break;
                }
            }
        }
    }
}

// The format a DC's compatible bitmaps get: for a memory DC that of the
// bitmap selected in it (mono for a fresh one), as Win32 documents.
DdbFormat CompatibleFormat(Dc& dc) {
    if (dc.kind == Kind::MemoryDc) {
        Bitmap* b = static_cast<MemoryDc&>(dc).Selected();
        return b ? DdbFormat{b->surface.format, b->bits} : DdbFormat{PixelFormat::Mono, 1};
    }
    return DeviceFormat(dc);
}

// The DC a DIB conversion maps colours through; null hdc is the screen with
// its default palette, allowed for DIB_RGB_COLORS only.
bool DibDc(const char* function, HDC hdc, UINT usage, Dc*& dc) {
    // Success may leave dc null, for the screen, so callers must test the returned value and not
    // dc.
    dc = nullptr;
    if (!CheckUsage(function, usage)) return false;
    // With palette usage a null hdc goes on to FindDc instead, because palette indices mean
    // nothing without a DC's palette.
    if (!hdc && usage == DIB_RGB_COLORS) return true;
    dc = FindDc(function, hdc);
    return dc != nullptr;
}

}  // namespace
}  // namespace sim::gdi

using namespace sim;
using namespace sim::gdi;

// Like the other entry points here, it captures its arguments first and leaves through done on
// each path, so that a call gets one trace entry whether it succeeds or fails. The injected fault
// is tested before the arguments, so a forced failure records no misuse.
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
    ArgList args(nWidth, nHeight, nPlanes, nBitCount, lpBits);
    auto done = [&](std::uint32_t h) { return HBITMAP(static_cast<std::uint32_t>(Traced("CreateBitmap", args, h))); };
    if (ShouldFail(Fn::CreateBitmap)) {
        SetError(ERROR_NOT_ENOUGH_MEMORY);
        return done(0);
    }
    // Mono is the default: 1 plane of 1 bit passes both tests below and keeps it, unless the
    // screen itself has that depth.
    DdbFormat format{PixelFormat::Mono, 1};
    if (nPlanes == 1 && static_cast<int>(nBitCount) == ScreenBits()) {
        format = DdbFormat{ScreenFormat(), ScreenBits()};
    } else if (nPlanes != 1 || nBitCount != 1) {
        Refuse("CreateBitmap: only 1 plane of 1 bit or of the screen's depth is simulated");
        return done(0);
    }
    auto b = NewBitmap("CreateBitmap", nWidth, nHeight, format);
    if (!b) return done(0);
    // Without bits the bitmap keeps the zeros that NewBitmap filled it with.
    if (lpBits) ReadDdbBits(*b, static_cast<const BYTE*>(lpBits));
    // Until Register takes it, the unique_ptr owns the bitmap, so an early return leaves no object
    // in the handle table.
    return done(Register(std::move(b)));
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    ArgList args(hdc, cx, cy);
    auto done = [&](std::uint32_t h) {
        return HBITMAP(static_cast<std::uint32_t>(Traced("CreateCompatibleBitmap", args, h)));
    };
    Dc* dc = FindDc("CreateCompatibleBitmap", hdc);
    if (!dc) return done(0);
    // The format follows the bitmap selected in a memory DC, so a fresh memory DC yields a mono
    // bitmap even on a colour screen.
    auto b = NewBitmap("CreateCompatibleBitmap", cx, cy, CompatibleFormat(*dc));
    return done(b ? Register(std::move(b)) : 0);
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                              const BITMAPINFO* pbmi, UINT iUsage) {
    ArgList args(hdc, pbmih, flInit, pjBits, pbmi, iUsage);
    auto done = [&](std::uint32_t h) { return HBITMAP(static_cast<std::uint32_t>(Traced("CreateDIBitmap", args, h))); };
    if (ShouldFail(Fn::CreateDIBitmap)) {
        SetError(ERROR_NOT_ENOUGH_MEMORY);
        return done(0);
    }
    bool init = (flInit & CBM_INIT) != 0;
    Dc* dc = nullptr;
    // Without CBM_INIT the usage has no meaning, so a valid one is substituted: iUsage then goes
    // unchecked and a null hdc is accepted.
    if (!DibDc("CreateDIBitmap", hdc, init ? iUsage : DIB_RGB_COLORS, dc)) return done(0);
    if (!pbmih) {
        Refuse("CreateDIBitmap: no bitmap header");
        return done(0);
    }
    // The device's own format: memory DCs too make bitmaps of their device, not of their selected bitmap.
    DdbFormat format = dc ? DeviceFormat(*dc) : DdbFormat{ScreenFormat(), ScreenBits()};
    // A negative height marks a top-down DIB and gives a bitmap of the same size. It is widened
    // before the sign changes because the negation of -2147483648 doesn't fit an int; the next
    // line turns that result, 2147483648, into 0, which NewBitmap refuses.
    std::int64_t height = pbmih->biHeight < 0 ? -std::int64_t{pbmih->biHeight} : pbmih->biHeight;
    auto b = NewBitmap("CreateDIBitmap", pbmih->biWidth, height > 0x7FFFFFFF ? 0 : static_cast<int>(height), format);
    if (!b) return done(0);
    if (init) {
        if (!pjBits || !pbmi) {
            Refuse("CreateDIBitmap: CBM_INIT without bits or BITMAPINFO");
            return done(0);
        }
        // Two headers are in play: pbmih gave the bitmap its size, while pbmi describes the bits,
        // whose height may differ.
        auto layout = ReadLayout("CreateDIBitmap", &pbmi->bmiHeader);
        if (!layout) return done(0);
        DibDecoder decoder("CreateDIBitmap", *layout, pbmi, iUsage, dc, format.format);
        DibLinesToSurface(decoder, *layout, static_cast<const BYTE*>(pjBits), 0, layout->height, b->surface);
    }
    return done(Register(std::move(b)));
}

int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                     UINT ColorUse) {
    ArgList args(hdc, hbm, start, cLines, lpBits, lpbmi, ColorUse);
    auto done = [&](int n) { return static_cast<int>(Traced("SetDIBits", args, n)); };
    if (ShouldFail(Fn::SetDIBits)) {
        SetError(ERROR_NOT_ENOUGH_MEMORY);
        return done(0);
    }
    Dc* dc = nullptr;
    if (!DibDc("SetDIBits", hdc, ColorUse, dc)) return done(0);
    Bitmap* b = FindBitmap("SetDIBits", hbm.value);
    if (!b) return done(0);
    // Stock bitmaps are refused as well, even when no DC has them selected.
    if (b->selectedIn != 0 || IsStock(hbm.value)) {
        RecordMisuse("SetDIBits: the bitmap must not be selected into a DC");
        return done(0);
    }
    if (!lpBits || !lpbmi) {
        Refuse("SetDIBits: no bits or no BITMAPINFO");
        return done(0);
    }
    auto layout = ReadLayout("SetDIBits", &lpbmi->bmiHeader);
    if (!layout) return done(0);
    // Decoding aims at the bitmap's own format, not the DC's, so a mono bitmap receives mono
    // values even when hdc is a colour DC.
    DibDecoder decoder("SetDIBits", *layout, lpbmi, ColorUse, dc, b->surface.format);
    return done(DibLinesToSurface(decoder, *layout, static_cast<const BYTE*>(lpBits), start, cLines, b->surface));
}

// Into a 24-bit BI_RGB DIB only (or, with no bits, the bitmap's header): what tests need.
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage) {
    ArgList args(hdc, hbm, start, cLines, static_cast<const void*>(lpvBits), static_cast<const void*>(lpbmi), usage);
    auto done = [&](int n) { return static_cast<int>(Traced("GetDIBits", args, n)); };
    Dc* dc = nullptr;
    // The DC is only validated: the pixels are converted below without it.
    if (!DibDc("GetDIBits", hdc, usage, dc)) return done(0);
    Bitmap* b = FindBitmap("GetDIBits", hbm.value);
    if (!b) return done(0);
    if (b->selectedIn != 0 || !lpbmi) {
        RecordMisuse("GetDIBits: needs a BITMAPINFO and a bitmap that is not selected into a DC");
        return done(0);
    }
    const Surface& s = b->surface;
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    // A query without a buffer fills in the header only. The positive height describes a bottom-up
    // DIB, and the result is the bitmap's height, not a count of copied lines.
    if (!lpvBits) {
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->bits);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(s.width, h.biBitCount) * s.height);
        return done(s.height);
    }
    auto layout = ReadLayout("GetDIBits", &h);
    if (!layout) return done(0);
    if (layout->bits != 24 || usage != DIB_RGB_COLORS) {
        RecordMisuse("GetDIBits: only 24-bit DIB_RGB_COLORS bits are simulated");
        return done(0);
    }
    auto* out = static_cast<BYTE*>(lpvBits);
    // Added in 64 bits, as start + cLines could wrap as a UINT. With start 8, cLines 5 and a DIB
    // height of 10, end is 10 and two lines are written; a start at or past the height writes none
    // and returns 0.
    std::int64_t end = std::min<std::int64_t>(std::int64_t{start} + cLines, layout->height);
    // Nothing is scaled: the columns common to both are copied.
    int width = std::min(layout->width, s.width);
    int lines = 0;
    for (std::int64_t line = start; line < end; ++line, ++lines) {
        BYTE* row = out + (line - start) * layout->stride;
        // Clearing the whole stride settles the padding, the columns past the bitmap's width and
        // the lines past its height, which therefore come out black.
        std::fill(row, row + layout->stride, BYTE{0});
        int y = layout->MemoryRow(static_cast<int>(line));
        // A DIB taller than the bitmap has lines with no source row. They stay black but still
        // count in the result, since continue runs the loop's increments.
        if (y >= s.height) continue;
        for (int x = 0; x < width; ++x) {
            std::uint32_t rgb = RgbOfPixel(s.format, s.At(x, y));
            // Blue goes first, the reverse of the packing in ReadDdbBits: 0x302010 is written as
            // 0x10, 0x20, 0x30.
            row[3 * x] = static_cast<BYTE>(rgb);
            row[3 * x + 1] = static_cast<BYTE>(rgb >> 8);
            row[3 * x + 2] = static_cast<BYTE>(rgb >> 16);
        }
    }
    return done(lines);
}
