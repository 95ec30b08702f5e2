#pragma once
// key_names.h: the keys the desktop input knows, by SDL's scancode names ("Left Shift"), which
// the window and scripts both give; a script may write them in any case.
#include <iterator>
#include <string_view>

namespace cm::input {

inline constexpr std::string_view kKeyNames[] = {
    "A",        "B",         "C",   "D",    "E",    "F",     "G",          "H",           "I",         "J",
    "K",        "L",         "M",   "N",    "O",    "P",     "Q",          "R",           "S",         "T",
    "U",        "V",         "W",   "X",    "Y",    "Z",     "0",          "1",           "2",         "3",
    "4",        "5",         "6",   "7",    "8",    "9",     "Space",      "Return",      "Backspace", "Escape",
    "Tab",      "Delete",    "Up",  "Down", "Left", "Right", "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl",
    "Left Alt", "Right Alt", "F1",  "F2",   "F3",   "F4",    "F5",         "F6",          "F7",        "F8",
    "F9",       "F10",       "F11", "F12",
};
inline constexpr int kKeyCount = static_cast<int>(std::size(kKeyNames));

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The key's place in kKeyNames, the name's case aside; -1 for a name it does not know.
constexpr int key_index(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i) {
        const std::string_view k = kKeyNames[i];
        if (k.size() != name.size()) continue;
        size_t j = 0;
        while (j < k.size() && lower(k[j]) == lower(name[j])) ++j;
        if (j == k.size()) return i;
    }
    return -1;
}

// The character a key types into a text field (letters lower case unless shifted); 0 for none.
constexpr char typed_char(int key, bool shifted) {
    if (key < 0 || key >= kKeyCount) return 0;
    const std::string_view name = kKeyNames[key];
    if (name == "Space") return ' ';
    if (name.size() != 1) return 0;
    const char c = name[0];
    if (c >= 'A' && c <= 'Z') return shifted ? c : lower(c);
    return c >= '0' && c <= '9' ? c : 0;
}

}  // namespace cm::input
