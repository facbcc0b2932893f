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

// Rows of lpIn, dwColumns (even) by dwRows (even), into lpOut.
template <DEVectorStep24 Step>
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
    // The last pairs, written exactly.
    for (; y < dwRows; y += 2) {
        const BYTE* lpRow = lpIn + std::ptrdiff_t(y) * nInStride;
        BYTE* lpCol = lpOut + 3 * y;
        for (DWORD x = 0; x < dwColumns; x += 2, lpRow += 6, lpCol += 2 * nOutStep) {
            DEWord q0 = DELoadWord(lpRow), q1 = DELoadWord(lpRow + nInStride);
            DE_SWAP_BITS(q0, q1, 24, kPixel);
            DEStorePair(lpCol, q0);
            DEStorePair(lpCol + nOutStep, q1);
        }
    }
}

template <DEVectorStep24 Step>
void DETurnAll24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 24, wSrcStride, wDstStride))
        return;
    // Whole pairs of columns and rows, short of the last column (the 8-byte
    // reads); the rest goes through the plain walk.
    DETurnBlock<DETurnRows24<Step>, DETurnPlain24, 24, kWalk24>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                  wDstStride, (wWidth - 1u) & ~1u, wHeight & ~1u);
}

}  // namespace
