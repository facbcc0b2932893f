// The 8-bit quarter turn.
//
// Walking a source row and stepping the destination a whole stride per pixel
// touches a new cache line (and often a new page) for every byte. Instead
// the block is turned in 64 x 64 squares, each read and written as 8 x 16
// tiles, 8 source rows at a time: the square's 64 destination lines stay in
// cache while they fill, and each group of 8 source lines is used up before
// the next is read. Columns and rows that do not fill a tile go through the
// plain walk.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"

namespace {

// Source pixels per square side; 64 keeps a square's lines (4 KB each way)
// well inside the first-level cache.
const DWORD kSquare = 64;
// Destination strides above this are staged (see DETurnBlocks8).
const DWORD kStagedStride = 256;
// Pixels a side of a group of squares: 1,024 source and 1,024 destination
// rows are about as many pages as the second-level TLB maps.
const DWORD kGroup = 1024;

template <bool bVector>
inline void DETurnTile8(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
#if DE_ROTATE_SSE2
    if constexpr (bVector) {
        __m128i r[8];
        for (int j = 0; j < 8; j++)
            r[j] = DELoadVector(lpIn + j * nInStride);
        DEStoreTurnedVectors(r, lpOut, nOutStep);
        return;
    }
#endif
    for (int half = 0; half < 2; half++) {
        DEWord r[8];
        for (int j = 0; j < 8; j++)
            r[j] = DELoadWord(lpIn + j * nInStride + 8 * half);
        DEStoreTurnedWords(r, lpOut + 8 * half * nOutStep, nOutStep);
    }
}

// Turns the square of source columns x0 to x1 - 1 and rows y0 to y1 - 1
// (whole tiles) into lpOut, where source column x0 lands and each later
// column lands nOutStep bytes on, and row y0 at byte 0 of its line.
template <bool bVector>
inline void DETurnSquare8(const BYTE* lpIn, std::ptrdiff_t nInStride, DWORD dwColumns, DWORD dwRows, BYTE* lpOut,
                          std::ptrdiff_t nOutStep)
{
    for (DWORD y = 0; y < dwRows; y += 8)
        for (DWORD x = 0; x < dwColumns; x += 16)
            DETurnTile8<bVector>(lpIn + y * nInStride + x, nInStride, lpOut + static_cast<std::ptrdiff_t>(x) * nOutStep + y,
                                 nOutStep);
}

// Turns the squares of one group: source columns x0 to x1 - 1 and rows y0
// to y1 - 1, all in whole tiles.
template <bool bVector>
void DETurnGroup8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    const std::ptrdiff_t nDstStep = -static_cast<std::ptrdiff_t>(wDstStride);
    // Long destination rows would put a square's 64 destination lines in a
    // few cache sets; such squares are turned into a contiguous buffer on
    // the stack and copied out a line at a time.
    const bool bStage = wDstStride > kStagedStride;
    alignas(16) BYTE abSquare[kSquare * kSquare];
    BYTE* lpStageFirst = abSquare + (kSquare - 1) * kSquare;
    for (DWORD bx = span.x0; bx < span.x1; bx += kSquare) {
        DWORD dwColumns = bx + kSquare < span.x1 ? kSquare : span.x1 - bx;
        for (DWORD by = span.y0; by < span.y1; by += kSquare) {
            DWORD dwRows = by + kSquare < span.y1 ? kSquare : span.y1 - by;
            const BYTE* lpIn = lpSrc + by * wSrcStride + bx;
            BYTE* lpOut = lpDst + (wWidth - 1 - bx) * wDstStride + by;
            if (!bStage) {
                DETurnSquare8<bVector>(lpIn, wSrcStride, dwColumns, dwRows, lpOut, nDstStep);
                continue;
            }
            DETurnSquare8<bVector>(lpIn, wSrcStride, dwColumns, dwRows, lpStageFirst, -std::ptrdiff_t(kSquare));
            for (DWORD i = 0; i < dwColumns; i++) {
                const BYTE* lpLine = lpStageFirst - i * kSquare;
                if (dwRows == kSquare)
                    std::memcpy(lpOut + std::ptrdiff_t(i) * nDstStep, lpLine, kSquare);  // a whole line, inlined
                else
                    std::memcpy(lpOut + std::ptrdiff_t(i) * nDstStep, lpLine, dwRows);
            }
        }
    }
}

template <bool bVector>
void DETurnBlocks8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    const DWORD dwTiledWidth = wWidth & ~15u, dwTiledHeight = wHeight & ~7u;
    // Squares are taken in groups of kGroup pixels a side, so that the pages
    // of a group's rows stay mapped while its squares are turned.
    for (DWORD gy = 0; gy < dwTiledHeight; gy += kGroup)
        for (DWORD gx = 0; gx < dwTiledWidth; gx += kGroup) {
            DWORD x1 = gx + kGroup < dwTiledWidth ? gx + kGroup : dwTiledWidth;
            DWORD y1 = gy + kGroup < dwTiledHeight ? gy + kGroup : dwTiledHeight;
            DETurnGroup8<bVector>(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{gx, x1, gy, y1});
        }
    DETurnPlain8(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwTiledWidth, wWidth, 0, wHeight});
    DETurnPlain8(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{0, dwTiledWidth, dwTiledHeight, wHeight});
}

}  // namespace

void DETurnPlain8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    for (DWORD y = span.y0; y < span.y1; y++) {
        const BYTE* lpRow = lpSrc + y * wSrcStride;
        for (DWORD x = span.x0; x < span.x1; x++)
            lpDst[(wWidth - 1 - x) * wDstStride + y] = lpRow[x];
    }
}

void DERotate8Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (DEStridesHold(wWidth, wHeight, 8, wSrcStride, wDstStride))
        DETurnBlocks8<false>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

void DERotate8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (DEStridesHold(wWidth, wHeight, 8, wSrcStride, wDstStride))
        DETurnBlocks8<DE_ROTATE_SSE2 != 0>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}
