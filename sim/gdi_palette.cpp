// Logical palettes: creation, selection, realization and queries.
//
// On the true-colour device RealizePalette does nothing and returns 0
// (Win32 realizes palettes on palette devices only); palettes then just give
// colours. A palette selected with bForceBackground TRUE is realized in the
// background, any other in the foreground: the simulation has no notion of
// the active window.
#include <algorithm>
#include <memory>

#include "sim/gdi_objects.h"

using namespace sim;
using namespace sim::gdi;

HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal) {
    ArgList args(plpal);
    auto done = [&](std::uint32_t h) { return HPALETTE(static_cast<std::uint32_t>(Traced("CreatePalette", args, h))); };
    // An injected failure wins over argument checks, so it reports out of memory even for a bad
    // LOGPALETTE.
    if (ShouldFail(Fn::CreatePalette)) {
        SetError(ERROR_NOT_ENOUGH_MEMORY);
        return done(0);
    }
    if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries < 1 || plpal->palNumEntries > 256) {
        Refuse("CreatePalette: needs a LOGPALETTE of version 0x300 with 1 to 256 entries");
        return done(0);
    }
    auto pal = std::make_unique<Palette>();
    pal->entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
    // The mapping must stay as long as the entries, since realization compares the two index by
    // index. -1 marks an entry with no slot yet, so the first realization counts it as changed.
    pal->mapping.assign(pal->entries.size(), -1);
    return done(Register(std::move(pal)));
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) {
    ArgList args(hdc, hPal, bForceBkgd);
    auto done = [&](std::uint32_t h) { return HPALETTE(static_cast<std::uint32_t>(Traced("SelectPalette", args, h))); };
    Dc* dc = FindDc("SelectPalette", hdc);
    // Both handles are checked before the DC is touched, so a failed call leaves its selection as
    // it was.
    if (!dc || !FindPalette("SelectPalette", hPal.value)) return done(0);
    // A palette deleted while selected reads as the default palette here too.
    std::uint32_t previous = SelectedPalette(*dc).handle;
    // The DC keeps the handle and not a pointer; SelectedPalette looks it up again at each use,
    // which is what lets a deleted palette fall back to the default one. The previous handle has
    // to be read before this line overwrites it.
    dc->palette = hPal.value;
    dc->paletteBackground = bForceBkgd != FALSE;
    return done(previous);
}

UINT WINAPI RealizePalette(HDC hdc) {
    ArgList args(hdc);
    Dc* dc = FindDc("RealizePalette", hdc);
    // A bad DC gives GDI_ERROR because 0 is a valid result, meaning that no entry moved.
    if (!dc) return static_cast<UINT>(Traced("RealizePalette", args, GDI_ERROR));
    if (!dc->paletteDevice) return static_cast<UINT>(Traced("RealizePalette", args, 0));
    Palette& pal = SelectedPalette(*dc);
    // Foreground realization rewrites system slots and so can change what Index8 pixels show;
    // background realization only changes the palette's own mapping. Repeating a foreground
    // realization at once with the same entries returns 0.
    UINT changed = dc->paletteBackground ? RealizeBackground(pal) : RealizeForeground(pal);
    return static_cast<UINT>(Traced("RealizePalette", args, changed));
}

UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
    ArgList args(hpal, iStart, cEntries, static_cast<const void*>(pPalEntries));
    Palette* pal = FindPalette("GetPaletteEntries", hpal.value);
    if (!pal) return static_cast<UINT>(Traced("GetPaletteEntries", args, 0));
    auto size = static_cast<UINT>(pal->entries.size());
    // A null buffer asks for the palette's size, and the start and count are then ignored.
    if (!pPalEntries) return static_cast<UINT>(Traced("GetPaletteEntries", args, size));
    // The start is tested first because size - iStart is unsigned and would wrap. With 16 entries,
    // start 10 and count 20, n is min(20, 6) = 6.
    UINT n = iStart >= size ? 0 : std::min(cEntries, size - iStart);
    std::copy_n(pal->entries.begin() + iStart, n, pPalEntries);
    return static_cast<UINT>(Traced("GetPaletteEntries", args, n));
}

UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
    ArgList args(hdc, iStart, cEntries, static_cast<const void*>(pPalEntries));
    Dc* dc = FindDc("GetSystemPaletteEntries", hdc);
    if (!dc || !dc->paletteDevice) return static_cast<UINT>(Traced("GetSystemPaletteEntries", args, 0));
    if (!pPalEntries) return static_cast<UINT>(Traced("GetSystemPaletteEntries", args, kSystemColors));
    UINT n = iStart >= kSystemColors ? 0 : std::min<UINT>(cEntries, kSystemColors - iStart);
    // Entries are copied from the live system palette, so they reflect the latest foreground
    // realization.
    for (UINT i = 0; i < n; ++i) pPalEntries[i] = SystemEntry(static_cast<int>(iStart + i));
    return static_cast<UINT>(Traced("GetSystemPaletteEntries", args, n));
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color) {
    ArgList args(h, color);
    Palette* pal = FindPalette("GetNearestPaletteIndex", h.value);
    if (!pal) return static_cast<UINT>(Traced("GetNearestPaletteIndex", args, 0xFFFFFFFFu));
    // The mask drops the COLORREF's top byte, so a PALETTEINDEX value is matched here as a plain
    // colour and not as an index.
    return static_cast<UINT>(Traced("GetNearestPaletteIndex", args, NearestEntry(*pal, RgbOf(color & 0xFFFFFF))));
}
