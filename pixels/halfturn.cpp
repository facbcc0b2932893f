// The 1-bit half turn: each row is mirrored in place (its used bytes in
// reverse order, each byte's bits reversed, then the whole row shifted left
// past the bits that were padding), and rows are exchanged top for bottom.
#include "pixels/halfturn.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pixels/rotate.h"

namespace {

// Each byte with its bits in reverse order.
constexpr std::array<BYTE, 256> MakeReversedBits()
{
    std::array<BYTE, 256> table{};
    for (int v = 0; v < 256; ++v) {
        int r = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (v & (1 << bit))
                r |= 0x80 >> bit;
        table[static_cast<std::size_t>(v)] = static_cast<BYTE>(r);
    }
    return table;
}

constexpr std::array<BYTE, 256> kReversedBits = MakeReversedBits();

// Mirrors the cbUsed bytes of a row that holds wWidth pixels.
void DEMirrorRow1(BYTE* lpRow, WORD cbUsed, WORD wWidth)
{
    for (WORD i = 0, j = static_cast<WORD>(cbUsed - 1); i < j; ++i, --j)
        std::swap(lpRow[i], lpRow[j]);
    for (WORD i = 0; i < cbUsed; ++i)
        lpRow[i] = kReversedBits[lpRow[i]];
    // The padding bits of the last byte now lead the row: shift them out.
    const int pad = cbUsed * 8 - wWidth;
    if (pad == 0)
        return;
    for (WORD i = 0; i + 1 < cbUsed; ++i)
        lpRow[i] = static_cast<BYTE>((lpRow[i] << pad) | (lpRow[i + 1] >> (8 - pad)));
    lpRow[cbUsed - 1] = static_cast<BYTE>(lpRow[cbUsed - 1] << pad);
}

}  // namespace

void DEHalfTurn1(BYTE* lpBits, WORD wWidth, WORD wHeight)
{
    const WORD wStride = DERowStride(wWidth, 1);
    if (!lpBits || wStride == 0 || wHeight == 0)
        return;
    const auto cbUsed = static_cast<WORD>((wWidth + 7) / 8);
    BYTE* lpLow = lpBits;
    BYTE* lpHigh = lpBits + static_cast<std::size_t>(wHeight - 1) * wStride;
    for (; lpLow < lpHigh; lpLow += wStride, lpHigh -= wStride) {
        DEMirrorRow1(lpLow, cbUsed, wWidth);
        DEMirrorRow1(lpHigh, cbUsed, wWidth);
        std::swap_ranges(lpLow, lpLow + cbUsed, lpHigh);
    }
    if (lpLow == lpHigh)
        DEMirrorRow1(lpLow, cbUsed, wWidth);
}
