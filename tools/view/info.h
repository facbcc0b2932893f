// --info and the script's `info`: the image's and the view's figures, as
// the host learns them from the engine (queries and the view record) and
// from the window system (scroll bars, live objects).
#pragma once

#include <ostream>

#include "tools/view/session.h"

namespace view {

void PrintInfo(std::ostream& out, Session& session);

}  // namespace view
