// The section store: every section the host has made, its records in movable
// global memory and the library's own copy of each chunk.
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "host/host_caller.h"
#include "host/section_store.h"

namespace host {
namespace detail {
namespace {

// Filter handles are large and section numbers small, so that an engine
// that passes one for the other names no section.
constexpr DWORD kFilterBase = 0x4B580000;

// Sections are keyed by the whole id, so both the handle and the number must match. Each is held
// by pointer, so its address stays the same while others are added or removed; SinkState and the
// references from Info and FaultsOf depend on that.
struct Store {
    std::map<std::pair<DWORD, WORD>, std::unique_ptr<Section>> sections;
    WORD lastNumber = 0;
    std::vector<LONG> bailOuts;
    int readAheads = 0;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Also cleans up after a Build that stopped halfway, so any handle may still be null. The sink is
// detached first because it unlocks through s.blocks, which must still hold live handles. Clearing
// the handles afterwards makes a second call harmless.
void FreeBlocks(Section& s) {
    if (s.sink) DetachSink(*s.sink);
    for (HGLOBAL h : s.blocks)
        if (h) GlobalFree(h);
    for (HGLOBAL h : s.shortBlocks)
        if (h) GlobalFree(h);
    if (s.chunkTable) GlobalFree(s.chunkTable);
    if (s.colorTable) GlobalFree(s.colorTable);
    s.blocks.clear();
    s.shortBlocks.clear();
    s.chunkTable = nullptr;
    s.colorTable = nullptr;
}

// A movable block filled by fill(pointer); null when it cannot be had.
template <class Fill>
HGLOBAL MakeBlock(UINT flags, std::size_t bytes, Fill fill) {
    HGLOBAL h = GlobalAlloc(flags, bytes);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    fill(static_cast<std::uint8_t*>(p));
    GlobalUnlock(h);
    return h;
}

// The records and blocks of a section; the image, when given, fills the
// blocks, else they are made as a reader fills them (BlockOf).
bool Build(Section& s, const std::vector<RGBQUAD>& palette, const Image* image) {
    // Returns false at the first block that cannot be had and leaves the earlier ones in s;
    // Register then frees them with FreeBlocks.
    const int count = static_cast<int>(s.places.size());
    s.chunkTable = MakeBlock(GHND, count * sizeof(CHChunkInfo), [&](std::uint8_t* p) {
        for (int i = 0; i < count; ++i) {
            CHChunkInfo rec;
            // The bytes the engine must not read are junk, so that reading them shows.
            std::memset(static_cast<void*>(&rec), kJunk, sizeof rec);
            rec.wChunkX = static_cast<WORD>(s.places[i].x);
            rec.wChunkY = static_cast<WORD>(s.places[i].y);
            rec.wChunkWidth = static_cast<WORD>(s.places[i].width);
            rec.wChunkHeight = static_cast<WORD>(s.places[i].height);
            // Records are copied bytewise, so the junk in fields not set above reaches the table
            // too.
            std::memcpy(p + i * sizeof rec, &rec, sizeof rec);
        }
    });
    if (!s.chunkTable) return false;
    if (!palette.empty()) {
        s.colorTable = MakeBlock(GHND, palette.size() * sizeof(RGBQUAD), [&](std::uint8_t* p) {
            std::memcpy(p, palette.data(), palette.size() * sizeof(RGBQUAD));
        });
        if (!s.colorTable) return false;
    }
    // A section to fill gets each block when its reading reaches it.
    s.blocks.assign(count, nullptr);
    // Without an image the loop does not run, and the null entries stay for BlockOf to fill in.
    for (int i = 0; image && i < count; ++i) {
        s.blocks[i] = MakeBlock(GMEM_MOVEABLE, s.BlockBytes(i), [&](std::uint8_t* p) { CopyChunk(*image, s.places[i], p); });
        if (!s.blocks[i]) return false;
    }
    s.shortBlocks.assign(count, nullptr);
    return true;
}

Section& Get(SectionId id) {
    Section* s = FindSection(id.hFilter, id.wSection);
    if (!s) throw std::out_of_range("no such section");
    return *s;
}

}  // namespace

// Null for an unknown id, where Get throws. The pointer holds until the section is removed.
Section* FindSection(DWORD hFilter, WORD wSection) {
    auto& all = TheStore().sections;
    auto it = all.find({hFilter, wSection});
    return it == all.end() ? nullptr : it->second.get();
}

// Allocates on first use and returns the same handle afterwards. A failed allocation leaves the
// entry null, so the next call tries again. Rows not yet written read as zero.
HGLOBAL BlockOf(Section& s, int chunk) {
    HGLOBAL& h = s.blocks[chunk];
    if (!h) {
        HOST_SCOPE();
        h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, s.BlockBytes(chunk));
    }
    return h;
}

std::vector<LONG>& BailOutLog() { return TheStore().bailOuts; }
void NoteReadAhead() { ++TheStore().readAheads; }

// `filled` is the total from chunk 0 on, not an increase. Of 10 chunks with 4 filled, AsFilled
// makes 4 ready, while AllAtOnce stays at 0 until all 10 are filled. OneAtATime just records the
// total here, and ReadAhead raises wChunksReady later.
void NoteFilled(Section& s, int filled) {
    const int count = static_cast<int>(s.places.size());
    s.filled = filled;
    CHSectionInfo& info = s.info;
    if (s.readiness == Readiness::AsFilled || (s.readiness == Readiness::AllAtOnce && filled == count))
        info.wChunksReady = static_cast<WORD>(filled);
    // Compared with the chunks held, not with info.wChunkCount, which a caller of Info may have
    // changed.
    if (info.wChunksReady == count) info.wSectionFlags |= kSectionComplete;
}

namespace {

// The sides must fit the 16-bit fields of the records. A 4-bit image may have up to 16 colours and
// a 24-bit one none; fewer than the depth allows is accepted.
bool Holdable(int width, int height, int bits, std::size_t colors) {
    const bool depthOk = bits == 1 || bits == 4 || bits == 8 || bits == 24;
    return depthOk && width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
           colors <= (bits == 24 ? 0u : 1u << bits);
}

// Cuts, builds and registers a section; the image, when given, fills its blocks.
SectionId Register(int width, int height, int bits, const std::vector<RGBQUAD>& palette, const Image* image,
                   ChunkGeometry geometry, BandOrder order, Readiness readiness) {
    // wChunkCount is 16 bits; counted first, so that no geometry makes a
    // list of billions of chunks only to refuse it.
    if (ChunkCount(width, height, bits, geometry) > 65535) return {};
    auto s = std::make_unique<Section>();
    s->width = width;
    s->bitsPerPixel = bits;
    s->places = CutIntoChunks(width, height, bits, geometry, order);
    // Built before a number is drawn, so a failure leaves the store as it was.
    if (!Build(*s, palette, image)) {
        FreeBlocks(*s);
        return {};
    }
    s->takes.assign(s->places.size(), 0);
    s->gets.assign(s->places.size(), 0);
    s->order = order;
    s->readiness = readiness;
    // Bands group neighbouring chunks with the same y and give each group's first line in reading
    // order; the sink finds its way from a line to its chunks by them.
    s->bands = BandsOf(s->places, order, height);

    auto& store = TheStore();
    // Numbers run from 1 to 0xFFFF and then start at 1 again, skipping 0, which belongs to the
    // null id. The first section gets {0x4B580001, 1}.
    store.lastNumber = static_cast<WORD>(store.lastNumber == 0xFFFF ? 1 : store.lastNumber + 1);
    s->id = SectionId{kFilterBase + store.lastNumber, store.lastNumber};

    CHSectionInfo& info = s->info;
    // Fields not set below keep the junk, so an engine that relies on one of them shows it.
    std::memset(static_cast<void*>(&info), kJunk, sizeof info);
    info.wChunkCount = static_cast<WORD>(s->places.size());
    info.hChunkTable = s->chunkTable;
    info.wSectionFlags = 0;
    info.wChunksReady = 0;
    info.wWidth = static_cast<WORD>(width);
    info.wHeight = static_cast<WORD>(height);
    info.wBitCount = static_cast<WORD>(bits);
    info.hColorTable = s->colorTable;
    info.wColorCount = static_cast<WORD>(palette.size());
    // Has to follow the zeroing of flags and wChunksReady, which NoteFilled reads and adds to.
    // With OneAtATime, a whole image starts with every chunk filled but none ready.
    if (image) NoteFilled(*s, info.wChunkCount);
    // Copied out first, because s is empty once it has moved into the map.
    const SectionId id = s->id;
    store.sections[{id.hFilter, id.wSection}] = std::move(s);
    return id;
}

}  // namespace
}  // namespace detail

using detail::Section;

SectionId AddSection(const Image& image, ChunkGeometry geometry, Readiness readiness) {
    HOST_SCOPE();
    // The size check keeps CopyChunk from reading past the end of image.bits: it takes Stride()
    // bytes for each of the height rows.
    if (!detail::Holdable(image.width, image.height, image.bitsPerPixel, image.palette.size()) ||
        image.bits.size() < static_cast<std::size_t>(image.Stride()) * image.height)
        return {};
    // A whole image is filled at once; as filled, it is all ready at once too.
    if (readiness == Readiness::AsFilled) readiness = Readiness::AllAtOnce;
    return detail::Register(image.width, image.height, image.bitsPerPixel, image.palette, &image, geometry,
                            BandOrder::BottomFirst, readiness);
}

SectionId AddSectionToFill(const ImageFormat& format, ChunkGeometry geometry, BandOrder order, Readiness readiness) {
    HOST_SCOPE();
    if (!detail::Holdable(format.width, format.height, format.bitsPerPixel, format.palette.size())) return {};
    return detail::Register(format.width, format.height, format.bitsPerPixel, format.palette, nullptr, geometry,
                            order, readiness);
}

void RemoveSection(SectionId id) {
    HOST_SCOPE();
    auto& all = detail::TheStore().sections;
    auto it = all.find({id.hFilter, id.wSection});
    if (it == all.end()) return;
    // Done while the section still exists, so that an attached sink can unlock its blocks and let
    // go. An unknown id was already turned away above, so removing twice does nothing.
    detail::FreeBlocks(*it->second);
    all.erase(it);
}

bool HasSection(SectionId id) { return detail::FindSection(id.hFilter, id.wSection) != nullptr; }

void RemoveAllSections() {
    HOST_SCOPE();
    auto& store = detail::TheStore();
    for (auto& [key, s] : store.sections) detail::FreeBlocks(*s);
    store.sections.clear();
    // Numbering starts over, so an id kept from before this call may come to name a new section.
    // The bail-out log stays until ClearBailOuts.
    store.lastNumber = 0;
    store.readAheads = 0;
}

// Raises wChunksReady in one of two ways: through readOn, whose sink calls NoteFilled, or by the
// single step below for OneAtATime. The result compares the count before and after, so it covers
// both.
bool ReadAhead(SectionId id) {
    Section& s = detail::Get(id);
    const int count = static_cast<int>(s.places.size());
    const int before = s.info.wChunksReady;
    if (before >= count) return false;
    // Nothing filled beyond what was ready: the reader reads on until there is.
    while (s.filled <= before && s.readOn && s.readOn(s.readOnContext)) {
    }
    if (s.readiness == Readiness::OneAtATime && s.info.wChunksReady < s.filled) {
        // Chunks already filled are still handed out one per call after the reading has ended,
        // since this does not depend on readOn. The step to the last chunk sets the finished flag.
        if (++s.info.wChunksReady == count) s.info.wSectionFlags |= kSectionComplete;
    }
    return s.info.wChunksReady > before;
}

// Setting a reader replaces the earlier one. The context is kept as a bare pointer, so whoever
// passes it must detach before it goes away.
void SetReader(SectionId id, ReadOnFn readOn, void* context) {
    Section& s = detail::Get(id);
    s.readOn = readOn;
    s.readOnContext = readOn ? context : nullptr;
}

int ChunksFilled(SectionId id) { return detail::Get(id).filled; }

void MakeReady(SectionId id, int n) {
    Section& s = detail::Get(id);
    // Stops as soon as ReadAhead gains nothing, so an n above the chunk count or a reading that
    // ended early does not loop forever.
    while (s.info.wChunksReady < n && ReadAhead(id)) {
    }
}

bool Finished(SectionId id) { return (detail::Get(id).info.wSectionFlags & CHF_FINISHED_MASK) != 0; }

CHSectionInfo& Info(SectionId id) { return detail::Get(id).info; }

CHChunkInfo ChunkInfo(SectionId id, int chunk) {
    HOST_SCOPE();
    Section& s = detail::Get(id);
    if (chunk < 0 || chunk >= static_cast<int>(s.places.size())) throw std::out_of_range("no such chunk");
    CHChunkInfo rec{};
    // The table is movable, so its pointer holds just while locked; the caller gets a copy. If the
    // lock fails, the record comes back all zero.
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(s.chunkTable));
    if (p) {
        std::memcpy(static_cast<void*>(&rec), p + chunk * sizeof rec, sizeof rec);
        GlobalUnlock(s.chunkTable);
    }
    return rec;
}

Faults& FaultsOf(SectionId id) { return detail::Get(id).faults; }

const std::vector<LONG>& BailOuts() { return detail::BailOutLog(); }
void ClearBailOuts() { detail::BailOutLog().clear(); }

// An unknown section or an index out of range counts as 0 instead of throwing, so this may be
// asked after the section is removed.
int TakeCount(SectionId id, int chunk) {
    Section* s = detail::FindSection(id.hFilter, id.wSection);
    return s && chunk >= 0 && chunk < static_cast<int>(s->takes.size()) ? s->takes[chunk] : 0;
}

int GetCount(SectionId id, int chunk) {
    Section* s = detail::FindSection(id.hFilter, id.wSection);
    return s && chunk >= 0 && chunk < static_cast<int>(s->gets.size()) ? s->gets[chunk] : 0;
}

int ReadAheadCalls() { return detail::TheStore().readAheads; }

}  // namespace host
