// The sections of the host library KORVALIX: an image cut into chunks, held
// in movable global memory, made ready all at once or one at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "host/image.h"
#include "host/image_format.h"
#include "ingest/chunker.h"

// In the Windows build the store lives in korvalix.dll with the five calls,
// so that the host and the engine share one; these functions are exported
// from it beside them.
#define HOST_SECTION_API KORVALIX_API

namespace host {

struct ChunkGeometry {
    int rows = 64;  // scan lines per band; 0: 64, fewer where rows are long (at most 1 MiB a chunk)
    int cols = 0;   // pixels per chunk across the width; 0: the whole width, as far as a row may be long
};

// How chunks become ready.
enum class Readiness {
    AllAtOnce,  // every chunk ready and the section finished at once (once all are filled, for a filled section)
    OneAtATime, // none ready; each read-ahead makes the next one ready
    AsFilled,   // a section filled as a file is read: each chunk ready as soon as its rows are all there
};

// Which band of the image a filled section's chunk 0 is: the one its
// reader decodes first.
enum class BandOrder {
    BottomFirst,  // bottom-up files; the top band is the short one
    TopFirst,     // top-down files (JPEG, PNG, top-down BMP); the bottom band is the short one
};

// wSectionFlags: 0x0001 when every chunk is ready, 0x0008 when the reading
// stopped short (a damaged file): the section is finished with the chunks
// that were ready then, and no more will come.
inline constexpr WORD kSectionComplete = 0x0001;
inline constexpr WORD kSectionCutShort = 0x0008;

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
// A section of an image that is still to be read: its chunks (in the given
// band order) have blocks of GMEM_ZEROINIT memory and none is filled. A
// SectionSink (section_fill.h) writes the reader's lines into them. Null id
// as for AddSection.
HOST_SECTION_API SectionId AddSectionToFill(const ImageFormat& format, ChunkGeometry geometry, BandOrder order,
                                            Readiness readiness);
// How many chunks AddSection cuts an image of this size into, counted without
// cutting, so that a caller can refuse a geometry that makes more than a
// section holds (65535). 0 for an image without pixels.
HOST_SECTION_API std::uint64_t ChunkCount(int width, int height, int bitsPerPixel, ChunkGeometry geometry);
HOST_SECTION_API void RemoveSection(SectionId id);
HOST_SECTION_API bool HasSection(SectionId id);
// Frees every section and forgets the read-ahead count. Call it before
// sim::Reset(): the handles it frees belong to the machine they were made on.
HOST_SECTION_API void RemoveAllSections();

// Makes the next chunk ready; sets the finished bits with the last one.
// A section whose chunks are still being filled first reads on through its
// reader (SetReader) until a chunk more is filled; as filled, it may then
// have several more ready. Returns false when no chunk became ready: every
// one was already, or the reading ended.
HOST_SECTION_API bool ReadAhead(SectionId id);

// What reads a filled section on: readOn(context) decodes a step more and
// answers false once the reading is over. Null detaches it.
using ReadOnFn = bool (*)(void* context);
HOST_SECTION_API void SetReader(SectionId id, ReadOnFn readOn, void* context);
// Makes chunks ready until n are (or all are).
HOST_SECTION_API void MakeReady(SectionId id, int n);
HOST_SECTION_API bool Finished(SectionId id);
// Chunks whose rows are all there (every chunk of a section made whole).
HOST_SECTION_API int ChunksFilled(SectionId id);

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
