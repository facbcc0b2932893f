// A whole run: the image read (or the sample made), a fresh simulated
// machine, the section and the view window, the plan's steps carried out
// through the host as a real one would drive the engine, and the trace.
#pragma once

#include <memory>

#include "tools/view/health.h"
#include "tools/view/options.h"
#include "tools/view/session.h"
#include "tools/view/steps.h"

namespace view {

// Throws a Failure on anything that stops the run.
void Run(const Options& options);

// The pieces of a run, which the live window puts together in its own way.
// A session on a fresh machine of the options' device: the image read into
// its section, the view window with its frame, the engine set up and
// checked; not open. An image that cannot be shown throws a Failure.
std::unique_ptr<Session> StartSession(const Options& options);
// One step, as the fixed order and scripts carry it out.
void CarryOut(Session& session, const Step& step);
// Closes a view still open and takes the session down, with what the
// machine saw of the engine.
Health EndSession(std::unique_ptr<Session> session);
// The warnings on standard error; a failure throws.
void Report(const Health& health);

}  // namespace view
