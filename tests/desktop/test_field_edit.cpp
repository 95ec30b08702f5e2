// The inspector's edits: every kind of field takes what a script would write, and a value that
// does not parse or fit is refused with the field left as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/field_edit.h"
#include "runtime/engine_types.h"
#include "runtime/host.h"
#include "tuned.h"

namespace cm::test {
namespace {

// Puts values into the fields and attributes of one live object, then reads them back to see
// whether each edit landed or left the old value. The fixture steps a world holding three objects:
// the one under edit, another with the same component, and one without it, which serve as
// reference targets. A test turns a described name or an object attribute into a Target, hands it
// to the text or the typed setter, and checks the result through the Target or the component
// itself. Google Test builds a fresh fixture for each test, so edits add up within a test but not
// between tests.
class FieldEdit : public ::testing::Test {
protected:
    void SetUp() override {
        register_engine_types(registry);
        register_type<Tuned>(registry, "Tuned");
        world = std::make_unique<HostWorld>(registry);
        world->step(0);
        tuned = &world->create_object("Tuned").add_component<Tuned>();
        // Other and Plain differ only in this component, which lets the peer rows tell a usable
        // reference from an unusable one.
        world->create_object("Other").add_component<Tuned>();
        world->create_object("Plain");
        world->step(1.0 / 60);
    }
    // Looks up the name given in Tuned::describe, so the property "level" is reached the same way
    // as a plain member, and edits to it pass through set_level.
    Target field(const char* name) {
        const FieldInfo* f = tuned->type().field(name);
        EXPECT_NE(f, nullptr) << name;
        return Target::of_field(*f, tuned, tuned);
    }

    // Declared before the world built on it, so it is destroyed after that world.
    Registry registry;
    std::unique_ptr<HostWorld> world;
    // Points into an object held by the world, so it is valid only while the world lives.
    Tuned* tuned = nullptr;
};

// A null expect and an empty one differ: the label row with empty text expects the edit to be
// accepted and to read back as an empty string.
struct Case {
    const char* field;
    const char* text;
    const char* expect;  // the value read back; null: refused, the value unchanged
};

TEST_F(FieldEdit, EachKindTakesAScriptValueAndRefusesWhatDoesNotFit) {
    // Order matters, because the rows share one object: percent 101 must leave the 100 of the row
    // before. The refused numbers sit past a limit: 3000000000 is above the int maximum
    // 2147483647, 1e39 is above the largest float, about 3.4e38, and gear 3 is past Fast, which is
    // 2. Level -1 is within int, but set_level faults before it assigns.
    const std::vector<Case> cases = {
        {"on", "true", "true"},
        {"on", "yes", nullptr},
        {"on", "1", nullptr},
        {"count", "-7", "-7"},
        {"count", "1.5", nullptr},
        {"count", "3000000000", nullptr},
        {"count", "seven", nullptr},
        {"percent", "100", "100"},
        {"percent", "101", nullptr},
        {"percent", "-1", nullptr},
        {"speed", "2.5", "2.5"},
        {"speed", "1e39", nullptr},
        {"speed", "nan", nullptr},
        {"share", "0.25", "0.25"},
        {"share", "1.5", nullptr},
        {"gear", "2", "2"},
        {"gear", "3", nullptr},
        {"gear", "-1", nullptr},
        {"gear", "0.5", nullptr},
        {"label", "two words", "two words"},
        {"label", "", ""},
        {"offset", "1,-2,3.5", "1,-2,3.5"},
        {"offset", "1,2", nullptr},
        {"offset", "1,2,3,4", nullptr},
        {"offset", "1,2,1e40", nullptr},
        {"size", "4,5,0", "4,5,0"},
        {"turn", "0,45,0", "0,45,0"},
        {"turn", "0,x,0", nullptr},
        {"tint", "1,0,0,0.5", "1,0,0,0.5"},
        {"tint", "1,0,0", nullptr},
        {"target", "Other", "Other"},
        {"target", "none", "none"},
        {"target", "Missing", nullptr},
        {"peer", "Other", "Other"},
        {"peer", "Plain", nullptr},
        {"sound", "beep", nullptr},
        {"counts", "4", nullptr},
        {"level", "4", "4"},
        {"level", "-1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- \"" + c.text + "\"");
        const Target t = field(c.field);
        const std::string before = t.get().to_string();
        // Fresh for each row, so a message found after a refusal was written by this very call.
        std::string error;
        const bool ok = desktop::set_from_text(*world, t, c.text, error);
        if (c.expect) {
            EXPECT_TRUE(ok) << error;
            EXPECT_TRUE(value_matches(t.get(), c.expect)) << "reads " << t.get().to_string();
        } else {
            EXPECT_FALSE(ok);
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(t.get().to_string(), before);
        }
    }
}

// Elements count from zero: the list starts as 1, 2, 3, so element 1 turns the 2 into 9, and the
// refused text leaves the 3 at element 2.
TEST_F(FieldEdit, ListEntriesAreEditedInPlace) {
    const Target counts = field("counts");
    std::string error;
    ASSERT_TRUE(desktop::set_from_text(*world, counts.element(1), "9", error)) << error;
    EXPECT_FALSE(desktop::set_from_text(*world, counts.element(2), "x", error));
    EXPECT_EQ(tuned->counts.items(), (std::vector<int>{1, 9, 3}));
}

// Widgets hand over values of their own kind; the field's descriptor still has the last word.
TEST_F(FieldEdit, WidgetValuesOutsideAFieldsRangeOrKindAreRefused) {
    struct WidgetCase {
        const char* field;
        Value value;
        bool lands;
    };
    // The numbers are doubles even for integer and enum fields: 40.0 lands in percent, while 140.0
    // is above its Range of 0 to 100. A number is no bool and a Vector3 is no Color, so neither is
    // converted.
    const std::vector<WidgetCase> cases = {
        {"percent", Value::of(40.0), true}, {"percent", Value::of(140.0), false},
        {"gear", Value::of(1.0), true},     {"gear", Value::of(7.0), false},
        {"on", Value::of(1.0), false},      {"tint", Value::of(Vector3{1, 2, 3}), false},
        {"share", Value::of(-0.5), false},  {"level", Value::of(-3.0), false},
    };
    for (const WidgetCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.value.to_string());
        const Target t = field(c.field);
        const std::string before = t.get().to_string();
        std::string error;
        EXPECT_EQ(desktop::set_value(t, c.value, error), c.lands);
        if (c.lands)
            EXPECT_EQ(t.get().to_string(), c.value.to_string());
        else
            EXPECT_EQ(t.get().to_string(), before);
    }
}

TEST_F(FieldEdit, ObjectAttributesTakeTheirValues) {
    GameObject& o = tuned->game_object();
    std::string error;
    EXPECT_TRUE(desktop::set_from_text(*world, desktop::attribute_of(o, "layer"), "5", error)) << error;
    // Tried after 5 has landed, so the layer check below shows both that 5 was stored and that 40
    // did not replace it.
    EXPECT_FALSE(desktop::set_from_text(*world, desktop::attribute_of(o, "layer"), "40", error));
    EXPECT_EQ(o.layer(), 5);
    EXPECT_TRUE(desktop::set_from_text(*world, desktop::attribute_of(o, "position"), "1,2,3", error)) << error;
    EXPECT_TRUE(value_matches(Value::of(o.transform().position()), "1,2,3"));
    EXPECT_TRUE(desktop::set_value(desktop::attribute_of(o, "active"), Value::of(false), error));
    EXPECT_FALSE(o.active_in_hierarchy());
    // The component's own enabled flag was not touched; it reads as inactive because its object
    // is.
    EXPECT_FALSE(tuned->is_active_and_enabled());
}

}  // namespace
}  // namespace cm::test
