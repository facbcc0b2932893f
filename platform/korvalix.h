// The host utility library KORVALIX as the engine calls it. The library owns
// sections (a parsed image file: its description and its pixel data in
// chunks); the engine names one by the host's filter handle and a section
// number, both taken from the view record.
//
// The records these calls hand out (CHSectionInfo, CHChunkInfo) are laid out
// in ingest/chunker.h.
#pragma once

#if defined(_WIN32) && defined(KORVALIX_BUILD)
#define KORVALIX_API __declspec(dllexport)
#elif defined(_WIN32)
#define KORVALIX_API __declspec(dllimport)
#else
#define KORVALIX_API
#endif

extern "C" {

// The section's description (at least 120 bytes), valid until the matching
// unlock. The engine copies it at once and keeps no pointer into it.
KORVALIX_API LPVOID WINAPI CHLockSectionInfo(DWORD hFilter, WORD wSection);
KORVALIX_API BOOL WINAPI CHUnlockSectionInfo(DWORD hFilter, WORD wSection);

// A fresh copy of chunk wChunk's pixels in movable global memory, handed
// over: the caller frees it with GlobalFree. Null when it cannot be had.
KORVALIX_API HGLOBAL WINAPI CHTakeChunk(WORD wSection, WORD wChunk, DWORD hFilter);

// Chunk wChunk's pixels in memory that stays the library's: lock, read,
// unlock, never free.
KORVALIX_API HGLOBAL WINAPI CHGetChunk(WORD wSection, WORD wChunk, DWORD hFilter);

// The engine could not make a bitmap it cannot do without; always code 1.
KORVALIX_API void WINAPI UTBailOut(LONG code);

}  // extern "C"
