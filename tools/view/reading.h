// What a viewer shows, as a section: an image file opened as a host reads
// it (the header read, the section made in the file's band order, then the
// pixels a band at a time), or the built-in sample. Both viewers,
// tessera-view and winview, open what they show through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/read_section.h"
#include "tools/view/options.h"
#include "tools/view/progress.h"

namespace view {

struct Shown {
    std::string name;  // the file, or "(sample)"
    host::ImageFormat format;
    host::SectionId section;
    std::unique_ptr<host::SectionReader> reader;  // null for the sample
};

// The options' image as a section. Unless --progressive the file is read
// whole here (a damaged one throws a Failed Failure naming it and the
// fault); with it the reading goes on as the view reads ahead. The clock
// marks the header and the end of the reading.
Shown OpenShown(const Options& options, host::ChunkGeometry geometry, RunClock& clock);

// The reader of the file at path, with its section, chunks ready as the
// readiness says. A file that cannot be opened, is no image or has a damaged
// header throws a Failed Failure naming the file and the fault; a geometry
// that cuts the image into more chunks than a section holds is a bad value.
std::unique_ptr<host::SectionReader> OpenReading(const std::string& path, std::uint32_t background,
                                                 host::ChunkGeometry geometry, host::Readiness readiness);

// "NAME: why" for a message that does not name the file yet.
std::string NamedAfter(const std::string& name, const std::string& message);

}  // namespace view
