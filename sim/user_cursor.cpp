// USER: the system cursors and the one that is shown.
#include <map>

#include "sim/core.h"

namespace sim {
namespace {

// The system cursors LoadCursorA knows, by resource number.
constexpr int kSystemCursors[] = {
    32512,  // IDC_ARROW
    32513,  // IDC_IBEAM
    32514,  // IDC_WAIT
    32515,  // IDC_CROSS
    32516,  // IDC_UPARROW
    32642,  // IDC_SIZENWSE
    32643,  // IDC_SIZENESW
    32644,  // IDC_SIZEWE
    32645,  // IDC_SIZENS
    32646,  // IDC_SIZEALL
    32648,  // IDC_NO
    32649,  // IDC_HAND
    32650,  // IDC_APPSTARTING
    32651,  // IDC_HELP
};

struct Cursor : Object {
    explicit Cursor(int i) : Object(Kind::Cursor), id(i) {
        owner = Caller::Test;  // shared by the machine, never the loader's to free
    }
    int id;
};

struct CursorState {
    std::map<int, HCURSOR> loaded;  // made on first use, one per resource number
    HCURSOR current = nullptr;
};

CursorState& C() {
    static CursorState c;
    return c;
}

struct ResetHook {
    ResetHook() {
        OnReset([] { C() = CursorState{}; });
    }
} resetHook;

bool IsSystemCursor(int id) {
    for (int known : kSystemCursors)
        if (known == id) return true;
    return false;
}

HCURSOR Load(HINSTANCE instance, LPCSTR name) {
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    if (instance || value > 0xFFFF || !IsSystemCursor(static_cast<int>(value))) {
        RecordMisuse("LoadCursorA: only the system cursors (null instance, IDC_ number) are simulated");
        SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const int id = static_cast<int>(value);
    auto [it, fresh] = C().loaded.try_emplace(id, nullptr);
    if (fresh) it->second = HCURSOR(Register(std::make_unique<Cursor>(id)));
    return it->second;
}

}  // namespace

int CurrentCursor() {
    const Cursor* c = FindAs<Cursor>(C().current.value, Kind::Cursor);
    return c ? c->id : 0;
}

}  // namespace sim

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    HCURSOR h = sim::Load(hInstance, lpCursorName);
    // The resource number when the name is one (MAKEINTRESOURCEA), else 1 as for any pointer.
    const auto name = reinterpret_cast<std::uintptr_t>(lpCursorName);
    sim::Traced("LoadCursorA", sim::ArgList(hInstance, name > 0xFFFF ? 1 : name), h.value);
    return h;
}

// Null hides the cursor; the result is the cursor shown before.
HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    HCURSOR previous = sim::C().current;
    if (hCursor && !sim::FindAs<sim::Cursor>(hCursor.value, sim::Kind::Cursor)) {
        sim::RecordBadHandle("SetCursor", hCursor.value, ERROR_INVALID_CURSOR_HANDLE);
        previous = nullptr;
    } else {
        sim::C().current = hCursor;
    }
    sim::Traced("SetCursor", sim::ArgList(hCursor), previous.value);
    return previous;
}
