#include "ingest/chunker.h"

#include <cstring>

#include "engine/view.h"

void DEReadSectionInfo(const DEViewState* view, CHSectionInfo* info) {
    const void* lpHost = CHLockSectionInfo(view->hFilter, view->wSection);
    // A section the host cannot name reads as an empty one: no chunks, nothing finished.
    if (!lpHost) {
        *info = CHSectionInfo{};
        return;
    }
    std::memcpy(info, lpHost, CH_SECTION_INFO_SIZE);
    CHUnlockSectionInfo(view->hFilter, view->wSection);
}
