// describe.cpp: the registry as text.
#include "app/describe.h"

#include <string>
#include <vector>

namespace cm {
namespace {

// Prints the registry as plain text, one block per component type and then one per record.
// describe_types gathers the records first, because they are found through the fields that hold
// them. It then prints everything, or just the block whose name was asked for.
std::string param_list(const std::vector<const TypeDesc*>& params) {
    std::string s;
    for (const TypeDesc* p : params) s += (s.empty() ? "" : ", ") + p->name();
    return s;
}

// A field's line: read-only ones say so (whether held in place or reached through a getter),
// and a writable field set through a setter is a property.
void describe_field(const FieldInfo& f, std::FILE* out) {
    const char* note = f.read_only ? " (read-only)" : f.address ? "" : " (property)";
    std::fprintf(out, "  field %s: %s%s\n", f.name.c_str(), f.type->name().c_str(), note);
}

void describe_one(const TypeInfo& t, std::FILE* out) {
    std::fprintf(out, "%s\n", t.name.c_str());
    for (const FieldInfo& f : t.fields) describe_field(f, out);
    for (const StaticInfo& s : t.statics)
        std::fprintf(out, "  static %s: %s\n", s.name.c_str(), s.type->name().c_str());
    for (const OpInfo& o : t.ops) std::fprintf(out, "  op %s(%s)\n", o.name.c_str(), param_list(o.params).c_str());
    for (const StaticOpInfo& o : t.static_ops)
        std::fprintf(out, "  static op %s(%s)\n", o.name.c_str(), param_list(o.params).c_str());
}

void describe_record(const RecordInfo& r, std::FILE* out) {
    std::fprintf(out, "%s (record)\n", r.name.c_str());
    for (const FieldInfo& f : r.fields) describe_field(f, out);
}

// The record a field holds, directly or as a list's elements, once each in registry order.
void note_record(const TypeDesc* type, std::vector<const RecordInfo*>& out) {
    // Each pass peels off one list layer, so a list of lists of a record still reaches the record;
    // a type without an element ends the loop.
    for (; type; type = type->element()) {
        const RecordInfo* r = type->record();
        if (!r) continue;
        for (const RecordInfo* seen : out)
            if (seen == r) return;
        // Added before its fields are walked: a record that leads back to itself, say through a
        // list of its own kind, is then found in out and the recursion ends.
        out.push_back(r);
        for (const FieldInfo& f : r->fields) note_record(f.type, out);
        return;
    }
}

std::vector<const RecordInfo*> records_of(const Registry& registry) {
    std::vector<const RecordInfo*> records;
    for (auto& t : registry.types())
        for (const FieldInfo& f : t->fields) note_record(f.type, records);
    return records;
}

}  // namespace

bool describe_types(const Registry& registry, std::string_view type, std::FILE* out) {
    const std::vector<const RecordInfo*> records = records_of(registry);
    if (!type.empty()) {
        // Component types are looked up first, so a type hides a record of the same name.
        if (const TypeInfo* t = registry.find(type)) {
            describe_one(*t, out);
            return true;
        }
        for (const RecordInfo* r : records)
            if (r->name == type) {
                describe_record(*r, out);
                return true;
            }
        return false;
    }
    for (auto& t : registry.types()) describe_one(*t, out);
    for (const RecordInfo* r : records) describe_record(*r, out);
    return true;
}

}  // namespace cm
