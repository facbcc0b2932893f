// The 1-bit quarter turn with GF(2) affine transforms on AVX-512 vectors:
// tiles of 64 source rows of 512 pixels. Each 8 x 8 bit block is gathered
// into one 64-bit lane by a byte transpose, turned there by one affine
// transform (the block is the transform's matrix, applied to the bytes of
// the identity), and its bytes spread to their destination rows by a second
// byte transpose; the AVX2 tile spends three rounds of masked exchanges on
// what the one transform does. It took a chunk's turn from 4.3 to 3.4 us
// (4096 x 64) and a 4096 x 4096 block's in cache from 256 to 214 us to
// 315 to 221 (the AVX2 kernel's to this one's); large blocks of some
// strides take the AVX2 kernel (below).
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

#if defined(__AVX512BW__) && defined(__GFNI__)

namespace {

// Chunks' strips of a tile's width (the bands are the AVX2 kernel's).
constexpr DEWalk kWalk = {512, 512, 512, 64};

// Destination rows of 8 bytes side by side (a chunk of 33 to 64 rows):
// o[n], lane l, holds rows 2n and 2n + 1 of a run of eight in each lane,
// whose rows lie one below the other going down the pixels. Each lane's
// eight rows are gathered into one vector, the last first, and written as
// 64 bytes: lpLast is the run's last row in lane 0, lane l's 1 KB lower.
inline void DEStoreRowRuns(const __m512i o[4], BYTE* lpLast)
{
    // Lanes 0 and 1 (and 2, 3) of two vectors side by side, then the rows of
    // each lane picked from two such, last first.
    const __m512i kEven = _mm512_setr_epi64(13, 12, 9, 8, 5, 4, 1, 0);
    const __m512i kOdd = _mm512_setr_epi64(15, 14, 11, 10, 7, 6, 3, 2);
    for (int h = 0; h < 2; h++) {
        // The selector must be a constant for clang, not merely after unrolling.
        const __m512i a = h ? _mm512_shuffle_i64x2(o[0], o[1], 0xEE) : _mm512_shuffle_i64x2(o[0], o[1], 0x44);
        const __m512i b = h ? _mm512_shuffle_i64x2(o[2], o[3], 0xEE) : _mm512_shuffle_i64x2(o[2], o[3], 0x44);
        _mm512_storeu_si512(lpLast - 1024 * (2 * h), _mm512_permutex2var_epi64(a, kEven, b));
        _mm512_storeu_si512(lpLast - 1024 * (2 * h + 1), _mm512_permutex2var_epi64(a, kOdd, b));
    }
}

// Rows 8k to 8k + 7 of the tile, byte c of each, hold the 8 x 8 block of
// band k and byte column c; pixel 8c + i of row 8k + j is bit 7 - i of
// byte j. Transposed so that the block is one 64-bit lane (byte j from row
// 8k + j), the affine transform with the block as matrix applied to the
// bytes 0x80 >> i gives in byte i bit 7 - j from bit 7 - i of row j: byte k
// of the destination row of pixel 8c + i. A second byte transpose, across
// the bands, puts those eight bytes of each destination row side by side.
void DETurnTile1Gfni(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    const __m512i kBits = _mm512_set1_epi64(0x0102040810204080ll);
    // w[m][k], lane l, half q, byte i: byte k of the destination row of
    // pixel 8 (16l + 2m + q) + i.
    alignas(64) __m512i w[8][8];
    for (int k = 0; k < 8; k++) {
        __m512i r[8], o[8];
        for (int j = 0; j < 8; j++)
            r[j] = _mm512_loadu_si512(lpIn + (8 * k + j) * nInStride);
        DETransposeRows(r, o);
        for (int m = 0; m < 8; m++)
            w[m][k] = _mm512_gf2p8affine_epi64_epi8(kBits, o[m], 0);
    }
    // Across the bands k: row b = 8q + i of a lane is pixel 128l + 16m + b.
    for (int m = 0; m < 8; m++) {
        __m512i o[8];
        DETransposeRows(w[m], o);
        if (nOutStep == -8) {
            DEStoreRowRuns(o, lpOut - 8 * (16 * m + 7));
            DEStoreRowRuns(o + 4, lpOut - 8 * (16 * m + 15));
            continue;
        }
        for (int n = 0; n < 8; n++) {
            BYTE* lpRow = lpOut + (16 * m + 2 * n) * nOutStep;
            const std::ptrdiff_t nLane = 128 * nOutStep;
            DEStoreHalves(lpRow, lpRow + nOutStep, _mm512_castsi512_si128(o[n]));
            DEStoreHalves(lpRow + nLane, lpRow + nLane + nOutStep, _mm512_extracti32x4_epi32(o[n], 1));
            DEStoreHalves(lpRow + 2 * nLane, lpRow + 2 * nLane + nOutStep, _mm512_extracti32x4_epi32(o[n], 2));
            DEStoreHalves(lpRow + 3 * nLane, lpRow + 3 * nLane + nOutStep, _mm512_extracti32x4_epi32(o[n], 3));
        }
    }
}

}  // namespace

void DERotate1Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 1, wSrcStride, wDstStride))
        return;
    // Long destination rows, staged in bands, where the tile's 64 source rows
    // lie a multiple of 1 KB apart: they fall into at most four sets of the
    // first-level cache, 16 lines to a set of 12 ways, and the AVX2 kernel,
    // whose tile reads half a line of each row, was faster (8192 x 8192).
    if (wDstStride > 4 * kWalk.dwSquare / 8 && wSrcStride % 1024 == 0) {
        DERotate1Avx2(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        return;
    }
    // Whole tiles here; the columns right of them are a block of their own,
    // whose turn fills the destination's first rows: the AVX2 kernel, with
    // its narrower tiles, turns it.
    const DWORD dwWide = wWidth / 512u * 512u;
    DETurnSquares<DETurnTiles<DETurnTile1Gfni, 1, 512, 64>, DETurnPlain1, 1, kWalk>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, DESpan{0, dwWide, 0, wHeight / 64u * 64u});
    if (dwWide < wWidth)
        DERotate1Avx2(lpSrc + dwWide / 8, lpDst, static_cast<WORD>(wWidth - dwWide), wHeight, wSrcStride, wDstStride);
}

#endif
