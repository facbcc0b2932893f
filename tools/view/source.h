// What a run shows: the image file read into a section as a host reads it
// (the header first, then a band at a time straight into the chunks), or
// the built-in sample cut into one.
#pragma once

#include <string>

#include "tools/view/session.h"

namespace view {

// Makes the session's section: the sample's, or the file's from its header
// on. Unless --progressive, the whole file is read here, and a damaged one
// throws a Failed Failure naming it and the fault; with --progressive the
// reading goes on as the view reads ahead. A geometry that makes more chunks
// than a section holds is a bad value.
void OpenSource(Session& session);

// "FILE: why" for a message that does not name the file yet.
std::string Named(const Session& session, const std::string& message);

}  // namespace view
