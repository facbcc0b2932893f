// What the quarter-turn kernels share; not for callers outside pixels/.
//
// Every kernel maps source pixel (x, y) to column y of destination row
// width - 1 - x. The fast paths turn whole blocks in the interior; the
// pixels they leave (short bands, partial byte columns) go through the
// plain walks below, which take a rectangle of source pixels.
#pragma once

#include "pixels/kernels.h"

#if defined(__AVX2__) || defined(__AVX512BW__)
#include <immintrin.h>
#elif DE_KERNELS_SSE2
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Words are read and written with memcpy; the shifts below take byte 0 of
// memory as the low byte, as on every target of the engine.
static_assert(std::endian::native == std::endian::little, "the kernels' word layout is little-endian");

typedef unsigned long long DEWord;

// Exchanges the bits of a selected by m << s with those of b selected by m.
#define DE_SWAP_BITS(a, b, s, m)                    \
    do {                                            \
        DEWord t_ = (((a) >> (s)) ^ (b)) & (m);     \
        (b) ^= t_;                                  \
        (a) ^= t_ << (s);                           \
    } while (0)

// Asks for a line ahead of its use: into the second-level cache, which
// holds lines a multiple of 4 KB apart that the first level's sets cannot;
// a line to be written, into the first. No kernel file is compiled with
// -mprfchw, so a write request is a read request (prefetcht0): requests for
// ownership (prefetchw) did not pay here, cold or in cache, in either build
// (a line that no other core holds most likely comes exclusive to a read
// request too), and processors with AVX2 but without the feature (Haswell)
// do not document them.
#if defined(__GNUC__)
#define DE_PREFETCH(p) __builtin_prefetch((p), 0, 2)
#define DE_PREFETCH_WRITE(p) __builtin_prefetch((p), 1, 3)
#else
#define DE_PREFETCH(p) ((void)0)
#define DE_PREFETCH_WRITE(p) ((void)0)
#endif

// Everything below has internal linkage. The AVX2 files include this header
// too, compiled for that extension; an inline function or template merged
// with theirs across files could otherwise run AVX2 instructions on a
// processor without them.
namespace {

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

// ---- Byte transposes ---------------------------------------------------------
//
// The tiles of the 8- and 4-bit kernels (and the 1-bit kernel's SSE2 tile)
// rest on one step: byte i of input row j becomes byte j of output row i,
// and output row i is stored at lpOut + i * nOutStep (the step is negative
// when a later source column is an earlier destination row). With SSE2
// 8 rows of 16 bytes are transposed in three rounds of unpacks; the portable
// path transposes 8 rows of 8 bytes on 64-bit words with masks and shifts.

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

// The interleaves of each vector width, under one name for the transpose
// below. Each works within the vector's 16-byte lanes.
#define DE_UNPACKS(V, P)                                                                           \
    inline V DEUnpackLo8(V a, V b) { return P##_unpacklo_epi8(a, b); }                          \
    inline V DEUnpackHi8(V a, V b) { return P##_unpackhi_epi8(a, b); }                          \
    inline V DEUnpackLo16(V a, V b) { return P##_unpacklo_epi16(a, b); }                        \
    inline V DEUnpackHi16(V a, V b) { return P##_unpackhi_epi16(a, b); }                        \
    inline V DEUnpackLo32(V a, V b) { return P##_unpacklo_epi32(a, b); }                        \
    inline V DEUnpackHi32(V a, V b) { return P##_unpackhi_epi32(a, b); }                        \
    inline V DEUnpackLo64(V a, V b) { return P##_unpacklo_epi64(a, b); }                        \
    inline V DEUnpackHi64(V a, V b) { return P##_unpackhi_epi64(a, b); }
#if DE_KERNELS_SSE2
DE_UNPACKS(__m128i, _mm)
#endif
#if defined(__AVX2__)
DE_UNPACKS(__m256i, _mm256)
#endif
#if defined(__AVX512BW__)
DE_UNPACKS(__m512i, _mm512)
#endif
#undef DE_UNPACKS

// The 8 x 16 byte transpose, in each 16-byte lane of the vectors: r[0..7]
// input rows; afterwards o[m] holds, in each lane, output rows 2m (low half)
// and 2m + 1 (high half): bytes 2m and 2m + 1 of the lane of every input row.
template <class V>
inline void DETransposeRows(const V r[8], V o[8])
{
    // Rows 2j and 2j + 1 interleaved: 16-bit units, one per column.
    V b0 = DEUnpackLo8(r[0], r[1]), b1 = DEUnpackHi8(r[0], r[1]);
    V b2 = DEUnpackLo8(r[2], r[3]), b3 = DEUnpackHi8(r[2], r[3]);
    V b4 = DEUnpackLo8(r[4], r[5]), b5 = DEUnpackHi8(r[4], r[5]);
    V b6 = DEUnpackLo8(r[6], r[7]), b7 = DEUnpackHi8(r[6], r[7]);
    // Four rows per column: 32-bit units (c0: columns 0-3 of rows 0-3, ...).
    V c0 = DEUnpackLo16(b0, b2), c1 = DEUnpackHi16(b0, b2);
    V c2 = DEUnpackLo16(b1, b3), c3 = DEUnpackHi16(b1, b3);
    V c4 = DEUnpackLo16(b4, b6), c5 = DEUnpackHi16(b4, b6);
    V c6 = DEUnpackLo16(b5, b7), c7 = DEUnpackHi16(b5, b7);
    // All eight rows: each lane holds two whole output rows.
    o[0] = DEUnpackLo32(c0, c4);
    o[1] = DEUnpackHi32(c0, c4);
    o[2] = DEUnpackLo32(c1, c5);
    o[3] = DEUnpackHi32(c1, c5);
    o[4] = DEUnpackLo32(c2, c6);
    o[5] = DEUnpackHi32(c2, c6);
    o[6] = DEUnpackLo32(c3, c7);
    o[7] = DEUnpackHi32(c3, c7);
}

#if DE_KERNELS_SSE2
// The 8 x 16 byte transpose in place.
inline void DETransposeVectors(__m128i r[8])
{
    __m128i o[8];
    DETransposeRows(r, o);
    for (int m = 0; m < 8; m++)
        r[m] = o[m];
}

// The two 8-byte halves of a vector, to two places.
inline void DEStoreHalves(BYTE* lpLow, BYTE* lpHigh, __m128i v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(lpLow), v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(lpHigh), _mm_castsi128_ps(v));
}

// The same transpose, stored as 16 rows of 8 bytes.
inline void DEStoreTurnedVectors(__m128i r[8], BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    DETransposeVectors(r);
    for (int m = 0; m < 8; m++)
        DEStoreHalves(lpOut + 2 * m * nOutStep, lpOut + (2 * m + 1) * nOutStep, r[m]);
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

#if defined(__AVX2__)
// The AVX2 files' tiles: two of the SSE2 tiles side by side, one in each
// 16-byte half of a vector (AVX2 unpacks work within the halves).

// DETransposeRows on rows of 32 bytes, output row i (byte i of each input
// row) stored at lpOut + i * nOutStep.
inline void DEStoreTurnedWide(const __m256i r[8], BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    __m256i o[8];
    DETransposeRows(r, o);
    for (int m = 0; m < 8; m++) {
        DEStoreHalves(lpOut + 2 * m * nOutStep, lpOut + (2 * m + 1) * nOutStep, _mm256_castsi256_si128(o[m]));
        DEStoreHalves(lpOut + (16 + 2 * m) * nOutStep, lpOut + (17 + 2 * m) * nOutStep,
                      _mm256_extracti128_si256(o[m], 1));
    }
}

inline __m256i DELoadWide(const BYTE* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// DE_SWAP_BITS in all four 64-bit lanes.
template <int S>
inline void DESwapWide(__m256i& a, __m256i& b, __m256i m)
{
    __m256i t = _mm256_and_si256(_mm256_xor_si256(_mm256_srli_epi64(a, S), b), m);
    b = _mm256_xor_si256(b, t);
    a = _mm256_xor_si256(a, _mm256_slli_epi64(t, S));
}
#endif

#if defined(__AVX512BW__)
// The AVX-512 files' tiles: transposes in each 16-byte lane of a vector
// (AVX-512 unpacks work within the lanes).

// 16 rows of 16 bytes transposed in each lane: four rounds of the same
// interleave (rows i and i + 8, low and high halves). Afterwards r[i] holds,
// in lane l, byte i of lane l of every input row.
inline void DETransposeLanes16(__m512i r[16])
{
    __m512i t[16];
    for (int round = 0; round < 4; round++) {
        __m512i* from = round % 2 ? t : r;
        __m512i* to = round % 2 ? r : t;
        for (int i = 0; i < 8; i++) {
            to[2 * i] = _mm512_unpacklo_epi8(from[i], from[i + 8]);
            to[2 * i + 1] = _mm512_unpackhi_epi8(from[i], from[i + 8]);
        }
    }
}

// The four lanes of v to lpOut, lpOut + nLaneStep and on.
inline void DEStoreLanes(__m512i v, BYTE* lpOut, std::ptrdiff_t nLaneStep)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lpOut), _mm512_castsi512_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lpOut + nLaneStep), _mm512_extracti32x4_epi32(v, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lpOut + 2 * nLaneStep), _mm512_extracti32x4_epi32(v, 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lpOut + 3 * nLaneStep), _mm512_extracti32x4_epi32(v, 3));
}
#endif

// ---- Squares -----------------------------------------------------------------
//
// Walking a source row and stepping the destination a whole stride per pixel
// touches a new cache line, and often a new page, for every pixel. The fast
// paths instead turn squares of Square x Square pixels, a few source rows
// at a time (a tile): a square's destination lines stay in cache while they
// fill, and each group of source lines is used up before the next is read.
// How the squares are walked depends on the destination's rows (below).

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

// A tile of twice Rows source rows from two of Tile's, one above the other.
template <DETileTurn Tile, DWORD Bits, DWORD Rows>
void DETurnStacked(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    Tile(lpIn, nInStride, lpOut, nOutStep);
    Tile(lpIn + Rows * nInStride, nInStride, lpOut + Rows * Bits / 8, nOutStep);
}

// A whole block's plain walk over a rectangle (DETurnPlain1 and the others).
typedef void (*DEPlainTurn)(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride,
                            DESpan span);

// Asks for cb bytes of each of dwRows rows, nStride apart, ahead of their
// use: every line the bytes touch, each by a byte of the piece, so that
// nothing outside the block's rows is asked for. A piece that starts past a
// line's start ends in the line after its length's: its last byte asks for
// that one. Rows side by side (short destination rows) are one piece, each
// line asked for once. Inlined always: on its own the function has no
// effect the compiler sees, and GCC drops a call to it whose loops it can
// prove end.
template <bool Write>
[[gnu::always_inline]] inline void DEPrefetchRows(const BYTE* p, DWORD dwRows, std::ptrdiff_t nStride, DWORD cb)
{
    if (nStride == std::ptrdiff_t(cb)) {
        cb *= dwRows;
        dwRows = 1;
    }
    if (cb == 0)
        return;
    const DWORD cbLast = (cb - 1) / 64 * 64;  // the offset of the last 64-byte step
    for (DWORD y = 0; y < dwRows; y++, p += nStride) {
        for (DWORD k = 0; k < cb; k += 64) {
            if (Write)
                DE_PREFETCH_WRITE(p + k);
            else
                DE_PREFETCH(p + k);
        }
        if (((reinterpret_cast<std::uintptr_t>(p) + cbLast) ^ (reinterpret_cast<std::uintptr_t>(p) + cb - 1)) >> 6) {
            if (Write)
                DE_PREFETCH_WRITE(p + cb - 1);
            else
                DE_PREFETCH(p + cb - 1);
        }
    }
}

// Asks for cb bytes of each of dwRows source rows, nStride apart, that
// follow bytes of the same rows asked for or read already (the next run of
// squares along a row): from the piece's first line that starts in it
// through its last byte, so that the line it shares with the bytes before
// is not asked for twice. Inlined always, as DEPrefetchRows.
[[gnu::always_inline]] inline void DEPrefetchRowsAfter(const BYTE* p, DWORD dwRows, std::ptrdiff_t nStride, DWORD cb)
{
    for (DWORD y = 0; y < dwRows; y++, p += nStride)
        for (DWORD k = DWORD(0 - reinterpret_cast<std::uintptr_t>(p)) & 63; k < cb; k += 64)
            DE_PREFETCH(p + k);
}

// How a depth's squares are walked: a square's columns (and its rows when
// written in place), the columns of a chunk's strip (a multiple of the
// square), the source rows of a band of staged squares and the rows turned
// between requests for the next square's (a whole number of the tile's
// rows, dividing the band).
struct DEWalk {
    DWORD dwSquare;
    DWORD dwStrip;
    DWORD dwBand;
    DWORD dwStep;
    DWORD cbWhole = 0;  // a chunk's source up to this size is asked for whole first
    DWORD dwRun = 1;    // staged squares whose source rows are asked for together (below)
    DWORD dwAhead = 1;  // strips from a chunk's strip to the one whose source it asks for
};

// Short destination rows (a chunk of 64 scan lines turns into rows of 64
// bytes at 8 bits): the destination is nearly contiguous and is written in
// place, a strip of source columns at a time over all the span's rows, and
// the rows below the span (too few for a tile) through the plain walk while
// the strip's destination lines are still in cache. The strip's source
// lines lie a stride apart, in rows the hardware's prefetcher does not
// follow together, and its destination lines run backwards; both are asked
// for ahead while a strip turns: the destination a strip ahead, the source
// Walk.dwAhead strips (a fast tile needs its source asked for earlier than
// one strip's turn). What is needed first is asked for first: the source
// when both are for the next strip, else the destination. Strip is a
// strip's width in columns, a multiple of Square; which width pays depends
// on the depth's tiles.
template <DESquareTurn Turn, DEPlainTurn Plain, DWORD Bits, DEWalk Walk>
void DETurnStrips(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride,
                  DESpan span)
{
    const DWORD Square = Walk.dwSquare, Strip = Walk.dwStrip;
    static_assert(Walk.dwAhead >= 1, "the source asked for from the next strip on");
    const std::ptrdiff_t nDstStep = -static_cast<std::ptrdiff_t>(wDstStride);
    // Bytes of a destination row the strip fills, the plain walk's last part byte included.
    const DWORD cbRows = ((wHeight - span.y0) * Bits + 7) / 8;
    const bool bWhole = DWORD(wHeight - span.y0) * wSrcStride <= Walk.cbWhole;
    if (bWhole)
        DEPrefetchRows<false>(lpSrc + span.y0 * wSrcStride + span.x0 * Bits / 8, wHeight - span.y0, wSrcStride,
                              (span.x1 - span.x0) * Bits / 8);
    for (DWORD bx = span.x0; bx < span.x1; bx += Strip) {
        const DWORD dwColumns = bx + Strip < span.x1 ? Strip : span.x1 - bx;
        const DWORD sx = bx + Walk.dwAhead * Strip;
        const bool bSource = !bWhole && sx < span.x1;
        const BYTE* lpAhead = bSource ? lpSrc + span.y0 * wSrcStride + sx * Bits / 8 : lpSrc;
        const DWORD cbAhead = bSource ? (span.x1 - sx < Strip ? span.x1 - sx : Strip) * Bits / 8 : 0;
        if (bSource && Walk.dwAhead == 1)
            DEPrefetchRows<false>(lpAhead, wHeight - span.y0, wSrcStride, cbAhead);
        const DWORD nx = bx + Strip;
        if (nx < span.x1) {
            const DWORD dwNext = span.x1 - nx < Strip ? span.x1 - nx : Strip;
            DEPrefetchRows<true>(lpDst + (wWidth - nx - dwNext) * wDstStride + span.y0 * Bits / 8, dwNext, wDstStride,
                                 cbRows);
        }
        if (bSource && Walk.dwAhead > 1)
            DEPrefetchRows<false>(lpAhead, wHeight - span.y0, wSrcStride, cbAhead);
        for (DWORD by = span.y0; by < span.y1; by += Square) {
            const DWORD dwRows = by + Square < span.y1 ? Square : span.y1 - by;
            Turn(lpSrc + by * wSrcStride + bx * Bits / 8, wSrcStride,
                 lpDst + (wWidth - 1 - bx) * wDstStride + by * Bits / 8, nDstStep, dwColumns, dwRows,
                 by + dwRows == span.y1);
        }
        if (span.y1 < wHeight)
            Plain(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{bx, bx + dwColumns, span.y1, wHeight});
    }
}

// Destination lines of this many bytes or more are written past the caches:
// a block that size leaves them anyway, and a store that does not first
// fetch its line saves a third of the traffic.
const DWORD kStreamBytes = 4u << 20;

// Rows a multiple of 64 bytes apart, streamed: a first band just long
// enough to end on a cache line's boundary puts every later band's lines on
// whole lines, which the streaming stores then write without partial lines.
// The first band is the fewest whole steps that end there (Band if none).
template <DWORD Bits, DWORD Step, DWORD Band>
inline DWORD DEFirstBand(const BYTE* lpDst, DWORD y0)
{
    const DWORD cbPhase = (64 - (reinterpret_cast<std::uintptr_t>(lpDst) + y0 * Bits / 8) % 64) % 64;
    for (DWORD dwRows = Step; cbPhase != 0 && dwRows < Band; dwRows += Step)
        if (dwRows * Bits / 8 % 64 == cbPhase)
            return dwRows;
    return Band;
}

// A run of Run squares asks, during its turn, for the rows of the next
// run. Square q of the run asks for the q-th share of each step's rows,
// from column nx on, dwColumns of them (0 where that run lies past the
// span).
struct DERunAhead {
    DWORD q, nx, dwColumns;
};

template <DWORD Run>
inline DERunAhead DERunAheadOf(DWORD bx, DWORD x0, DWORD x1, DWORD Square)
{
    const DWORD q = (bx - x0) / Square % Run;
    const DWORD nx = bx + (Run - q) * Square;
    return {q, nx, nx >= x1 ? 0 : x1 - nx < Run * Square ? x1 - nx : Run * Square};
}

// One destination line of a staged square.
inline void DECopyLine(BYTE* lpLine, const BYTE* lpFrom, DWORD cb, [[maybe_unused]] bool bStream)
{
#if DE_KERNELS_SSE2
    if (bStream) {
        for (DWORD k = 0; k < cb; k += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(lpLine + k),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(lpFrom + k)));
        return;
    }
#endif
    std::memcpy(lpLine, lpFrom, cb);
}

// Long destination rows: a square's destination lines lie a stride apart,
// and with strides near a multiple of 4 KB they would fall into the same few
// sets of the first-level cache. Each square (Square columns by a band of
// Band source rows) is turned into a contiguous buffer on the stack and
// copied out a line at a time. The squares are walked in bands, left to
// right, so that the source is read in rows; each destination row gets one
// line of a band's bytes per band. Lines written past the caches cost far
// more in short pieces scattered over many pages than in runs of several
// cache lines (a 16 MB block in 64-byte pieces a stride of 4 KB apart took
// 4 x the time of the same bytes in order, in 256-byte pieces 1.5 x), so a
// band is taller than a square is wide. The next square's rows are asked
// for as the square's turn goes down them, Step rows at a time, so that the
// requests are spread over the turn and a line asked for is not pushed out
// of the sets that lines a multiple of 4 KB apart share before its use.
// With a run of several squares (Walk.dwRun), the next run's rows are asked
// for instead, each row's lines together, a share of each step's rows in
// each square of the run: the memory serves a row's lines side by side far
// faster than single lines a stride apart. The rows below the span join the
// last band through the plain walk, into the buffer, so that no destination
// line is fetched twice.
template <DESquareTurn Turn, DEPlainTurn Plain, DWORD Bits, DEWalk Walk>
void DETurnBands(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride,
                 DESpan span)
{
    const DWORD Square = Walk.dwSquare, Band = Walk.dwBand, Step = Walk.dwStep;
    static_assert(Band % Step == 0 && Step * Bits % 8 == 0, "steps of whole bytes within a band");
    const DWORD kLine = Band * Bits / 8;  // bytes of a staged destination line
    // Bytes from a square's source row to what is asked for ahead: the next
    // square's, or the next line when a square's row is shorter than one.
    const DWORD kAhead = Square * Bits / 8 < 64 ? 64 : Square * Bits / 8;
    const std::ptrdiff_t nDstStep = -static_cast<std::ptrdiff_t>(wDstStride);
    alignas(16) BYTE abSquare[Square * kLine];
    BYTE* lpStageFirst = abSquare + (Square - 1) * kLine;
    // Whole lines of 16 bytes, on 16-byte boundaries in every row.
    const bool bStream = DE_KERNELS_SSE2 && DWORD(wWidth) * wDstStride >= kStreamBytes && kLine % 16 == 0 &&
                         ((reinterpret_cast<std::uintptr_t>(lpDst) | wDstStride) & 15) == 0;
    DWORD dwBand =
        bStream && kLine % 64 == 0 && wDstStride % 64 == 0 ? DEFirstBand<Bits, Step, Band>(lpDst, span.y0) : Band;
    for (DWORD by = span.y0; by < wHeight; by += dwBand, dwBand = Band) {
        const DWORD dwRows = by >= span.y1 ? 0 : by + dwBand < span.y1 ? dwBand : span.y1 - by;
        // The band's last row: the rows below the span ride with the band that ends it.
        const DWORD dwEnd = by + dwRows < span.y1 ? by + dwRows : (by + dwBand < wHeight ? by + dwBand : wHeight);
        const DWORD cbLine = ((dwEnd - by) * Bits + 7) / 8;
        for (DWORD bx = span.x0; bx < span.x1; bx += Square) {
            const DWORD dwColumns = bx + Square < span.x1 ? Square : span.x1 - bx;
            const BYTE* lpIn = lpSrc + by * wSrcStride + bx * Bits / 8;
            BYTE* lpOut = lpDst + (wWidth - 1 - bx) * wDstStride + by * Bits / 8;
            const DWORD dwAhead = bx + Square >= span.x1 ? 0 : span.x1 - bx - Square < Square ? span.x1 - bx - Square : Square;
            for (DWORD y = 0; y < dwRows; y += Step) {
                const DWORD dwPart = y + Step < dwRows ? Step : dwRows - y;
                const BYTE* lpPart = lpIn + std::ptrdiff_t(y) * wSrcStride;
                if constexpr (Walk.dwRun > 1) {
                    // This square's share of the next run's rows, as
                    // DERunAheadOf says.
                    static_assert(Walk.dwSquare * Bits % 512 == 0, "a square's row in whole lines");
                    const auto [q, nx, dwRunAhead] =
                        DERunAheadOf<Walk.dwRun>(bx, span.x0, span.x1, Square);
                    const DWORD n = y + dwPart < dwRows ? dwPart : dwEnd - by - y;
                    const DWORD r0 = q * n / Walk.dwRun, r1 = (q + 1) * n / Walk.dwRun;
                    // The bytes before nx are this run's, which the run
                    // before this one asked for. Each line once paid only
                    // for long runs' rows (24 bits, 768 bytes; with runs of
                    // 128 and 256 bytes, at 4 and 8 bits, it was slower
                    // cold in some runs).
                    const BYTE* lpRun = lpSrc + (by + y + r0) * wSrcStride + nx * Bits / 8;
                    constexpr bool bAfter = Walk.dwRun * Square * Bits / 8 >= 512;
                    if (dwRunAhead) {
                        if (bAfter)
                            DEPrefetchRowsAfter(lpRun, r1 - r0, wSrcStride, dwRunAhead * Bits / 8);
                        else
                            DEPrefetchRows<false>(lpRun, r1 - r0, wSrcStride, dwRunAhead * Bits / 8);
                    }
                } else if (dwAhead)
                    DEPrefetchRows<false>(lpPart + kAhead, y + dwPart < dwRows ? dwPart : dwEnd - by - y, wSrcStride,
                                          dwAhead * Bits / 8);
                Turn(lpPart, wSrcStride, lpStageFirst + y * Bits / 8, -static_cast<std::ptrdiff_t>(kLine), dwColumns,
                     dwPart, y + dwPart == dwRows);
            }
            // The plain walk writes column x of row y (counted from the
            // square's corner) at (width - 1 - x) lines and y bytes on: with
            // a width of Square, into the buffer.
            if (by + dwRows < dwEnd)
                Plain(lpIn, abSquare, static_cast<WORD>(Square), wSrcStride, static_cast<WORD>(kLine),
                      DESpan{0, dwColumns, dwRows, dwEnd - by});
            for (DWORD i = 0; i < dwColumns; i++) {
                BYTE* lpLine = lpOut + std::ptrdiff_t(i) * nDstStep;
                if (cbLine == kLine)
                    DECopyLine(lpLine, lpStageFirst - i * kLine, kLine, bStream);  // fixed size: inlined
                else
                    DECopyLine(lpLine, lpStageFirst - i * kLine, cbLine, bStream && cbLine % 16 == 0);
            }
        }
    }
#if DE_KERNELS_SSE2
    if (bStream)
        _mm_sfence();
#endif
}

// The squares of the tiled part of a block (columns and rows of span, in
// whole units of the square's turn) and the rows below it; Bits per pixel.
// Rows a chunk turns into (a band's height long) are short enough to write
// in place; staging pays from a few square rows' length on.
template <DESquareTurn Turn, DEPlainTurn Plain, DWORD Bits, DEWalk Walk>
void DETurnSquares(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride,
                   DESpan span)
{
    if (span.x0 >= span.x1)
        return;
    if (wDstStride > 4 * Walk.dwSquare * Bits / 8)
        DETurnBands<Turn, Plain, Bits, Walk>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, span);
    else
        DETurnStrips<Turn, Plain, Bits, Walk>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, span);
}

// A whole block: columns below dwTiledWidth in squares (their rows below
// dwTiledHeight in tiles), the columns right of them through the plain walk.
template <DESquareTurn Turn, DEPlainTurn Plain, DWORD Bits, DEWalk Walk>
void DETurnBlock(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride,
                 DWORD dwTiledWidth, DWORD dwTiledHeight)
{
    DETurnSquares<Turn, Plain, Bits, Walk>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride,
                                           DESpan{0, dwTiledWidth, 0, dwTiledHeight});
    Plain(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwTiledWidth, wWidth, 0, wHeight});
}

// A whole kernel in tiles of Columns x Rows pixels, and the columns right of
// them in tiles of NarrowColumns x Rows where a second tile is given (a wide
// vector tile leaves many), their squares walked as Walk says. A block its
// strides do not hold is left alone.
template <DETileTurn Tile, DEPlainTurn Plain, DWORD Bits, DWORD Columns, DWORD Rows, DEWalk Walk,
          DETileTurn Narrow = Tile, DWORD NarrowColumns = Columns>
void DETurnTiled(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, Bits, wSrcStride, wDstStride))
        return;
    const DWORD dwWide = wWidth / Columns * Columns;
    const DWORD dwTiledHeight = wHeight / Rows * Rows;
    DETurnSquares<DETurnTiles<Tile, Bits, Columns, Rows>, Plain, Bits, Walk>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, DESpan{0, dwWide, 0, dwTiledHeight});
    const DWORD dwNarrow = dwWide + (wWidth - dwWide) / NarrowColumns * NarrowColumns;
    DETurnSquares<DETurnTiles<Narrow, Bits, NarrowColumns, Rows>, Plain, Bits, Walk>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, DESpan{dwWide, dwNarrow, 0, dwTiledHeight});
    Plain(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwNarrow, wWidth, 0, wHeight});
}

#if defined(__AVX512BW__)
// ---- Stages ordered by lanes -------------------------------------------------
//
// Large blocks whose tiles end in the 16 x 16 byte transpose of each
// 16-byte lane: lane l of the transpose's row i is a 16-byte piece of the
// destination line of the square's column 16l + i (at 8 bits). Each row is
// stored whole into a slot of the stage, and the copy out reads each line's
// pieces from their lanes: it moves 16 bytes at a time anyway, and
// streaming, it joins four pieces into one 64-byte store.

// Loads and stores of one vector width, for tiles
// in 512-bit vectors and in 128-bit ones (one lane of each slot: the
// columns right of the last whole square).
inline __m512i DELoadRow(const BYTE* p, __m512i) { return _mm512_loadu_si512(p); }
inline __m128i DELoadRow(const BYTE* p, __m128i) { return DELoadVector(p); }
inline void DEStoreSlot(BYTE* p, __m512i v) { _mm512_store_si512(p, v); }
inline void DEStoreSlot(BYTE* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }

// The 16 x 16 transpose in each lane of 16 rows (row(g, k): row 4g + k),
// its row i stored at lpOut + i * cbSlot. Two passes, so that few vectors are live at
// once (the 32-bit build has eight registers): each group of four rows in
// two rounds of interleaves into c[g][j], a lane holding its columns 4j to
// 4j + 3 of the group's rows (32 bits a column), then for each j the
// groups' pieces joined in two more rounds.
template <class V, class Row>
[[gnu::always_inline]] inline void DETransposeToSlots(Row row, BYTE* lpOut, std::ptrdiff_t cbSlot)
{
    alignas(64) V c[4][4];
    for (int g = 0; g < 4; g++) {
        const V r0 = row(g, 0), r1 = row(g, 1), r2 = row(g, 2), r3 = row(g, 3);
        const V b0 = DEUnpackLo8(r0, r1), b1 = DEUnpackHi8(r0, r1), b2 = DEUnpackLo8(r2, r3), b3 = DEUnpackHi8(r2, r3);
        c[g][0] = DEUnpackLo16(b0, b2);
        c[g][1] = DEUnpackHi16(b0, b2);
        c[g][2] = DEUnpackLo16(b1, b3);
        c[g][3] = DEUnpackHi16(b1, b3);
    }
    for (int j = 0; j < 4; j++) {
        // Columns 4j and 4j + 1 (lo), 4j + 2 and 4j + 3 (hi), rows 0 to 7 and 8 to 15.
        const V lo01 = DEUnpackLo32(c[0][j], c[1][j]), hi01 = DEUnpackHi32(c[0][j], c[1][j]);
        const V lo23 = DEUnpackLo32(c[2][j], c[3][j]), hi23 = DEUnpackHi32(c[2][j], c[3][j]);
        DEStoreSlot(lpOut + cbSlot * (4 * j), DEUnpackLo64(lo01, lo23));
        DEStoreSlot(lpOut + cbSlot * (4 * j + 1), DEUnpackHi64(lo01, lo23));
        DEStoreSlot(lpOut + cbSlot * (4 * j + 2), DEUnpackLo64(hi01, hi23));
        DEStoreSlot(lpOut + cbSlot * (4 * j + 3), DEUnpackHi64(hi01, hi23));
    }
}

inline __m128i DEPiece(const BYTE* p)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

// A destination line from dwPieces pieces of the stage, cbApart bytes apart
// from lpPiece on: streamed (bStream), in 64-byte stores where the line
// starts on a line, or written through the caches. Heads: a streamed line
// that starts past a line takes 16-byte pieces up to the first boundary,
// then the 64-byte stores.
template <DWORD cbApart, bool Heads = false>
inline void DECopyPieces(BYTE* lpLine, const BYTE* lpPiece, DWORD dwPieces, bool bStream)
{
    if constexpr (Heads) {
        if (bStream) {
            DWORD dwHead = DWORD(0 - reinterpret_cast<std::uintptr_t>(lpLine)) % 64 / 16;
            dwHead = dwHead < dwPieces ? dwHead : dwPieces;
            for (DWORD k = 0; k < dwHead; k++)
                _mm_stream_si128(reinterpret_cast<__m128i*>(lpLine + 16 * k), DEPiece(lpPiece + cbApart * k));
            lpLine += 16 * dwHead;
            lpPiece += cbApart * dwHead;
            dwPieces -= dwHead;
        }
    }
    DWORD k = 0;
    if (bStream && (reinterpret_cast<std::uintptr_t>(lpLine) & 63) == 0)
        for (; k + 4 <= dwPieces; k += 4) {
            __m512i v = _mm512_castsi128_si512(DEPiece(lpPiece + cbApart * k));
            v = _mm512_inserti32x4(v, DEPiece(lpPiece + cbApart * (k + 1)), 1);
            v = _mm512_inserti32x4(v, DEPiece(lpPiece + cbApart * (k + 2)), 2);
            v = _mm512_inserti32x4(v, DEPiece(lpPiece + cbApart * (k + 3)), 3);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(lpLine + 16 * k), v);
        }
    for (; k < dwPieces; k++) {
        if (bStream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(lpLine + 16 * k), DEPiece(lpPiece + cbApart * k));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lpLine + 16 * k), DEPiece(lpPiece + cbApart * k));
    }
}

// A tile of a lane-ordered stage: Step source rows of a square (Wide), or
// of a quarter of one (Narrow, 128-bit vectors), into a block of slots.
typedef void (*DELaneTile)(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut);

// DETurnBands on the lane-ordered stage: squares of Square columns (a
// 64-byte line of each source row; the last one a multiple of a quarter
// wide, in Narrow tiles, one lane of the stage's slots each, instead of a
// second sweep down the block), bands of Band rows, one tile (Step rows,
// a 16-byte piece of each destination line) a step, the next run's rows
// asked for as there. A tile's block holds Square / 4 slots of 64 bytes:
// line c's piece is in lane c / (Square / 4) of slot c % (Square / 4). The
// rows below the span go through the plain walk into a stage of their own
// (lines of 16 bytes), joined to the band's last lines. Ragged (destination
// rows that need not be a multiple of 64 bytes apart): lines stream in
// 64-byte stores from their first boundary on (DECopyPieces), a band whose
// rows below the span make a whole piece streams that piece too instead of
// writing the band through the caches, and where source rows are not a
// multiple of 1 KB apart each tile first asks for the next tile's rows into
// the first level (in the sets of their own that such rows fall into).
template <DWORD Bits, DWORD Square, DWORD Band, DWORD Step, DWORD Run, DELaneTile Wide, DELaneTile Narrow,
          DEPlainTurn Plain, bool Ragged = false>
void DETurnBandsLanes(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride,
                      DESpan span)
{
    static_assert(Square * Bits == 512 && Step * Bits == 128 && Band % Step == 0, "64-byte rows, 16-byte pieces");
    constexpr DWORD kSlots = Square / 4, cbBlock = 64 * kSlots;
    const std::ptrdiff_t nDstStep = -static_cast<std::ptrdiff_t>(wDstStride);
    alignas(64) BYTE abLanes[Band / Step * cbBlock];
    alignas(16) BYTE abTail[Square * 16];
    const bool bStream = DWORD(wWidth) * wDstStride >= kStreamBytes &&
                         ((reinterpret_cast<std::uintptr_t>(lpDst) | wDstStride) & 15) == 0;
    DWORD dwBand = bStream ? DEFirstBand<Bits, Step, Band>(lpDst, span.y0) : Band;
    for (DWORD by = span.y0; by < wHeight; by += dwBand, dwBand = Band) {
        const DWORD dwRows = by >= span.y1 ? 0 : by + dwBand < span.y1 ? dwBand : span.y1 - by;
        const DWORD dwEnd = by + dwRows < span.y1 ? by + dwRows : (by + dwBand < wHeight ? by + dwBand : wHeight);
        const DWORD dwTail = dwEnd - by - dwRows;
        for (DWORD bx = span.x0; bx < span.x1; bx += Square) {
            const DWORD dwColumns = bx + Square < span.x1 ? Square : span.x1 - bx;
            const BYTE* lpIn = lpSrc + by * wSrcStride + bx * Bits / 8;
            BYTE* lpOut = lpDst + (wWidth - 1 - bx) * wDstStride + by * Bits / 8;
            const auto [q, nx, dwRunAhead] = DERunAheadOf<Run>(bx, span.x0, span.x1, Square);
            for (DWORD y = 0; y < dwRows; y += Step) {
                if (dwRunAhead) {
                    const DWORD n = y + Step < dwRows ? Step : dwEnd - by - y;
                    const DWORD r0 = q * n / Run, r1 = (q + 1) * n / Run;
                    DEPrefetchRows<false>(lpSrc + (by + y + r0) * wSrcStride + nx * Bits / 8, r1 - r0, wSrcStride,
                                          dwRunAhead * Bits / 8);
                }
                const BYTE* lpTile = lpIn + std::ptrdiff_t(y) * wSrcStride;
                BYTE* lpBlock = abLanes + y * (cbBlock / Step);
                if constexpr (Ragged) {
                    if (dwColumns == Square && y + Step < dwRows && wSrcStride % 1024) {
                        // Each row's 64 bytes, on one line or two.
                        const BYTE* p = lpTile + std::ptrdiff_t(Step) * wSrcStride;
                        for (DWORD r = 0; r < Step; r++, p += wSrcStride) {
                            _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
                            _mm_prefetch(reinterpret_cast<const char*>(p + 63), _MM_HINT_T0);
                        }
                    }
                }
                if (dwColumns == Square)
                    Wide(lpTile, wSrcStride, lpBlock);
                else
                    for (DWORD n = 0; n < dwColumns; n += kSlots)
                        Narrow(lpTile + n * Bits / 8, wSrcStride, lpBlock + n * Bits / 8);
            }
            if (dwTail)
                Plain(lpIn + std::ptrdiff_t(dwRows) * wSrcStride, abTail, static_cast<WORD>(Square), wSrcStride, 16,
                      DESpan{0, dwColumns, 0, dwTail});
            for (DWORD c = 0; c < dwColumns; c++) {
                BYTE* lpLine = lpOut + std::ptrdiff_t(c) * nDstStep;
                // Ragged: the rows below the span in one whole piece stream with the band.
                const bool bPiece = Ragged && (dwTail * Bits + 7) / 8 == 16;
                DECopyPieces<cbBlock, Ragged>(lpLine, abLanes + (c % kSlots) * 64 + (c / kSlots) * 16, dwRows / Step,
                                              bStream && (dwTail == 0 || bPiece));
                if (bStream && bPiece)
                    _mm_stream_si128(reinterpret_cast<__m128i*>(lpLine + dwRows * Bits / 8),
                                     DEPiece(abTail + (Square - 1 - c) * 16));
                else if (dwTail)
                    std::memcpy(lpLine + dwRows * Bits / 8, abTail + (Square - 1 - c) * 16, (dwTail * Bits + 7) / 8);
            }
        }
    }
    if (bStream)
        _mm_sfence();
}
#endif

}  // namespace
