// A whole run: the image read (or the sample made), a fresh simulated
// machine, the section and the view window, the plan's steps carried out
// through the host as a real one would drive the engine, and the trace.
#pragma once

#include "tools/view/options.h"

namespace view {

// Throws a Failure on anything that stops the run.
void Run(const Options& options);

}  // namespace view
