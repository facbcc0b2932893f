// Device contexts: memory DCs, object selection and deletion, stock objects,
// brushes, device capabilities and the simple attributes of a DC.
#include <memory>

#include "sim/gdi_objects.h"

namespace sim::gdi {
namespace {

// The screen size and resolution here are what GetDeviceCaps reports for a screen DC; no surface
// in this file is sized from them.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kPixelsPerInch = 96;

// Stores stock handles, not pointers, so a new DC holds nothing that a later DeleteObject could
// leave dangling.
void SetUpDefaults(Dc& dc) {
    dc.palette = kStockDefaultPalette;
    dc.brush = kStockBase + WHITE_BRUSH;
}

// Drops a memory DC's hold on its bitmap.
void ReleaseBitmap(MemoryDc& dc) {
    // Clearing the back reference lets the bitmap be selected into another DC or deleted. The DC
    // falls back to the stock bitmap, so its handle never names one it has given up.
    if (auto* b = FindAs<Bitmap>(dc.bitmap, Kind::Bitmap)) b->selectedIn = 0;
    dc.bitmap = kStockBitmap;
}

// Makes every check before changing anything, so a refusal leaves both the DC and the bitmap as
// they were. On success it returns the handle that was selected before, which callers use to
// restore the DC.
HGDIOBJ SelectBitmap(Dc& dc, std::uint32_t handle) {
    Bitmap* b = FindBitmap("SelectObject", handle);
    if (!b) return nullptr;
    if (dc.kind != Kind::MemoryDc) {
        RecordMisuse("SelectObject: a bitmap can only be selected into a memory DC");
        return nullptr;
    }
    auto& mem = static_cast<MemoryDc&>(dc);
    // Selecting the bitmap the DC already holds changes nothing. This has to come before the
    // selectedIn test, which would otherwise report the DC's own bitmap as held by another one.
    if (b->handle == mem.bitmap) return HGDIOBJ(handle);
    if (b->selectedIn != 0) {
        RecordMisuse("SelectObject: bitmap is already selected into another DC");
        return nullptr;
    }
    // A monochrome bitmap fits any memory DC; any other must match the device exactly, so an
    // Index8 bitmap is refused by a DC made for an Rgb device.
    if (b->surface.format != PixelFormat::Mono && b->surface.format != dc.deviceFormat) {
        RecordMisuse("SelectObject: bitmap format does not match the DC's device");
        return nullptr;
    }
    // Read the old handle first, because ReleaseBitmap overwrites it with the stock bitmap.
    HGDIOBJ previous(mem.bitmap);
    ReleaseBitmap(mem);
    mem.bitmap = handle;
    // A stock bitmap is never marked as taken, since every fresh memory DC holds the same one at
    // once.
    if (!IsStock(handle)) b->selectedIn = dc.handle;
    return previous;
}

}  // namespace

// Takes its format from the current screen device: 8 bits and palette capabilities for Index8,
// otherwise 32 bits and none.
void SetUpForScreen(Dc& dc) {
    dc.deviceFormat = ScreenFormat();
    dc.bitsPixel = ScreenBits();
    bool palette = dc.deviceFormat == PixelFormat::Index8;
    dc.paletteDevice = palette;
    dc.horzRes = kScreenWidth;
    dc.vertRes = kScreenHeight;
    SetUpDefaults(dc);
}

// An output device is true colour whatever the screen is, and reports 24 bits where an Rgb screen
// reports 32. The size comes from the caller.
void SetUpForOutput(Dc& dc, int width, int height) {
    dc.deviceFormat = PixelFormat::Rgb;
    dc.bitsPixel = 24;
    dc.paletteDevice = false;
    dc.horzRes = width;
    dc.vertRes = height;
    SetUpDefaults(dc);
}

// Copies only the traits of the device. Selected objects, colours and mapping of the model DC are
// not carried over.
void SetUpLike(Dc& dc, const Dc& like) {
    dc.deviceFormat = like.deviceFormat;
    dc.bitsPixel = like.bitsPixel;
    dc.paletteDevice = like.paletteDevice;
    dc.horzRes = like.horzRes;
    dc.vertRes = like.vertRes;
    SetUpDefaults(dc);
}

}  // namespace sim::gdi

using namespace sim;
using namespace sim::gdi;

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    ArgList args(hdc);
    // A forced failure comes before the handle lookup, so nothing is registered and a bad hdc is
    // not recorded.
    if (ShouldFail(Fn::CreateCompatibleDC)) {
        SetError(ERROR_NOT_ENOUGH_MEMORY);
        return HDC(static_cast<std::uint32_t>(Traced("CreateCompatibleDC", args, 0)));
    }
    auto dc = std::make_unique<MemoryDc>();
    // A null hdc means a DC like the screen. A bad one returns 0, and the unregistered DC is freed
    // by its unique_ptr.
    if (hdc) {
        Dc* like = FindDc("CreateCompatibleDC", hdc);
        if (!like) return HDC(static_cast<std::uint32_t>(Traced("CreateCompatibleDC", args, 0)));
        SetUpLike(*dc, *like);
    } else {
        SetUpForScreen(*dc);
    }
    dc->bitmap = kStockBitmap;  // Win32 gives a fresh memory DC a 1x1 monochrome bitmap
    return HDC(static_cast<std::uint32_t>(Traced("CreateCompatibleDC", args, Register(std::move(dc)))));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    ArgList args(hdc);
    Dc* dc = FindDc("DeleteDC", hdc);
    if (!dc) return static_cast<BOOL>(Traced("DeleteDC", args, FALSE));
    if (dc->kind == Kind::WindowDc) {
        RecordMisuse("DeleteDC: a window DC is given back with ReleaseDC or EndPaint");
        return static_cast<BOOL>(Traced("DeleteDC", args, FALSE));
    }
    // Must happen before Unregister: otherwise the bitmap would keep naming a DC that is gone, and
    // could neither be deleted nor selected elsewhere.
    if (dc->kind == Kind::MemoryDc) ReleaseBitmap(static_cast<MemoryDc&>(*dc));
    Unregister(hdc.value);
    return static_cast<BOOL>(Traced("DeleteDC", args, TRUE));
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    ArgList args(hdc, h);
    auto done = [&](HGDIOBJ result) { return HGDIOBJ(static_cast<std::uint32_t>(Traced("SelectObject", args, result.value))); };
    Dc* dc = FindDc("SelectObject", hdc);
    if (!dc) return done(nullptr);
    // A refused selection leaves the DC as it was.
    if (ShouldFail(Fn::SelectObject)) return done(nullptr);
    // Stock handles are looked up apart from created objects; the kind of the object found then
    // decides what selecting it means.
    Object* o = IsStock(h.value) ? Stock(h.value) : Find(h.value);
    if (!o) {
        RecordBadHandle("SelectObject", h.value);
        return done(nullptr);
    }
    switch (o->kind) {
        case Kind::Bitmap: return done(SelectBitmap(*dc, h.value));
        // Any kind of DC takes a brush, and no back reference is kept, so one brush may be
        // selected into several DCs.
        case Kind::Brush: {
            HGDIOBJ previous(dc->brush);
            dc->brush = h.value;
            return done(previous);
        }
        case Kind::Palette:
            RecordMisuse("SelectObject: palettes are selected with SelectPalette");
            return done(nullptr);
        // Reached by a live handle of another kind, such as a DC passed as the object.
        default:
            RecordBadHandle("SelectObject", h.value);
            return done(nullptr);
    }
}

HGDIOBJ WINAPI GetStockObject(int i) {
    std::uint32_t value = 0;
    // A stock handle is kStockBase plus the index, the same sum SetUpDefaults uses for its brush.
    // Other indices record misuse and return 0.
    if (i == WHITE_BRUSH || i == BLACK_BRUSH || i == DEFAULT_PALETTE)
        value = kStockBase + static_cast<std::uint32_t>(i);
    else
        RecordMisuse("GetStockObject: stock object " + std::to_string(i) + " is not simulated");
    return HGDIOBJ(static_cast<std::uint32_t>(Traced("GetStockObject", ArgList(i), value)));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<Brush>();
    // The COLORREF is kept unresolved. FillRect turns it into a pixel value for each target, so
    // one brush can suit DCs with different formats and palettes.
    brush->color = color;
    return HBRUSH(static_cast<std::uint32_t>(Traced("CreateSolidBrush", ArgList(color), Register(std::move(brush)))));
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    ArgList args(ho);
    auto done = [&](BOOL result) { return static_cast<BOOL>(Traced("DeleteObject", args, result)); };
    if (IsStock(ho.value)) return done(TRUE);  // harmless, and the object stays
    Object* o = Find(ho.value);
    // A DC handle is refused here too; DCs go through DeleteDC, which also releases their bitmap.
    if (!o || (o->kind != Kind::Bitmap && o->kind != Kind::Palette && o->kind != Kind::Brush)) {
        RecordBadHandle("DeleteObject", ho.value);
        return done(FALSE);
    }
    // The caller has to select another bitmap or delete the DC first, since either one clears
    // selectedIn.
    if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selectedIn != 0) {
        RecordMisuse("DeleteObject: bitmap is still selected into a DC");
        return done(FALSE);
    }
    // A deleted palette or brush that is still selected somewhere: those DCs
    // fall back to the default palette (see SelectedPalette) or draw nothing.
    Unregister(ho.value);
    return done(TRUE);
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    ArgList args(hdc, index);
    Dc* dc = FindDc("GetDeviceCaps", hdc);
    if (!dc) return static_cast<int>(Traced("GetDeviceCaps", args, 0));
    // This flag decides all palette answers together: colour counts, reserved entries and
    // RC_PALETTE.
    bool pal = dc->paletteDevice;
    int value = 0;
    switch (index) {
        case HORZRES: value = dc->horzRes; break;
        case VERTRES: value = dc->vertRes; break;
        case BITSPIXEL: value = dc->bitsPixel; break;
        case PLANES: value = 1; break;
        // Win32 documents the static colours for palette devices (Wine answers -1).
        case NUMCOLORS: value = pal ? kStaticColors : -1; break;
        case RASTERCAPS:
            value = RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB | (pal ? RC_PALETTE : 0);
            break;
        case LOGPIXELSX:
        case LOGPIXELSY: value = kPixelsPerInch; break;
        case SIZEPALETTE: value = pal ? kSystemColors : 0; break;
        case NUMRESERVED: value = pal ? kStaticColors : 0; break;
        // An unknown index answers 0 without recording misuse.
        default: value = 0; break;
    }
    return static_cast<int>(Traced("GetDeviceCaps", args, value));
}

namespace {

// SetTextColor and SetBkColor: the previous colour, CLR_INVALID for a bad handle.
COLORREF SetColor(const char* name, HDC hdc, COLORREF color, COLORREF Dc::*field) {
    // The member pointer picks which colour is swapped, so both setters share one path. The colour
    // is stored as given, without a check.
    ArgList args(hdc, color);
    Dc* dc = FindDc(name, hdc);
    if (!dc) return static_cast<COLORREF>(Traced(name, args, 0xFFFFFFFFu));
    COLORREF previous = dc->*field;
    dc->*field = color;
    return static_cast<COLORREF>(Traced(name, args, previous));
}

}  // namespace

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) { return SetColor("SetTextColor", hdc, color, &Dc::textColor); }
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) { return SetColor("SetBkColor", hdc, color, &Dc::bkColor); }

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    ArgList args(hdc, mode);
    Dc* dc = FindDc("SetStretchBltMode", hdc);
    if (!dc) return static_cast<int>(Traced("SetStretchBltMode", args, 0));
    // The accepted modes are the consecutive values BLACKONWHITE (1) to HALFTONE (4). A refused
    // mode leaves the old one in place and returns 0.
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        Refuse("SetStretchBltMode: unknown mode " + std::to_string(mode));
        return static_cast<int>(Traced("SetStretchBltMode", args, 0));
    }
    int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return static_cast<int>(Traced("SetStretchBltMode", args, previous));
}

int WINAPI GetStretchBltMode(HDC hdc) {
    Dc* dc = FindDc("GetStretchBltMode", hdc);
    // 0 marks a bad handle; SetStretchBltMode never accepts it as a mode.
    return static_cast<int>(Traced("GetStretchBltMode", ArgList(hdc), dc ? dc->stretchMode : 0));
}
