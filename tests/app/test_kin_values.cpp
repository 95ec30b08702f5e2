// A REF given as a value converts to a component reference or parameter by kinship, as a scene
// file's reference does: a Weapon, or the object holding one, for an Item.
#include <gtest/gtest.h>

#include <string>

#include "app/ref_path.h"
#include "character_combat.h"
#include "engine/type_desc.h"
#include "shipped_game.h"

namespace cm::test {
namespace {

// The slot is a function rather than a descriptor, so the type is looked up when the test runs and
// not while the static table is being built.
struct KinCase {
    const char* name;
    const TypeDesc* (*slot)();
    const char* text;
    const char* object;  // the object whose component the value is; null when refused
    const char* error;
};

std::ostream& operator<<(std::ostream& os, const KinCase& c) { return os << c.name; }

// An operation's parameter and a component's field describe their types separately, so the table
// tries both kinds of slot: this and the next give parameters, the third a Ref field.
const TypeDesc* item_parameter() { return Param<Item*>::desc(); }
const TypeDesc* weapon_parameter() { return Param<Weapon*>::desc(); }
const TypeDesc* item_reference() { return desc_of<Ref<Item>>(); }

class KinValues : public ::testing::TestWithParam<KinCase> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(game.open(error)) << error;
        game.enter_gameplay();
        // Lets the loaded scene run before its objects are looked up by path.
        game.frames(2);
        ASSERT_EQ(game.world().active_scene(), ShippedGame::kGameplayScene);
    }
    ShippedGame game;
};

TEST_P(KinValues, ARefTakesTheComponentOfTheSlotsKin) {
    const KinCase& c = GetParam();
    Value v;
    std::string error;
    const bool ok = parse_value(game.world(), ValueSlot::of(*c.slot()), c.text, v, error);
    // In a refused case the whole message must match, and v is not looked at, since it carries no
    // meaning after a failure.
    if (!c.object) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.error);
        return;
    }
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(v.kind, Value::Kind::Component);
    ASSERT_NE(v.component, nullptr);
    // The component found is a Weapon even where the slot asks for an Item: the value keeps the
    // actual component, not a view of it as its base.
    EXPECT_EQ(v.component->type().name, "Weapon");
    // The value also names the owner. "Rifle" and "Rifle.Weapon" must therefore both lead to the
    // object "Rifle".
    EXPECT_EQ(v.object->path(), c.object);
}

// The last two cases are refused for want of kin on the object. "Player0.Inventory" names a real
// component, but it is no Item and Player0 holds none, so the message speaks of the object.
const KinCase kKinCases[] = {
    {"ObjectForABaseParameter", item_parameter, "Rifle", "Rifle", ""},
    {"DerivedComponentForABaseParameter", item_parameter, "Rifle.Weapon", "Rifle", ""},
    {"ObjectPathForABaseReference", item_reference, "Player0/ItemPivot/Pistol", "Player0/ItemPivot/Pistol", ""},
    {"DerivedComponentForABaseReference", item_reference, "Player0/ItemPivot/Pistol.Weapon", "Player0/ItemPivot/Pistol",
     ""},
    {"ObjectForItsOwnType", weapon_parameter, "Rifle", "Rifle", ""},
    {"ComponentOfAnotherKindOnAnObjectWithoutAKin", item_parameter, "Player0.Inventory", nullptr,
     "object 'Player0' has no Item"},
    {"ObjectWithoutAKin", weapon_parameter, "GameManager", nullptr, "object 'GameManager' has no Weapon"},
};

INSTANTIATE_TEST_SUITE_P(Cases, KinValues, ::testing::ValuesIn(kKinCases),
                         [](const ::testing::TestParamInfo<KinCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cm::test
