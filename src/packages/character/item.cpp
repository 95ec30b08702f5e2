// item.cpp: something a character can hold.
#include "packages/character/item_fields.h"

namespace cm {

void Item::describe(TypeBuilder<Item>& t) { describe_item_fields(t); }

}  // namespace cm
