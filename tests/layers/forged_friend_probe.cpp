// Compiled alone with the game's include flags: a class of the runtime's old name, defined by game
// code, is no friend of the engine classes.
#include "engine/physics.h"
#include "engine/world.h"

namespace cm {
struct EngineAccess {
    static EngineRecord& record(Component& c) { return c.engine_; }
    static int32_t& physics_slot(Rigidbody& b) { return b.physics_slot_; }
};
}  // namespace cm
