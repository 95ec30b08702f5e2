#pragma once
// fixed_indices.h: load-time checks of the list elements that scripts reach by a fixed index.
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace cm {

// Logs at error level every fixed index of a list that is past its end, names no object or
// lacks a component the script needs. The load goes on: a script meeting the gap stops there.
class FixedIndices {
public:
    explicit FixedIndices(const Component& owner) : owner_(owner) {}

    // Elements first to last of list are objects carrying every component of Needs.
    template <class... Needs> void objects(const List<Ref<GameObject>>& list, int first, int last) {
        for (int i = first; i <= last; ++i) {
            if (!present(list.site().field, list.size(), i)) continue;
            GameObject* o = list.items()[static_cast<size_t>(i)].get();
            if (!o) {
                lacks(list.site().field, i, "an object");
                continue;
            }
            (needs<Needs>(*o, list.site().field, i), ...);
        }
    }
    template <class... Needs> void object(const List<Ref<GameObject>>& list, int index) {
        objects<Needs...>(list, index, index);
    }
    // Elements first to last of list name clips.
    void clips(const List<AssetRef>& list, int first, int last);

private:
    // False, reported, when index is past the end of a list of size elements.
    bool present(const char* field, int size, int index);
    void lacks(const char* field, int index, std::string_view what);
    template <class T> void needs(const GameObject& o, const char* field, int index) {
        if (o.get_component<T>()) return;
        const TypeInfo* type = o.world().registry().template find<T>();
        lacks(field, index, with_article(type ? type->name : std::string("component")));
    }
    void report(const char* field, int index, std::string_view what);
    static std::string with_article(const std::string& noun);

    const Component& owner_;
};

}  // namespace cm
