// LogWindow: expect-log answers as if every line were kept, while keeping few.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/log_window.h"

namespace cm::test {
namespace {

// Every line kept: the meaning expect-log has.
class FullLog {
public:
    void add(const std::string& line) { lines_.push_back(line); }
    bool expect(const std::string& text) {
        // The search starts at the cursor, so a line can answer once at most. With lines a, b, a,
        // the first expect of a sets the cursor to 1 and the second finds index 2 and sets it to
        // 3. A miss leaves the cursor where it was.
        auto it = std::find(lines_.begin() + static_cast<std::ptrdiff_t>(cursor_), lines_.end(), text);
        if (it == lines_.end()) return false;
        cursor_ = static_cast<size_t>(it - lines_.begin()) + 1;
        return true;
    }

private:
    std::vector<std::string> lines_;
    size_t cursor_ = 0;
};

TEST(LogWindow, AnswersAsAFullLogWouldForRandomRuns) {
    const std::vector<std::string> texts = {"a", "b", "c", "d", "unnamed"};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        std::vector<std::string> expected(std::uniform_int_distribution<int>(0, 40)(rng));
        // Draws from indexes 0 to 3 only, so "unnamed" is added as a line below but never
        // expected.
        for (auto& e : expected) e = texts[std::uniform_int_distribution<size_t>(0, 3)(rng)];
        LogWindow window(expected);
        FullLog full;
        size_t next = 0;
        // Long stretches of lines between expectations make the window prune.
        int lines_per_expect = std::uniform_int_distribution<int>(0, 600)(rng);
        while (next < expected.size()) {
            int n = std::uniform_int_distribution<int>(0, 2 * lines_per_expect)(rng);
            for (int i = 0; i < n; ++i) {
                const std::string& t = texts[std::uniform_int_distribution<size_t>(0, texts.size() - 1)(rng)];
                window.add(t);
                full.add(t);
            }
            // Misses count too: both sides must agree on false as well as true, and the next
            // expectation follows either way.
            ASSERT_EQ(window.expect(expected[next]), full.expect(expected[next]))
                << "seed " << seed << ", expect-log " << next;
            ++next;
        }
    }
}

TEST(LogWindow, LongRunKeepsABoundedLog) {
    // A line every frame for a long soak, and the script's expectations only at its end.
    const std::vector<std::string> expected = {"b", "a", "b", "c"};
    LogWindow window(expected);
    size_t most = 0;
    for (int i = 0; i < 200000; ++i) {
        window.add(i % 2 ? "a" : "b");
        window.add("unnamed");
        // Sampled after each pair of adds, so the peak is measured during the run and not just at
        // its end.
        most = std::max(most, window.retained());
    }
    window.add("c");
    EXPECT_LE(most, 256u);
    // These must be asked in the order given to the constructor: the window decides what to keep
    // from that list.
    EXPECT_TRUE(window.expect("b"));
    EXPECT_TRUE(window.expect("a"));
    EXPECT_TRUE(window.expect("b"));
    EXPECT_TRUE(window.expect("c"));
    // With the last expectation answered, no line can matter any more, so nothing may stay.
    EXPECT_EQ(window.retained(), 0u);
}

TEST(LogWindow, LinesNoExpectationNamesAreNeverKept) {
    LogWindow window({"wanted"});
    for (int i = 0; i < 1000; ++i) window.add("other");
    EXPECT_EQ(window.retained(), 0u);
    EXPECT_FALSE(window.expect("wanted"));
}

}  // namespace
}  // namespace cm::test
