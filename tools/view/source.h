// What a run shows: the image read from its file, or the built-in sample,
// and the section the host library cuts it into.
#pragma once

#include "host/image.h"
#include "host/section.h"
#include "tools/view/options.h"
#include "tools/view/session.h"

namespace view {

// The image of the command line, or the sample; a file that cannot be read
// throws a Failed Failure naming it and the reason.
host::Image LoadImage(const Options& options);

// The session's image as a section; a geometry that makes more chunks than
// a section holds is a bad value.
host::SectionId MakeSection(const Session& session, host::Readiness readiness);

}  // namespace view
