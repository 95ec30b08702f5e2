// item.cpp: something a character can hold.
#include "character_framework.h"
#include "engine/reflect.h"

namespace cm {

void Item::describe(TypeBuilder<Item>& t) {
    t.field("itemName", &Item::itemName)
        .field("quantity", &Item::quantity)
        .field("maxQuantity", &Item::maxQuantity)
        .field("icon", &Item::icon)
        .field("blockFireMode", &Item::blockFireMode);
}

}  // namespace cm
