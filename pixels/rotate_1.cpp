// The 1-bit quarter turn: 8 x 8 bit-block transposes, eight source bytes
// (one from each row of a band) giving eight whole destination bytes. The
// plain walk does one block at a time; the tiles (squares of rotate_impl.h)
// do 64 at once (128 in vector lanes) and write each destination row's share
// in one store.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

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

// Squares of 256 columns (32 bytes of each source row), chunks' strips of
// the same width; bands of 512 rows (64-byte destination lines), or of 256
// for the word tiles, which in the 32-bit build ran a quarter slower in the
// taller bands.
constexpr DEWalk kWalk = {256, 256, 512, 64};
constexpr DEWalk kWalkWords = {256, 256, 256, 64};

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
    DETurnTiled<DETurnTile1Words, DETurnPlain1, 1, 64, 64, kWalkWords>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                    wDstStride);
}

#if DE_KERNELS_SSE2
void DERotate1Sse2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnTiled<DETurnTile1Vectors, DETurnPlain1, 1, 128, 64, kWalk, DETurnTile1Words, 64>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}
#endif
