// The 4-bit quarter turn: each destination byte joins two vertically
// adjacent source pixels and is written whole.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"

namespace {

inline BYTE DENibble(const BYTE* lpRow, DWORD x)
{
    BYTE b = lpRow[x / 2];
    return static_cast<BYTE>(x % 2 ? b & 0x0F : b >> 4);
}

}  // namespace

void DETurnPlain4(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    for (DWORD y = span.y0; y < span.y1; y += 2) {
        const BYTE* lpLow = lpSrc + y * wSrcStride;
        // An odd height's last row stands alone: its nibble goes high and
        // the low nibble, past the last pixel, stays 0.
        const BYTE* lpHigh = y + 1 < span.y1 ? lpLow + wSrcStride : nullptr;
        BYTE* lpOut = lpDst + y / 2;
        for (DWORD x = span.x0; x < span.x1; x++) {
            BYTE b = static_cast<BYTE>(DENibble(lpLow, x) << 4);
            if (lpHigh)
                b |= DENibble(lpHigh, x);
            lpOut[(wWidth - 1 - x) * wDstStride] = b;
        }
    }
}

void DERotate4(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 4, wSrcStride, wDstStride))
        return;
    DETurnPlain4(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{0, wWidth, 0, wHeight});
}
