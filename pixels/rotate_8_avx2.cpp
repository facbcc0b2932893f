// The 8-bit quarter turn in AVX2 vectors: tiles of eight source rows of 32
// pixels, two 8 x 16 byte transposes side by side.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

#if defined(__AVX2__)

namespace {

// As rotate_8.cpp, but a staged band's source is asked for four squares
// (256 bytes of each row) at a time: on Linux 4001 x 3999 took 1,220 to
// 1,355 us against 1,516 to 1,720, 4096 x 4096 1,436 to 1,470 against
// 1,446 to 1,724 (the fastest of ten interleaved runs, three runs); under
// Wine, where this tile spills, it was no slower.
constexpr DEWalk kWalk = {64, 256, 256, 16, 0, 4};

// Eight source rows of 32 pixels become 32 destination rows of 8. Eight
// rows, not more, so that lines a multiple of 4 KB apart stay within the
// ways of one set of the first-level cache.
void DETurnTile8Wide(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    __m256i r[8];
    for (int j = 0; j < 8; j++)
        r[j] = DELoadWide(lpIn + j * nInStride);
    DEStoreTurnedWide(r, lpOut, nOutStep);
}

}  // namespace

void DERotate8Avx2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnTiled<DETurnTile8Wide, DETurnPlain8, 8, 32, 8, kWalk, DETurnTile8Vectors, 16>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

#endif
