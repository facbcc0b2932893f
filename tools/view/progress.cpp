/*
 * Draws a chunk bar that rewrites its own terminal line, and keeps the first time each milestone
 * was reached for a one-line summary.
 */
#include "tools/view/progress.h"

#include <unistd.h>

#include <algorithm>

namespace view {

// A total of at least 1 keeps Show from dividing by zero.
ProgressBar::ProgressBar(int total, std::FILE* out)
    : out_(out), total_(std::max(total, 1)), enabled_(isatty(fileno(out)) != 0) {}

ProgressBar::~ProgressBar() {
    if (drawn_) std::fputc('\n', out_);
}

void ProgressBar::Show(int done) {
    if (!enabled_) return;
    constexpr int kWidth = 40;
    done = std::clamp(done, 0, total_);
    // Rounds down, so the bar fills only at the end: 13 of 64 gives 520 / 64 = 8 marks.
    const int filled = done * kWidth / total_;
    const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
    std::fprintf(out_, "\rreading [%s] %d/%d chunks", bar.c_str(), done, total_);
    std::fflush(out_);
    drawn_ = true;
}

double RunClock::Now() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

void RunClock::Mark(Milestone m) {
    // Later marks are ignored, so callers may mark on every pass.
    if (!marks_[m]) marks_[m] = Now();
}

std::string RunClock::Report() const {
    static constexpr const char* kNames[kMilestones] = {"header", "view opened", "first paint", "file read"};
    std::string out;
    char text[64];
    for (int m = 0; m < kMilestones; ++m) {
        if (!marks_[m]) continue;
        std::snprintf(text, sizeof text, "%s %.1f ms, ", kNames[m], *marks_[m]);
        out += text;
    }
    std::snprintf(text, sizeof text, "run %.1f ms", Now());
    return out + text;
}

}  // namespace view
