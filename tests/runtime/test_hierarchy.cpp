// The transform hierarchy: world placement kept across a re-parent, child order, large teardowns.
#include <random>

#include "vector_expect.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

class Hierarchy : public WorldTest {};

TEST_F(Hierarchy, KeepingTheWorldPlacementKeepsTheWorldScaleWhereTheParentAllows) {
    struct Case {
        const char* what;
        Vector3 from;  // the old parent's scale (below a grandparent of 2); zero: from the root
        Vector3 to;    // the new parent's scale; zero: to the root
        Vector3 local;
        Vector3 local_after;
    };
    const Vector3 root{};
    const Case cases[] = {
        {"root to uniform", root, {4, 4, 4}, {2, 2, 2}, {0.5f, 0.5f, 0.5f}},
        {"per-axis to per-axis", {1, 1.5f, 2}, {0.5f, 1, 8}, {1, 1, 1}, {4, 3, 0.5f}},
        {"scaled parent to root", {1, 1, 1}, root, {3, 1, 1}, {6, 2, 2}},
        {"a flattened axis keeps its local scale", root, {0, 2, 2}, {3, 4, 4}, {3, 2, 2}},
        {"negative scale", root, {-2, 1, 1}, {1, 1, 1}, {-0.5f, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& grand = spawn("G");
        grand.transform().set_local_scale({2, 2, 2});
        GameObject& from = spawn("From", &grand.transform());
        from.transform().set_local_scale(c.from);
        from.transform().set_local_position({1, 2, 3});
        from.transform().set_local_rotation(Quaternion::euler({0, 90, 0}));
        GameObject& to = spawn("To");
        to.transform().set_local_scale(c.to);
        to.transform().set_local_position({-4, 0, 7});
        to.transform().set_local_rotation(Quaternion::euler({0, -30, 0}));
        bool from_root = c.from.x == 0 && c.from.y == 0 && c.from.z == 0;
        bool to_root = c.to.x == 0 && c.to.y == 0 && c.to.z == 0;
        GameObject& o = spawn("O", from_root ? nullptr : &from.transform());
        o.transform().set_local_scale(c.local);
        o.transform().set_local_position({1, 1, 1});
        Vector3 lossy = o.transform().lossy_scale();
        Vector3 position = o.transform().position();

        o.transform().set_parent(to_root ? nullptr : &to.transform(), true);
        expect_vec(o.transform().local_scale(), c.local_after);
        // A flattened axis cannot bring the position or the world scale back.
        if (c.to.x != 0) {
            expect_vec(o.transform().position(), position);
            expect_vec(o.transform().lossy_scale(), lossy);
        }

        // Without keep_world the local values stay.
        o.transform().set_parent(&from.transform(), false);
        expect_vec(o.transform().local_scale(), c.local_after);
        for (GameObject* g : {&o, &to, &grand}) world->destroy_immediate(*g);
    }
}

// Children come in order however they leave: the list against a plain vector, for detaches at
// the front, the back and in between, each followed or not by a look at the order.
// A rig seven levels deep, turned, moved and scaled at every level: the one-walk pose is the
// position, rotation and scale the separate getters give, and places points as they do.
TEST_F(Hierarchy, TheWorldPoseOfADeepChainIsItsPositionRotationAndScale) {
    Transform* parent = nullptr;
    for (int i = 0; i < 7; ++i) {
        Transform& t = spawn("Bone" + std::to_string(i), parent).transform();
        t.set_local_position({0.1f * i, 0.3f, -0.2f * i});
        t.set_local_rotation(Quaternion::euler({10.0f * i, 25.0f - 7.0f * i, 3.0f * i}));
        t.set_local_scale({1 + 0.1f * i, 1, i == 3 ? -1.0f : 1.0f});
        parent = &t;
    }
    const Transform::Pose pose = parent->world_pose();
    expect_vec(pose.position, parent->position());
    expect_vec(pose.scale, parent->lossy_scale());
    const Quaternion r = parent->rotation();
    EXPECT_FLOAT_EQ(pose.rotation.x, r.x);
    EXPECT_FLOAT_EQ(pose.rotation.y, r.y);
    EXPECT_FLOAT_EQ(pose.rotation.z, r.z);
    EXPECT_FLOAT_EQ(pose.rotation.w, r.w);
    const Vector3 local{0.5f, -1, 2};
    expect_vec(parent->transform_point(local), pose.position + pose.rotation * scale(pose.scale, local));
    expect_vec(parent->inverse_transform_point(parent->transform_point(local)), local);
}

TEST_F(Hierarchy, ChildOrderSurvivesAnyMixOfLeavesAndArrivals) {
    GameObject& p = spawn("P");
    GameObject& elsewhere = spawn("Elsewhere");
    std::vector<Transform*> model;
    std::mt19937 rng(7);
    int made = 0;
    for (int step = 0; step < 3000; ++step) {
        unsigned roll = rng() % 10;
        if (model.empty() || roll < 3) {
            GameObject& c = spawn("C" + std::to_string(made++), &p.transform());
            model.push_back(&c.transform());
        } else if (roll < 8) {
            size_t at = roll == 3 ? 0 : roll == 4 ? model.size() - 1 : rng() % model.size();
            Transform* c = model[at];
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            if (roll == 7)
                c->set_parent(&elsewhere.transform());
            else
                world->destroy_immediate(c->game_object());
        } else if (roll == 8) {
            Transform* c = model[rng() % model.size()];
            c->set_parent(&elsewhere.transform());
            c->set_parent(&p.transform());
            std::erase(model, c);
            model.push_back(c);
        }
        ASSERT_EQ(p.transform().child_count(), static_cast<int>(model.size()));
        if (step % 5 != 0 || model.empty()) continue;
        size_t at = rng() % model.size();
        ASSERT_EQ(p.transform().child(static_cast<int>(at)), model[at]);
        ASSERT_EQ(model[at]->sibling_index(), static_cast<int>(at));
        ASSERT_EQ(p.transform().find(model[at]->game_object().name()), model[at]);
    }
    for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(p.transform().child(static_cast<int>(i)), model[i]);
    EXPECT_EQ(p.transform().child(static_cast<int>(model.size())), nullptr);
}

// A parent of 200,000 children, each with a component waiting for its start, torn down in the
// ways game code does it. Detach or start-queue work that grew with the sibling count would make
// this run for minutes, past the test's time limit.
TEST_F(Hierarchy, AParentOfManyChildrenIsTornDownInLinearTime) {
    constexpr int kChildren = 200000;
    struct Case {
        const char* what;
        void (*tear_down)(World& w, GameObject& parent, const std::vector<ObjectId>& children);
        bool parent_goes;
    };
    const Case cases[] = {
        {"destroy the parent", [](World& w, GameObject& p, const std::vector<ObjectId>&) { w.destroy(p); }, true},
        {"destroy the parent at once",
         [](World& w, GameObject& p, const std::vector<ObjectId>&) { w.destroy_immediate(p); }, true},
        {"destroy each child",
         [](World& w, GameObject&, const std::vector<ObjectId>& ids) {
             for (ObjectId id : ids) w.destroy(*w.resolve(id));
         },
         false},
        {"destroy each child at once, first to last",
         [](World& w, GameObject&, const std::vector<ObjectId>& ids) {
             for (ObjectId id : ids) w.destroy_immediate(*w.resolve(id));
         },
         false},
        {"destroy the first child at once until none is left",
         [](World& w, GameObject& p, const std::vector<ObjectId>&) {
             while (p.transform().child_count() > 0) w.destroy_immediate(p.transform().child(0)->game_object());
         },
         false},
        {"destroy the last child at once until none is left",
         [](World& w, GameObject& p, const std::vector<ObjectId>&) {
             while (int n = p.transform().child_count()) w.destroy_immediate(p.transform().child(n - 1)->game_object());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& p = spawn("P");
        p.transform().reserve_children(kChildren);
        std::vector<ObjectId> ids;
        ids.reserve(kChildren);
        for (int i = 0; i < kChildren; ++i) {
            GameObject& child = spawn("C", &p.transform());
            child.add_component<Inert>();
            ids.push_back(child.id());
        }
        ObjectId parent = p.id();
        c.tear_down(*world, p, ids);
        frame();
        for (ObjectId id : ids) ASSERT_EQ(world->resolve(id), nullptr);
        GameObject* left = world->resolve(parent);
        ASSERT_EQ(left == nullptr, c.parent_goes);
        if (!left) continue;
        EXPECT_EQ(left->transform().child_count(), 0);
        EXPECT_EQ(left->transform().child(0), nullptr);
        world->destroy_immediate(*left);
    }
}

}  // namespace
}  // namespace cm::test
