// Internals shared by the parts of the simulated platform: the object table
// behind every handle, the trace, fault injection and the misuse record.
// Only sim/*.cpp include this.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/sim.h"

namespace sim {

// Every object behind a handle. Handles are numbered from 0x10000 upwards in
// creation order and never reused until Reset(), so that small integers (a
// scroll position, say) can never be mistaken for a handle.
struct Object {
    explicit Object(Kind k) : kind(k), owner(CurrentCaller()) {}
    virtual ~Object() = default;
    // Device bytes for bitmaps, block size for memory; counted by LiveObjects.
    virtual std::int64_t Bytes() const { return 0; }
    virtual std::string Describe() const;

    Kind kind;
    Caller owner;
    std::uint32_t handle = 0;
};

// Takes ownership and returns the new handle value.
std::uint32_t Register(std::unique_ptr<Object> object);
// The object behind a handle value, or null when the value names nothing.
Object* Find(std::uint32_t handle);
template <class T>
T* FindAs(std::uint32_t handle, Kind kind) {
    Object* o = Find(handle);
    return (o && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
// Destroys the object; the value stays dead until Reset().
void Unregister(std::uint32_t handle);
// Whether a value was a handle once and is no more.
bool WasFreed(std::uint32_t handle);
// All live objects, in handle order (for counts and leak reports).
std::vector<Object*> AllObjects();

// Reset hooks: each part of the simulation registers one to clear its own
// state (system palette, cursor, windows' extra tables...).
void OnReset(void (*hook)());

// ---- trace -------------------------------------------------------------------------

// A rectangle argument, traced as its four values in place (one 0 when null).
// Output rectangles are plain pointers (0 or 1).
struct RectArg {
    const RECT* rc;
};
inline RectArg ArgRect(const RECT* rc) { return RectArg{rc}; }

// The arguments of one call in trace form: handles by value, pointers as 0 or
// 1, integers as they are, RectArg expanded.
class ArgList {
public:
    template <class... A>
    explicit ArgList(const A&... a) { (Add(a), ...); }
    std::vector<std::int64_t> values;

private:
    template <std::integral I>
    void Add(I v) { values.push_back(static_cast<std::int64_t>(v)); }
    template <class H>
    void Add(H h) requires requires { h.value; } { values.push_back(h.value); }
    void Add(const void* p) { values.push_back(p ? 1 : 0); }
    void Add(std::nullptr_t) { values.push_back(0); }
    void Add(RectArg r) {
        if (!r.rc) {
            values.push_back(0);
            return;
        }
        // One at a time: GCC 12 takes an initializer-list insert into an
        // empty vector for an overflow.
        for (const LONG v : {r.rc->left, r.rc->top, r.rc->right, r.rc->bottom})
            values.push_back(v);
    }
};
// Records one call; returns the result for `return Traced(...)` convenience.
std::int64_t Traced(const char* name, const ArgList& args, std::int64_t result);

// For calls that can re-enter the simulation (SendMessageA, UpdateWindow): the
// entry is placed when the call starts, so that the calls made inside it
// follow it in the trace, and gets its result when the call returns.
struct OpenCall {
    std::uint64_t epoch;
    std::size_t index;
};
OpenCall TraceOpen(const char* name, const ArgList& args);
std::int64_t TraceClose(OpenCall call, std::int64_t result);

// ---- misuse ------------------------------------------------------------------------

void RecordMisuse(std::string what);
// "0x10023": a handle as misuse messages show it.
std::string Hex(std::uint32_t value);
// The common misuse: a handle that is null, unknown, freed or of another kind.
// Records it as "<function>: <what is wrong> 0x<handle>" and sets the last
// error as Win32 does (ERROR_INVALID_WINDOW_HANDLE for windows).
void RecordBadHandle(const char* function, std::uint32_t handle, DWORD error = ERROR_INVALID_HANDLE);

// ---- last error ----------------------------------------------------------------------

// The value behind GetLastError, set without a trace entry (for use inside
// other simulated calls).
void SetError(DWORD code);
DWORD LastError();

}  // namespace sim
