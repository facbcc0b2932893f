// The 24-bit quarter turn of chunks with AVX-512 byte permutes (VBMI):
// tiles of eight source rows of eight pixels, turned by two rounds of
// two-table byte permutes, read and written with byte masks, so that a tile
// touches exactly its own 24 bytes of each row and the last column needs no
// special case.
#include "pixels/rotate.h"
#include "pixels/rotate_24.h"

#if defined(__AVX512VBMI__)

namespace {

// Two rows' 24 bytes in one vector: row 0 at byte 0, row 1 at byte 32.
inline __m512i DELoadRowPair(const BYTE* p0, const BYTE* p1)
{
    const __m512i v = _mm512_maskz_loadu_epi8(0xFFFFFFull, p0);
    return _mm512_mask_loadu_epi8(v, 0xFFFFFFull << 32, p1 - 32);
}

// The permutes' tables, built at compile time (nothing of this file may run
// before the processor has been asked). A byte of a table picks byte
// (value & 63) of the first vector, or of the second when value & 64.
struct DETables24 {
    // Rows 0-3 of columns 0-3 (and 4-7) from two row pairs: column j at
    // byte 12j, its row r at 3r.
    alignas(64) BYTE abColumns[2][64];
    // Columns 0 and 1 (and 2, 3) whole from the rows 0-3 and the rows 4-7
    // parts: column k of the pair at byte 32k, its rows 4-7 12 bytes on.
    alignas(64) BYTE abJoins[2][64];
};

constexpr DETables24 DEMakeTables24()
{
    DETables24 t{};
    for (int half = 0; half < 2; half++)
        for (int j = 0; j < 4; j++)
            for (int r = 0; r < 4; r++)
                for (int b = 0; b < 3; b++)
                    t.abColumns[half][12 * j + 3 * r + b] =
                        static_cast<BYTE>((r / 2) * 64 + (r % 2) * 32 + 3 * (j + 4 * half) + b);
    for (int pair = 0; pair < 2; pair++)
        for (int k = 0; k < 2; k++)
            for (int b = 0; b < 12; b++) {
                const BYTE from = static_cast<BYTE>(12 * (2 * pair + k) + b);
                t.abJoins[pair][32 * k + b] = from;
                t.abJoins[pair][32 * k + 12 + b] = static_cast<BYTE>(64 + from);
            }
    return t;
}

constexpr DETables24 kTables24 = DEMakeTables24();

// Column c's 24 bytes (rows 0-7) from byte 32 * k of v, k = c % 2.
inline void DEStoreColumnPair(BYTE* lpOut, std::ptrdiff_t nOutStep, __m512i v)
{
    _mm512_mask_storeu_epi8(lpOut, 0xFFFFFFull, v);
    _mm512_mask_storeu_epi8(lpOut + nOutStep - 32, 0xFFFFFFull << 32, v);
}

void DETurnTile24Vbmi(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    __m512i z[4];
    for (int k = 0; k < 4; k++)
        z[k] = DELoadRowPair(lpIn + 2 * k * nInStride, lpIn + (2 * k + 1) * nInStride);
    // Columns 4h to 4h + 3 at a time, rows 0-3 (upper) and 4-7 (lower), so
    // that the 32-bit build's eight vector registers hold what is live.
    for (int h = 0; h < 2; h++) {
        const __m512i columns = _mm512_load_si512(kTables24.abColumns[h]);
        const __m512i upper = _mm512_permutex2var_epi8(z[0], columns, z[1]);
        const __m512i lower = _mm512_permutex2var_epi8(z[2], columns, z[3]);
        for (int pair = 0; pair < 2; pair++)
            DEStoreColumnPair(lpOut + (4 * h + 2 * pair) * nOutStep, nOutStep,
                              _mm512_permutex2var_epi8(upper, _mm512_load_si512(kTables24.abJoins[pair]), lower));
    }
}

}  // namespace

void DERotate24Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    // Long destination rows, staged in bands: the AVX2 kernel, a tenth
    // faster there (4096 x 4096).
    if (wDstStride > 4 * kWalk24.dwSquare * 3) {
        DERotate24Avx2(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        return;
    }
    DETurnTiled<DETurnTile24Vbmi, DETurnPlain24, 24, 8, 8, kWalk24>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                  wDstStride);
}

#endif
