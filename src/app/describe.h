#pragma once
// describe.h: prints the registry: types with their fields, statics and operations.
#include <cstdio>
#include <string_view>

#include "engine/registry.h"

namespace cm {

// All types, or only `type`; false when that type is unknown.
bool describe_types(const Registry& registry, std::string_view type, std::FILE* out);

}  // namespace cm
