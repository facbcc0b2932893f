// tessera-view: shows an image through the display engine in a simulated
// view window and writes what the window shows as a PNG. docs/viewer.md
// has the options and the script format.
#include <cstdio>
#include <exception>
#include <new>

#include "tools/view/failure.h"
#include "tools/view/options.h"
#include "tools/view/run.h"

int main(int argc, char** argv) {
    try {
        const std::optional<view::Options> options = view::ParseCommandLine(argc, argv);
        if (options) view::Run(*options);
        return static_cast<int>(view::Exit::Ok);
    } catch (const view::Failure& f) {
        std::fprintf(stderr, "tessera-view: %s\n", f.what());
        if (f.code == view::Exit::BadUsage) std::fprintf(stderr, "Run 'tessera-view --help' for the options.\n");
        return static_cast<int>(f.code);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tessera-view: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tessera-view: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "tessera-view: unexpected failure\n");
    }
    return static_cast<int>(view::Exit::Failed);
}
