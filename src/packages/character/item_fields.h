#pragma once
// item_fields.h: the registered fields every kind of Item shares.
#include "character.h"
#include "engine/reflect.h"

namespace cm {

template <class T> TypeBuilder<T>& describe_item_fields(TypeBuilder<T>& t) {
    return t.field("itemName", &Item::itemName)
        .field("quantity", &Item::quantity)
        .field("maxQuantity", &Item::maxQuantity)
        .field("icon", &Item::icon)
        .field("blockFireMode", &Item::blockFireMode);
}

}  // namespace cm
