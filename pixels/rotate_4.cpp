// The 4-bit quarter turn: each destination byte joins two vertically
// adjacent source pixels and is written whole.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

namespace {

// Squares of 128 columns (a cache line of each source row), chunks' strips
// of the same width; bands of 512 rows (256-byte destination lines).
constexpr DEWalk kWalk = {128, 128, 512, 32};

inline BYTE DENibble(const BYTE* lpRow, DWORD x)
{
    BYTE b = lpRow[x / 2];
    return static_cast<BYTE>(x % 2 ? b & 0x0F : b >> 4);
}

// A tile is 16 source rows of 32 pixels. Rows 2m and 2m + 1 are first joined
// byte by byte: their high nibbles (the even pixels) into one row, their low
// nibbles (the odd pixels) into another. Each joined row holds byte m of the
// destination rows of its pixels, so two 8-row byte transposes finish it:
// the even pixels' destination rows are every other row from the first.
void DETurnTile4Words(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    const DEWord kHigh = 0xF0F0F0F0F0F0F0F0ull, kLow = 0x0F0F0F0F0F0F0F0Full;
    for (int half = 0; half < 2; half++, lpIn += 8, lpOut += 16 * nOutStep) {
        DEWord even[8], odd[8];
        for (int m = 0; m < 8; m++) {
            DEWord a = DELoadWord(lpIn + 2 * m * nInStride), b = DELoadWord(lpIn + (2 * m + 1) * nInStride);
            even[m] = (a & kHigh) | ((b >> 4) & kLow);
            odd[m] = ((a << 4) & kHigh) | (b & kLow);
        }
        DEStoreTurnedWords(even, lpOut, 2 * nOutStep);
        DEStoreTurnedWords(odd, lpOut + nOutStep, 2 * nOutStep);
    }
}


}  // namespace

void DETurnPlain4(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    for (DWORD y = span.y0; y < span.y1; y += 2) {
        const BYTE* lpLow = lpSrc + y * wSrcStride;
        // An odd height's last row stands alone: its nibble goes high and
        // the low nibble, past the last pixel, stays 0.
        const BYTE* lpHigh = y + 1 < span.y1 ? lpLow + wSrcStride : nullptr;
        BYTE* lpOut = lpDst + y / 2;
        for (DWORD x = span.x0; x < span.x1; x++) {
            BYTE b = static_cast<BYTE>(DENibble(lpLow, x) << 4);
            if (lpHigh)
                b |= DENibble(lpHigh, x);
            lpOut[(wWidth - 1 - x) * wDstStride] = b;
        }
    }
}

void DERotate4Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnTiled<DETurnTile4Words, DETurnPlain4, 4, 32, 16, kWalk>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                    wDstStride);
}

#if DE_KERNELS_SSE2
// Tiles take whole source bytes and row pairs: an odd last column or row goes
// through the plain walk with the other edges.
void DERotate4Sse2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnTiled<DETurnTile4Vectors, DETurnPlain4, 4, 32, 16, kWalk>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                      wDstStride);
}
#endif
