// References held in process-wide statics once their world has ended: each reads as missing, in
// a second world of the same process too (the sanitizer build catches a read of the old world).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/type_desc.h"
#include "shipped_game.h"

namespace cm::test {
namespace {

using K = TypeDesc::Kind;

// Every registered static that holds references, as "Type.name" with its descriptor and address.
struct ReferenceStatic {
    std::string name;
    const StaticInfo* info;
};

bool holds_references(const TypeDesc& t) {
    if (t.kind() == K::ObjectRef || t.kind() == K::ComponentRef) return true;
    return t.element() && holds_references(*t.element());
}

std::vector<ReferenceStatic> reference_statics(const Registry& registry) {
    std::vector<ReferenceStatic> out;
    for (const auto& type : registry.types())
        for (const StaticInfo& s : type->statics)
            if (holds_references(*s.type)) out.push_back({type->name + "." + s.name, &s});
    return out;
}

// The worlds the references in p point into (null for a missing one), list entries included.
void targets(const TypeDesc& t, void* p, std::vector<const World*>& out) {
    if (t.kind() == K::List) {
        for (int i = 0; i < t.size(p); ++i) targets(*t.element(), t.at(p, i), out);
        return;
    }
    const Value v = t.get(p);
    out.push_back(v.object ? &v.object->world() : nullptr);
}

std::vector<const World*> targets(const ReferenceStatic& s) {
    std::vector<const World*> out;
    targets(*s.info->type, s.info->address, out);
    return out;
}

std::unique_ptr<ShippedGame> opened() {
    auto game = std::make_unique<ShippedGame>();
    std::string error;
    EXPECT_TRUE(game->open(error)) << error;
    return game;
}

// The consent scene, the menu, then the gameplay scene: each sets the statics of its own.
void play_through(ShippedGame& game) {
    game.frames(2);
    game.world().load_scene(1);
    game.frames(2);
    game.enter_gameplay();
    game.frames(3);
    ASSERT_EQ(game.world().active_scene(), ShippedGame::kGameplayScene);
}

TEST(StaticReferences, EachReadsMissingOnceItsWorldHasEndedAndAnotherBegun) {
    // What the gameplay scene leaves in its statics: so the reads below are of references that
    // pointed somewhere, not of ones never set.
    const std::set<std::string> set_in_gameplay = {"Gameplay.Instance", "HitMarkerEffect.instance",
                                                   "RouteGuide.Instance", "VehicleManager.Instance"};
    auto first = opened();
    play_through(*first);
    std::set<std::string> seen_live;
    for (const ReferenceStatic& s : reference_statics(first->world().registry()))
        for (const World* w : targets(s))
            if (w == &first->world()) seen_live.insert(s.name);
    for (const std::string& name : set_in_gameplay) EXPECT_TRUE(seen_live.count(name)) << name << " was never set";

    first.reset();
    auto second = opened();
    const std::vector<ReferenceStatic> statics = reference_statics(second->world().registry());
    ASSERT_GE(statics.size(), set_in_gameplay.size());
    for (const ReferenceStatic& s : statics)
        for (const World* w : targets(s)) EXPECT_EQ(w, nullptr) << s.name << " before the second world's first frame";

    // The second world's own references take their places; none reads into another world.
    play_through(*second);
    for (const ReferenceStatic& s : statics)
        for (const World* w : targets(s)) {
            if (set_in_gameplay.count(s.name))
                EXPECT_EQ(w, &second->world()) << s.name;
            else
                EXPECT_TRUE(w == nullptr || w == &second->world()) << s.name;
        }
}

}  // namespace
}  // namespace cm::test
