// The two ways winview runs: a scripted run carries out tessera-view's
// steps without user input and writes pictures; the interactive viewer
// runs a message loop until the user closes it.
#pragma once

#include "tools/winview/options.h"

namespace winview {

// Throws a Failure on anything that stops the run.
void RunScripted(const Options& options);
// Returns the exit code; problems are shown to the user in message boxes
// and the status line.
int RunInteractive(const Options& options);

}  // namespace winview
