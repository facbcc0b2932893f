// The five calls of the host library KORVALIX over the section store.
//
// UTBailOut: this host records the code and returns, so that the engine goes
// on as it does when the call comes back; a host with a user would end the
// operation here instead.
#include <cstring>

#include "host/host_caller.h"
#include "host/section_store.h"

using host::detail::FindSection;
using host::detail::Section;

namespace {

bool HasChunk(const Section* s, WORD wChunk) { return s && wChunk < s->places.size(); }

// A copy of size bytes of the library's block, handed over.
HGLOBAL CopyOf(HGLOBAL from, std::size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h) return nullptr;
    void* dst = GlobalLock(h);
    const void* src = GlobalLock(from);
    if (dst && src) std::memcpy(dst, src, size);
    if (src) GlobalUnlock(from);
    if (dst) GlobalUnlock(h);
    if (!dst || !src) {
        GlobalFree(h);
        return nullptr;
    }
    return h;
}

}  // namespace

extern "C" {

LPVOID WINAPI CHLockSectionInfo(DWORD hFilter, WORD wSection) {
    HOST_SCOPE();
    Section* s = FindSection(hFilter, wSection);
    if (!s || HOST_FAILS(CHLockSectionInfo)) return nullptr;
    ++s->infoLocks;
    return &s->info;
}

BOOL WINAPI CHUnlockSectionInfo(DWORD hFilter, WORD wSection) {
    HOST_SCOPE();
    Section* s = FindSection(hFilter, wSection);
    if (!s || s->infoLocks == 0) return FALSE;
    --s->infoLocks;
    return TRUE;
}

HGLOBAL WINAPI CHTakeChunk(WORD wSection, WORD wChunk, DWORD hFilter) {
    HOST_SCOPE();
    Section* s = FindSection(hFilter, wSection);
    if (!HasChunk(s, wChunk)) return nullptr;
    ++s->takes[wChunk];
    if (s->faults.takeChunkFails || HOST_FAILS(CHTakeChunk)) return nullptr;
    const bool cut = s->faults.shortChunkBlock == wChunk;
    HGLOBAL block = host::detail::BlockOf(*s, wChunk);
    return block ? CopyOf(block, cut ? s->ShortBytes(wChunk) : s->BlockBytes(wChunk)) : nullptr;
}

HGLOBAL WINAPI CHGetChunk(WORD wSection, WORD wChunk, DWORD hFilter) {
    HOST_SCOPE();
    Section* s = FindSection(hFilter, wSection);
    if (!HasChunk(s, wChunk)) return nullptr;
    ++s->gets[wChunk];
    if (HOST_FAILS(CHGetChunk)) return nullptr;
    HGLOBAL block = host::detail::BlockOf(*s, wChunk);
    if (s->faults.shortChunkBlock != wChunk || !block) return block;
    // The short block stays the library's too, made once and freed with the section.
    HGLOBAL& cut = s->shortBlocks[wChunk];
    if (!cut) cut = CopyOf(block, s->ShortBytes(wChunk));
    return cut;
}

void WINAPI UTBailOut(LONG code) {
    HOST_SCOPE();
    host::detail::BailOutLog().push_back(code);
}

}  // extern "C"
