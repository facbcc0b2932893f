// A progress bar for chunks read, on standard error, drawn only when it is
// a terminal so that logs and tests see nothing of it.
#pragma once

#include <cstdio>

namespace view {

class ProgressBar {
public:
    explicit ProgressBar(int total, std::FILE* out = stderr);
    ~ProgressBar();  // ends the bar's line
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(int done);

private:
    std::FILE* out_;
    int total_;
    bool enabled_;
    bool drawn_ = false;
};

}  // namespace view
