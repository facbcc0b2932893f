// The routine at pfnReadAhead: reading further into the file makes the next
// chunk of the view's section ready.
#include "engine/view.h"
#include "host/host_caller.h"
#include "host/section_store.h"

namespace host {

LONG WINAPI ReadAheadRoutine(DEViewState* view) {
    HOST_SCOPE();
    detail::NoteReadAhead();
    if (!view || !detail::FindSection(view->hFilter, view->wSection)) return 0;
    return ReadAhead(SectionId{view->hFilter, view->wSection}) ? 1 : 0;
}

}  // namespace host
