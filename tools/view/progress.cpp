#include "tools/view/progress.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace view {

ProgressBar::ProgressBar(int total, std::FILE* out)
    : out_(out), total_(std::max(total, 1)), enabled_(isatty(fileno(out)) != 0) {}

ProgressBar::~ProgressBar() {
    if (drawn_) std::fputc('\n', out_);
}

void ProgressBar::Show(int done) {
    if (!enabled_) return;
    constexpr int kWidth = 40;
    done = std::clamp(done, 0, total_);
    const int filled = done * kWidth / total_;
    const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
    std::fprintf(out_, "\rreading [%s] %d/%d chunks", bar.c_str(), done, total_);
    std::fflush(out_);
    drawn_ = true;
}

}  // namespace view
