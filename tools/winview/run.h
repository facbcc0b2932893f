// The two ways winview runs: a scripted run carries out tessera-view's
// steps without user input and writes pictures; the interactive viewer
// runs a message loop until the user closes it.
#pragma once

#include <cstdint>
#include <string>

#include "host/image.h"
#include "tools/winview/options.h"

namespace winview {

// Throws a Failure on anything that stops the run.
void RunScripted(const Options& options);
// Returns the exit code; problems are shown to the user in message boxes.
int RunInteractive(const Options& options);

// The image of a file, or the built-in sample for an empty name; throws a
// Failed Failure naming the file and the reason.
host::Image LoadImage(const std::string& path, std::uint32_t background);

}  // namespace winview
