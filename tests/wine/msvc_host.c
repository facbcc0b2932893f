/* The smallest host linked the Microsoft way (clang for the msvc target,
   lld-link, no C runtime) against tessera.lib: its exit code is the record
   size DEProc reports, 664. */
__declspec(dllimport) long __stdcall DEProc(unsigned msg, unsigned wParam, long lParam, void *view);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);

void __stdcall start(void) { ExitProcess((unsigned)DEProc(1334 /* DEM_GETINFO */, 3, 0, 0)); }
