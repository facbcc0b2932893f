// The 24-bit quarter turn of chunks with AVX-512 byte permutes (VBMI):
// tiles of 16 source rows of 16 pixels, one row's 48 bytes a vector, turned
// in four rounds of two-table permutes that exchange blocks of 8, 4, 2 and
// 1 pixels between rows, then written 48 bytes to a destination row.
#include <algorithm>

#include "pixels/rotate.h"
#include "pixels/rotate_24.h"

#if DE_KERNELS_AVX512VBMI && defined(__AVX512VBMI__)

namespace {

// A row's 16 pixels, and nothing past them.
const __mmask64 kRow = (1ull << 48) - 1;

struct DEPermute {
    alignas(64) signed char ab[64];
};

// A round on rows a and b (row b lies Block rows below a): the permute that
// makes the new a (High false) or the new b (High true). Pixel slot p of
// the new a is a's p where p's bit Block is clear, else b's p - Block; of
// the new b, a's p + Block, else b's p (table b begins at byte 64).
constexpr DEPermute DERoundIndex(int block, bool high)
{
    DEPermute index{};
    for (int p = 0; p < 16; p++)
        for (int c = 0; c < 3; c++) {
            const bool fromB = (p & block) != 0;
            const int q = high ? (fromB ? p : p + block) : (fromB ? p - block : p);
            index.ab[3 * p + c] = static_cast<signed char>((fromB ? 64 : 0) + 3 * q + c);
        }
    return index;
}

constexpr DEPermute kRounds[4][2] = {
    {DERoundIndex(8, false), DERoundIndex(8, true)},
    {DERoundIndex(4, false), DERoundIndex(4, true)},
    {DERoundIndex(2, false), DERoundIndex(2, true)},
    {DERoundIndex(1, false), DERoundIndex(1, true)},
};

template <int Round, int Block>
inline void DEExchange(__m512i r[16])
{
    const __m512i lo = _mm512_load_si512(kRounds[Round][0].ab), hi = _mm512_load_si512(kRounds[Round][1].ab);
    for (int i = 0; i < 16; i++)
        if ((i & Block) == 0) {
            const __m512i a = r[i], b = r[i + Block];
            r[i] = _mm512_permutex2var_epi8(a, lo, b);
            r[i + Block] = _mm512_permutex2var_epi8(a, hi, b);
        }
}

void DETurnTile24Vbmi(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    __m512i r[16];
    for (int i = 0; i < 16; i++)
        r[i] = _mm512_maskz_loadu_epi8(kRow, lpIn + i * nInStride);
    DEExchange<0, 8>(r);
    DEExchange<1, 4>(r);
    DEExchange<2, 2>(r);
    DEExchange<3, 1>(r);
    for (int x = 0; x < 16; x++)
        _mm512_mask_storeu_epi8(lpOut + x * nOutStep, kRow, r[x]);
}

}  // namespace

void DERotate24Vbmi(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    // Long destination rows, staged in bands: the AVX2 kernel, as on the
    // AVX-512 path.
    if (!DEChunkRows24(wDstStride)) {
        DERotate24Avx2(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        return;
    }
    if (!DEStridesHold(wWidth, wHeight, 24, wSrcStride, wDstStride))
        return;
    // Groups of 384 KB of destination (2,048 columns at 64 rows, half of a
    // 4096 x 64 chunk), whole tiles wide: this tile writes 48 bytes of a
    // destination row at a time, and the wide groups' long source runs took
    // a cold chunk from 78 to 57 us against groups of 128 to 512 columns.
    const DWORD dwGroup = std::max<DWORD>(16, (384u << 10) / wDstStride / 16u * 16u);
    const DWORD dwWide = wWidth / 16u * 16u;
    DETurnChunk24<DETurnTiles<DETurnTile24Vbmi, 24, 16, 16>, 16>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, DESpan{0, dwWide, 0, wHeight / 16u * 16u}, dwGroup);
    DETurnPlain24(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwWide, wWidth, 0, wHeight});
}

#endif
