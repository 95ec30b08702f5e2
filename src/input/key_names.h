#pragma once
// key_names.h: the keys the desktop input knows, by the names the window and scripts give them:
// SDL's scancode names without their spaces ("Left Shift" is "LeftShift").
#include <iterator>
#include <string_view>

namespace cm::input {

inline constexpr std::string_view kKeyNames[] = {
    "A",    "B",     "C",         "D",          "E",        "F",         "G",       "H",        "I",      "J",  "K",
    "L",    "M",     "N",         "O",          "P",        "Q",         "R",       "S",        "T",      "U",  "V",
    "W",    "X",     "Y",         "Z",          "0",        "1",         "2",       "3",        "4",      "5",  "6",
    "7",    "8",     "9",         "Space",      "Return",   "Backspace", "Escape",  "Tab",      "Delete", "Up", "Down",
    "Left", "Right", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "F1",     "F2", "F3",
    "F4",   "F5",    "F6",        "F7",         "F8",       "F9",        "F10",     "F11",      "F12",
};
inline constexpr int kKeyCount = static_cast<int>(std::size(kKeyNames));

// The key's place in kKeyNames; -1 for a name it does not know.
constexpr int key_index(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (kKeyNames[i] == name) return i;
    return -1;
}

// The character a key types into a text field (letters lower case unless shifted); 0 for none.
constexpr char typed_char(int key, bool shifted) {
    if (key < 0 || key >= kKeyCount) return 0;
    const std::string_view name = kKeyNames[key];
    if (name == "Space") return ' ';
    if (name.size() != 1) return 0;
    const char c = name[0];
    if (c >= 'A' && c <= 'Z') return shifted ? c : static_cast<char>(c - 'A' + 'a');
    return c >= '0' && c <= '9' ? c : 0;
}

}  // namespace cm::input
