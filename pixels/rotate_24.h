// The 24-bit quarter turn's walk, shared by its paths; not for callers
// outside pixels/. A pixel moves as its three bytes in stored order.
//
// Squares (rotate_impl.h) are walked four source rows at a time along the
// square's columns, two columns per step (more in vector lanes): one 8-byte
// read per row takes two pixels, and each destination row gets two rows'
// pixels in one 8-byte write. Each write's top 2 bytes are the next pair's,
// overwritten when that pair is written. The 8-byte reads take 2 bytes past
// the second pixel, so the walk never takes a row's last pixel, which the
// plain walk turns with the other edges.
#pragma once

#include "pixels/rotate_impl.h"

namespace {

// Squares of 64 columns (192 bytes of each source row, three whole cache
// lines) and bands of 64 rows (as many in each destination line), which
// turned a tenth faster than 32 x 32; a chunk's strips of 256 columns, with
// the whole chunk asked for first (a 4096 x 64 chunk's 768 KB fit in the
// second-level cache), which took its turn from about 75 to 60 us.
constexpr DEWalk kWalk24 = {64, 256, 64, 16, 1u << 20};
// The AVX2 kernel's staged squares ask for the next run of four squares'
// source rows together (768 bytes of each row): large blocks took 4.9 to
// 5.3 ms against 5.5 on Linux and 5.8 to 6.4 against 6.1 to 6.6 under
// Wine; runs of two were slower than none.
constexpr DEWalk kWalk24Avx2 = {64, 256, 64, 16, 1u << 20, 4};

const DEWord kPixel = 0xFFFFFFu;

// Words a and b read from two rows at the same pixel pair become the
// destination words of that pair's first pixel (a) and second (b): a's
// second pixel and b's first change places, one exchange of 24 bits,
// DE_SWAP_BITS(a, b, 24, kPixel) (DESwapLanes<24> in vector lanes). Above
// byte 6 each word keeps bytes of the next pair.

// The vector part of a step of four rows: turns as many of the dwColumns
// columns (a multiple of its own width) as it can and returns how many.
typedef DWORD (*DEVectorStep24)(const BYTE* lpRow, std::ptrdiff_t nInStride, BYTE* lpCol, std::ptrdiff_t nOutStep,
                                DWORD dwColumns);

inline DWORD DENoVectorStep24(const BYTE*, std::ptrdiff_t, BYTE*, std::ptrdiff_t, DWORD)
{
    return 0;
}

// The 6 bytes of a pair, when nothing past them may be written.
inline void DEStorePair(BYTE* p, DEWord q)
{
    std::memcpy(p, &q, 6);
}

// Rows of lpIn, dwColumns (even) by dwRows (even), into lpOut. ExactStep,
// where given, turns the last four rows of an exact square in vector lanes,
// writing nothing past them.
template <DEVectorStep24 Step, DEVectorStep24 ExactStep = DENoVectorStep24>
void DETurnRows24(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep, DWORD dwColumns,
                  DWORD dwRows, bool bExact)
{
    const std::ptrdiff_t s3 = 3 * nInStride;
    DWORD y = 0;
    for (; y + 4 < dwRows || (y + 4 == dwRows && !bExact); y += 4) {
        const BYTE* lpRow = lpIn + std::ptrdiff_t(y) * nInStride;
        BYTE* lpCol = lpOut + 3 * y;
        const DWORD dwDone = Step(lpRow, nInStride, lpCol, nOutStep, dwColumns);
        lpRow += 3 * dwDone;
        lpCol += std::ptrdiff_t(dwDone) * nOutStep;
        for (DWORD x = dwDone; x < dwColumns; x += 2, lpRow += 6, lpCol += 2 * nOutStep) {
            DEWord q0 = DELoadWord(lpRow), q1 = DELoadWord(lpRow + nInStride);
            DEWord q2 = DELoadWord(lpRow + 2 * nInStride), q3 = DELoadWord(lpRow + s3);
            DE_SWAP_BITS(q0, q1, 24, kPixel);
            DE_SWAP_BITS(q2, q3, 24, kPixel);
            DEStoreWord(lpCol, q0);
            DEStoreWord(lpCol + 6, q2);
            DEStoreWord(lpCol + nOutStep, q1);
            DEStoreWord(lpCol + nOutStep + 6, q3);
        }
    }
    // The last pairs, written exactly: the columns the exact step leaves of
    // the last four rows, or all of them.
    const DWORD dwDone = y + 4 == dwRows
                             ? ExactStep(lpIn + std::ptrdiff_t(y) * nInStride, nInStride, lpOut + 3 * y, nOutStep, dwColumns)
                             : 0;
    for (; y < dwRows; y += 2) {
        const BYTE* lpRow = lpIn + std::ptrdiff_t(y) * nInStride + 3 * dwDone;
        BYTE* lpCol = lpOut + 3 * y + std::ptrdiff_t(dwDone) * nOutStep;
        for (DWORD x = dwDone; x < dwColumns; x += 2, lpRow += 6, lpCol += 2 * nOutStep) {
            DEWord q0 = DELoadWord(lpRow), q1 = DELoadWord(lpRow + nInStride);
            DE_SWAP_BITS(q0, q1, 24, kPixel);
            DEStorePair(lpCol, q0);
            DEStorePair(lpCol + nOutStep, q1);
        }
    }
}

// Short destination rows (a chunk), in place: groups of dwGroup source
// columns over all the span's rows, Band rows at a time (each band's source
// rows read along the whole group, which the hardware's prefetcher follows),
// the rows below the span through the plain walk while the group's lines
// are in cache. No line is asked for ahead: requests for each group, made
// beside the turn of the group before it, were a third slower in cache and
// no faster cold.
template <DESquareTurn Turn, DWORD Band>
void DETurnChunk24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride,
                   DESpan span, DWORD dwGroup)
{
    const std::ptrdiff_t nDstStep = -static_cast<std::ptrdiff_t>(wDstStride);
    const DWORD dwBands = (span.y1 - span.y0 + Band - 1) / Band;
    for (DWORD bx = span.x0; bx < span.x1; bx += dwGroup) {
        const DWORD dwColumns = span.x1 - bx < dwGroup ? span.x1 - bx : dwGroup;
        for (DWORD b = 0; b < dwBands; b++) {
            const DWORD by = span.y0 + b * Band;
            const DWORD dwRows = span.y1 - by < Band ? span.y1 - by : Band;
            Turn(lpSrc + by * wSrcStride + 3u * bx, wSrcStride, lpDst + (wWidth - 1 - bx) * wDstStride + by * 3u,
                 nDstStep, dwColumns, dwRows, b + 1 == dwBands);
        }
        if (span.y1 < wHeight)
            DETurnPlain24(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{bx, bx + dwColumns, span.y1, wHeight});
    }
}

// Whether a block's destination rows are a chunk's (DETurnSquares' choice).
inline bool DEChunkRows24(WORD wDstStride)
{
    return wDstStride <= 4 * kWalk24.dwSquare * 3;
}

template <DEVectorStep24 Step, DEVectorStep24 ExactStep = DENoVectorStep24, DEWalk Walk = kWalk24>
void DETurnAll24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 24, wSrcStride, wDstStride))
        return;
    // Whole pairs of columns and rows, short of the last column (the 8-byte
    // reads); the rest goes through the plain walk.
    DETurnBlock<DETurnRows24<Step, ExactStep>, DETurnPlain24, 24, Walk>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                        wDstStride, (wWidth - 1u) & ~1u, wHeight & ~1u);
}

}  // namespace
