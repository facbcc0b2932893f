// Reduction of 24-bit chunks to colour-cube indices: each chunk becomes an
// 8-bit block of indices, made into its bitmap through the view's cube
// palette with the display header switched to 8 bits for that moment.
#include "pixels/reduce.h"

#include <cstdint>
#include <cstring>

#include "engine/size.h"
#include "ingest/tiles.h"
#include "pixels/cube.h"
#include "pixels/rotate.h"

// The cube index of the pixel whose blue, green and red bytes are b, g and r;
// at most 215, so the sum is taken in bytes.
static inline BYTE DECubeIndex(DWORD r, DWORD g, DWORD b)
{
    return static_cast<BYTE>(awCubeLevel36[r] + awCubeLevel6[g] + awCubeLevel[b]);
}

void DEReduceRowToCube(const BYTE* lpSrc, const BYTE* lpNext, BYTE* lpScratch, BYTE* lpDst, WORD wWidth,
                       WORD wStride24)
{
    // The row is read once, in one sweep, into a scratch row that stays in
    // the first-level cache, so the table loop never waits on chunk memory;
    // meanwhile the next row is fetched, since the loop leaves the memory idle.
    std::memcpy(lpScratch, lpSrc, wStride24);
    const BYTE* p = lpScratch;

    // Eight pixels a step: their 24 bytes in three 64-bit reads (little-endian
    // a = B0 G0 R0 B1 G1 R1 B2 G2, b = R2 B3 G3 R3 B4 G4 R4 B5,
    // c = G5 R5 B6 G6 R6 B7 G7 R7). The loop is bound by its table reads and
    // the byte extractions, so it reads the row in as few words as it can
    // and stores each index as a byte, which costs no shifting to gather.
    DWORD x = 0;
    for (; x + 8 <= wWidth; x += 8, p += 24) {
        if (lpNext && (x & 15) == 0)
            __builtin_prefetch(lpNext + 3 * x);
        std::uint64_t a;
        std::uint64_t b;
        std::uint64_t c;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + 8, 8);
        std::memcpy(&c, p + 16, 8);
        lpDst[x] = DECubeIndex((a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
        lpDst[x + 1] = DECubeIndex((a >> 40) & 0xFF, (a >> 32) & 0xFF, (a >> 24) & 0xFF);
        lpDst[x + 2] = DECubeIndex(b & 0xFF, a >> 56, (a >> 48) & 0xFF);
        lpDst[x + 3] = DECubeIndex((b >> 24) & 0xFF, (b >> 16) & 0xFF, (b >> 8) & 0xFF);
        lpDst[x + 4] = DECubeIndex((b >> 48) & 0xFF, (b >> 40) & 0xFF, (b >> 32) & 0xFF);
        lpDst[x + 5] = DECubeIndex((c >> 8) & 0xFF, c & 0xFF, b >> 56);
        lpDst[x + 6] = DECubeIndex((c >> 32) & 0xFF, (c >> 24) & 0xFF, (c >> 16) & 0xFF);
        lpDst[x + 7] = DECubeIndex(c >> 56, (c >> 48) & 0xFF, (c >> 40) & 0xFF);
    }
    for (; x < wWidth; ++x, p += 3)
        lpDst[x] = DECubeIndex(p[2], p[1], p[0]);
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
