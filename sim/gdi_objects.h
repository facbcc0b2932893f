// GDI's objects and the helpers that the parts of the simulated GDI share
// (internal to sim/gdi*.cpp). None of these is traced.
//
// Pixel values live in Surfaces (sim/surface.h): Rgb 0xRRGGBB, Index8 a
// system-palette index, Mono 0 black / 1 white. Colours handed in by callers
// are COLORREFs (0x00BBGGRR); RgbOf / ColorRefOf turn one into the other.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/core.h"
#include "sim/surface.h"

namespace sim::gdi {

struct Palette;

// ---- colours -------------------------------------------------------------------------

constexpr std::uint32_t RgbOf(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
constexpr COLORREF ColorRefOf(std::uint32_t rgb) { return RgbOf(rgb); }  // the swap is its own inverse
constexpr std::uint32_t RgbOf(const PALETTEENTRY& e) {
    return (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
}
constexpr std::uint32_t RgbOf(const RGBQUAD& q) {
    return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}
// Squared distance of two colours in RGB.
int Distance(std::uint32_t a, std::uint32_t b);
// Nearest of black (0) and white (1); 255 is odd, so there are never ties.
std::uint32_t MonoOf(std::uint32_t rgb);
// The colour a pixel value shows (Index8 through the current system palette).
std::uint32_t RgbOfPixel(PixelFormat format, std::uint32_t px);
// The inverse of a pixel value in its format (NOTSRCCOPY).
std::uint32_t InvertPixel(PixelFormat format, std::uint32_t px);
// Bits per pixel of the screen's device bitmaps, as GetDeviceCaps(BITSPIXEL)
// reports them: 32 on the true-colour screen (what Wine reports on a 24-bit
// X screen, and what a true-colour Windows display runs at), 8 on the palette one.
int ScreenBits();

// ---- the system palette (palette device) ---------------------------------------------

constexpr int kSystemColors = 256;
constexpr int kStaticColors = 20;  // 10 at each end
// The 20 static colours, in the order of the default palette.
const PALETTEENTRY* StaticColors();
// The system-palette slot of default-palette entry i (0-9, then 246-255).
int StaticSlot(int i);
PALETTEENTRY SystemEntry(int slot);
// Nearest slot by colour among the slots in use (statics and realized entries).
int NearestSystemSlot(std::uint32_t rgb);
// Realizes a logical palette; both return the number of entries whose slot changed.
UINT RealizeForeground(Palette& pal);
UINT RealizeBackground(Palette& pal);

// ---- objects -------------------------------------------------------------------------

struct Palette : Object {
    Palette() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
    // Entry -> system slot after the last realization (-1: never realized).
    std::vector<int> mapping;
    std::string Describe() const override;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    COLORREF color = 0;
};

// Bytes a row of Win32's device bitmap bits: padded to 2.
inline std::int64_t DdbStride(int width, int bits) { return (std::int64_t{width} * bits + 15) / 16 * 2; }

// A device-dependent bitmap. Bytes() counts what Windows keeps for one: rows
// of the device format padded to 2 bytes.
struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    Surface surface;
    int bits = 1;  // bits a pixel of its device format: 1, 8, 24 (output devices) or 32 (the screen)
    std::uint32_t selectedIn = 0;  // the memory DC holding it, 0 when none
    std::int64_t Bytes() const override;
    std::string Describe() const override;
};

// What every DC has: its device, the selected objects and the attributes.
struct Dc : Object {
    explicit Dc(Kind k) : Object(k) {}

    // The device the DC draws for (the screen or an output device).
    PixelFormat deviceFormat = PixelFormat::Rgb;
    int bitsPixel = 24;  // BITSPIXEL, and the depth of the device's compatible bitmaps
    bool paletteDevice = false;
    int horzRes = 0;
    int vertRes = 0;

    std::uint32_t palette = 0;  // set to the stock default palette on creation
    std::uint32_t brush = 0;    // set to the stock white brush on creation
    bool paletteBackground = false;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    POINT viewportOrg{0, 0};
    SIZE viewportExt{1, 1};

    // The pixels drawn into, or null (a window that is gone).
    virtual Surface* Target() = 0;
    // Device pixels outside this row-major mask are not drawn (null: none).
    virtual const std::vector<bool>* Clip() const { return nullptr; }
};

// Sets a new DC up for the screen, or for an output device of w x h pixels:
// device fields, default palette and brush.
void SetUpForScreen(Dc& dc);
void SetUpForOutput(Dc& dc, int width, int height);
// Copies the device of one DC to another (CreateCompatibleDC).
void SetUpLike(Dc& dc, const Dc& like);

struct MemoryDc : Dc {
    MemoryDc() : Dc(Kind::MemoryDc) {}
    std::uint32_t bitmap = 0;
    Bitmap* Selected();  // the stock bitmap of a fresh DC, null when the bitmap is gone
    Surface* Target() override;
};

struct OutputDc : Dc {
    OutputDc() : Dc(Kind::OutputDc) {}
    Surface surface;
    Surface* Target() override { return &surface; }
};

// ---- stock objects -------------------------------------------------------------------

// Stock objects live outside the handle table, so that they count in no
// caller's live objects and can never be freed. Their handle values lie at
// the top of the 24-bit range, far above any handle the table hands out.
constexpr std::uint32_t kStockBase = 0xFFFF00;
constexpr std::uint32_t kStockDefaultPalette = kStockBase + DEFAULT_PALETTE;
constexpr std::uint32_t kStockBitmap = kStockBase + 0x20;  // the 1x1 mono bitmap of a fresh memory DC
bool IsStock(std::uint32_t handle);
Object* Stock(std::uint32_t handle);

// ---- lookups -------------------------------------------------------------------------
// Each records a bad handle against `function` when the value names no such object.

Dc* FindDc(const char* function, HDC hdc);
Bitmap* FindBitmap(const char* function, std::uint32_t handle);
Palette* FindPalette(const char* function, std::uint32_t handle);
Brush* FindBrush(const char* function, std::uint32_t handle);
// Records misuse and sets ERROR_INVALID_PARAMETER: a call refused for its arguments.
void Refuse(std::string what);
// The palette selected in a DC; the default palette when it has been deleted.
Palette& SelectedPalette(const Dc& dc);

// ---- colour to pixel -----------------------------------------------------------------

// The system slot that palette entry i shows (its mapping, or the nearest
// slot in use when the palette was never realized).
int MappedSlot(const Palette& pal, int i);
// Nearest entry by colour, ties to the lower index.
int NearestEntry(const Palette& pal, std::uint32_t rgb);

// Turns colours into pixel values of one format as a DC draws them: Index8
// through the nearest entry of the DC's palette, Mono by nearest of black and
// white. Index8 lookups are remembered for the life of the mapper.
class PixelMapper {
public:
    PixelMapper(const Dc* dc, PixelFormat format);
    std::uint32_t FromRgb(std::uint32_t rgb);
    // A COLORREF, PALETTEINDEX(i) (0x01000000 | i) included.
    std::uint32_t FromColorRef(COLORREF c);
    PixelFormat Format() const { return format_; }
    const Palette& Pal() const { return *palette_; }

private:
    PixelFormat format_;
    const Palette* palette_;
    std::unordered_map<std::uint32_t, std::uint32_t> known_;
};

// ---- coordinates ---------------------------------------------------------------------

// Logical to device through the DC's window and viewport, rounded to nearest
// (halves up), as GDI rounds.
// Wide, so that an origin plus an extent never overflows.
std::int64_t DeviceX(const Dc& dc, std::int64_t x);
std::int64_t DeviceY(const Dc& dc, std::int64_t y);

// ---- pictures -----------------------------------------------------------------------

// A surface as colours (Index8 through the current system palette).
Image ImageOf(const Surface& s);

// ---- size arithmetic -----------------------------------------------------------------

// Bytes of a surface-sized buffer, or -1 when the product leaves the limit
// the simulation accepts (1 GiB): widths and heights come from callers.
std::int64_t CheckedBytes(std::int64_t rowBytes, std::int64_t rows);

}  // namespace sim::gdi
