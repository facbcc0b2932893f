/*
 * Asks for an image path on standard input without holding up the caller. Ask prints the prompt
 * and sets waiting_; Poll then gathers bytes into line_ from call to call until a newline, and
 * clears waiting_ when the line or the input ends. Once closed_ is set, Ask only says so and no
 * path is awaited.
 */
#include "tools/view/show_prompt.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace view {
namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

void PathPrompt::Ask() {
    if (closed_) {
        std::printf("tessera-view: standard input is closed: drop an image on the window to open it\n");
    } else {
        std::printf("tessera-view: the image to open (a path, then Enter; an empty line cancels): ");
        waiting_ = true;
    }
    std::fflush(stdout);
}

std::optional<std::string> PathPrompt::Poll() {
    while (waiting_) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // A zero timeout and a single byte per poll keep read from blocking when only part of a
        // line has arrived.
        if (poll(&in, 1, 0) <= 0) return std::nullopt;
        char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n <= 0) {
            closed_ = true;
            waiting_ = false;
            std::printf("\ntessera-view: standard input is closed: drop an image on the window to open it\n");
            std::fflush(stdout);
            return std::nullopt;
        }
        if (c != '\n') {
            line_ += c;
            continue;
        }
        waiting_ = false;
        const std::string path = Trimmed(line_);
        line_.clear();
        if (path.empty()) return std::nullopt;
        return path;
    }
    return std::nullopt;
}

}  // namespace view
