// Component storage is pooled per type: a destroyed object's components must still read as freed.
#include <string>
#include <vector>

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

// The names of the objects of a type's components, as the world lists them.
std::vector<std::string> listed(const World& w, const TypeInfo& type) {
    std::vector<std::string> names;
    for (Component* c : w.components_of(type))
        if (c) names.push_back(c->game_object().name());
    return names;
}

TEST_F(ComponentStorage, TheWorldListsATypesComponentsInTheOrderTheyWereMadeAsTheyComeAndGo) {
    const TypeInfo& type = *registry.find<Recording>();
    EXPECT_TRUE(world->components_of(type).empty());
    std::vector<GameObject*> objects;
    // More than a chunk of slots, so the list outgrows the first chunk and reuses freed slots.
    for (int i = 0; i < 40; ++i) {
        objects.push_back(&spawn("R" + std::to_string(i)));
        objects.back()->add_component<Recording>();
    }
    for (int i = 0; i < 40; i += 2) world->destroy_immediate(*objects[static_cast<size_t>(i)]);
    spawn("Late").add_component<Recording>();
    std::vector<std::string> want;
    for (int i = 1; i < 40; i += 2) want.push_back("R" + std::to_string(i));
    want.push_back("Late");
    EXPECT_EQ(listed(*world, type), want);
    take();
}

TEST_F(ComponentStorage, FindObjectOfTypePrefersTheFirstShownAndSkipsTheDestroyed) {
    GameObject& hidden = spawn("Hidden");
    hidden.add_component<Recording>();
    hidden.set_active(false);
    GameObject& first = spawn("First");
    auto& shown = first.add_component<Recording>();
    GameObject& second = spawn("Second");
    second.add_component<Recording>();
    EXPECT_EQ(world->find_object_of_type<Recording>(), &shown);
    world->destroy(first);
    EXPECT_EQ(&world->find_object_of_type<Recording>()->game_object(), &second);
    second.set_active(false);
    EXPECT_EQ(&world->find_object_of_type<Recording>()->game_object(), &hidden);
    EXPECT_EQ(world->find_object_of_type<Recording>(false), nullptr);
    take();
}

}  // namespace
}  // namespace cm::test
