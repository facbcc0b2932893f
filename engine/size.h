// Byte counts of blocks whose dimensions come from 16-bit record fields.
//
// Every image-sized allocation of the engine takes its size from here: the
// product is formed in 64 bits and refused, as 0, when it would not fit in a
// block, or when a factor the block depends on is 0 (a row stride of 0 from
// DERowStride means the row cannot be). A host record can then never wrap a
// size into a small block that the engine would write past.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "pixels/rotate.h"

// The largest block the engine asks for; a 32-bit process cannot hold more.
#define DE_MAX_BLOCK_BYTES 0x7FFFFFFFu

// dwCount units of dwUnit bytes behind dwHeader bytes; 0 when refused.
inline DWORD DEBlockBytes(DWORD dwCount, DWORD dwUnit, DWORD dwHeader = 0)
{
    if (dwUnit == 0)
        return 0;
    const std::uint64_t total = std::uint64_t{dwCount} * dwUnit + dwHeader;
    if (total == 0 || total > DE_MAX_BLOCK_BYTES)
        return 0;
    return static_cast<DWORD>(total);
}

// wHeight rows of wWidth pixels at wDepth bits; 0 when refused.
inline DWORD DEDibBytes(WORD wWidth, WORD wHeight, WORD wDepth)
{
    return DEBlockBytes(wHeight, DERowStride(wWidth, wDepth));
}

// Whether hBits holds every one of those rows: a short block is never read past.
inline BOOL DEBlockHoldsDib(HGLOBAL hBits, WORD wWidth, WORD wHeight, WORD wDepth)
{
    const DWORD cbNeed = DEDibBytes(wWidth, wHeight, wDepth);
    return cbNeed != 0 && GlobalSize(hBits) >= cbNeed;
}
