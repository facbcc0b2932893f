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

// Eight pixels from their 24 bytes at p: three 64-bit reads (little-endian
// a = B0 G0 R0 B1 G1 R1 B2 G2, b = R2 B3 G3 R3 B4 G4 R4 B5,
// c = G5 R5 B6 G6 R6 B7 G7 R7), each index stored as a byte, which costs no
// shifting to gather. The table reads already keep the load ports nearly
// full and the byte extractions the arithmetic units; taking the third byte
// of each word (R0, G3, B6) by a read of its own, instead of a shift and a
// mask, moves a little of the work from the one to the other.
static inline void DEReduceEight(const BYTE* p, BYTE* lpDst)
{
    std::uint64_t a;
    std::uint64_t b;
    std::uint64_t c;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    std::memcpy(&c, p + 16, 8);
    lpDst[0] = DECubeIndex(p[2], (a >> 8) & 0xFF, a & 0xFF);
    lpDst[1] = DECubeIndex((a >> 40) & 0xFF, (a >> 32) & 0xFF, (a >> 24) & 0xFF);
    lpDst[2] = DECubeIndex(b & 0xFF, a >> 56, (a >> 48) & 0xFF);
    lpDst[3] = DECubeIndex((b >> 24) & 0xFF, p[10], (b >> 8) & 0xFF);
    lpDst[4] = DECubeIndex((b >> 48) & 0xFF, (b >> 40) & 0xFF, (b >> 32) & 0xFF);
    lpDst[5] = DECubeIndex((c >> 8) & 0xFF, c & 0xFF, b >> 56);
    lpDst[6] = DECubeIndex((c >> 32) & 0xFF, (c >> 24) & 0xFF, p[18]);
    lpDst[7] = DECubeIndex(c >> 56, (c >> 48) & 0xFF, (c >> 40) & 0xFF);
}

void DEReduceRowToCube(const BYTE* lpSrc, const BYTE* lpNext, BYTE* lpScratch, BYTE* lpDst, WORD wWidth,
                       WORD wStride24)
{
    // The row is read once, in one sweep, into a scratch row that stays in
    // the first-level cache, so the table loop never waits on chunk memory;
    // meanwhile the next row is fetched, since the loop leaves the memory idle.
    std::memcpy(lpScratch, lpSrc, wStride24);
    // One fetch per 48 bytes reaches every line of the next row. Without a
    // next row the current one is fetched again, which is harmless and
    // spares the loop a test.
    const BYTE* const lpAhead = lpNext ? lpNext : lpSrc;
    const BYTE* p = lpScratch;
    DWORD x = 0;
    for (; x + 16 <= wWidth; x += 16, p += 48) {
        __builtin_prefetch(lpAhead + 3 * x);
        DEReduceEight(p, lpDst + x);
        DEReduceEight(p + 24, lpDst + x + 8);
    }
    if (x + 8 <= wWidth) {
        DEReduceEight(p, lpDst + x);
        x += 8;
        p += 24;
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
