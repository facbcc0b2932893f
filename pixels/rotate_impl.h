// What the quarter-turn kernels share; not for callers outside pixels/.
//
// Every kernel maps source pixel (x, y) to column y of destination row
// width - 1 - x. The fast paths turn whole blocks in the interior; the
// pixels they leave (short bands, partial byte columns) go through the
// plain walks below, which take a rectangle of source pixels.
#pragma once

#include "platform/platform.h"

// True when the block is not empty and each stride holds its row's pixels.
bool DEStridesHold(WORD wWidth, WORD wHeight, WORD wDepth, WORD wSrcStride, WORD wDstStride);

// A rectangle of source pixels, columns x0 to x1 - 1 and rows y0 to y1 - 1.
struct DESpan {
    DWORD x0, x1, y0, y1;
};

// The plain walks, one per depth, over a rectangle of the block. At 1 and 4
// bits y0 starts a band (a multiple of 8, of 2) and y1 ends one or is the
// height, so that every destination byte is assembled whole.
void DETurnPlain1(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span);
void DETurnPlain4(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span);
void DETurnPlain8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span);
void DETurnPlain24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span);

// ---- Byte transposes ---------------------------------------------------------
//
// The tiles of the 8- and 4-bit kernels (and the 1-bit kernel's SSE2 tile)
// rest on one step: byte i of input row j becomes byte j of output row i,
// and output row i is stored at lpOut + i * nOutStep (the step is negative
// when a later source column is an earlier destination row). With SSE2
// (every x86-64 build, and 32-bit builds that enable it) 8 rows of 16 bytes
// are transposed in three rounds of unpacks; the portable path transposes 8
// rows of 8 bytes on 64-bit words with masks and shifts.

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define DE_ROTATE_SSE2 1
#include <emmintrin.h>
#else
#define DE_ROTATE_SSE2 0
#endif

#include <bit>
#include <cstddef>
#include <cstring>

// Words are read and written with memcpy; the shifts below take byte 0 of
// memory as the low byte, as on every target of the engine.
static_assert(std::endian::native == std::endian::little, "the kernels' word layout is little-endian");

typedef unsigned long long DEWord;

inline DEWord DELoadWord(const BYTE* p)
{
    DEWord q;
    std::memcpy(&q, p, sizeof q);
    return q;
}

inline void DEStoreWord(BYTE* p, DEWord q)
{
    std::memcpy(p, &q, sizeof q);
}

// Exchanges the bits of a selected by m << s with those of b selected by m.
#define DE_SWAP_BITS(a, b, s, m)                    \
    do {                                            \
        DEWord t_ = (((a) >> (s)) ^ (b)) & (m);     \
        (b) ^= t_;                                  \
        (a) ^= t_ << (s);                           \
    } while (0)

// The 8 x 8 byte transpose on little-endian words: r[j] holds input row j
// with its byte i in bits 8i to 8i + 7; afterwards r[i] holds output row i.
inline void DETransposeWords(DEWord r[8])
{
    const DEWord m8 = 0x00FF00FF00FF00FFull, m16 = 0x0000FFFF0000FFFFull, m32 = 0x00000000FFFFFFFFull;
    DE_SWAP_BITS(r[0], r[1], 8, m8);
    DE_SWAP_BITS(r[2], r[3], 8, m8);
    DE_SWAP_BITS(r[4], r[5], 8, m8);
    DE_SWAP_BITS(r[6], r[7], 8, m8);
    DE_SWAP_BITS(r[0], r[2], 16, m16);
    DE_SWAP_BITS(r[1], r[3], 16, m16);
    DE_SWAP_BITS(r[4], r[6], 16, m16);
    DE_SWAP_BITS(r[5], r[7], 16, m16);
    DE_SWAP_BITS(r[0], r[4], 32, m32);
    DE_SWAP_BITS(r[1], r[5], 32, m32);
    DE_SWAP_BITS(r[2], r[6], 32, m32);
    DE_SWAP_BITS(r[3], r[7], 32, m32);
}

inline void DEStoreTurnedWords(DEWord r[8], BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    DETransposeWords(r);
    for (int i = 0; i < 8; i++)
        DEStoreWord(lpOut + i * nOutStep, r[i]);
}

#if DE_ROTATE_SSE2
// The 8 x 16 byte transpose in place: r[0..7] input rows; afterwards r[m]
// holds output rows 2m (low half) and 2m + 1 (high half).
inline void DETransposeVectors(__m128i r[8])
{
    // Rows 2j and 2j + 1 interleaved: 16-bit units, one per column.
    __m128i b0 = _mm_unpacklo_epi8(r[0], r[1]), b1 = _mm_unpackhi_epi8(r[0], r[1]);
    __m128i b2 = _mm_unpacklo_epi8(r[2], r[3]), b3 = _mm_unpackhi_epi8(r[2], r[3]);
    __m128i b4 = _mm_unpacklo_epi8(r[4], r[5]), b5 = _mm_unpackhi_epi8(r[4], r[5]);
    __m128i b6 = _mm_unpacklo_epi8(r[6], r[7]), b7 = _mm_unpackhi_epi8(r[6], r[7]);
    // Four rows per column: 32-bit units (c0: columns 0-3 of rows 0-3, ...).
    __m128i c0 = _mm_unpacklo_epi16(b0, b2), c1 = _mm_unpackhi_epi16(b0, b2);
    __m128i c2 = _mm_unpacklo_epi16(b1, b3), c3 = _mm_unpackhi_epi16(b1, b3);
    __m128i c4 = _mm_unpacklo_epi16(b4, b6), c5 = _mm_unpackhi_epi16(b4, b6);
    __m128i c6 = _mm_unpacklo_epi16(b5, b7), c7 = _mm_unpackhi_epi16(b5, b7);
    // All eight rows: each vector holds two whole output rows.
    r[0] = _mm_unpacklo_epi32(c0, c4);
    r[1] = _mm_unpackhi_epi32(c0, c4);
    r[2] = _mm_unpacklo_epi32(c1, c5);
    r[3] = _mm_unpackhi_epi32(c1, c5);
    r[4] = _mm_unpacklo_epi32(c2, c6);
    r[5] = _mm_unpackhi_epi32(c2, c6);
    r[6] = _mm_unpacklo_epi32(c3, c7);
    r[7] = _mm_unpackhi_epi32(c3, c7);
}

// The same transpose, stored as 16 rows of 8 bytes.
inline void DEStoreTurnedVectors(__m128i r[8], BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    DETransposeVectors(r);
    for (int m = 0; m < 8; m++) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(lpOut + 2 * m * nOutStep), r[m]);
        _mm_storeh_pi(reinterpret_cast<__m64*>(lpOut + (2 * m + 1) * nOutStep), _mm_castsi128_ps(r[m]));
    }
}

inline __m128i DELoadVector(const BYTE* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// DE_SWAP_BITS in both 64-bit lanes.
template <int S>
inline void DESwapLanes(__m128i& a, __m128i& b, __m128i m)
{
    __m128i t = _mm_and_si128(_mm_xor_si128(_mm_srli_epi64(a, S), b), m);
    b = _mm_xor_si128(b, t);
    a = _mm_xor_si128(a, _mm_slli_epi64(t, S));
}
#endif

// The kernels' portable paths, whatever the build chooses, so that tests
// can hold them to the same reference.
void DERotate1Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate4Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate8Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate24Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);

// ---- Squares -----------------------------------------------------------------
//
// Walking a source row and stepping the destination a whole stride per pixel
// touches a new cache line, and often a new page, for every pixel. The fast
// paths instead turn squares of Square x Square pixels, Rows source rows at a
// time: a square's destination lines stay in cache while they fill, and each
// group of source lines is used up before the next is read. Squares go in
// groups of about a thousand pixels a side, so that the pages of a group's
// rows stay in the TLB.
//
// Long destination rows would put a square's destination lines in a few
// cache sets (their addresses differ by the stride); such squares are
// turned into a contiguous buffer on the stack and copied out a line at a
// time.

#if defined(__GNUC__)
#define DE_PREFETCH(p) __builtin_prefetch(p)
#else
#define DE_PREFETCH(p) ((void)0)
#endif

// Turns Rows source rows by Columns pixels from lpIn into lpOut, where the
// first source column lands and each later one lands nOutStep bytes on.
typedef void (*DETileTurn)(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep);

// Turns a square's dwColumns x dwRows pixels the same way. bExact: nothing
// past the square's last row may be written, not even bytes a later square
// would overwrite (the square is staged, or its rows end the span).
typedef void (*DESquareTurn)(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep,
                             DWORD dwColumns, DWORD dwRows, bool bExact);

// A square in whole tiles of Columns x Rows pixels, a band of rows at a time.
template <DETileTurn Tile, DWORD Bits, DWORD Columns, DWORD Rows>
void DETurnTiles(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep, DWORD dwColumns,
                 DWORD dwRows, bool)
{
    for (DWORD y = 0; y < dwRows; y += Rows)
        for (DWORD x = 0; x < dwColumns; x += Columns)
            Tile(lpIn + std::ptrdiff_t(y) * nInStride + x * Bits / 8, nInStride,
                 lpOut + std::ptrdiff_t(x) * nOutStep + y * Bits / 8, nOutStep);
}

// The squares of the tiled part of a block (columns and rows of span, in
// whole units of the square's turn); Bits per pixel.
template <DESquareTurn Turn, DWORD Bits, DWORD Square>
void DETurnSquares(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    const DWORD kGroup = 1024 / Square * Square;
    const DWORD kLine = Square * Bits / 8;  // bytes of a square's row, either way
    const std::ptrdiff_t nDstStep = -static_cast<std::ptrdiff_t>(wDstStride);
    // Rows a chunk turns into (a band's height long) are short enough to
    // write in place; staging pays from a few square rows' length on.
    const bool bStage = wDstStride > 4 * kLine;
    // Written in place, a square may be widened: the more columns share each
    // band of source lines, the fewer times those lines are fetched, as long
    // as the destination lines they fill (16 KB) stay in cache.
    DWORD dwStep = Square;
    while (!bStage && 2 * dwStep <= kGroup && 2 * dwStep * wDstStride <= 16384u)
        dwStep *= 2;
    alignas(16) BYTE abSquare[Square * kLine];
    BYTE* lpStageFirst = abSquare + (Square - 1) * kLine;
    for (DWORD gy = span.y0; gy < span.y1; gy += kGroup)
        for (DWORD gx = span.x0; gx < span.x1; gx += kGroup)
            for (DWORD bx = gx; bx < span.x1 && bx < gx + kGroup; bx += dwStep) {
                DWORD dwColumns = bx + dwStep < span.x1 ? dwStep : span.x1 - bx;
                for (DWORD by = gy; by < span.y1 && by < gy + kGroup; by += Square) {
                    DWORD dwRows = by + Square < span.y1 ? Square : span.y1 - by;
                    const BYTE* lpIn = lpSrc + by * wSrcStride + bx * Bits / 8;
                    BYTE* lpOut = lpDst + (wWidth - 1 - bx) * wDstStride + by * Bits / 8;
                    // Large blocks: the next square to the right is asked
                    // for ahead of time; its rows are pages apart, which
                    // the hardware does not foresee.
                    DWORD dwNext = bx + 2 * dwStep < span.x1 ? dwStep : span.x1 - (bx + dwStep);
                    if (bStage && bx + dwStep < span.x1)
                        for (DWORD y = 0; y < dwRows; y++)
                            for (DWORD k = 0; k < dwNext * Bits / 8; k += 64)
                                DE_PREFETCH(lpIn + std::ptrdiff_t(y) * wSrcStride + dwStep * Bits / 8 + k);
                    if (!bStage) {
                        Turn(lpIn, wSrcStride, lpOut, nDstStep, dwColumns, dwRows, by + dwRows == span.y1);
                        continue;
                    }
                    Turn(lpIn, wSrcStride, lpStageFirst, -static_cast<std::ptrdiff_t>(kLine), dwColumns, dwRows, true);
                    for (DWORD i = 0; i < dwColumns; i++) {
                        BYTE* lpLine = lpOut + std::ptrdiff_t(i) * nDstStep;
                        if (dwRows == Square)
                            std::memcpy(lpLine, lpStageFirst - i * kLine, kLine);  // fixed size: inlined
                        else
                            std::memcpy(lpLine, lpStageFirst - i * kLine, dwRows * Bits / 8);
                    }
                }
            }
}

// A whole block: its tiled part (columns below dwTiledWidth, rows below
// dwTiledHeight) in squares, the rest through the plain walk.
typedef void (*DEPlainTurn)(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride,
                            DESpan span);

template <DESquareTurn Turn, DEPlainTurn Plain, DWORD Bits, DWORD Square>
void DETurnBlock(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride,
                 DWORD dwTiledWidth, DWORD dwTiledHeight)
{
    DETurnSquares<Turn, Bits, Square>(lpSrc, lpDst, wWidth, wSrcStride, wDstStride,
                                      DESpan{0, dwTiledWidth, 0, dwTiledHeight});
    Plain(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwTiledWidth, wWidth, 0, wHeight});
    Plain(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{0, dwTiledWidth, dwTiledHeight, wHeight});
}

// A whole kernel in tiles of Columns x Rows pixels; a block its strides do
// not hold is left alone.
template <DETileTurn Tile, DEPlainTurn Plain, DWORD Bits, DWORD Columns, DWORD Rows, DWORD Square>
void DETurnTiled(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (DEStridesHold(wWidth, wHeight, Bits, wSrcStride, wDstStride))
        DETurnBlock<DETurnTiles<Tile, Bits, Columns, Rows>, Plain, Bits, Square>(
            lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, wWidth / Columns * Columns, wHeight / Rows * Rows);
}
