// json_view.cpp: the field loaders' view of a parsed value, over the parser's element.
#include "runtime/json_view.h"

#include <simdjson.h>

#include <cmath>

#include "runtime/json_element.h"

namespace cm {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Answers field loaders' questions about one parsed value by copying the parser's element back out
// of the opaque bytes on every call. The getters report no errors: a value of the wrong kind reads
// as false, 0 or empty, so a loader that must tell a real 0 from a mismatch asks the is_ tests
// first. Nested values come out as fresh views through member() and the two each_ walkers.
bool JsonView::is_null() const { return elem(*this).is_null(); }
bool JsonView::is_bool() const { return elem(*this).is_bool(); }
bool JsonView::is_number() const { return elem(*this).is_number(); }
// Goes by value, not spelling: 3 and 3.0 both pass, 3.5 does not.
bool JsonView::is_integer() const {
    element e = elem(*this);
    if (e.is_int64() || e.is_uint64()) return true;
    // Only a double within int64 may be converted to test it: beyond, the conversion is undefined.
    double d = 0;
    return e.get_double().get(d) == simdjson::SUCCESS && std::fabs(d) < 9.2e18 && d == std::trunc(d);
}
bool JsonView::is_string() const { return elem(*this).is_string(); }
bool JsonView::is_array() const { return elem(*this).is_array(); }
bool JsonView::is_object() const { return elem(*this).is_object(); }

std::string_view JsonView::kind_name() const {
    switch (elem(*this).type()) {
    case element_type::NULL_VALUE: return "null";
    case element_type::BOOL: return "boolean";
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: return "number";
    case element_type::STRING: return "string";
    case element_type::ARRAY: return "array";
    case element_type::OBJECT: return "object";
    }
    // Reached only if the element's type is none of the cases above.
    return "value";
}

bool JsonView::get_bool() const {
    bool b = false;
    return elem(*this).get_bool().get(b) == simdjson::SUCCESS && b;
}

// Integers that fit int64 are converted here; larger unsigned ones fall through to get_double,
// which converts them too.
double JsonView::get_number() const {
    element e = elem(*this);
    if (int64_t i; e.get_int64().get(i) == simdjson::SUCCESS) return static_cast<double>(i);
    double d = 0;
    return e.get_double().get(d) == simdjson::SUCCESS ? d : 0;
}

int64_t JsonView::get_integer() const { return static_cast<int64_t>(get_number()); }

// The text is not copied: it lies in the parser's storage and is valid only as long as the parsed
// document.
std::string_view JsonView::get_string() const {
    std::string_view s;
    return elem(*this).get_string().get(s) == simdjson::SUCCESS ? s : std::string_view{};
}

size_t JsonView::size() const {
    element e = elem(*this);
    if (simdjson::dom::array a; e.get_array().get(a) == simdjson::SUCCESS) return a.size();
    if (simdjson::dom::object o; e.get_object().get(o) == simdjson::SUCCESS) return o.size();
    return 0;
}

// On failure out is left as it was. A member whose value is null still counts as present.
bool JsonView::member(std::string_view key, JsonView& out) const {
    simdjson::dom::object o;
    if (elem(*this).get_object().get(o) != simdjson::SUCCESS) return false;
    element v;
    if (o.at_key(key).get(v) != simdjson::SUCCESS) return false;
    out = view(v);
    return true;
}

void JsonView::each_impl(void (*fn)(void*, const JsonView&), void* ctx) const {
    simdjson::dom::array a;
    if (elem(*this).get_array().get(a) != simdjson::SUCCESS) return;
    for (element e : a) fn(ctx, view(e));
}

// Walks the members as they stand in the file, so a key written twice is passed twice.
void JsonView::each_member_impl(void (*fn)(void*, std::string_view, const JsonView&), void* ctx) const {
    simdjson::dom::object o;
    if (elem(*this).get_object().get(o) != simdjson::SUCCESS) return;
    for (auto field : o) fn(ctx, field.key, view(field.value));
}

}  // namespace cm
