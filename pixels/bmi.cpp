// The view's bitmap headers and logical palette: the source header describes
// the section's pixels with its colour table; a view with a palette makes its
// bitmaps through a display header whose table lists palette indices.
#include "pixels/bmi.h"

#include <algorithm>
#include <cstring>

#include "engine/size.h"
#include "pixels/cube.h"

namespace {

// A colour-table entry as 0xRRGGBB, its reserved byte ignored.
DWORD DERgbOf(const RGBQUAD& q)
{
    return (DWORD{q.rgbRed} << 16) | (DWORD{q.rgbGreen} << 8) | q.rgbBlue;
}

// Entries that a table at this depth can index: 2^bits at 1, 4 and 8 bits,
// and 0 (no limit from the depth) otherwise.
DWORD DEIndexableColors(WORD wBitCount)
{
    return (wBitCount == 1 || wBitCount == 4 || wBitCount == 8) ? DWORD{1} << wBitCount : 0;
}

// Whether a 1-bit image's two colours are black and white, in either order:
// only those a monochrome bitmap shows as they are.
BOOL DEIsBlackAndWhite(const BITMAPINFO* lpSource)
{
    const DWORD dwUsed = lpSource->bmiHeader.biClrUsed;
    if (dwUsed != 0 && dwUsed != 2)
        return FALSE;
    const DWORD c0 = DERgbOf(lpSource->bmiColors[0]);
    const DWORD c1 = DERgbOf(lpSource->bmiColors[1]);
    return (c0 == 0 && c1 == 0xFFFFFF) || (c0 == 0xFFFFFF && c1 == 0);
}

// The view's palette, or none: the LOGPALETTE is kept in hLogPalette for close.
void DEMakeViewPalette(DEViewState* view, const BITMAPINFO* lpSource, WORD n)
{
    view->hLogPalette = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, DEBlockBytes(n, sizeof(PALETTEENTRY), 8));
    if (!view->hLogPalette)
        return;
    auto* lpLog = static_cast<LOGPALETTE*>(LocalLock(view->hLogPalette));
    if (!lpLog)
        return;
    lpLog->palVersion = 0x300;
    lpLog->palNumEntries = n;
    if (view->dwFlags & DEF_QUANTIZE24) {
        DEFillCubePalette(lpLog->palPalEntry);
    } else {
        for (WORD i = 0; i < n; ++i) {
            const RGBQUAD& q = lpSource->bmiColors[i];
            lpLog->palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, PC_NOCOLLAPSE};
        }
    }
    view->hPalette = CreatePalette(lpLog);
    LocalUnlock(view->hLogPalette);
}

// The palette-index header: the source's 40 bytes, then the indices 0 .. n - 1.
HGLOBAL DEMakeIndexBmi(const BITMAPINFO* lpSource, WORD n)
{
    HGLOBAL hBmi = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DEBlockBytes(n, sizeof(WORD), sizeof(BITMAPINFOHEADER)));
    if (!hBmi)
        return nullptr;
    auto* lpBytes = static_cast<BYTE*>(GlobalLock(hBmi));
    if (!lpBytes) {
        GlobalFree(hBmi);
        return nullptr;
    }
    std::memcpy(lpBytes, &lpSource->bmiHeader, sizeof(BITMAPINFOHEADER));
    for (WORD i = 0; i < n; ++i) {
        const WORD wIndex = i;
        std::memcpy(lpBytes + sizeof(BITMAPINFOHEADER) + sizeof(WORD) * i, &wIndex, sizeof wIndex);
    }
    GlobalUnlock(hBmi);
    return hBmi;
}

}  // namespace

int DEDeviceColorCount(HDC hdc)
{
    if (GetDeviceCaps(hdc, BITSPIXEL) == 24)
        return 0;
    if (GetDeviceCaps(hdc, RASTERCAPS) & RC_PALETTE)
        return GetDeviceCaps(hdc, SIZEPALETTE);
    return GetDeviceCaps(hdc, NUMCOLORS);
}

void DEMakeSourceBmi(DEViewState* view, const CHSectionInfo* info)
{
    // A table larger than the depth can index is cut to what it can index, so
    // that neither the copy nor a later palette runs past the block.
    const DWORD dwLimit = DEIndexableColors(info->wBitCount);
    const DWORD dwColors = dwLimit ? std::min<DWORD>(info->wColorCount, dwLimit) : info->wColorCount;
    const DWORD dwRoom = dwLimit ? dwLimit : dwColors;

    view->hSourceBmi = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                   DEBlockBytes(dwRoom, sizeof(RGBQUAD), sizeof(BITMAPINFOHEADER)));
    if (!view->hSourceBmi)
        return;
    auto* lpBmi = static_cast<BITMAPINFO*>(GlobalLock(view->hSourceBmi));
    if (!lpBmi) {
        // A header that cannot be written would describe no bitmap: the view
        // goes on without one, as when the block cannot be had.
        GlobalFree(view->hSourceBmi);
        view->hSourceBmi = nullptr;
        return;
    }
    BITMAPINFOHEADER& h = lpBmi->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = 0;
    h.biHeight = 0;
    h.biPlanes = 1;
    h.biBitCount = info->wBitCount;
    h.biCompression = BI_RGB;
    h.biClrUsed = dwColors;

    if (dwColors != 0 && info->hColorTable) {
        const void* lpTable = GlobalLock(info->hColorTable);
        if (!lpTable) {
            // Without its colours the header would show every pixel black:
            // the view goes on without a header, and its bitmaps fail as such.
            GlobalUnlock(view->hSourceBmi);
            GlobalFree(view->hSourceBmi);
            view->hSourceBmi = nullptr;
            return;
        }
        // Never read past the host's block, whatever its count says.
        const SIZE_T cbHave = GlobalSize(info->hColorTable);
        const SIZE_T cbCopy = std::min<SIZE_T>(cbHave, SIZE_T{dwColors} * sizeof(RGBQUAD));
        std::memcpy(lpBmi->bmiColors, lpTable, cbCopy);
        GlobalUnlock(info->hColorTable);
    }
    GlobalUnlock(view->hSourceBmi);
}

WORD DESetupPalette(DEViewState* view)
{
    view->hPalette = nullptr;
    view->wColorUse = DIB_RGB_COLORS;
    view->hDisplayBmi = view->hSourceBmi;
    if (!view->hSourceBmi)
        return 0;
    auto* lpSource = static_cast<BITMAPINFO*>(GlobalLock(view->hSourceBmi));
    if (!lpSource) {
        view->hDisplayBmi = nullptr;
        return 0;
    }
    const WORD wBits = lpSource->bmiHeader.biBitCount;

    WORD n = 0;
    if (DEIndexableColors(wBits)) {
        const DWORD dwUsed = lpSource->bmiHeader.biClrUsed;
        n = static_cast<WORD>(dwUsed ? dwUsed : DEIndexableColors(wBits));
        // A monochrome bitmap shows black and white whatever the colours: any
        // other pair of colours is shown through the same bitmaps as 4 and 8 bits.
        if (wBits == 1 && !DEIsBlackAndWhite(lpSource))
            view->dwFlags |= DEF_COLOR1;
    } else if (wBits == 24 && view->wDevColors == 256) {
        view->dwFlags |= DEF_QUANTIZE24;
        n = DE_CUBE_COLORS;
    }

    if (n != 0)
        DEMakeViewPalette(view, lpSource, n);

    HGLOBAL hIndexBmi = view->hPalette ? DEMakeIndexBmi(lpSource, n) : nullptr;
    if (hIndexBmi) {
        view->wColorUse = DIB_PAL_COLORS;
        view->hDisplayBmi = hIndexBmi;
    } else {
        // Without an index header the bitmaps are made from the section's own
        // colours; a 24-bit view then keeps its 24-bit data, since only the
        // index header has room for the 216 colours the reduction announces.
        view->dwFlags &= ~static_cast<DWORD>(DEF_QUANTIZE24);
    }
    GlobalUnlock(view->hSourceBmi);

    if (view->hPalette && view->hDC) {
        HPALETTE hOld = SelectPalette(view->hDC, view->hPalette, FALSE);
        RealizePalette(view->hDC);
        SelectPalette(view->hDC, hOld, TRUE);
    }
    return view->hPalette ? n : 0;
}

HPALETTE DESelectViewPalette(HDC hdc, DEViewState* view)
{
    if (!view->hPalette)
        return nullptr;
    HPALETTE hOld = SelectPalette(hdc, view->hPalette, FALSE);
    RealizePalette(hdc);
    return hOld;
}
