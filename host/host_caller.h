// The host's calls into the platform count as the host's in the simulated
// build, so that a trace or a leak report can tell them from the engine's.
// On Windows there is nothing to attribute.
#pragma once

//
// HOST_FAILS(fn): whether the simulated machine's fault injection fails this
// call of the library's function fn (sim::Fn::fn); never on Windows.
#ifdef _WIN32
#define HOST_SCOPE() ((void)0)
#define ENGINE_SCOPE() ((void)0)
#define HOST_FAILS(fn) false
#else
#include "sim/sim.h"
#define HOST_SCOPE() ::sim::CallerScope hostScope_(::sim::Caller::Host)
#define ENGINE_SCOPE() ::sim::CallerScope engineScope_(::sim::Caller::Engine)
#define HOST_FAILS(fn) ::sim::ShouldFail(::sim::Fn::fn)
#endif
