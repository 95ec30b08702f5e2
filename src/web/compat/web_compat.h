/*
 * Fills gaps in namespace std: bit_cast and make_unique_for_overwrite only where the library's
 * feature macro is undefined, to_chars and from_chars for float and double in every case. Writing
 * goes through shortest_chars and reading through fast_float, so a finite value written as text
 * reads back as the same value.
 */
#pragma once
// web_compat.h: force-included in the web build: the C++20 library pieces this libc++ lacks.
#include <bit>
#include <charconv>
#include <memory>
#include <type_traits>

#include <fast_float/fast_float.h>

#include "shortest_float.h"

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t n) {
    // No parentheses after the brackets: numbers are left uninitialized, where make_unique would
    // zero them, so write each element before reading it.
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
template <class T>
    requires(!is_array_v<T>)
unique_ptr<T> make_unique_for_overwrite() {
    return unique_ptr<T>(new T);
}
#endif

inline to_chars_result to_chars(char* first, char* last, double v) { return cm::web::shortest_chars(first, last, v); }
inline to_chars_result to_chars(char* first, char* last, float v) { return cm::web::shortest_chars(first, last, v); }

inline from_chars_result from_chars(const char* first, const char* last, double& v) {
    const auto r = fast_float::from_chars(first, last, v);
    return {r.ptr, r.ec};
}
inline from_chars_result from_chars(const char* first, const char* last, float& v) {
    const auto r = fast_float::from_chars(first, last, v);
    return {r.ptr, r.ec};
}

}  // namespace std
