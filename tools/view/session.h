// One run of the viewer: the image's format, its section in the host
// library (and the reader still filling it), the view window with its record
// and the frame around it.
#pragma once

#include <memory>
#include <string>

#include "host/image_format.h"
#include "host/read_section.h"
#include "host/section.h"
#include "host/view_host.h"
#include "tools/view/options.h"
#include "tools/view/progress.h"
#include "tools/view/show_frame.h"

namespace view {

struct Session {
    const Options& options;
    std::string imageName;  // the file, or "(sample)"
    host::ImageFormat format;
    host::ChunkGeometry geometry;
    host::SectionId section;
    std::unique_ptr<host::SectionReader> reader;  // null for the sample
    std::unique_ptr<host::ViewHost> viewHost;
    std::unique_ptr<Frame> frame;  // goes before the view host
    RunClock clock;
};

}  // namespace view
