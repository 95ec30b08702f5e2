// log_window.cpp: matching expect-log lines against a log kept as short as the script allows.
#include "app/log_window.h"

#include <algorithm>

namespace cm {
namespace {

constexpr size_t kMinPrune = 256;

}  // namespace

LogWindow::LogWindow(std::vector<std::string> expected)
    : expected_(std::move(expected)), named_(expected_.begin(), expected_.end()), prune_at_(kMinPrune) {}

void LogWindow::add(std::string_view line) {
    if (!named_.contains(line)) return;
    lines_.emplace_back(line);
    if (lines_.size() >= prune_at_) prune();
}

bool LogWindow::expect(std::string_view text) {
    if (next_ < expected_.size()) ++next_;
    auto it = std::find(lines_.begin(), lines_.end(), text);
    if (it == lines_.end()) return false;
    lines_.erase(lines_.begin(), it + 1);
    return true;
}

// The remaining expectations run in order, each from where the previous match left off (or
// from the same place when it fails). A kept line that one of them finds is found the same
// way whatever is logged later, since later lines come after it; a line none of them finds
// from the place it starts at is never matched, so it goes.
void LogWindow::prune() {
    std::vector<bool> keep(lines_.size(), false);
    size_t from = 0;
    for (size_t i = next_; i < expected_.size() && from < lines_.size(); ++i) {
        auto it = std::find(lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end(), expected_[i]);
        if (it == lines_.end()) continue;
        size_t at = static_cast<size_t>(it - lines_.begin());
        keep[at] = true;
        from = at + 1;
    }
    size_t n = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!keep[i]) continue;
        if (n != i) lines_[n] = std::move(lines_[i]);
        ++n;
    }
    lines_.resize(n);
    prune_at_ = std::max(kMinPrune, 2 * n);
}

}  // namespace cm
