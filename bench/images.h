// Seeded images for the benchmarks that drive the engine whole.
#pragma once

#include "host/image.h"

namespace bench {

// Random pixels at 8 or 24 bits (at 8, a random palette of 256 colours).
host::Image RandomImage(int width, int height, int bitsPerPixel);

}  // namespace bench
