// Filling a section as its file is read: the reader's lines go straight into
// the chunks' blocks, and each chunk is filled once its band's lines are all
// final (ready then, or later, as the section's readiness says). No second
// copy of the image is made.
#pragma once

#include <memory>

#include "host/image_format.h"
#include "host/section.h"

namespace host {

namespace detail {
class SinkState;
}

// Lines in the order of the section's bands (AddSectionToFill's order). A
// band of one chunk is written in place; a band split across the width goes
// through one row that Store hands out to its chunks. Each block is locked
// while its band is being written and unlocked when the band is complete, or
// by CutShort or the destructor. If the section is removed first, the sink
// lets go of it and writes nowhere.
class HOST_SECTION_API SectionSink final : public RowSink {
public:
    explicit SectionSink(SectionId id);
    ~SectionSink() override;
    SectionSink(const SectionSink&) = delete;
    SectionSink& operator=(const SectionSink&) = delete;

    std::uint8_t* Line(int line, bool keep = false) override;
    std::uint8_t* Lines(int line, int count) override;
    void Store(int first, int count = 1) override;
    void Complete(int count) override;
    // The reading stopped short: the section is finished (kSectionCutShort)
    // with the chunks filled so far.
    void CutShort();
    // A chunk's block could not be had; the lines meant for it went nowhere.
    bool OutOfMemory() const;

private:
    std::unique_ptr<detail::SinkState> state_;
};

}  // namespace host
