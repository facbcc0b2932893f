// The picture shown when no image is given: 400 x 300 at 24 bits, smaller
// than the default window across, made so that a wrong turn, a mirror or a
// wrong colour shows at a glance (an upward arrow, lettering, a different
// colour in each corner, a gradient that rises to the right and downwards,
// primary swatches).
#pragma once

#include "host/image.h"

namespace view {

inline constexpr int kSampleWidth = 400;
inline constexpr int kSampleHeight = 300;

host::Image SampleImage();

}  // namespace view
