// KERNEL: movable global and local memory, and the last error.
//
// Every block, fixed or moveable, is reached through a handle and a lock
// count, so code that uses a handle as an address is caught. Each block is a
// heap allocation of exactly the requested size, so the sanitizers see any
// access past its end; the address stays put for the block's life.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "sim/core.h"

namespace sim {
namespace {

constexpr std::align_val_t kAlign{16};
// Code that reads memory it did not zero sees this instead of lucky zeros.
constexpr unsigned char kGarbage = 0xCD;
// A 32-bit process cannot hold more than this in one block.
constexpr SIZE_T kLargestBlock = 0x7FFF0000;

struct Block : Object {
    Block(Kind k, SIZE_T n, bool moveable) : Object(k), size(n), discarded(moveable && n == 0) {}
    ~Block() override { std::free(data); }
    std::int64_t Bytes() const override { return static_cast<std::int64_t>(size); }

    std::byte* data = nullptr;
    SIZE_T size;
    // Win32 gives a moveable block of 0 bytes as a discarded block: it has a
    // handle, but locking it yields no address.
    bool discarded;
    int locks = 0;
};

// What distinguishes the Global and Local families: names for the trace and
// misuse record, the object kind and the fault to consult.
struct Family {
    Kind kind;
    Fn fault;
    const char* alloc;
    const char* lock;
    const char* unlock;
    const char* free;
    const char* size;
    const char* flags;
};

constexpr Family kGlobal{Kind::Global, Fn::GlobalAlloc, "GlobalAlloc", "GlobalLock", "GlobalUnlock",
                         "GlobalFree",  "GlobalSize",    "GlobalFlags"};
constexpr Family kLocal{Kind::Local, Fn::LocalAlloc, "LocalAlloc", "LocalLock", "LocalUnlock",
                        "LocalFree",  "LocalSize",    "LocalFlags"};

std::uint32_t Allocate(const Family& f, UINT flags, SIZE_T bytes) {
    if (ShouldFail(f.fault) || bytes > kLargestBlock) {
        SetError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // GMEM_MOVEABLE and LMEM_MOVEABLE share the value 2.
    auto block = std::make_unique<Block>(f.kind, bytes, (flags & GMEM_MOVEABLE) != 0);
    // calloc: memory the system hands over zeroed is not zeroed again, as
    // with Win32's own zero-filled blocks (a large image's chunks).
    static_assert(alignof(std::max_align_t) >= static_cast<std::size_t>(kAlign));
    block->data = static_cast<std::byte*>(std::calloc(bytes ? bytes : 1, 1));
    if (!block->data) {
        SetError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (!(flags & GMEM_ZEROINIT)) std::memset(block->data, kGarbage, bytes);
    return Register(std::move(block));
}

Block* CheckBlock(const Family& f, const char* function, std::uint32_t h) {
    Block* b = FindAs<Block>(h, f.kind);
    if (!b) RecordBadHandle(function, h);
    return b;
}

void* Lock(const Family& f, std::uint32_t h) {
    Block* b = CheckBlock(f, f.lock, h);
    if (!b) return nullptr;
    if (b->discarded) {
        SetError(ERROR_DISCARDED);
        return nullptr;
    }
    ++b->locks;
    return b->data;
}

BOOL Unlock(const Family& f, std::uint32_t h) {
    Block* b = CheckBlock(f, f.unlock, h);
    if (!b) return FALSE;
    if (b->locks == 0) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s: unlock of an unlocked block 0x%x", f.unlock, h);
        RecordMisuse(buf);
        SetError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--b->locks > 0) return TRUE;
    SetError(NO_ERROR);
    return FALSE;
}

// Null on success, the handle on failure (Win32's convention).
std::uint32_t Free(const Family& f, std::uint32_t h) {
    if (h == 0) return 0;
    Block* b = CheckBlock(f, f.free, h);
    if (!b) return h;
    if (b->locks > 0) {
        // Win32 frees a locked block; the addresses handed out die with it.
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s: block 0x%x freed while locked (%d)", f.free, h, b->locks);
        RecordMisuse(buf);
    }
    Unregister(h);
    return 0;
}

SIZE_T Size(const Family& f, std::uint32_t h) {
    Block* b = CheckBlock(f, f.size, h);
    return b ? b->size : 0;
}

// The traced calls, for either family's handle type.
template <class H>
H TracedAlloc(const Family& f, UINT flags, SIZE_T bytes) {
    H h(Allocate(f, flags, bytes));
    Traced(f.alloc, ArgList(flags, bytes), h.value);
    return h;
}

template <class H>
void* TracedLock(const Family& f, H h) {
    void* p = Lock(f, h.value);
    Traced(f.lock, ArgList(h), p ? 1 : 0);
    return p;
}

template <class H>
BOOL TracedUnlock(const Family& f, H h) {
    return static_cast<BOOL>(Traced(f.unlock, ArgList(h), Unlock(f, h.value)));
}

template <class H>
H TracedFree(const Family& f, H h) {
    H result(Free(f, h.value));
    Traced(f.free, ArgList(h), result.value);
    return result;
}

template <class H>
SIZE_T TracedSize(const Family& f, H h) {
    SIZE_T n = Size(f, h.value);
    Traced(f.size, ArgList(h), static_cast<std::int64_t>(n));
    return n;
}

}  // namespace
}  // namespace sim

using sim::kGlobal;
using sim::kLocal;

// Size 0 is allowed: a moveable block of 0 bytes is a valid, discarded block
// (GlobalLock gives null); a fixed one locks to an address of no bytes.
HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return sim::TracedAlloc<HGLOBAL>(kGlobal, uFlags, dwBytes); }
LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
    // A refused lock gives no address and leaves the block as it was.
    if (sim::ShouldFail(sim::Fn::GlobalLock)) {
        sim::SetError(ERROR_NOT_ENOUGH_MEMORY);
        sim::Traced("GlobalLock", sim::ArgList(hMem), 0);
        return nullptr;
    }
    return sim::TracedLock(kGlobal, hMem);
}
BOOL WINAPI GlobalUnlock(HGLOBAL hMem) { return sim::TracedUnlock(kGlobal, hMem); }
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) { return sim::TracedFree(kGlobal, hMem); }
SIZE_T WINAPI GlobalSize(HGLOBAL hMem) { return sim::TracedSize(kGlobal, hMem); }

UINT WINAPI GlobalFlags(HGLOBAL hMem) {
    sim::Block* b = sim::CheckBlock(kGlobal, kGlobal.flags, hMem.value);
    // GMEM_INVALID_HANDLE is 0x8000 in Win32.
    UINT flags = 0x8000;
    if (b) flags = (b->locks > 0xFF ? 0xFF : b->locks) | (b->discarded ? GMEM_DISCARDED : 0);
    return static_cast<UINT>(sim::Traced(kGlobal.flags, sim::ArgList(hMem), flags));
}

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) { return sim::TracedAlloc<HLOCAL>(kLocal, uFlags, uBytes); }
LPVOID WINAPI LocalLock(HLOCAL hMem) { return sim::TracedLock(kLocal, hMem); }
BOOL WINAPI LocalUnlock(HLOCAL hMem) { return sim::TracedUnlock(kLocal, hMem); }
HLOCAL WINAPI LocalFree(HLOCAL hMem) { return sim::TracedFree(kLocal, hMem); }
SIZE_T WINAPI LocalSize(HLOCAL hMem) { return sim::TracedSize(kLocal, hMem); }

DWORD WINAPI GetLastError() { return static_cast<DWORD>(sim::Traced("GetLastError", sim::ArgList(), sim::LastError())); }

void WINAPI SetLastError(DWORD dwErrCode) {
    sim::SetError(dwErrCode);
    sim::Traced("SetLastError", sim::ArgList(dwErrCode), 0);
}
