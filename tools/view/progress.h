// How a run is getting on: a progress bar for chunks read, on standard
// error, drawn only when it is a terminal so that logs and tests see nothing
// of it; and the times of a run's milestones (--timings).
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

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

// Milliseconds from the start of the run to the first time of each milestone.
class RunClock {
public:
    enum Milestone { kHeader, kOpened, kFirstPaint, kRead, kMilestones };

    void Mark(Milestone m);
    // "header 0.4 ms, view opened 5.1 ms, first paint 6.0 ms, file read 480.2 ms, run 495.0 ms"
    std::string Report() const;

private:
    double Now() const;

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::optional<double> marks_[kMilestones];
};

}  // namespace view
