// Reduction of 24-bit chunks to colour-cube indices: each chunk becomes an
// 8-bit block of indices, made into its bitmap through the view's cube
// palette with the display header switched to 8 bits for that moment.
#include "pixels/reduce.h"

#include <cstring>

#include "engine/size.h"
#include "ingest/tiles.h"
#include "pixels/cube.h"
#include "pixels/rotate.h"

void DEReduceRowToCube(const BYTE* lpSrc, BYTE* lpScratch, BYTE* lpDst, WORD wWidth, WORD wStride24)
{
    // The row is read once, in one sweep, into a scratch row that stays in
    // the first-level cache; the table loop then never waits on chunk memory.
    std::memcpy(lpScratch, lpSrc, wStride24);
    const BYTE* p = lpScratch;
    const WORD* const lpLevel = awCubeLevel;
    const WORD* const lpLevel6 = awCubeLevel6;
    const WORD* const lpLevel36 = awCubeLevel36;

    // Four pixels a step, gathered in a register and stored as one word, so
    // that the stores cannot be taken for writes to the tables.
    DWORD x = 0;
    for (; x + 4 <= wWidth; x += 4, p += 12) {
        const DWORD i0 = lpLevel36[p[2]] + lpLevel6[p[1]] + lpLevel[p[0]];
        const DWORD i1 = lpLevel36[p[5]] + lpLevel6[p[4]] + lpLevel[p[3]];
        const DWORD i2 = lpLevel36[p[8]] + lpLevel6[p[7]] + lpLevel[p[6]];
        const DWORD i3 = lpLevel36[p[11]] + lpLevel6[p[10]] + lpLevel[p[9]];
        const DWORD dwQuad = i0 | (i1 << 8) | (i2 << 16) | (i3 << 24);
        std::memcpy(lpDst + x, &dwQuad, sizeof dwQuad);  // bytes in pixel order on a little-endian machine
    }
    for (; x < wWidth; ++x, p += 3)
        lpDst[x] = static_cast<BYTE>(lpLevel36[p[2]] + lpLevel6[p[1]] + lpLevel[p[0]]);
}

void DEReduceChunkToCube(HDC hdc, const BYTE* lpBits, DEViewState* view, DETile* tile)
{
    tile->hBitmap = nullptr;
    WORD wWidth = 0;
    WORD wHeight = 0;
    DETileSourceSize(view, tile, &wWidth, &wHeight);
    const WORD s24 = DERowStride(wWidth, 24);
    const WORD s8 = DERowStride(wWidth, 8);
    const DWORD cbIndex = s24 ? DEBlockBytes(wHeight, s8) : 0;
    if (cbIndex == 0)
        return;

    HGLOBAL hIndex = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbIndex);
    if (!hIndex)
        return;
    auto* lpIndex = static_cast<BYTE*>(GlobalLock(hIndex));
    HLOCAL hScratch = lpIndex ? LocalAlloc(LMEM_FIXED, s24) : nullptr;
    auto* lpScratch = hScratch ? static_cast<BYTE*>(LocalLock(hScratch)) : nullptr;
    if (!lpScratch) {
        // Nothing to reduce into: the tile stays without a bitmap, the header untouched.
        if (hScratch)
            LocalFree(hScratch);
        if (lpIndex)
            GlobalUnlock(hIndex);
        GlobalFree(hIndex);
        return;
    }

    for (DWORD y = 0; y < wHeight; ++y)
        DEReduceRowToCube(lpBits + y * s24, lpScratch, lpIndex + y * s8, wWidth, s24);

    GlobalUnlock(hIndex);
    LocalUnlock(hScratch);
    LocalFree(hScratch);

    BITMAPINFOHEADER* lpHeader = view->lpDisplayBmih;
    const DWORD dwClrUsed = lpHeader->biClrUsed;
    lpHeader->biBitCount = 8;
    lpHeader->biClrUsed = DE_CUBE_COLORS;
    if (view->wRotation & 1)
        DETurnAndMakeBitmap(view, hdc, tile, hIndex);
    else
        DEBitmapFromBits(view, hdc, tile, hIndex);
    lpHeader->biBitCount = 24;
    lpHeader->biClrUsed = dwClrUsed;
}
