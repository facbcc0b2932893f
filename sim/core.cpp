/*
 * Holds the simulation's shared state in one State object, reached through S(), and offers the
 * functions that the simulated calls are built from. A simulated call typically asks ShouldFail
 * first, resolves its handles, creates objects through Register and leaves through Traced, which
 * logs it. The current caller, set by CallerScope, is stamped on objects when they are built and
 * on trace and misuse entries when they are recorded, so that reports can be split by caller.
 * Reset empties this state and then runs the registered hooks. Nothing here locks, so it is meant
 * for one thread at a time.
 */
#include "sim/core.h"

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace sim {
namespace {

// Call::ToString also uses this as the lower bound for printing in hex, so numbering and trace
// text change together.
constexpr std::uint32_t kFirstHandle = 0x10000;

// The armed failure of one Fn. With remaining at 0 the next call fails; failing then latches a
// persistent fault so that later calls fail too.
struct Fault {
    int remaining = -1;  // calls to go before the one that fails; -1 when none armed
    bool persistent = false;
    bool failing = false;
};

struct State {
    Device screen = Device::TrueColor;
    Caller caller = Caller::Test;
    std::uint32_t nextHandle = kFirstHandle;
    // Ordered by handle value, which is creation order, so tallies and leak reports come out the
    // same on each run.
    std::map<std::uint32_t, std::unique_ptr<Object>> objects;
    std::set<std::uint32_t> freed;
    std::vector<Call> trace;
    std::vector<std::string> misuse;
    // Indexed by the Fn value, as calls is, so Fn values must stay below 32.
    std::array<Fault, 32> faults{};
    std::array<int, 32> calls{};
    bool fired = false;
    std::vector<void (*)()> hooks;
    std::uint64_t traceEpoch = 0;  // bumped whenever the trace is cleared
    DWORD lastError = 0;
};

// Built on first use, so a hook can be registered from another source file's static initialiser
// whatever the initialisation order.
State& S() {
    static State s;
    return s;
}

const char* CallerName(Caller c) {
    switch (c) {
        case Caller::Test: return "test";
        case Caller::Host: return "host";
        case Caller::Engine: return "engine";
    }
    return "?";
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Global: return "Global";
        case Kind::Local: return "Local";
        case Kind::Bitmap: return "Bitmap";
        case Kind::Palette: return "Palette";
        case Kind::Brush: return "Brush";
        case Kind::MemoryDc: return "MemoryDc";
        case Kind::WindowDc: return "WindowDc";
        case Kind::OutputDc: return "OutputDc";
        case Kind::Window: return "Window";
        case Kind::Cursor: return "Cursor";
    }
    return "?";
}

}  // namespace

std::string Object::Describe() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s 0x%x (%lld bytes)", KindName(kind), handle, static_cast<long long>(Bytes()));
    return buf;
}

// The hooks run last, so they already see empty tables, the new screen and Caller::Test. They stay
// registered for the next Reset. The trace epoch is raised rather than zeroed, so an OpenCall from
// before can't match a new entry.
void Reset(Device screen) {
    State& s = S();
    s.objects.clear();
    s.freed.clear();
    s.trace.clear();
    ++s.traceEpoch;
    s.lastError = 0;
    s.misuse.clear();
    s.faults = {};
    s.calls = {};
    s.fired = false;
    s.nextHandle = kFirstHandle;
    s.caller = Caller::Test;
    s.screen = screen;
    for (auto* hook : s.hooks) hook();
}

Device ScreenDevice() { return S().screen; }

void OnReset(void (*hook)()) { S().hooks.push_back(hook); }

// Scopes nest: each puts back the caller it found, so they must end in the reverse order of their
// start.
CallerScope::CallerScope(Caller c) : saved_(S().caller) { S().caller = c; }
CallerScope::~CallerScope() { S().caller = saved_; }
Caller CurrentCaller() { return S().caller; }

// The owner isn't set here: it was taken from the current caller when the object was constructed.
std::uint32_t Register(std::unique_ptr<Object> object) {
    State& s = S();
    std::uint32_t h = s.nextHandle++;
    object->handle = h;
    s.objects.emplace(h, std::move(object));
    return h;
}

Object* Find(std::uint32_t handle) {
    auto& objects = S().objects;
    auto it = objects.find(handle);
    return it == objects.end() ? nullptr : it->second.get();
}

// Only a value that named a live object enters freed; a second call with the same value changes
// nothing. Pointers from Find or AllObjects to this object dangle afterwards.
void Unregister(std::uint32_t handle) {
    State& s = S();
    if (s.objects.erase(handle)) s.freed.insert(handle);
}

bool WasFreed(std::uint32_t handle) { return S().freed.count(handle) != 0; }

std::vector<Object*> AllObjects() {
    std::vector<Object*> all;
    for (auto& [h, o] : S().objects) all.push_back(o.get());
    return all;
}

namespace {

// The count and bytes of the live objects that keep() picks.
template <class Keep>
Live Tally(Keep keep) {
    Live live;
    for (auto& [h, o] : S().objects)
        if (keep(*o)) {
            ++live.count;
            live.bytes += o->Bytes();
        }
    return live;
}

}  // namespace

Live LiveObjects(Kind kind) {
    return Tally([&](const Object& o) { return o.kind == kind; });
}

Live LiveObjects(Kind kind, Caller owner) {
    return Tally([&](const Object& o) { return o.kind == kind && o.owner == owner; });
}

std::int64_t BytesHeld(Caller owner) {
    return Tally([&](const Object& o) { return o.owner == owner; }).bytes;
}

std::string DescribeLive(Caller owner) {
    std::string out;
    for (auto& [h, o] : S().objects)
        if (o->owner == owner) out += o->Describe() + "\n";
    return out;
}

// ---- trace ---------------------------------------------------------------------------

std::string Call::ToString() const {
    // Values in the handle range read as handles, in hex; the rest in decimal.
    auto put = [](std::ostringstream& os, std::int64_t v) {
        // 65535 prints in decimal and 65536 as 0x10000. The test sees only the number, so a raster
        // code such as SRCCOPY also prints in hex, as 0xcc0020.
        if (v >= kFirstHandle && v < 0x1000000)
            os << "0x" << std::hex << v << std::dec;
        else
            os << v;
    };
    std::ostringstream os;
    os << name << '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) os << ',';
        put(os, args[i]);
    }
    os << ")=";
    put(os, result);
    return os.str();
}

// The entry is added when this runs, usually at the end of a call, so calls made inside it come
// before it unless TraceOpen is used.
std::int64_t Traced(const char* name, const ArgList& args, std::int64_t result) {
    S().trace.push_back(Call{S().caller, name, args.values, result});
    return result;
}

// The 0 is a placeholder until TraceClose. An index is handed out, not a pointer, because the
// vector may move its entries as nested calls are added.
OpenCall TraceOpen(const char* name, const ArgList& args) {
    State& s = S();
    s.trace.push_back(Call{s.caller, name, args.values, 0});
    return OpenCall{s.traceEpoch, s.trace.size() - 1};
}

// The index alone isn't enough: after a clear, newer calls may have filled that position again,
// and the epoch tells the two apart.
std::int64_t TraceClose(OpenCall call, std::int64_t result) {
    State& s = S();
    // A test may clear the trace from inside a window procedure; the entry is gone then.
    if (call.epoch == s.traceEpoch && call.index < s.trace.size()) s.trace[call.index].result = result;
    return result;
}

// This refers to the live vector, which later calls extend and may move; TraceOf and TraceNamed
// return copies that outlast ClearTrace.
const std::vector<Call>& Trace() { return S().trace; }
void ClearTrace() {
    S().trace.clear();
    ++S().traceEpoch;
}

std::vector<Call> TraceOf(Caller caller) {
    std::vector<Call> out;
    for (const Call& c : S().trace)
        if (c.caller == caller) out.push_back(c);
    return out;
}

std::vector<Call> TraceNamed(const std::string& name, Caller caller) {
    std::vector<Call> out;
    for (const Call& c : S().trace)
        if (c.caller == caller && c.name == name) out.push_back(c);
    return out;
}

std::string TraceText(Caller caller) {
    std::string out;
    for (const Call& c : S().trace)
        if (c.caller == caller) out += c.ToString() + "\n";
    return out;
}

// ---- misuse --------------------------------------------------------------------------

void RecordMisuse(std::string what) {
    S().misuse.push_back(std::string(CallerName(S().caller)) + ": " + std::move(what));
}

std::string Hex(std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", value);
    return buf;
}

// Call this only after a lookup has failed: a live handle is reported as being of the wrong kind
// without a check. Values aren't reused before Reset, so a freed one can't also be live.
void RecordBadHandle(const char* function, std::uint32_t handle, DWORD error) {
    char buf[128];
    if (handle == 0) {
        std::snprintf(buf, sizeof buf, "%s: null handle", function);
    } else if (WasFreed(handle)) {
        std::snprintf(buf, sizeof buf, "%s: freed handle 0x%x", function, handle);
    } else if (const Object* o = Find(handle)) {
        std::snprintf(buf, sizeof buf, "%s: handle 0x%x is a %s", function, handle, KindName(o->kind));
    } else {
        std::snprintf(buf, sizeof buf, "%s: unknown handle 0x%x", function, handle);
    }
    RecordMisuse(buf);
    SetError(error);
}

const std::vector<std::string>& Misuse() { return S().misuse; }
void ClearMisuse() { S().misuse.clear(); }

// ---- last error ----------------------------------------------------------------------

void SetError(DWORD code) { S().lastError = code; }
DWORD LastError() { return S().lastError; }

// ---- faults --------------------------------------------------------------------------

void FailNth(Fn fn, int nth, bool persistent) {
    Fault& f = S().faults[static_cast<int>(fn)];
    // nth counts from 1, starting at the next call. With nth 3 this stores 2: two calls pass,
    // taking it to 1 and 0, and the third fails.
    f.remaining = nth - 1;
    f.persistent = persistent;
    f.failing = false;
}

// Call counts are kept; only Reset zeroes them.
void ClearFaults() {
    S().faults = {};
    S().fired = false;
}

int CallCount(Fn fn) { return S().calls[static_cast<int>(fn)]; }
bool FaultFired() { return S().fired; }

// Each query counts as a call and moves the countdown, so a simulated function must ask exactly
// once per call.
bool ShouldFail(Fn fn) {
    State& s = S();
    ++s.calls[static_cast<int>(fn)];
    Fault& f = s.faults[static_cast<int>(fn)];
    if (f.failing) return true;  // persistent, already fired
    if (f.remaining < 0) return false;
    if (f.remaining-- > 0) return false;
    // This is the armed call; remaining is -1 now, so a single fault fires once.
    s.fired = true;
    f.failing = f.persistent;
    return true;
}

}  // namespace sim
