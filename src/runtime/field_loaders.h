#pragma once
// field_loaders.h: the one step every component and record field load goes through.
#include <string>
#include <string_view>
#include <vector>

#include "engine/registry.h"

namespace cm {
class JsonView;
class LoadContext;
}  // namespace cm

namespace cm::detail {

// Reads the scene's value for a field of type t into p; false after reporting through ctx.
bool load_value(const TypeDesc& t, void* p, const JsonView& j, LoadContext& ctx);

// Reads an array of exactly n numbers into out; the message for anything else, or empty.
std::string read_floats(const JsonView& j, float* out, int n, std::string_view what);

// The field named by key, or null.
const FieldInfo* find_field(const std::vector<FieldInfo>& fields, std::string_view key);

// Reads one key of owner in one pass: plain fields in pass 0, properties (set through their
// setters, which may depend on plain fields) in pass 1. A null f is an unknown key, reported
// in pass 0. False after reporting through ctx.
bool load_key(void* self, const FieldInfo* f, std::string_view key, const JsonView& v, LoadContext& ctx,
              std::string_view owner, int pass);

}  // namespace cm::detail
