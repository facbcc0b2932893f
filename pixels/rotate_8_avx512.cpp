// The 8-bit quarter turn of chunks (in the 32-bit build, of large blocks
// too) in AVX-512 vectors: tiles of 16 source rows of 64 pixels, a 16 x 16
// byte transpose in each 16-byte lane, written 16 bytes to a destination row
// (the AVX2 tiles write 8), which took a 4096 x 64 chunk's turn from about
// 18 to 13 us.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

#if defined(__AVX512BW__)

namespace {

constexpr DEWalk kWalk = {64, 256, 256, 16, 0, 4};  // as rotate_8_avx2.cpp, in steps of whole tiles

#if defined(__i386__)
// The 32-bit build has eight vector registers, too few for a 16-row
// transpose, whose spills cost a fifth of the tile's time: each half of the
// rows (0 to 7, then 8 to 15) is transposed on its own, 8 x 16 in each lane,
// the first half kept on the stack, and the halves' 8-byte pieces joined
// into the destination rows. A 4096 x 64 chunk in cache took 17.4 us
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

}  // namespace

void DERotate8Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
#if !defined(__i386__)
    // Long destination rows, staged in bands: the AVX2 tiles, which were as
    // fast on 4096 x 4096 and a fifth faster on 4001 x 3999. In the 32-bit
    // build, whose AVX2 tile spills, this tile's halves turn them too:
    // 4001 x 3999 took 1,305 to 1,416 us against the AVX2 kernel's 1,668 to
    // 1,751, 4096 x 4096 1,597 to 1,948 against 1,818 to 1,953 (the fastest
    // of ten interleaved runs, three runs), in cache 1,258 against 1,594 and
    // 1,480 against 1,836.
    if (wDstStride > 4 * kWalk.dwSquare) {
        DERotate8Avx2(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        return;
    }
#endif
    // The columns left of the last whole tile: the SSE2 tile, twice down.
    DETurnTiled<DETurnTile8Avx512, DETurnPlain8, 8, 64, 16, kWalk, DETurnStacked<DETurnTile8Vectors, 8, 8>, 16>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

#endif
