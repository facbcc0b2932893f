// The path of another image, typed on standard input while the live window
// goes on taking events: the prompt is asked once, and each look at the
// input reads only what is there.
#pragma once

#include <optional>
#include <string>

namespace view {

class PathPrompt {
public:
    // Prints the prompt on standard output; from now on a typed line is taken.
    void Ask();
    bool Waiting() const { return waiting_; }
    // The typed path once its line is complete (blanks around it dropped);
    // nullopt while it is not, and for an empty line, which cancels.
    std::optional<std::string> Poll();

private:
    bool waiting_ = false;
    bool closed_ = false;  // standard input has ended
    std::string line_;
};

}  // namespace view
