#pragma once
// shortest_float.h: the shortest text that reads back as the same float or double, written as
// std::to_chars(first, last, value) writes it (fixed or scientific, whichever is shorter).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace cm::web {

template <class F> F read_back(const char* text);
template <> inline double read_back<double>(const char* text) { return std::strtod(text, nullptr); }
template <> inline float read_back<float>(const char* text) { return std::strtof(text, nullptr); }

// The fewest significant digits that read back as v, as printf's %.Ne gives them: the digits
// (no point) into digits, the decimal exponent as the result.
template <class F> int shortest_digits(F v, char (&digits)[24], int& count) {
    constexpr int kMax = sizeof(F) == 4 ? 9 : 17;
    char buf[40];
    for (int p = 1;; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
        if (p == kMax || read_back<F>(buf) == v) break;
    }
    count = 0;
    const char* c = buf;
    for (; *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') digits[count++] = *c;
    return std::atoi(c + 1);
}

template <class F> std::to_chars_result shortest_chars(char* first, char* last, F v) {
    char text[64];
    int n = 0;
    if (std::signbit(v)) text[n++] = '-';
    if (std::isnan(v) || std::isinf(v)) {
        std::memcpy(text + n, std::isnan(v) ? "nan" : "inf", 3);
        n += 3;
    } else if (v == 0) {
        text[n++] = '0';
    } else {
        char d[24]{};
        int count = 0;
        const int e = shortest_digits(std::fabs(v), d, count);
        // Scientific: d[.ddd]e±XX.
        char sci[40];
        int s = 0;
        sci[s++] = d[0];
        if (count > 1) {
            sci[s++] = '.';
            for (int i = 1; i < count; ++i) sci[s++] = d[i];
        }
        s += std::snprintf(sci + s, sizeof sci - static_cast<size_t>(s), "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        // Fixed: as many places as the digits need, none past them.
        const int fixed_size = e >= count - 1 ? e + 1 : e >= 0 ? count + 1 : count + 1 - e;
        if (fixed_size <= s) {
            if (e >= count - 1) {
                // A whole number past its shortest digits is written with its exact digits.
                n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%.0f",
                                   std::fabs(static_cast<double>(v)));
            } else if (e >= 0) {
                for (int i = 0; i < count; ++i) {
                    text[n++] = d[i];
                    if (i == e) text[n++] = '.';
                }
            } else {
                text[n++] = '0';
                text[n++] = '.';
                for (int i = -1; i > e; --i) text[n++] = '0';
                for (int i = 0; i < count; ++i) text[n++] = d[i];
            }
        } else {
            std::memcpy(text + n, sci, static_cast<size_t>(s));
            n += s;
        }
    }
    if (last - first < n) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(n));
    return {first + n, std::errc{}};
}

}  // namespace cm::web
