// How the viewer reports that it cannot go on. Everything below main throws
// a Failure; main prints its message and exits with its code.
#pragma once

#include <stdexcept>
#include <string>

namespace view {

enum class Exit {
    Ok = 0,
    Failed = 1,    // a file that cannot be read or written, an image that is not supported
    BadUsage = 2,  // a bad option, value or script line
};

struct Failure : std::runtime_error {
    Failure(Exit code, const std::string& message) : std::runtime_error(message), code(code) {}
    Exit code;
};

[[noreturn]] inline void BadUsage(const std::string& message) { throw Failure(Exit::BadUsage, message); }
[[noreturn]] inline void Failed(const std::string& message) { throw Failure(Exit::Failed, message); }

}  // namespace view
