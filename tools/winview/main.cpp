// winview: a Win32 host of tessera.dll. With options besides the image it
// carries out tessera-view's steps on real windows and writes what they
// show; without, it is an interactive viewer. docs/windows.md has the rest.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "tools/view/failure.h"
#include "tools/winview/engine_module.h"
#include "tools/winview/options.h"
#include "tools/winview/run.h"

namespace {

// A scripted run reports on standard error; the interactive viewer, which
// may have none, in a message box.
void Report(bool toUser, const std::string& message) {
    if (toUser) MessageBoxA(nullptr, message.c_str(), "winview", MB_OK | MB_ICONERROR);
    else std::fprintf(stderr, "winview: %s\n", message.c_str());
}

// A GUI program started from a console on Windows has no standard handles
// (under Wine it has the shell's): borrow the parent's console, so that a
// scripted run's messages are seen.
void UseParentConsole() {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err != nullptr && err != INVALID_HANDLE_VALUE) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

int main(int argc, char** argv) {
    UseParentConsole();
    bool interactive = false;  // a command line that cannot be parsed has options
    try {
        const std::optional<winview::Options> options = winview::ParseCommandLine(argc, argv);
        if (!options) return 0;
        interactive = !options->scripted;
        winview::LoadEngine();
        int code = 0;
        if (interactive) code = winview::RunInteractive(*options);
        else winview::RunScripted(*options);
        winview::UnloadEngine();
        return code;
    } catch (const view::Failure& f) {
        Report(interactive, f.what());
        if (f.code == view::Exit::BadUsage && !interactive) std::fprintf(stderr, "Run 'winview --help' for the options.\n");
        return static_cast<int>(f.code);
    } catch (const std::bad_alloc&) {
        Report(interactive, "out of memory");
    } catch (const std::exception& e) {
        Report(interactive, e.what());
    }
    return static_cast<int>(view::Exit::Failed);
}
