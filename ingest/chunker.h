// The host library's records as the engine reads them, and the engine's one
// way of reading a section's description.
//
// Chunk pixel data is a bottom-up DIB of wChunkWidth x wChunkHeight pixels at
// wBitCount bits: rows of DERowStride(wChunkWidth, wBitCount) bytes, the
// bottom row first. wChunkY counts scan lines from the image's bottom edge.
#pragma once

#include <cstddef>

#include "platform/platform.h"

struct DEViewState;

#define CH_SECTION_INFO_SIZE 120
#define CH_CHUNK_INFO_SIZE 40
#define CHF_FINISHED_MASK 0x0009  // either bit: the section is complete

#pragma pack(push, 2)

struct CHSectionInfo {
    BYTE abHost0[42];
    WORD wChunkCount;     // 42: chunks of the whole section
    BYTE abHost44[4];
    HGLOBAL hChunkTable;  // 48: wChunkCount CHChunkInfo records
    BYTE abHost52[14];
    WORD wSectionFlags;   // 66: CHF_FINISHED_MASK
    WORD wChunksReady;    // 68: chunks 0 .. wChunksReady - 1 can be fetched
    BYTE abHost70[6];
    WORD wWidth;          // 76: stored width in pixels
    WORD wHeight;         // 78: stored height in scan lines
    BYTE abHost80[4];
    WORD wBitCount;       // 84: 1, 4, 8 or 24
    BYTE abHost86[6];
    HGLOBAL hColorTable;  // 92: wColorCount RGBQUADs
    WORD wColorCount;     // 96
    BYTE abHost98[CH_SECTION_INFO_SIZE - 98];
};

struct CHChunkInfo {
    BYTE abHost0[12];
    WORD wChunkX;       // 12: left edge in pixels
    WORD wChunkY;       // 14: first scan line, counted from the bottom
    BYTE abHost16[6];
    WORD wChunkWidth;   // 22
    WORD wChunkHeight;  // 24
    BYTE abHost26[CH_CHUNK_INFO_SIZE - 26];
};

#pragma pack(pop)

static_assert(sizeof(CHSectionInfo) == CH_SECTION_INFO_SIZE);
static_assert(offsetof(CHSectionInfo, wChunkCount) == 42);
static_assert(offsetof(CHSectionInfo, hChunkTable) == 48);
static_assert(offsetof(CHSectionInfo, wSectionFlags) == 66);
static_assert(offsetof(CHSectionInfo, wChunksReady) == 68);
static_assert(offsetof(CHSectionInfo, wWidth) == 76);
static_assert(offsetof(CHSectionInfo, wHeight) == 78);
static_assert(offsetof(CHSectionInfo, wBitCount) == 84);
static_assert(offsetof(CHSectionInfo, hColorTable) == 92);
static_assert(offsetof(CHSectionInfo, wColorCount) == 96);
static_assert(sizeof(CHChunkInfo) == CH_CHUNK_INFO_SIZE);
static_assert(offsetof(CHChunkInfo, wChunkX) == 12);
static_assert(offsetof(CHChunkInfo, wChunkY) == 14);
static_assert(offsetof(CHChunkInfo, wChunkWidth) == 22);
static_assert(offsetof(CHChunkInfo, wChunkHeight) == 24);

// Copies the view's section description into *info: lock, copy the 120
// bytes, unlock. The engine never keeps a pointer into the host's record.
void DEReadSectionInfo(const DEViewState* view, CHSectionInfo* info);
