// The 24-bit quarter turn; a pixel moves as its three bytes in stored order.
//
// Squares of 8 x 8 tiles (rotate_impl.h). A tile gathers eight pixels of
// one source column, one from each row, into four 8-byte words. Each pixel
// is read as 4 bytes; the fourth belongs to the next pixel, so tiles never
// take a row's last pixel, which the plain walk turns with the other edges.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"

namespace {

const DWORD kSquare = 32;  // 32 rows of 96 bytes each way

// The 4 bytes at p: a pixel and, above it, the first byte of the next.
inline DEWord DELoadPixel(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Source column x of rows y to y + 7 (lpIn at pixel (x, y)) into the 24
// bytes at lpOut; eight columns, each a destination row nOutStep on. Pixels
// go out in pairs as 8-byte words: the top two bytes of each word are
// overwritten by the next pair, and the last word, written 2 bytes early,
// repeats the bytes it covers, so each tile writes exactly its 24 bytes.
void DETurnTile24(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    const DEWord kPixel = 0xFFFFFFu;
    // One pointer and the row offsets as index registers: every read is a
    // single addressing mode, and the loop moves one pointer per column.
    const std::ptrdiff_t s1 = nInStride, s3 = 3 * s1, s5 = 5 * s1, s6 = 6 * s1, s7 = 7 * s1;
    for (int i = 0; i < 8; i++, lpIn += 3, lpOut += nOutStep) {
        DEWord p0 = DELoadPixel(lpIn), p1 = DELoadPixel(lpIn + s1);
        DEWord p2 = DELoadPixel(lpIn + 2 * s1), p3 = DELoadPixel(lpIn + s3);
        DEWord p4 = DELoadPixel(lpIn + 4 * s1), p5 = DELoadPixel(lpIn + s5);
        DEWord p6 = DELoadPixel(lpIn + s6), p7 = DELoadPixel(lpIn + s7);
        DEStoreWord(lpOut, (p0 & kPixel) | p1 << 24);
        DEStoreWord(lpOut + 6, (p2 & kPixel) | p3 << 24);
        DEStoreWord(lpOut + 12, (p4 & kPixel) | p5 << 24);
        DEStoreWord(lpOut + 16, (p5 & kPixel) >> 8 | (p6 & kPixel) << 16 | p7 << 40);
    }
}

}  // namespace

void DETurnPlain24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    for (DWORD y = span.y0; y < span.y1; y++) {
        const BYTE* lpRow = lpSrc + y * wSrcStride;
        for (DWORD x = span.x0; x < span.x1; x++) {
            const BYTE* lpIn = lpRow + 3 * x;
            BYTE* lpOut = lpDst + (wWidth - 1 - x) * wDstStride + 3 * y;
            lpOut[0] = lpIn[0];
            lpOut[1] = lpIn[1];
            lpOut[2] = lpIn[2];
        }
    }
}

void DERotate24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 24, wSrcStride, wDstStride))
        return;
    // Tiles stop short of the last column (their 4-byte reads).
    DETurnTiled<DETurnTile24, DETurnPlain24, 24, 8, 8, kSquare>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride,
                                                                (wWidth - 1u) & ~7u);
}
