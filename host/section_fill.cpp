/*
 * Carries decoded lines into a section's chunk blocks and counts chunks as filled once their band
 * is final. For each line the caller gets memory from Line or Lines, writes the pixels and calls
 * Store, which junks the padding or hands a split row to its chunks. Complete then takes the
 * number of final lines, unlocks finished bands and reports to the section through NoteFilled. The
 * working state sits in SinkState, which the section points back to, so either side can go first.
 */
#include "host/section_fill.h"

#include <stdexcept>

#include "host/host_caller.h"
#include "host/section_store.h"

namespace host {
namespace detail {

class SinkState {
public:
    explicit SinkState(Section& s)
        : section(&s),
          locked(s.places.size(), nullptr),
          discard(static_cast<std::size_t>(detail::RowBytes(s.width, s.bitsPerPixel))) {
        s.sink = this;
    }

    // A null section means DetachSink has run: the blocks are unlocked and the section may be
    // gone.
    ~SinkState() {
        if (!section) return;
        UnlockAll();
        section->sink = nullptr;
    }

    // Chunk i's block, made when the reading reaches it and locked until its
    // band is complete; null when memory ran out.
    std::uint8_t* Block(int i) {
        if (!locked[i]) {
            HGLOBAL h = BlockOf(*section, i);
            HOST_SCOPE();
            locked[i] = h ? static_cast<std::uint8_t*>(GlobalLock(h)) : nullptr;
            // Stays set once raised, even if a later try for the block succeeds, because lines
            // have been lost by then.
            if (!locked[i]) outOfMemory = true;
        }
        return locked[i];
    }

    void Unlock(int i) {
        if (!locked[i]) return;
        HOST_SCOPE();
        GlobalUnlock(section->blocks[i]);
        locked[i] = nullptr;
    }

    void UnlockAll() {
        for (int i = 0; i < static_cast<int>(locked.size()); ++i) Unlock(i);
    }

    // The band holding a line, or null past the image.
    const Band* BandOf(int line) const {
        if (line < 0 || section->bands.empty()) return nullptr;
        const std::size_t i = static_cast<std::size_t>(line / section->bands.front().lines);
        return i < section->bands.size() ? &section->bands[i] : nullptr;
    }

    // The line's row in its band's chunks, bottom row first.
    int RowOf(const Band& b, int line) const {
        const int inBand = line - b.firstLine;
        return section->order == BandOrder::TopFirst ? b.lines - 1 - inBand : inBand;
    }

    std::uint8_t* ChunkRow(int chunk, int row) {
        std::uint8_t* block = Block(chunk);
        if (!block) return nullptr;
        return block + ChunkRowBytes(section->places[chunk].width, section->bitsPerPixel) * static_cast<std::size_t>(row);
    }

    // Where a line goes when it has nowhere to go: the section is gone.
    std::uint8_t* Discard() { return discard.data(); }

    Section* section;
    std::vector<std::uint8_t*> locked;  // per chunk
    std::vector<std::uint8_t> scratch;  // one image row, for bands split across the width
    std::vector<std::uint8_t> discard;  // one image row
    std::size_t completeBands = 0;
    bool outOfMemory = false;
};

// Called by FreeBlocks before the handles are freed. Unlocking comes first, since Unlock reaches
// the blocks through section.
void DetachSink(SinkState& sink) {
    sink.UnlockAll();
    sink.section = nullptr;
}

}  // namespace detail

using detail::Band;

SectionSink::SectionSink(SectionId id) {
    detail::Section* s = detail::FindSection(id.hFilter, id.wSection);
    if (!s) throw std::out_of_range("no such section");
    // The section holds one sink pointer, and two sinks would lock and count its chunks
    // independently.
    if (s->sink) throw std::logic_error("the section is filled by another sink already");
    state_ = std::make_unique<detail::SinkState>(*s);
}

SectionSink::~SectionSink() = default;

std::uint8_t* SectionSink::Line(int line, bool keep) {
    detail::SinkState& st = *state_;
    const Band* b = st.section ? st.BandOf(line) : nullptr;
    if (!b) return st.Discard();
    const int row = st.RowOf(*b, line);
    if (b->chunks == 1) {
        std::uint8_t* p = st.ChunkRow(b->firstChunk, row);
        return p ? p : st.Discard();
    }
    const detail::Section& s = *st.section;
    st.scratch.resize(static_cast<std::size_t>(detail::RowBytes(s.width, s.bitsPerPixel)));
    // The scratch row still holds whichever line was handed out last, so a caller that adds to
    // earlier pixels needs them gathered back from the chunks. For the same reason a split line
    // must be stored before the next is asked for.
    if (keep)
        for (int c = b->firstChunk; c < b->firstChunk + b->chunks; ++c)
            if (const std::uint8_t* p = st.ChunkRow(c, row))
                detail::GatherChunkRow(p, s.places[c], s.bitsPerPixel, st.scratch.data());
    return st.scratch.data();
}

std::uint8_t* SectionSink::Lines(int line, int count) {
    detail::SinkState& st = *state_;
    // A single line gets Line's fallback to the discard row; several lines get null when they do
    // not lie in one block in order, or when the block cannot be had.
    if (count == 1) return Line(line);
    const Band* b = st.section ? st.BandOf(line) : nullptr;
    // Rows follow each other upwards in a block: a bottom-up band's lines.
    if (!b || b->chunks != 1 || st.section->order != BandOrder::BottomFirst || line + count > b->firstLine + b->lines)
        return nullptr;
    return st.ChunkRow(b->firstChunk, st.RowOf(*b, line));
}

void SectionSink::Store(int first, int count) {
    detail::SinkState& st = *state_;
    if (!st.section) return;
    const detail::Section& s = *st.section;
    for (int line = first; line < first + count; ++line) {
        const Band* b = st.BandOf(line);
        if (!b) return;
        const int row = st.RowOf(*b, line);
        if (b->chunks == 1) {
            // The pixels were written in place, so just the padding and spare bits are left to
            // set.
            if (std::uint8_t* p = st.ChunkRow(b->firstChunk, row))
                detail::JunkPadding(p, s.places[b->firstChunk].width, s.bitsPerPixel);
            continue;
        }
        for (int c = b->firstChunk; c < b->firstChunk + b->chunks; ++c)
            if (std::uint8_t* p = st.ChunkRow(c, row))
                detail::CopyChunkRow(st.scratch.data(), s.places[c], s.bitsPerPixel, p);
    }
}

// count is the total of final lines, not an increase. With bands of 64, 64 and 22 lines, 130
// completes two; the third ends at 150 and stays locked.
void SectionSink::Complete(int count) {
    detail::SinkState& st = *state_;
    if (!st.section) return;
    detail::Section& s = *st.section;
    int filled = s.filled;
    while (st.completeBands < s.bands.size()) {
        const Band& b = s.bands[st.completeBands];
        if (b.firstLine + b.lines > count) break;
        for (int c = b.firstChunk; c < b.firstChunk + b.chunks; ++c) st.Unlock(c);
        filled = b.firstChunk + b.chunks;
        ++st.completeBands;
    }
    // Reported once, after the blocks of all newly finished bands are unlocked.
    if (filled != s.filled) detail::NoteFilled(s, filled);
}

bool SectionSink::OutOfMemory() const { return state_->outOfMemory; }

void SectionSink::CutShort() {
    detail::SinkState& st = *state_;
    if (!st.section) return;
    // A band begun but not completed is unlocked without being counted, so its chunks stay
    // unfilled.
    st.UnlockAll();
    st.section->info.wSectionFlags |= kSectionCutShort;
}

}  // namespace host
