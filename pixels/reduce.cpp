// Reduction of 24-bit chunks to colour-cube indices: each chunk becomes an
// 8-bit block of indices, made into its bitmap through the view's cube
// palette with the display header switched to 8 bits for that moment.
#include "pixels/reduce.h"

#include <cstring>

#include "pixels/kernels.h"
#if DE_KERNELS_SSE2
#include <emmintrin.h>
#endif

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

// Eight pixels from their 24 bytes at p, in six 32-bit reads (little-endian
// d0 = B0 G0 R0 B1, d1 = G1 R1 B2 G2, d2 = R2 B3 G3 R3, and d3 to d5 the
// same for pixels 4 to 7). Each index is stored as a byte, which costs no
// shifting to gather: the table reads keep the load ports nearly full and
// the byte extractions the arithmetic units. Words of 32 bits suit the
// 32-bit build as well, which has no 64-bit registers to take wider ones.
static inline void DEReduceEight(const BYTE* p, BYTE* lpDst)
{
    DWORD d0;
    DWORD d1;
    DWORD d2;
    DWORD d3;
    DWORD d4;
    DWORD d5;
    std::memcpy(&d0, p, 4);
    std::memcpy(&d1, p + 4, 4);
    std::memcpy(&d2, p + 8, 4);
    std::memcpy(&d3, p + 12, 4);
    std::memcpy(&d4, p + 16, 4);
    std::memcpy(&d5, p + 20, 4);
    lpDst[0] = DECubeIndex((d0 >> 16) & 0xFF, (d0 >> 8) & 0xFF, d0 & 0xFF);
    lpDst[1] = DECubeIndex((d1 >> 8) & 0xFF, d1 & 0xFF, d0 >> 24);
    lpDst[2] = DECubeIndex(d2 & 0xFF, d1 >> 24, (d1 >> 16) & 0xFF);
    lpDst[3] = DECubeIndex(d2 >> 24, (d2 >> 16) & 0xFF, (d2 >> 8) & 0xFF);
    lpDst[4] = DECubeIndex((d3 >> 16) & 0xFF, (d3 >> 8) & 0xFF, d3 & 0xFF);
    lpDst[5] = DECubeIndex((d4 >> 8) & 0xFF, d4 & 0xFF, d3 >> 24);
    lpDst[6] = DECubeIndex(d5 & 0xFF, d4 >> 24, (d4 >> 16) & 0xFF);
    lpDst[7] = DECubeIndex(d5 >> 24, (d5 >> 16) & 0xFF, (d5 >> 8) & 0xFF);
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

#if DE_KERNELS_SSE2
namespace {

// The cube level of each 16-bit lane (reduce_avx2.cpp says why it is exact).
inline __m128i DECubeLevels(__m128i v)
{
    return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(26)), _mm_set1_epi16(1286));
}

// The cube indices of four pixels (12 bytes at p; reads 14) as 32-bit
// lanes. Two 8-byte reads (at p and p + 6) take two pixels each; without a
// byte shuffle, a shift and masks move each pair's second pixel into its
// own 32-bit lane, and the levels of the even and the odd bytes (blue and
// red, green) are weighed and summed with multiply-adds.
inline __m128i DEReduceFour(const BYTE* p)
{
    const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 6)));
    const __m128i pixels = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi64x(0xFFFFFF)),
                                        _mm_and_si128(_mm_slli_epi64(v, 8), _mm_set1_epi64x(0xFFFFFF00000000ll)));
    const __m128i lBlueRed = DECubeLevels(_mm_and_si128(pixels, _mm_set1_epi16(0xFF)));
    const __m128i lGreen = DECubeLevels(_mm_srli_epi16(pixels, 8));
    return _mm_add_epi32(_mm_madd_epi16(lBlueRed, _mm_set1_epi32(36 << 16 | 1)),
                         _mm_madd_epi16(lGreen, _mm_set1_epi32(6)));
}

}  // namespace

void DEReduceRowSse2(const BYTE* lpSrc, const BYTE* lpNext, BYTE* lpScratch, BYTE* lpDst, WORD wWidth,
                     WORD wStride24)
{
    // The row is read in place; the last pixels, whose reads would pass the
    // row's bytes, take the tables.
    (void)lpNext;
    (void)lpScratch;
    DWORD x = 0;
    for (; 3 * (x + 16) + 2 <= wStride24 && x + 16 <= wWidth; x += 16) {
        const BYTE* p = lpSrc + 3 * x;
        const __m128i a = DEReduceFour(p), b = DEReduceFour(p + 12);
        const __m128i c = DEReduceFour(p + 24), d = DEReduceFour(p + 36);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lpDst + x),
                         _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
    }
    for (; x < wWidth; ++x) {
        const BYTE* p = lpSrc + 3 * x;
        lpDst[x] = DECubeIndex(p[2], p[1], p[0]);
    }
}
#endif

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

    const DEReduceRowKernel lpfnRow = DEActiveKernels()->lpfnReduceRow;
    for (DWORD y = 0; y < wHeight; ++y) {
        const BYTE* lpRow = lpBits + y * s24;
        lpfnRow(lpRow, y + 1 < wHeight ? lpRow + s24 : nullptr, lpScratch, lpIndex + y * s8, wWidth, s24);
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

