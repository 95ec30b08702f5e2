// describe.cpp: the registry as text.
#include "app/describe.h"

#include <string>

namespace cm {
namespace {

std::string param_list(const std::vector<const TypeDesc*>& params) {
    std::string s;
    for (const TypeDesc* p : params) s += (s.empty() ? "" : ", ") + p->name();
    return s;
}

void describe_one(const TypeInfo& t, std::FILE* out) {
    std::fprintf(out, "%s\n", t.name.c_str());
    for (const FieldInfo& f : t.fields)
        std::fprintf(out, "  field %s: %s%s\n", f.name.c_str(), f.type->name().c_str(), f.address ? "" : " (property)");
    for (const StaticInfo& s : t.statics) std::fprintf(out, "  static %s: %s\n", s.name.c_str(), s.type->name().c_str());
    for (const OpInfo& o : t.ops) std::fprintf(out, "  op %s(%s)\n", o.name.c_str(), param_list(o.params).c_str());
    for (const StaticOpInfo& o : t.static_ops)
        std::fprintf(out, "  static op %s(%s)\n", o.name.c_str(), param_list(o.params).c_str());
}

}  // namespace

bool describe_types(const Registry& registry, std::string_view type, std::FILE* out) {
    if (!type.empty()) {
        const TypeInfo* t = registry.find(type);
        if (!t) return false;
        describe_one(*t, out);
        return true;
    }
    for (auto& t : registry.types()) describe_one(*t, out);
    return true;
}

}  // namespace cm
