// The 1-bit quarter turn: 8 x 8 bit-block transposes, eight source bytes
// (one from each row of a band) giving eight whole destination bytes. The
// plain walk does one block at a time; the tiles (squares of rotate_impl.h)
// do 64 at once and write each destination row's share in one store.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"

namespace {

// Bits of an 8 x 8 block, row j in byte 7 - j of the value (row 0 on top),
// column i at bit 7 - i of its byte; the result holds the transposed block
// the same way. Three exchanges of ever larger sub-blocks.
inline DEWord DETransposeBits(DEWord q)
{
    DEWord t;
    t = (q ^ (q >> 7)) & 0x00AA00AA00AA00AAull;
    q ^= t ^ (t << 7);
    t = (q ^ (q >> 14)) & 0x0000CCCC0000CCCCull;
    q ^= t ^ (t << 14);
    t = (q ^ (q >> 28)) & 0x00000000F0F0F0F0ull;
    q ^= t ^ (t << 28);
    return q;
}

const DWORD kSquare = 256;  // 256 rows of 32 bytes each way

inline DEWord DEByteSwap(DEWord q)
{
#if defined(__GNUC__)
    return __builtin_bswap64(q);
#else
    q = ((q & 0x00FF00FF00FF00FFull) << 8) | ((q >> 8) & 0x00FF00FF00FF00FFull);
    q = ((q & 0x0000FFFF0000FFFFull) << 16) | ((q >> 16) & 0x0000FFFF0000FFFFull);
    return (q << 32) | (q >> 32);
#endif
}

// A tile is 64 source rows of 64 pixels, eight bands by eight byte columns:
// 64 of the 8 x 8 bit blocks, transposed together. Each row is read as a
// word with pixel i at bit 63 - i; six rounds exchange ever smaller halves
// of the 64 x 64 bit matrix (the first three move whole bytes, the last
// three transpose inside every 8 x 8 block), after which word i holds
// destination row i's eight whole bytes, one per band.
void DETurnTile1Words(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    DEWord r[64];
    for (int j = 0; j < 64; j++)
        r[j] = DEByteSwap(DELoadWord(lpIn + j * nInStride));
    DEWord m = 0x00000000FFFFFFFFull;
    for (int s = 32; s != 0; s >>= 1, m ^= m << s)
        for (int j = 0; j < 64; j = (j + s + 1) & ~s) {
            DEWord t = (r[j] ^ (r[j + s] >> s)) & m;
            r[j] ^= t;
            r[j + s] ^= t << s;
        }
    for (int i = 0; i < 64; i++)
        DEStoreWord(lpOut + i * nOutStep, DEByteSwap(r[i]));
}

#if DE_ROTATE_SSE2
// A tile is 64 source rows of 128 pixels. Each group of 16 rows is byte-
// transposed so that one vector holds one byte column of the 16 rows, rows
// ordered so that bit p of a byte mask is row 7 - p of its band: then the
// mask of the vector's sign bits is the two destination bytes of the
// column's first pixel, and doubling the vector brings up the next pixel.
// The four groups' masks make a destination row's eight bytes, one write.
void DETurnTile1Vectors(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    alignas(16) BYTE abColumns[4][16][16];  // [group][byte column][row]
    for (int g = 0; g < 4; g++) {
        const BYTE* lpGroup = lpIn + 16 * g * nInStride;
        __m128i r[8];
        for (int half = 0; half < 2; half++) {
            for (int p = 0; p < 8; p++)
                r[p] = DELoadVector(lpGroup + (8 * half + 7 - p) * nInStride);
            DEStoreTurnedVectors(r, &abColumns[g][0][8 * half], 16);
        }
    }
    for (int c = 0; c < 16; c++) {
        __m128i v0 = _mm_load_si128(reinterpret_cast<const __m128i*>(abColumns[0][c]));
        __m128i v1 = _mm_load_si128(reinterpret_cast<const __m128i*>(abColumns[1][c]));
        __m128i v2 = _mm_load_si128(reinterpret_cast<const __m128i*>(abColumns[2][c]));
        __m128i v3 = _mm_load_si128(reinterpret_cast<const __m128i*>(abColumns[3][c]));
        for (int b = 0; b < 8; b++) {
            DEWord q = static_cast<DEWord>(_mm_movemask_epi8(v0)) | static_cast<DEWord>(_mm_movemask_epi8(v1)) << 16 |
                       static_cast<DEWord>(_mm_movemask_epi8(v2)) << 32 |
                       static_cast<DEWord>(_mm_movemask_epi8(v3)) << 48;
            DEStoreWord(lpOut + (8 * c + b) * nOutStep, q);
            v0 = _mm_add_epi8(v0, v0);
            v1 = _mm_add_epi8(v1, v1);
            v2 = _mm_add_epi8(v2, v2);
            v3 = _mm_add_epi8(v3, v3);
        }
    }
}
#endif

}  // namespace

void DETurnPlain1(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    for (DWORD y = span.y0; y < span.y1; y += 8) {
        DWORD nRows = span.y1 - y < 8 ? span.y1 - y : 8;
        DWORD k = y / 8;
        for (DWORD x = span.x0; x < span.x1;) {
            DWORD c = x / 8;
            // Rows past the band's end give 0 bits, so the low bits of a
            // short band's byte stay 0.
            DEWord q = 0;
            for (DWORD j = 0; j < nRows; j++)
                q |= static_cast<DEWord>(lpSrc[(y + j) * wSrcStride + c]) << (56 - 8 * j);
            q = DETransposeBits(q);
            DWORD xEnd = (c + 1) * 8 < span.x1 ? (c + 1) * 8 : span.x1;
            // Only real pixels become destination rows: the padding bits of
            // the source's last byte never reach the destination.
            for (; x < xEnd; x++)
                lpDst[(wWidth - 1 - x) * wDstStride + k] = static_cast<BYTE>(q >> (56 - 8 * (x % 8)));
        }
    }
}

void DERotate1Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (DEStridesHold(wWidth, wHeight, 1, wSrcStride, wDstStride))
        DETurnTiled<DETurnTile1Words, DETurnPlain1, 1, 64, 64, kSquare>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                       wDstStride, wWidth & ~63u);
}

void DERotate1(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 1, wSrcStride, wDstStride))
        return;
#if DE_ROTATE_SSE2
    DETurnTiled<DETurnTile1Vectors, DETurnPlain1, 1, 128, 64, kSquare>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                      wDstStride, wWidth & ~127u);
#else
    DERotate1Portable(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
#endif
}
