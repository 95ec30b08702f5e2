/*
 * Lets code that holds only a void pointer and a TypeDesc walk into lists and nested records. A
 * list gives out its element descriptor and element addresses by index, a record its table of
 * fields, and both pass bind_site and forget on to what they hold. Read as a plain Value, a list
 * or a set of bindings shows its count and a record its name; set refuses on all three.
 */
#pragma once
// compound_desc.h: how lists, bindings and nested records read and write as a Value.
#include <string>

#include "engine/binding.h"
#include "engine/ref.h"
#include "engine/value_desc.h"

namespace cm {

template <class E> struct Desc<List<E>> : TypeDesc {
    Kind kind() const override { return Kind::List; }
    std::string name() const override { return "list<" + desc_of<E>()->name() + ">"; }
    const TypeDesc* element() const override { return desc_of<E>(); }
    int size(const void* p) const override { return static_cast<const List<E>*>(p)->size(); }
    // n must not be negative: the cast would turn -1 into a huge size.
    void resize(void* p, int n) const override { static_cast<List<E>*>(p)->items().resize(static_cast<size_t>(n)); }
    void* at(void* p, int i) const override {
        auto& l = *static_cast<List<E>*>(p);
        return i >= 0 && i < l.size() ? &l.items()[static_cast<size_t>(i)] : nullptr;
    }
    Value get(const void* p) const override { return Value::of(static_cast<double>(size(p))); }
    bool set(void*, const Value&) const override { return false; }
    // Elements keep the list's owner and field name and add their index, so the third entry of a
    // field targets is bound as targets, 2.
    void bind_site(void* p, const RefSite& s) const override {
        auto& l = *static_cast<List<E>*>(p);
        l.bind_site(s);
        for (int i = 0; i < l.size(); ++i) element()->bind_site(at(p, i), {s.owner, s.field, i});
    }
    void forget(void* p, const World& w) const override {
        for (int i = 0; i < size(p); ++i) element()->forget(at(p, i), w);
    }
};

template <> struct Desc<Bindings> : TypeDesc {
    Kind kind() const override { return Kind::Bindings; }
    std::string name() const override { return "bindings"; }
    Value get(const void* p) const override {
        return Value::of(static_cast<double>(static_cast<const Bindings*>(p)->size()));
    }
    bool set(void*, const Value&) const override { return false; }
};

// Records nested in components: a struct with `static void describe_record(RecordInfo&)`.
template <Record R> struct Desc<R> : TypeDesc {
    Kind kind() const override { return Kind::Record; }
    std::string name() const override { return info().name; }
    const RecordInfo* record() const override { return &info(); }
    Value get(const void*) const override { return Value::of(info().name); }
    bool set(void*, const Value&) const override { return false; }
    // Only s.owner carries over: in element 2 of a list, a record's field target is bound as
    // target, -1. The name pointer stays valid because info() is static. Fields without an address
    // have nothing in place to bind.
    void bind_site(void* p, const RefSite& s) const override {
        for (const FieldInfo& f : info().fields)
            if (f.address) f.type->bind_site(f.address(p), {s.owner, f.name.c_str(), -1});
    }
    void forget(void* p, const World& w) const override {
        for (const FieldInfo& f : info().fields)
            if (f.address) f.type->forget(f.address(p), w);
    }
    static const RecordInfo& info() {
        static const RecordInfo i = [] {
            RecordInfo r;
            R::describe_record(r);
            return r;
        }();
        return i;
    }
};

}  // namespace cm
