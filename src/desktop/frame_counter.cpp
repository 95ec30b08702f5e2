// frame_counter.cpp: a rate over the recent frame times, and the window's title.
#include "desktop/frame_counter.h"

#include <cinttypes>
#include <cstdio>

namespace cm::desktop {

void FrameCounter::tick(double seconds) {
    ++frames_;
    times_[next_] = seconds;
    next_ = (next_ + 1) % kKept;
    if (kept_ < kKept) ++kept_;
}

double FrameCounter::fps() const {
    // The newest frames until they span the window.
    double total = 0;
    int counted = 0;
    for (int i = 0; i < kept_ && total < kWindow; ++i) {
        total += times_[(next_ - 1 - i + kKept) % kKept];
        ++counted;
    }
    return total > 0 ? counted / total : 0;
}

const char* FrameCounter::text() {
    const double rate = fps();
    std::snprintf(text_.data(), text_.size(), "%.0f fps  %.1f ms  frame %" PRId64, rate, rate > 0 ? 1000 / rate : 0.0,
                  frames_);
    return text_.data();
}

std::string window_title(int build_index, int level_index) {
    // Scenes by build index: 0 consent, 1 menu, 2 a level.
    if (build_index == 1) return "City Mission - Menu";
    if (build_index == 2) return "City Mission - Level " + std::to_string(static_cast<long long>(level_index) + 1);
    return "City Mission";
}

}  // namespace cm::desktop
