// The sections of the host library KORVALIX: an image cut into chunks, held
// in movable global memory, made ready all at once or one at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "host/image.h"
#include "ingest/chunker.h"

// In the Windows build the store lives in korvalix.dll with the five calls,
// so that the host and the engine share one; these functions are exported
// from it beside them.
#define HOST_SECTION_API KORVALIX_API

namespace host {

struct ChunkGeometry {
    int rows = 64;  // scan lines per band
    int cols = 0;   // pixels per chunk across the width; 0: the whole width, as far as a row may be long
};

// How chunks become ready.
enum class Readiness {
    AllAtOnce,  // every chunk ready and the section finished at once
    OneAtATime, // none ready; each read-ahead makes the next one ready
};

// Names a section in KORVALIX calls.
struct SectionId {
    DWORD hFilter = 0;
    WORD wSection = 0;
};

// Cuts the image into chunks (bottom band first, left to right within a
// band) and registers the section. Rows longer than 65,532 bytes are split
// across the width (cols is lowered to fit too). Every chunk's block is a
// bottom-up DIB whose row padding and spare bits are junk (0xA5), never zero.
// Returns a null id ({0, 0}) for an image the section records cannot hold
// (depth other than 1, 4, 8, 24; a side of 0 or above 65535; fewer bits than
// its size needs; more colours than its depth; more than 65535 chunks) and
// when global memory runs out, leaving nothing allocated.
HOST_SECTION_API SectionId AddSection(const Image& image, ChunkGeometry geometry, Readiness readiness);
// How many chunks AddSection cuts an image of this size into, counted without
// cutting, so that a caller can refuse a geometry that makes more than a
// section holds (65535). 0 for an image without pixels.
HOST_SECTION_API std::uint64_t ChunkCount(int width, int height, int bitsPerPixel, ChunkGeometry geometry);
HOST_SECTION_API void RemoveSection(SectionId id);
// Frees every section and forgets the read-ahead count. Call it before
// sim::Reset(): the handles it frees belong to the machine they were made on.
HOST_SECTION_API void RemoveAllSections();

// Makes the next chunk ready; sets the finished bits with the last one.
// Returns false when every chunk was ready already.
HOST_SECTION_API bool ReadAhead(SectionId id);
// Makes chunks ready until n are (or all are).
HOST_SECTION_API void MakeReady(SectionId id, int n);
HOST_SECTION_API bool Finished(SectionId id);

// The host's own record, for tests that need to bend it (wChunksReady above
// wChunkCount, a colour count above the depth, ...). The library itself goes
// by the chunks it holds, so a bent record never makes it read past them.
// Info, ChunkInfo, FaultsOf, ReadAhead, MakeReady and Finished throw
// std::out_of_range for an id that names no section.
HOST_SECTION_API CHSectionInfo& Info(SectionId id);
// Chunk i's record (the chunk table stays locked only for the call).
HOST_SECTION_API CHChunkInfo ChunkInfo(SectionId id, int chunk);

// Test knobs of the library.
struct Faults {
    bool takeChunkFails = false;   // CHTakeChunk returns null
    int shortChunkBlock = -1;      // this chunk's blocks (taken and got) are one row too short
};
HOST_SECTION_API Faults& FaultsOf(SectionId id);

// What UTBailOut has been called with since ClearBailOuts(): each code, in
// order. This host records a bail-out and returns, so the engine goes on.
HOST_SECTION_API const std::vector<LONG>& BailOuts();
HOST_SECTION_API void ClearBailOuts();

// Counts of CHTakeChunk and CHGetChunk calls, per chunk index.
HOST_SECTION_API int TakeCount(SectionId id, int chunk);
HOST_SECTION_API int GetCount(SectionId id, int chunk);

// The read-ahead routine the host puts at pfnReadAhead: one more chunk of
// the view's section becomes ready. Returns 1 when one did, 0 otherwise.
HOST_SECTION_API LONG WINAPI ReadAheadRoutine(DEViewState* view);
// Calls of ReadAheadRoutine since RemoveAllSections().
HOST_SECTION_API int ReadAheadCalls();

}  // namespace host
