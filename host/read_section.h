// Reading an image file into a section as a host reads it: the header
// first, which makes the section, then a band of lines at a time, each
// decoded straight into the chunks' blocks, so that the engine can show
// every chunk as soon as its rows are there. A reading loop steps it and
// tells the engine (DEM_READAHEAD) whenever chunks became ready; the
// section's read-ahead (pfnReadAhead, host::ReadAhead) steps it too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/reader.h"
#include "host/section.h"
#include "host/section_fill.h"

namespace host {

class SectionReader {
public:
    struct Options {
        ChunkGeometry geometry;
        // AsFilled: chunks ready as they are read; OneAtATime: filled as read
        // but made ready one a read-ahead (from a wholly read file, after
        // ReadToEnd); AllAtOnce: all ready when the last is read.
        Readiness readiness = Readiness::AsFilled;
    };

    // A section for the reader's image, its chunks in the reader's order
    // (top band first for top-down files). Null when the library cannot hold
    // the image as a section (too many chunks, no memory).
    static std::unique_ptr<SectionReader> Make(std::unique_ptr<ImageReader> reader, const Options& options);
    // Detaches from the section, which stays: removing it is the caller's.
    ~SectionReader();
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;

    SectionId Section() const { return id_; }
    const ImageFormat& Format() const { return reader_->Format(); }

    // Reads one band more (fewer lines at the end of the file). Returns how
    // many chunks became ready by it. A reading that fails leaves the section
    // finished with the chunks ready so far (kSectionCutShort).
    int Step();
    // Steps until the reading is over.
    void ReadToEnd();
    bool Done() const { return done_; }
    // Why the reading stopped short; empty while it goes well.
    const std::string& Error() const { return error_.empty() ? reader_->Error() : error_; }
    const std::vector<std::string>& Warnings() const { return reader_->Warnings(); }

private:
    SectionReader(std::unique_ptr<ImageReader> reader, SectionId id);
    static bool ReadOn(void* self);

    std::unique_ptr<ImageReader> reader_;
    SectionId id_;
    SectionSink sink_;
    int bandLines_;
    bool done_ = false;
    std::string error_;  // the section's own failure
};

}  // namespace host
