// The one header through which the engine reaches the outside: Win32 (real
// on Windows, simulated on Linux) and the host library KORVALIX. Engine
// sources include this and nothing else outside the standard library.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// A window handle carried in a message parameter (WM_PALETTECHANGED's wParam).
inline HWND DEWindowFromParam(WPARAM wParam) { return reinterpret_cast<HWND>(wParam); }
#else
#include "sim/win32.h"
inline HWND DEWindowFromParam(WPARAM wParam) { return HWND(static_cast<DWORD>(wParam)); }
#endif

#include "platform/korvalix.h"
