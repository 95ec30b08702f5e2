// Component storage is pooled per type: a destroyed object's components must still read as freed.
#include "world_fixture.h"

namespace cm::test {
namespace {

class ComponentStorage : public WorldTest {};

TEST_F(ComponentStorage, AStalePointerToADestroyedComponentTripsTheSanitizer) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameObject& o = spawn("Victim");
    Inert* stale = &o.add_component<Inert>();
    world->destroy_immediate(o);
    EXPECT_DEATH(
        {
            volatile bool on = stale->enabled();
            (void)on;
        },
        "use-after-poison");
#else
    GTEST_SKIP() << "needs the sanitizer build";
#endif
}

}  // namespace
}  // namespace cm::test
