// The call into the engine of a host that links the engine in: straight to
// DEProc, with the simulated platform's caller set to the engine.
#include "host/host_caller.h"
#include "host/view_host.h"

namespace host {

LRESULT CallEngine(UINT msg, WPARAM wParam, LPARAM lParam, DEViewState* view) {
    ENGINE_SCOPE();
    return DEProc(msg, wParam, lParam, view);
}

}  // namespace host
