// Parsing a command line with CLI11 as both viewers do: help and the version
// are shown and end the run, a parse error is a bad usage.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/view/failure.h"

namespace view {

// False when help or the version was asked for (already printed); throws a
// BadUsage Failure with CLI11's message on anything it cannot parse.
inline bool ParseArguments(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        app.exit(e);
        return false;
    } catch (const CLI::CallForVersion& e) {
        app.exit(e);
        return false;
    } catch (const CLI::ParseError& e) {
        BadUsage(e.what());
    }
    return true;
}

// --progressive and --stepwise, which exclude each other, as both viewers
// take them.
inline void AddReadingFlags(CLI::App& app, bool& progressive, bool& stepwise) {
    auto* real = app.add_flag("--progressive", progressive,
                              "read the file while the view shows it: it opens with the first chunk read "
                              "and paints as the others arrive");
    app.add_flag("--stepwise", stepwise,
                 "read the file whole, then make its chunks ready one at a time, with a read-ahead after each")
        ->excludes(real);
}

}  // namespace view
