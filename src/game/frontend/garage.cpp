// garage.cpp: the garage.
#include "game/frontend/garage.h"

#include "engine/reflect.h"

namespace cm {

void Garage::describe(TypeBuilder<Garage>& t) {
    t.static_field("_carindex", &Garage::_carindex).static_field("_characterindex", &Garage::_characterindex);
}

}  // namespace cm
