// Writes a picture as an 8-bit RGB PNG.
#pragma once

#include <string>

#include "sim/sim.h"

namespace view {

// Throws a Failed Failure naming the file and libpng's reason.
void WritePng(const std::string& path, const sim::Image& picture);

}  // namespace view
