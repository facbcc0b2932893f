// The inside of the section store, shared by the KORVALIX calls and the
// functions of host/section.h. Plain C++ over Win32 memory calls, so that the
// Windows build can make korvalix.dll of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/image_limits.h"
#include "host/section.h"

namespace host::detail {

// The junk byte of every padding byte (and spare bit) handed out, so that an
// engine that reads padding shows it in the pixels.
inline constexpr std::uint8_t kJunk = 0xA5;

// No chunk row may be longer than this many bytes.
inline constexpr std::uint32_t kMaxChunkRowBytes = 65532;
// A geometry without rows gives bands of 64 rows, or fewer where that would
// make a chunk longer than this.
inline constexpr std::size_t kAutoChunkBytes = std::size_t{1} << 20;

struct ChunkPlace {
    int x = 0;       // left edge in pixels
    int y = 0;       // first scan line, counted from the bottom
    int width = 0;
    int height = 0;
};

// One band of chunks, in the order its lines are read.
struct Band {
    int firstChunk = 0;
    int chunks = 0;
    int firstLine = 0;  // in the reader's order: from the top for TopFirst, from the bottom for BottomFirst
    int lines = 0;
};

// Cuts an image into chunks: bands of geometry.rows scan lines, from the
// bottom up (or the top down), each split left to right into chunks at most
// geometry.cols wide (and never with a row above kMaxChunkRowBytes).
std::vector<ChunkPlace> CutIntoChunks(int width, int height, int bitsPerPixel, ChunkGeometry geometry,
                                      BandOrder order = BandOrder::BottomFirst);
// The bands of chunks cut so, in order.
std::vector<Band> BandsOf(const std::vector<ChunkPlace>& places, BandOrder order, int height);

// A chunk row's padded length; no chunk row is above kMaxChunkRowBytes, so
// it fits any size_t.
inline std::size_t ChunkRowBytes(int width, int bitsPerPixel) {
    return static_cast<std::size_t>(RowBytes(static_cast<std::uint64_t>(width), bitsPerPixel));
}

// Writes the chunk's rows, bottom row first, with padding bytes and the
// spare bits of a last partial byte set to kJunk's bits.
void CopyChunk(const Image& image, const ChunkPlace& place, std::uint8_t* out);
// One row of it: the chunk's part of an image row (src) into a chunk row.
void CopyChunkRow(const std::uint8_t* src, const ChunkPlace& place, int bitsPerPixel, std::uint8_t* out);
// The other way: a chunk row back into its part of an image row.
void GatherChunkRow(const std::uint8_t* row, const ChunkPlace& place, int bitsPerPixel, std::uint8_t* image);
// Sets a chunk row's padding bytes and the spare bits of its last partial
// byte to kJunk's, after its pixels were written in place.
void JunkPadding(std::uint8_t* row, int width, int bitsPerPixel);

class SinkState;

struct Section {
    SectionId id;
    CHSectionInfo info{};
    int infoLocks = 0;
    // The geometry the section was made with; info is the host's record and
    // may be changed under the library, so the library's writers go by these.
    int width = 0;
    int bitsPerPixel = 0;
    std::vector<ChunkPlace> places;
    HGLOBAL chunkTable = nullptr;
    HGLOBAL colorTable = nullptr;
    std::vector<HGLOBAL> blocks;       // the library's copy of each chunk; null until a reader reaches it
    std::vector<HGLOBAL> shortBlocks;  // made on demand for Faults::shortChunkBlock
    std::vector<int> takes;
    std::vector<int> gets;
    Faults faults;
    // Filling as a file is read.
    Readiness readiness = Readiness::AllAtOnce;
    BandOrder order = BandOrder::BottomFirst;
    std::vector<Band> bands;
    int filled = 0;                  // chunks whose rows are all there
    ReadOnFn readOn = nullptr;       // what reads on when a read-ahead finds no filled chunk left
    void* readOnContext = nullptr;
    SinkState* sink = nullptr;       // the sink writing into the blocks, told when the section goes

    std::size_t BlockBytes(int chunk) const {
        return ChunkRowBytes(places[chunk].width, bitsPerPixel) * static_cast<std::size_t>(places[chunk].height);
    }
    // What a fault leaves of chunk's block: one row less.
    std::size_t ShortBytes(int chunk) const {
        return BlockBytes(chunk) - ChunkRowBytes(places[chunk].width, bitsPerPixel);
    }
};

// The section the pair names, or null.
Section* FindSection(DWORD hFilter, WORD wSection);
// Chunk i's block, made (zero-filled) if a reader has not reached it yet;
// null when memory runs out.
HGLOBAL BlockOf(Section& s, int chunk);
// Chunks of the section, now filled, become ready as its readiness says.
void NoteFilled(Section& s, int filled);
// The section is going: its sink unlocks what it holds and writes nowhere after.
void DetachSink(SinkState& sink);
std::vector<LONG>& BailOutLog();
void NoteReadAhead();

}  // namespace host::detail
