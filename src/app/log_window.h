#pragma once
// log_window.h: the log lines a script's expect-log commands can still match, and no others.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

// expect-log TEXT holds when TEXT was logged since the previous match. The script is known up
// front, so only lines some later expect-log names are kept, and of those only the ones the
// remaining expectations can still reach in order: at most one line per remaining expectation
// plus the lines since the last pruning.
class LogWindow {
public:
    // expected: the TEXT of every expect-log line of the script, in order.
    explicit LogWindow(std::vector<std::string> expected);

    void add(std::string_view line);
    // Runs the next expect-log, whose text is text: true when it was logged since the previous match.
    bool expect(std::string_view text);
    size_t retained() const { return lines_.size(); }

private:
    void prune();

    std::vector<std::string> expected_;
    std::set<std::string, std::less<>> named_;
    size_t next_ = 0;
    std::vector<std::string> lines_;  // since the previous match, oldest first
    size_t prune_at_;
};

}  // namespace cm
