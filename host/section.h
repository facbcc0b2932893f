// The sections of the host library KORVALIX: an image cut into chunks, held
// in movable global memory, made ready all at once or one at a time.
#pragma once

#include <cstdint>

#include "host/image.h"
#include "ingest/chunker.h"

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
// across the width.
SectionId AddSection(const Image& image, ChunkGeometry geometry, Readiness readiness);
void RemoveSection(SectionId id);
void RemoveAllSections();

// Makes the next chunk ready; sets the finished bits with the last one.
// Returns false when every chunk was ready already.
bool ReadAhead(SectionId id);
// Makes chunks ready until n are (or all are).
void MakeReady(SectionId id, int n);
bool Finished(SectionId id);

// The host's own record, for tests that need to bend it (wChunksReady above
// wChunkCount, a colour count above the depth, ...).
CHSectionInfo& Info(SectionId id);
// Chunk i's record (the chunk table stays locked only for the call).
CHChunkInfo ChunkInfo(SectionId id, int chunk);

// Test knobs of the library.
struct Faults {
    bool takeChunkFails = false;   // CHTakeChunk returns null
    int shortChunkBlock = -1;      // this chunk's blocks are handed out one row too short
};
Faults& FaultsOf(SectionId id);

// What UTBailOut has been called with since the last Reset: each code, in order.
const std::vector<LONG>& BailOuts();
void ClearBailOuts();

// Counts of CHTakeChunk and CHGetChunk calls, per chunk index.
int TakeCount(SectionId id, int chunk);
int GetCount(SectionId id, int chunk);

// The read-ahead routine the host puts at pfnReadAhead: one more chunk of
// the view's section becomes ready.
LONG WINAPI ReadAheadRoutine(DEViewState* view);
int ReadAheadCalls();

}  // namespace host
