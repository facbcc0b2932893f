// What the run reveals about the engine beyond its pictures: bail-outs it
// handed to the host, platform misuse, and objects it still holds after
// its view was closed.
#pragma once

#include <string>
#include <vector>

namespace view {

struct Health {
    std::vector<std::string> warnings;  // misuse and leaks: the pictures may still be right
    std::string failure;                // a bail-out: the engine gave up on a step; empty if none
};

// Call after the last close; it frees the host's sections first.
Health CheckHealth();

}  // namespace view
