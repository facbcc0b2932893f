// The host's side of the band protocol: the image rendered into a
// true-colour output DC, as a host prints.
#pragma once

#include "host/view_host.h"
#include "sim/sim.h"
#include "tools/view/steps.h"

namespace view {

// The most output pixels a render may have; a larger one is refused as a bad value.
inline constexpr long long kMaxRenderPixels = 64LL << 20;

// Renders through the displayed record, or through a fresh record with the
// same host part opened for rendering alone. The picture is exactly the
// rectangle at the requested scale.
sim::Image Render(host::ViewHost& viewHost, const RenderSpec& spec);

}  // namespace view
