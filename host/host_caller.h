// The host's calls into the platform count as the host's in the simulated
// build, so that a trace or a leak report can tell them from the engine's.
// On Windows there is nothing to attribute.
#pragma once

#ifdef _WIN32
#define HOST_SCOPE() ((void)0)
#define ENGINE_SCOPE() ((void)0)
#else
#include "sim/sim.h"
#define HOST_SCOPE() ::sim::CallerScope hostScope_(::sim::Caller::Host)
#define ENGINE_SCOPE() ::sim::CallerScope engineScope_(::sim::Caller::Engine)
#endif
