// Settings panel: one highlight per list, the control type handed to the vehicle package, and
// the object-argument calls that let controls pass an object to these operations.
#include <gtest/gtest.h>

#include "frontend/profile_creator.h"
#include "frontend/setting.h"
#include "menu_fixture.h"
#include "vehicles.h"

namespace cm::test {
namespace {

class SettingTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        s = &spawn("Setting").add_component<Setting>();
        // Lists of different lengths, each handled over its own length.
        fill(s->Settingbtns, "Tab", 4);
        fill(s->SettingPanels, "Page", 3);
        fill(s->Qualitybtns, "Quality", 3);
        fill(s->Vehiclebtns, "Vehicle", 2);
    }
    void fill(List<Ref<GameObject>>& list, const std::string& name, int n) {
        // The lists hold references to world objects, numbered from 0: "Tab" with n = 4 gives Tab0
        // to Tab3.
        for (int i = 0; i < n; ++i) list.push_back(&object(name + std::to_string(i)));
    }
    // Reads each object's own active flag, the one that the highlight operations are expected to
    // change.
    static std::vector<bool> shown(const List<Ref<GameObject>>& list) {
        std::vector<bool> out;
        for (auto& o : list) out.push_back(o->active_self());
        return out;
    }

    Setting* s = nullptr;
};

TEST_F(SettingTest, EachHighlightOperationLeavesOnlyTheObjectPassedShownInItsOwnList) {
    struct Case {
        const char* op;
        // A pointer to member lets one table name a list of Setting; s->*list then picks it from
        // the instance under test.
        List<Ref<GameObject>> Setting::*list;
    };
    const Case cases[] = {{"Topbtn", &Setting::Settingbtns},
                          {"Topbtn2", &Setting::SettingPanels},
                          {"Qualitybtn", &Setting::Qualitybtns},
                          {"Vehiclebtn", &Setting::Vehiclebtns}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // All lists are shown in full first, so an operation that touched the wrong list would
        // hide something there and be caught at the end of the pass.
        for (const Case& all : cases)
            for (auto& o : s->*all.list) o->set_active(true);
        List<Ref<GameObject>>& list = s->*c.list;
        const size_t n = static_cast<size_t>(list.size());
        ASSERT_TRUE(call(*s, c.op, {Value::of(&*list[1])}));
        // The same call twice: the second must leave the object shown, which a toggle would not.
        ASSERT_TRUE(call(*s, c.op, {Value::of(&*list[1])}));
        std::vector<bool> expected(n, false);
        expected[1] = true;
        EXPECT_EQ(shown(list), expected);
        ASSERT_TRUE(call(*s, c.op, {Value::of(&*list[list.size() - 1])}));
        // Clearing index 1 has to come before setting n - 1. Vehiclebtns has two entries, so there
        // both are index 1 and the other order would expect nothing to be shown.
        expected[1] = false;
        expected[n - 1] = true;
        EXPECT_EQ(shown(list), expected);
        // An object outside the list is shown while the whole list is hidden.
        GameObject& outsider = object("Outsider", false);
        ASSERT_TRUE(call(*s, c.op, {Value::of(&outsider)}));
        EXPECT_TRUE(outsider.active_self());
        EXPECT_EQ(shown(list), std::vector<bool>(n, false));
        for (const Case& other : cases) {
            if (other.list == c.list) continue;
            const auto& untouched = s->*other.list;
            EXPECT_EQ(shown(untouched), std::vector<bool>(static_cast<size_t>(untouched.size()), true)) << other.op;
        }
    }
}

TEST_F(SettingTest, TheControlButtonsSelectTouchTiltAndSteeringInTheVehiclePackage) {
    // Setting is given no reference to the manager; its operations reach it through
    // VehicleManager.Instance, so it only has to exist before the calls.
    auto& manager = spawn("Vehicles").add_component<VehicleManager>();
    struct Case {
        const char* op;
        ControlType type;
    };
    // Touch comes last, after Steering has stored another type, so it cannot pass on a value that
    // was there from the start.
    for (Case c : {Case{"Tilt", ControlType::Tilt}, Case{"Steering", ControlType::SteeringWheel},
                   Case{"Touch", ControlType::Touch}}) {
        SCOPED_TRACE(c.op);
        ASSERT_TRUE(call(*s, c.op));
        EXPECT_EQ(manager.controlType, c.type);
    }
}

TEST_F(SettingTest, WithoutAVehicleManagerAControlButtonReportsIt) {
    LogCapture log(world->log());
    // The call is expected to fail and return false, with the missing manager named in the log.
    EXPECT_FALSE(call(*s, "Tilt"));
    EXPECT_TRUE(log.contains("missing reference: VehicleManager.Instance (Setting)"));
}

}  // namespace
}  // namespace cm::test
