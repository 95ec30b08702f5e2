// bike.cpp: the bicycle's trigger volume.
#include "game/flow/bike.h"

#include "engine/reflect.h"

namespace cm {

void Bike::describe(TypeBuilder<Bike>& t) { t.static_field("isbike", &Bike::isbike); }

}  // namespace cm
