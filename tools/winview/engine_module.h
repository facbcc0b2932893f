// The engine as a Win32 host finds it: tessera.dll beside winview.exe,
// loaded with LoadLibrary, its one export found with GetProcAddress, and the
// view record of the size that the engine's information query gives.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/view.h"

namespace winview {

// Loads tessera.dll from winview.exe's folder and checks that the engine
// expects the host part this host fills (engine part at byte 420). Throws a
// Failed Failure naming what is wrong. DEM_INITENGINE follows once a record
// exists (ViewRecord).
void LoadEngine();
// DEM_DEINITENGINE, then the DLL is freed.
void UnloadEngine();

// A view record: zero-filled, of the size DEM_GETINFO 3 reports. Only the
// host part is written through DEViewState's fields; the rest is the engine's.
class ViewRecord {
public:
    ViewRecord();
    DEViewState* Get() const { return record_.get(); }
    std::size_t Size() const { return size_; }
    // A zeroed record with this one's host part, as a render alone wants.
    ViewRecord FreshCopyOfHostPart() const;

private:
    struct Free {
        void operator()(DEViewState* p) const;
    };
    std::unique_ptr<DEViewState, Free> record_;
    std::size_t size_ = 0;
};

}  // namespace winview
