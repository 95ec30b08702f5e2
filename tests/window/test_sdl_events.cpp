// The window's keys reach the desktop input under the names scripts use.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "desktop/sdl_events.h"
#include "input/key_names.h"

namespace cm::test {
namespace {

// An empty name in a row means the key has none: keypad 5 must give "", not "5", while the top
// row's 0 gives "0".
TEST(WindowKeys, SdlScancodesMapOntoTheInputsKeyNames) {
    const struct {
        SDL_Scancode code;
        const char* name;
    } cases[] = {{SDL_SCANCODE_W, "W"},
                 {SDL_SCANCODE_LSHIFT, "Left Shift"},
                 {SDL_SCANCODE_RCTRL, "Right Ctrl"},
                 {SDL_SCANCODE_RETURN, "Return"},
                 {SDL_SCANCODE_ESCAPE, "Escape"},
                 {SDL_SCANCODE_F1, "F1"},
                 {SDL_SCANCODE_UP, "Up"},
                 {SDL_SCANCODE_0, "0"},
                 {SDL_SCANCODE_SPACE, "Space"},
                 {SDL_SCANCODE_KP_5, ""},
                 {SDL_SCANCODE_UNKNOWN, ""}};
    for (const auto& c : cases) EXPECT_EQ(key_name(c.code), c.name) << SDL_GetScancodeName(c.code);
}

// Works backwards from the table above: it gathers the names key_name gives over the whole
// scancode range, then looks up each of kKeyNames. A name no scancode yields fails; an extra name
// from key_name does not.
TEST(WindowKeys, EveryKeyTheInputKnowsHasAKeyOnTheKeyboard) {
    std::set<std::string> reached;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
        if (const std::string_view name = key_name(static_cast<SDL_Scancode>(code)); !name.empty())
            reached.emplace(name);
    // The set compares std::string only, so the view is copied for the lookup.
    for (std::string_view name : input::kKeyNames) EXPECT_TRUE(reached.count(std::string(name))) << name;
}

}  // namespace
}  // namespace cm::test
