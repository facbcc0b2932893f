// A host image's colours as a picture of the simulated platform, for the
// viewer and the tests that write an image out or encode it.
#pragma once

#include "host/image.h"
#include "sim/sim.h"

namespace host {

// Top row first, through the palette below 24 bits (ColorAt's colours).
sim::Image PictureOf(const Image& image);

}  // namespace host
