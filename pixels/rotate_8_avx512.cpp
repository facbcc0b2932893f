// The 8-bit quarter turn in AVX-512 vectors: tiles of 16 source rows of 64
// pixels, a 16 x 16 byte transpose in each 16-byte lane. Chunks: written 16
// bytes to a destination row (the AVX2 tiles write 8), which took a
// 4096 x 64 chunk's turn from about 18 to 13 us. Large blocks: each
// transposed vector written whole into a stage ordered by lanes (below).
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

#if defined(__AVX512BW__)

namespace {

constexpr DEWalk kWalk = {64, 256, 256, 16, 0, 4};  // as rotate_8_avx2.cpp, for chunks

#if defined(__i386__)
// The 32-bit build has eight vector registers, too few for a 16-row
// transpose, whose spills cost a fifth of the tile's time: each half of the
// rows (0 to 7, then 8 to 15) is transposed on its own, 8 x 16 in each lane,
// the first half kept on the stack, and the halves' 8-byte pieces joined
// into the destination rows (chunks only). A 4096 x 64 chunk in cache took 17.4 us
// against 21.9 with the 16-row transpose.
void DETurnTile8Avx512(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    alignas(64) __m512i first[8];
    __m512i r[8], o[8];
    for (int half = 0; half < 2; half++) {
        for (int j = 0; j < 8; j++)
            r[j] = _mm512_loadu_si512(lpIn + (8 * half + j) * nInStride);
        DETransposeRows(r, half ? o : first);
    }
    // first[m] and o[m], lane l: bytes 2m (low half) and 2m + 1 (high half)
    // of lane l of rows 0 to 7 and of rows 8 to 15.
    for (int m = 0; m < 8; m++) {
        DEStoreLanes(_mm512_unpacklo_epi64(first[m], o[m]), lpOut + 2 * m * nOutStep, 16 * nOutStep);
        DEStoreLanes(_mm512_unpackhi_epi64(first[m], o[m]), lpOut + (2 * m + 1) * nOutStep, 16 * nOutStep);
    }
}
#else
// Row i of lane l of the transposed rows is the destination row of source
// column 16l + i.
void DETurnTile8Avx512(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    __m512i r[16];
    for (int j = 0; j < 16; j++)
        r[j] = _mm512_loadu_si512(lpIn + j * nInStride);
    DETransposeLanes16(r);
    for (int i = 0; i < 16; i++)
        DEStoreLanes(r[i], lpOut + i * nOutStep, 16 * nOutStep);
}
#endif

// Large blocks: tiles written whole into a stage ordered by lanes
// (DETurnBandsLanes in rotate_impl.h). A 16-row tile's transpose leaves, in
// lane l of its row i, the 16-byte piece of the destination line of column
// 16l + i. Staged as lines, each vector took four 16-byte stores and three
// lane extracts (in the 32-bit build 327 instructions a tile, with the
// spills). Here each vector is stored whole, into slot i of a 1 KB block a
// tile (the stage holds a band's 16 blocks). In cache (2048 x 2048) the
// turn took 260 to 304 us against 342 to 384 for the tiles writing lines
// under Wine, 267 to 300 against 332 to 355 on Linux (there the AVX2
// kernel's; three runs each). Squares of 64 columns, bands of 256 rows, one
// tile (16 rows) a step; runs of two squares (128 bytes of each row) asked
// for together, where the tiles' 16-byte writes into lines took four.

// 16 source rows: the 16 x 16 transpose in each lane, its row i stored at
// lpOut + 64 i. Not inlined: inlined into the walk, GCC's 32-bit code took
// every loaded row through the stack.
template <class V>
[[gnu::noinline]] void DETurnTile8Lanes(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut)
{
    DETransposeToSlots<V>(
        [=](int g, int k) {
            const BYTE* p = lpIn + 4 * g * nInStride;
            return DELoadRow(p + k * nInStride, V());
        },
        lpOut, 64);
}

// Chunks whose destination is at most this long go in bands (below): the
// second level holds it beside the source between bands.
constexpr DWORD kBandBytes = 384u << 10;

// Chunks (short destination rows, in place), in bands of a tile's 16 rows
// across the whole width, band after band: each band reads its rows in
// order, as a copy does, which the memory serves far faster than the
// strips' pieces of every row (4 KB apart at 4096 pixels); the 16 bytes a
// band gives each destination row land in lines the second level keeps (a
// 4096 x 64 chunk's 256 KB) for the next band. Each tile asks for the
// source four tiles on. Source rows a multiple of 64 bytes apart that start
// past a line (the C heap's blocks start 16 bytes past one) have their
// columns up to the first line's end turned by the SSE2 tile, so that each
// 64-pixel tile reads whole lines: a row's 64 bytes across two lines cost
// two first-level misses a load, as a tile's rows share one set. Against
// the strips (4096 x 64, fastest of 12 interleaved repetitions), in cache
// 7.5 to 10.1 us against 12.0 to 13.3 on Linux and 8.7 to 11.0 against
// 14.1 to 15.2 under Wine; cold, on a busy machine, 30 to 51 us against
// 27 to 68 (medians 37 to 63 against 48 to 88; ten runs) and 38 to 49
// against 34 to 62 (medians 51 to 61 against 54 to 81; seven runs). Whole
// lines alone, in strips, took a fifth off in cache and nothing cold.
void DETurnChunk8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    constexpr DESquareTurn Narrow = DETurnTiles<DETurnStacked<DETurnTile8Vectors, 8, 8>, 8, 16, 16>;
    constexpr DWORD kAhead = 4 * 64;
    const std::ptrdiff_t nDstStep = -static_cast<std::ptrdiff_t>(wDstStride);
    const DWORD dwTiledHeight = wHeight / 16u * 16u;
    DWORD dwLead = DWORD(0 - reinterpret_cast<std::uintptr_t>(lpSrc)) % 64;
    if (wSrcStride % 64 || dwLead % 16 || dwLead + 64 > wWidth)
        dwLead = 0;
    const DWORD dwWide = dwLead + (wWidth - dwLead) / 64u * 64u;
    const DWORD dwNarrow = dwWide + (wWidth - dwWide) / 16u * 16u;
    // A tile's row on one line, or on two, worked out once from the first
    // row: where rows are not a multiple of 64 bytes apart some rows' second
    // line goes unasked or a line is asked for twice, which costs nothing
    // but the request. DEPrefetchRows asks for exactly each row's lines, but
    // its test on every row made the chunk about a tenth slower in cache
    // (4096 x 64, 12.3 to 13.2 against 11.3 to 11.8 us, three runs).
    const DWORD cbLast = (reinterpret_cast<std::uintptr_t>(lpSrc) + dwLead) % 64 ? 63 : 0;
    for (DWORD y = 0; y < dwTiledHeight; y += 16) {
        const BYTE* lpRows = lpSrc + y * wSrcStride;
        for (DWORD x = dwLead; x < dwWide; x += 64) {
            if (x + kAhead < dwWide)
                for (DWORD r = 0; r < 16; r++) {
                    DE_PREFETCH(lpRows + r * wSrcStride + x + kAhead);
                    DE_PREFETCH(lpRows + r * wSrcStride + x + kAhead + cbLast);
                }
            DETurnTile8Avx512(lpRows + x, wSrcStride, lpDst + (wWidth - 1 - x) * wDstStride + y, nDstStep);
        }
    }
    DETurnPlain8(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwLead, dwWide, dwTiledHeight, wHeight});
    DETurnSquares<Narrow, DETurnPlain8, 8, kWalk>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride,
                                                  DESpan{0, dwLead, 0, dwTiledHeight});
    DETurnSquares<Narrow, DETurnPlain8, 8, kWalk>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride,
                                                  DESpan{dwWide, dwNarrow, 0, dwTiledHeight});
    DETurnPlain8(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwNarrow, wWidth, 0, wHeight});
}

// Destination rows a multiple of 64 bytes apart; the rows below the span
// go through the plain walk.
constexpr auto DETurnBands8Lanes =
    DETurnBandsLanes<8, 64, 256, 16, 2, DETurnTile8Lanes<__m512i>, DETurnTile8Lanes<__m128i>, DETurnPlain8>;

}  // namespace

void DERotate8Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    // Long destination rows a multiple of 64 bytes apart, staged in bands:
    // the lane-ordered stage, in both builds; the columns right of the last
    // 16 through the plain walk. Cold, 4096 x 4096 took 1,863 to 2,220 us
    // against 1,919 to 2,399 for the tiles below under Wine and 1,980 to 2,195
    // against 2,043 to 2,274 on Linux (three runs each, the fastest of ten).
    // With other strides (4001 x 3999: 4,000 bytes) it was faster in cache
    // but 2 to 12 % slower cold in both builds, even with 32-byte stores on
    // a first band ending on 32 bytes: those keep the tiles below.
    if (wDstStride > 4 * kWalk.dwSquare && wDstStride % 64 == 0) {
        if (!DEStridesHold(wWidth, wHeight, 8, wSrcStride, wDstStride))
            return;
        const DWORD dwTiled = wWidth / 16u * 16u;
        if (dwTiled)
            DETurnBands8Lanes(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride,
                              DESpan{0, dwTiled, 0, wHeight / 16u * 16u});
        DETurnPlain8(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwTiled, wWidth, 0, wHeight});
        return;
    }
#if !defined(__i386__)
    // Other long destination rows, staged in bands: the AVX2 tiles, which
    // were as fast on 4096 x 4096 and a fifth faster on 4001 x 3999. In the
    // 32-bit build, whose AVX2 tile spills, this tile's halves turn them too:
    // 4001 x 3999 took 1,305 to 1,416 us against the AVX2 kernel's 1,668 to
    // 1,751, 4096 x 4096 1,597 to 1,948 against 1,818 to 1,953 (the fastest
    // of ten interleaved runs, three runs), in cache 1,258 against 1,594 and
    // 1,480 against 1,836.
    if (wDstStride > 4 * kWalk.dwSquare) {
        DERotate8Avx2(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        return;
    }
#endif
    // Chunks, in bands where their destination is short enough.
    if (wDstStride <= 4 * kWalk.dwSquare && DWORD(wWidth) * wDstStride <= kBandBytes) {
        if (DEStridesHold(wWidth, wHeight, 8, wSrcStride, wDstStride))
            DETurnChunk8(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        return;
    }
    // The columns left of the last whole tile: the SSE2 tile, twice down.
    DETurnTiled<DETurnTile8Avx512, DETurnPlain8, 8, 64, 16, kWalk, DETurnStacked<DETurnTile8Vectors, 8, 8>, 16>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

#endif
