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

struct ChunkPlace {
    int x = 0;       // left edge in pixels
    int y = 0;       // first scan line, counted from the bottom
    int width = 0;
    int height = 0;
};

// Cuts an image into chunks: bands of geometry.rows scan lines from the
// bottom up, each split left to right into chunks at most geometry.cols wide
// (and never with a row above kMaxChunkRowBytes).
std::vector<ChunkPlace> CutIntoChunks(int width, int height, int bitsPerPixel, ChunkGeometry geometry);

// A chunk row's padded length; no chunk row is above kMaxChunkRowBytes, so
// it fits any size_t.
inline std::size_t ChunkRowBytes(int width, int bitsPerPixel) {
    return static_cast<std::size_t>(RowBytes(static_cast<std::uint64_t>(width), bitsPerPixel));
}

// Writes the chunk's rows, bottom row first, with padding bytes and the
// spare bits of a last partial byte set to kJunk's bits.
void CopyChunk(const Image& image, const ChunkPlace& place, std::uint8_t* out);

struct Section {
    SectionId id;
    CHSectionInfo info{};
    int infoLocks = 0;
    int bitsPerPixel = 0;
    std::vector<ChunkPlace> places;
    HGLOBAL chunkTable = nullptr;
    HGLOBAL colorTable = nullptr;
    std::vector<HGLOBAL> blocks;       // the library's copy of each chunk
    std::vector<HGLOBAL> shortBlocks;  // made on demand for Faults::shortChunkBlock
    std::vector<int> takes;
    std::vector<int> gets;
    Faults faults;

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
std::vector<LONG>& BailOutLog();
void NoteReadAhead();

}  // namespace host::detail
