#pragma once
// json_view.h: a read-only view of one value of a parsed scene file, for field loaders.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cm {

class JsonView {
public:
    bool is_null() const;
    bool is_bool() const;
    bool is_number() const;
    bool is_integer() const;
    bool is_string() const;
    bool is_array() const;
    bool is_object() const;
    // "null", "boolean", "number", "string", "array" or "object".
    std::string_view kind_name() const;

    bool get_bool() const;
    double get_number() const;
    int64_t get_integer() const;
    std::string_view get_string() const;
    size_t size() const;
    bool member(std::string_view key, JsonView& out) const;

    // Calls f(const JsonView&) for each array element in order.
    template <class F> void each(F&& f) const {
        each_impl([](void* ctx, const JsonView& v) { (*static_cast<F*>(ctx))(v); }, &f);
    }
    // Calls f(std::string_view key, const JsonView&) for each object member in order.
    template <class F> void each_member(F&& f) const {
        each_member_impl([](void* ctx, std::string_view k, const JsonView& v) { (*static_cast<F*>(ctx))(k, v); }, &f);
    }

    // The parser's element, kept opaque so only the loader sees the parser's headers.
    alignas(8) unsigned char raw[16] = {};

private:
    void each_impl(void (*fn)(void*, const JsonView&), void* ctx) const;
    void each_member_impl(void (*fn)(void*, std::string_view, const JsonView&), void* ctx) const;
};

}  // namespace cm
