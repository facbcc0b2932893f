/*
 * Loads the engine DLL and routes host::CallEngine to its entry point through g_entry. LoadEngine
 * comes first and sets the record size that ViewRecord allocates by; the first ViewRecord then
 * sends DEM_INITENGINE, and UnloadEngine sends DEM_DEINITENGINE only if that happened. With no
 * engine loaded, CallEngine answers 0.
 */
#include "tools/winview/engine_module.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "host/view_host.h"
#include "tools/view/failure.h"

namespace winview {
namespace {

// DEProc as GetProcAddress hands it out: __stdcall, four 32-bit arguments.
using EntryPoint = LRESULT(WINAPI*)(UINT, WPARAM, LPARAM, DEViewState*);

HMODULE g_module = nullptr;
EntryPoint g_entry = nullptr;
std::size_t g_recordSize = 0;
bool g_initialized = false;

std::string BesideThisProgram(const char* file) {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    const auto slash = dir.find_last_of("\\/");
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
    return dir + file;
}

}  // namespace

void LoadEngine() {
    const std::string dll = BesideThisProgram("tessera.dll");
    g_module = LoadLibraryA(dll.c_str());
    if (!g_module) view::Failed("cannot load " + dll + " (error " + std::to_string(GetLastError()) + ")");
    g_entry = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(g_module, "DEProc")));
    if (!g_entry) view::Failed(dll + " does not export DEProc");
    // The information query needs no record.
    const LRESULT size = g_entry(DEM_GETINFO, 3, 0, nullptr);
    const LRESULT engineOffset = g_entry(DEM_GETINFO, 2, 0, nullptr);
    // With another offset, the host fields would run into the engine's part or leave a gap before
    // it. The limits on size also keep a negative or absurd answer out of the cast below.
    if (engineOffset != DE_ENGINE_PART_OFFSET || size < engineOffset || size > (1 << 20))
        view::Failed(dll + " expects a view record of " + std::to_string(size) + " bytes with its part at " +
                     std::to_string(engineOffset) + "; this host fills a host part of " +
                     std::to_string(DE_ENGINE_PART_OFFSET) + " bytes");
    g_recordSize = static_cast<std::size_t>(size);
}

void UnloadEngine() {
    if (!g_module) return;
    if (g_initialized) {
        // Built while g_initialized is still true, so this record does not send DEM_INITENGINE
        // again.
        ViewRecord record;
        host::CallEngine(DEM_DEINITENGINE, 0, 0, record.Get());
    }
    FreeLibrary(g_module);
    g_module = nullptr;
    g_entry = nullptr;
    g_initialized = false;
}

void ViewRecord::Free::operator()(DEViewState* p) const { std::free(p); }

ViewRecord::ViewRecord() : size_(g_recordSize) {
    // Never less than the layout this host knows, whatever the engine said.
    const std::size_t bytes = size_ < sizeof(DEViewState) ? sizeof(DEViewState) : size_;
    // calloc gives the zeroed memory a record starts from, and Free pairs it with free. size_
    // keeps the engine's figure even when more is allocated.
    record_.reset(static_cast<DEViewState*>(std::calloc(1, bytes)));
    if (!record_) throw std::bad_alloc();
    // The colour-cube tables are module-wide: set up once, with the first record.
    if (g_entry && !g_initialized) {
        g_initialized = true;
        host::CallEngine(DEM_INITENGINE, 0, 0, record_.get());
    }
}

ViewRecord ViewRecord::FreshCopyOfHostPart() const {
    ViewRecord fresh;
    // The copy stops where the engine's part begins, so the new record carries none of this view's
    // engine state.
    std::memcpy(static_cast<void*>(fresh.Get()), record_.get(), DE_ENGINE_PART_OFFSET);
    return fresh;
}

}  // namespace winview

namespace host {

// winview's call into the engine: through the DLL it loaded.
LRESULT CallEngine(UINT msg, WPARAM wParam, LPARAM lParam, DEViewState* view) {
    return winview::g_entry ? winview::g_entry(msg, wParam, lParam, view) : 0;
}

}  // namespace host
