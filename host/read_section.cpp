/*
 * Fills a section from an image reader, one band of lines at a time. Make adds the section, and
 * the constructor registers ReadOn with it as a callback. Both ReadOn and ReadToEnd go through
 * Step, which stops for good once done_ is set.
 */
#include "host/read_section.h"

namespace host {

std::unique_ptr<SectionReader> SectionReader::Make(std::unique_ptr<ImageReader> reader, const Options& options) {
    const ImageFormat& f = reader->Format();
    const SectionId id = AddSectionToFill(f, options.geometry, f.topDown ? BandOrder::TopFirst : BandOrder::BottomFirst,
                                          options.readiness);
    if (id.wSection == 0) return nullptr;
    return std::unique_ptr<SectionReader>(new SectionReader(std::move(reader), id));
}

SectionReader::SectionReader(std::unique_ptr<ImageReader> reader, SectionId id)
    : reader_(std::move(reader)), id_(id), sink_(id), bandLines_(ChunkInfo(id, 0).wChunkHeight) {
    SetReader(id_, ReadOn, this);
}

SectionReader::~SectionReader() {
    // The section was given a raw pointer to this object, so it is cleared here unless the section
    // has already gone.
    if (HasSection(id_)) SetReader(id_, nullptr, nullptr);
}

bool SectionReader::ReadOn(void* self) {
    auto* reader = static_cast<SectionReader*>(self);
    reader->Step();
    return !reader->Done();
}

int SectionReader::Step() {
    if (done_ || !HasSection(id_)) return 0;
    const int before = Info(id_).wChunksReady;
    const bool more = reader_->Read(sink_, bandLines_);
    if (sink_.OutOfMemory()) error_ = "out of memory for the section's chunks";
    if (!more || !error_.empty()) {
        done_ = true;
        // Reached on an error only; a read that simply ends skips it.
        if (!Error().empty()) sink_.CutShort();
    }
    return Info(id_).wChunksReady - before;
}

void SectionReader::ReadToEnd() {
    while (!done_ && HasSection(id_)) Step();
}

}  // namespace host
