// Reduction of 24-bit chunks to colour-cube indices: each chunk becomes an
// 8-bit block of indices, made into its bitmap through the view's cube
// palette with the display header switched to 8 bits for that moment.
#include "pixels/reduce.h"

#include <cstring>

#include "engine/size.h"
#include "ingest/tiles.h"
#include "pixels/cube.h"
#include "pixels/rotate.h"

void DEReduceRowToCube(const BYTE* lpSrc, const BYTE* lpNext, BYTE* lpScratch, BYTE* lpDst, WORD wWidth,
                       WORD wStride24)
{
    // The row is read once, in one sweep, into a scratch row that stays in
    // the first-level cache, so the table loop never waits on chunk memory;
    // meanwhile the next row is fetched, since the loop leaves the memory idle.
    std::memcpy(lpScratch, lpSrc, wStride24);
    const BYTE* p = lpScratch;
    const WORD* const lpLevel = awCubeLevel;
    const WORD* const lpLevel6 = awCubeLevel6;
    const WORD* const lpLevel36 = awCubeLevel36;

    // Four pixels a step: their 12 bytes in three word reads (a = B0 G0 R0 B1,
    // b = G1 R1 B2 G2, c = R2 B3 G3 R3 on a little-endian machine), the four
    // indices gathered in a register and stored as one word.
    DWORD x = 0;
    for (; x + 4 <= wWidth; x += 4, p += 12) {
        if (lpNext && (x & 15) == 0)
            __builtin_prefetch(lpNext + 3 * x);
        DWORD a;
        DWORD b;
        DWORD c;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + 4, 4);
        std::memcpy(&c, p + 8, 4);
        const DWORD i0 = lpLevel36[(a >> 16) & 0xFF] + lpLevel6[(a >> 8) & 0xFF] + lpLevel[a & 0xFF];
        const DWORD i1 = lpLevel36[(b >> 8) & 0xFF] + lpLevel6[b & 0xFF] + lpLevel[a >> 24];
        const DWORD i2 = lpLevel36[c & 0xFF] + lpLevel6[b >> 24] + lpLevel[(b >> 16) & 0xFF];
        const DWORD i3 = lpLevel36[c >> 24] + lpLevel6[(c >> 16) & 0xFF] + lpLevel[(c >> 8) & 0xFF];
        const DWORD dwQuad = i0 | (i1 << 8) | (i2 << 16) | (i3 << 24);
        std::memcpy(lpDst + x, &dwQuad, sizeof dwQuad);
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
    HLOCAL hScratch = lpIndex ? LocalAlloc(LMEM_FIXED, DEBlockBytes(1, s24)) : nullptr;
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

    for (DWORD y = 0; y < wHeight; ++y) {
        const BYTE* lpRow = lpBits + y * s24;
        DEReduceRowToCube(lpRow, y + 1 < wHeight ? lpRow + s24 : nullptr, lpScratch, lpIndex + y * s8, wWidth, s24);
    }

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
