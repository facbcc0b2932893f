// The section a scenario drives the engine over: its image, chunk geometry
// and readiness from the input, then the wrong values a host could hand over
// in its records (ready above the count, chunk rectangles outside the image
// or overlapping, blocks shorter than their rows, a colour count above the
// colour table, sizes and depths that disagree with the chunks).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "fuzz/engine_scenario.h"
#include "host/reader.h"
#include "host/host_caller.h"
#include "tests/support/fixture.h"

namespace fuzz {
namespace {

// Pixels and chunks a section may have, so that a run stays fast; a side may
// still be as long as the host accepts.
constexpr long kMaxSide = 65535;
constexpr long kMaxPixels = 1L << 16;
constexpr std::uint64_t kMaxChunks = 1024;

host::Image ImageOf(Input& in) {
    static constexpr int kDepths[] = {1, 4, 8, 24};
    const int bits = kDepths[in.Pick(4)];
    long width = 1 + in.Word() % kMaxSide;
    long height = 1 + in.Word() % kMaxSide;
    // The longer side stays: a long thin image is what a large side looks like.
    if (width * height > kMaxPixels) {
        if (width >= height)
            height = std::max(1L, kMaxPixels / width);
        else
            width = std::max(1L, kMaxPixels / height);
    }
    const int colors = bits == 24 ? 0 : 1 + in.Byte() % (1 << bits);
    return testing_support::RandomImage(static_cast<int>(width), static_cast<int>(height), bits, in.Byte(), colors);
}

// A signed step of up to 128 either way, so that a bent rectangle often lies
// just across an edge rather than far away.
int Nudge(Input& in) { return static_cast<std::int8_t>(in.Byte()); }

WORD Nudged(WORD value, Input& in) { return static_cast<WORD>(value + Nudge(in)); }

void BendChunk(Input& in, Scenario& s) {
    HOST_SCOPE();
    auto* table = static_cast<CHChunkInfo*>(GlobalLock(s.chunkTable));
    if (!table) return;
    CHChunkInfo& chunk = table[in.Word() % s.chunks];
    switch (in.Pick(3)) {
    case 0:  // anywhere, any size
        chunk.wChunkX = in.Word();
        chunk.wChunkY = in.Word();
        chunk.wChunkWidth = in.Word();
        chunk.wChunkHeight = in.Word();
        break;
    case 1:  // moved or resized a little: across an edge, or onto a neighbour
        chunk.wChunkX = Nudged(chunk.wChunkX, in);
        chunk.wChunkY = Nudged(chunk.wChunkY, in);
        chunk.wChunkWidth = Nudged(chunk.wChunkWidth, in);
        chunk.wChunkHeight = Nudged(chunk.wChunkHeight, in);
        break;
    default:  // the same place as another chunk
        chunk = table[in.Word() % s.chunks];
        break;
    }
    s.Note("bend chunk: (%u,%u) %ux%u", chunk.wChunkX, chunk.wChunkY, chunk.wChunkWidth, chunk.wChunkHeight);
    GlobalUnlock(s.chunkTable);
}

// The image written as a BMP file (top row first, or bottom row first) and
// read into a section a band at a time, as the viewer reads a file, its
// first bands read before the view opens; the file may end early.
bool ReadFromFile(Input& in, Scenario& s, const host::Image& image, host::ChunkGeometry geometry,
                  std::uint8_t readiness) {
    s.file = host::EncodeBmp(image, readiness & 0x20);
    // 0: the whole file; otherwise it keeps this many 256ths of its bytes.
    if (const unsigned kept = in.Byte()) s.file.resize(s.file.size() * kept / 256);
    std::string error;
    auto reader = host::OpenReader(host::MemorySource(s.file), 0xFFFFFF, error);
    if (!reader) return false;
    host::SectionReader::Options how;
    how.geometry = geometry;
    how.readiness = readiness & 0x80 ? host::Readiness::OneAtATime : host::Readiness::AsFilled;
    s.reader = host::SectionReader::Make(std::move(reader), how);
    if (!s.reader) return false;
    s.section = s.reader->Section();
    for (int n = readiness & 0x1F; n > 0 && !s.reader->Done(); --n) s.reader->Step();
    return true;
}

}  // namespace

void Scenario::Note(const char* format, ...) const {
    if (!verbose) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

void BendHostRecord(Input& in, Scenario& s) {
    s.bent = true;
    CHSectionInfo& info = host::Info(s.section);
    host::Faults& faults = host::FaultsOf(s.section);
    switch (in.Pick(10)) {
    case 0: info.wChunksReady = in.Word(); break;  // above the count too
    case 1: info.wChunkCount = in.Word(); break;   // more than the table holds, or fewer
    case 2: info.wSectionFlags = in.Word(); break; // finished with chunks missing, or not with all there
    case 3: BendChunk(in, s); return;
    case 4: faults.shortChunkBlock = in.Word() % s.chunks; break;
    case 5: info.wColorCount = in.Word(); break;   // above the colour table's entries
    case 6: faults.takeChunkFails = !faults.takeChunkFails; break;
    case 7:
        info.wWidth = Nudged(info.wWidth, in);
        info.wHeight = Nudged(info.wHeight, in);
        break;
    case 8: {
        // A depth the chunks were not cut at. Others (2, 16, 32) are left
        // out: the engine hands them to GDI as they are, with its block
        // checks going by them, and the simulated GDI has none of them.
        static constexpr WORD kDepths[] = {0, 1, 4, 8, 24};
        info.wBitCount = kDepths[in.Pick(5)];
        break;
    }
    default:
        if (in.Byte() & 1)
            info.hColorTable = nullptr;
        else
            info.hChunkTable = nullptr;
        break;
    }
    s.Note("bend: count %u, ready %u, flags 0x%x, %ux%u at %u bits, %u colours%s%s, short block %d", info.wChunkCount,
           info.wChunksReady, info.wSectionFlags, info.wWidth, info.wHeight, info.wBitCount, info.wColorCount,
           info.hColorTable ? "" : ", no colour table", info.hChunkTable ? "" : ", no chunk table",
           faults.shortChunkBlock);
}

bool MakeScenario(Input& in, Scenario& s) {
    const host::Image image = ImageOf(in);
    host::ChunkGeometry geometry{in.Word(), in.Word()};
    if (host::ChunkCount(image.width, image.height, image.bitsPerPixel, geometry) > kMaxChunks) geometry = {};
    const std::uint8_t readiness = in.Byte();
    const bool oneAtATime = readiness & 0x80;
    if (readiness & 0x40) {
        if (!ReadFromFile(in, s, image, geometry, readiness)) return false;
    } else {
        s.section = host::AddSection(image, geometry,
                                     oneAtATime ? host::Readiness::OneAtATime : host::Readiness::AllAtOnce);
        if (s.section.wSection == 0) return false;
        if (oneAtATime) host::MakeReady(s.section, readiness & 0x3F);
    }
    s.chunkTable = host::Info(s.section).hChunkTable;
    s.chunks = host::Info(s.section).wChunkCount;
    s.Note("section: %dx%d at %d bits, %zu colours, chunks of %d rows by %d, %d chunks, %u ready%s", image.width,
           image.height, image.bitsPerPixel, image.palette.size(), geometry.rows, geometry.cols, s.chunks,
           host::Info(s.section).wChunksReady, s.reader ? ", read from a file" : "");
    for (unsigned n = in.Pick(4); n > 0; --n) BendHostRecord(in, s);

    host::ViewOptions options;
    options.clientWidth = in.Byte();
    options.clientHeight = in.Byte();
    s.Note("client %dx%d", options.clientWidth, options.clientHeight);
    s.view = std::make_unique<host::ViewHost>(s.section, options);
    // The host part is plain bytes at fixed offsets; the engine part starts zero.
    s.alone = std::make_unique<DEViewState>();
    std::memcpy(static_cast<void*>(s.alone.get()), &s.view->View(), DE_ENGINE_PART_OFFSET);
    return true;
}

}  // namespace fuzz
