// What a player sees of the shipped gameplay scene: a mesh on every visible object, each mesh in
// an existing material, no body on a look, and a collider as drawn on the city's solid parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ambience/day_night_manager.h"
#include "app/shipped_game.h"
#include "combat/destructible_object.h"
#include "engine/physics.h"
#include "engine/scene_components.h"
#include "engine/transform.h"

namespace cm::test {
namespace {

// The renderers on o and below it, shown or hidden.
void meshes_below(const GameObject& o, std::vector<const MeshRenderer*>& out) {
    // The object's own renderer goes in before those below it, which lets first_look return the
    // object's own mesh when it has one. The list is added to and never cleared, so a caller can
    // gather several roots in one.
    if (auto* r = o.get_component<MeshRenderer>()) out.push_back(r);
    const Transform& t = o.transform();
    for (int i = 0; i < t.child_count(); ++i) meshes_below(t.child(i)->game_object(), out);
}

// The part a bone wears: its child with a renderer (the others are bones).
const MeshRenderer* worn_part(const GameObject& bone) {
    // Only direct children are searched and the first with a renderer wins. A bone without a part
    // gives null, so callers check before reading materials.
    const Transform& t = bone.transform();
    for (int i = 0; i < t.child_count(); ++i)
        if (const auto* r = t.child(i)->game_object().get_component<MeshRenderer>()) return r;
    return nullptr;
}

// Counts direct children only; a mesh nested deeper is not seen. That is why the bicycle's wheels
// are asked for on their own objects further down.
int direct_looks(const GameObject& o, PrimitiveMesh mesh) {
    int n = 0;
    const Transform& t = o.transform();
    for (int i = 0; i < t.child_count(); ++i) {
        const auto* r = t.child(i)->game_object().get_component<MeshRenderer>();
        // Adds 1 for a match and 0 otherwise; a child without a renderer stops at the null test.
        n += r && r->mesh == mesh;
    }
    return n;
}

// Opens the whole shipped game anew for each test, so a test may drive a car or add objects
// without disturbing the next one.
class SceneLooks : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(game.open(error)) << error;
        game.enter_gameplay();
        game.frames(2);
        // A fatal failure in SetUp makes gtest skip the test body, so a wrong scene is reported
        // once here and not as a string of missing objects.
        ASSERT_EQ(world().active_scene(), ShippedGame::kGameplayScene);
    }
    World& world() { return game.world(); }
    GameObject& at(const std::string& path) {
        GameObject* o = world().find(path);
        // A reference cannot be null, so a wrong path records a failure and hands back a new
        // object. The caller can then go on and report its other paths in the same run.
        if (!o) ADD_FAILURE() << "no object " << path;
        return o ? *o : world().create_object("missing");
    }
    const MeshRenderer* first_look(const std::string& path) {
        std::vector<const MeshRenderer*> found;
        meshes_below(at(path), found);
        // Null means no renderer on the object or anywhere below it, hidden ones included.
        return found.empty() ? nullptr : found.front();
    }
    ShippedGame game;
};

TEST_F(SceneLooks, EveryObjectAPlayerMeetsHasAMesh) {
    const char* seen[] = {"Ground",
                          "City/Roads",
                          "City/Sidewalks",
                          "City/LaneMarks",
                          "City/Buildings",
                          "Levels/Level8/Coins8/Coin8_0",
                          "Levels/Level9/Coins9/Coin9_20",
                          "StartMarkers/Marker0",
                          "StartMarkers/Marker9",
                          "Levels/Level0/Finish0",
                          "Levels/Level0/Target0",
                          "Levels/Level3/Delivery3",
                          "Levels/Level6/PickupMarker",
                          "Levels/Level6/DropMarker",
                          "Props/Crate",
                          "Props/Barrel",
                          "AmmoBoxes/AnyWeapon",
                          "AmmoBoxes/PistolAmmo",
                          "Rifle",
                          "Player0/ItemPivot/Pistol",
                          "Pedestrians/Pedestrian2",
                          "BikeStand/Bicycle",
                          "GravityPlanet",
                          "GravityPlanet/Boulder",
                          "GravityPlanet/Rock1",
                          "Windmill",
                          "Ferry",
                          "FerryDock",
                          "Balloon",
                          "Bombman",
                          "Bombman/Bomb"};
    // One mesh on the object or anywhere below is enough, so a group passes as soon as a single
    // member has a look.
    for (const char* path : seen) EXPECT_NE(first_look(path), nullptr) << path;
}

// Each bone wears its part, so the animator's pose moves the figure.
TEST_F(SceneLooks, EveryBoneOfThePlayersAndTheThugsWearsAPart) {
    for (const char* rig : {"Player0/Hips", "Player1/Hips", "Player2/Hips", "AimTargets/Thug0/Hips",
                            "AimTargets/Thug1/Hips", "AimTargets/Thug2/Hips"}) {
        SCOPED_TRACE(rig);
        int bones = 0;
        // Walks the rig from the hips with a stack instead of recursion. A child with a renderer
        // is a part and is not entered; any other child is taken for a bone and must wear a part
        // itself.
        std::vector<const GameObject*> todo{&at(rig)};
        while (!todo.empty()) {
            const GameObject& bone = *todo.back();
            todo.pop_back();
            ++bones;
            int parts = 0;
            const Transform& t = bone.transform();
            for (int i = 0; i < t.child_count(); ++i) {
                const GameObject& child = t.child(i)->game_object();
                if (child.get_component<MeshRenderer>())
                    ++parts;
                else
                    todo.push_back(&child);
            }
            EXPECT_GE(parts, 1) << bone.name();
        }
        // The hips are counted too. An empty helper object put under a rig would count as a bone,
        // so it would break both this number and the check for a part.
        EXPECT_EQ(bones, 17);
    }
}

TEST_F(SceneLooks, EveryCarHasABodyAndFourWheels) {
    for (const char* car : {"Cars/Car0", "Cars/Car1", "Cars/Car2", "Cars/Car3"}) {
        // Exactly four: any other cylinder placed directly under the car would be taken for a
        // wheel. Boxes have only a lower limit, so a body can gain detail.
        EXPECT_EQ(direct_looks(at(car), PrimitiveMesh::Cylinder), 4) << car;
        EXPECT_GE(direct_looks(at(car), PrimitiveMesh::Box), 2) << car;
    }
    EXPECT_EQ(direct_looks(at("BikeStand/Bicycle/BicycleRearWheel"), PrimitiveMesh::Cylinder), 1);
    EXPECT_EQ(direct_looks(at("BikeStand/Bicycle/BicycleFrontWheel"), PrimitiveMesh::Cylinder), 1);
}

TEST_F(SceneLooks, ThugsWearAColourNoPlayerWears) {
    const MeshRenderer* thug = worn_part(at("AimTargets/Thug0/Hips/Spine/Chest"));
    ASSERT_NE(thug, nullptr);
    // Only the first material of the chest part is compared, and any difference in colour is
    // enough.
    const Color enemy = thug->materials[0]->color;
    for (const char* chest : {"Player0/Hips/Spine/Chest", "Player1/Hips/Spine/Chest", "Player2/Hips/Spine/Chest"}) {
        const MeshRenderer* player = worn_part(at(chest));
        ASSERT_NE(player, nullptr) << chest;
        EXPECT_NE(player->materials[0]->color, enemy) << chest;
    }
}

// A solid part of the city: a collider of its mesh's shape at the mesh's own size (both scale
// with the object), on the city's layer.
bool solid_as_drawn(const GameObject& o, PrimitiveMesh mesh) {
    constexpr int kCityLayer = 11;
    const auto* c = o.get_component<Collider>();
    // A trigger lets things pass through it, so it does not count as solid, however well it fits
    // the mesh.
    if (!c || c->isTrigger || o.layer() != kCityLayer) return false;
    if (const auto* box = dynamic_cast<const BoxCollider*>(c))
        return mesh == PrimitiveMesh::Box && box->size == Vector3::one() && box->center == Vector3{};
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(c))
        return mesh == PrimitiveMesh::Sphere && sphere->radius == 0.5f && sphere->center == Vector3{};
    // Any other kind of collider leaves this null, and the function then returns false.
    const auto* capsule = dynamic_cast<const CapsuleCollider*>(c);
    // A unit cylinder is 2 high and 1 across; a capsule of that height stands in for it.
    return capsule && mesh == PrimitiveMesh::Cylinder && capsule->radius == 0.5f && capsule->height == 2 &&
           capsule->center == Vector3{};
}

TEST_F(SceneLooks, EveryMeshNamesAMaterialAndOnlyTheCitysSolidPartsCarryColliders) {
    int meshes = 0, solid = 0;
    for (const GameObject* o : world().objects()) {
        const auto* r = o->get_component<MeshRenderer>();
        // Objects without a mesh are passed over, so they may carry bodies and colliders of their
        // own.
        if (!r) continue;
        ++meshes;
        ASSERT_FALSE(r->materials.empty()) << o->name();
        for (const Ref<Material>& m : r->materials) EXPECT_NE(m.get(), nullptr) << o->name();
        EXPECT_EQ(o->get_component<Rigidbody>(), nullptr) << o->name();
        // Only a mesh with children is searched. A childless one may have a collider of its own,
        // which is checked next.
        EXPECT_EQ(o->transform().child_count() > 0 ? o->get_component_in_children<Collider>(true) : nullptr, nullptr)
            << o->name();
        if (!o->get_component<Collider>()) continue;
        EXPECT_TRUE(solid_as_drawn(*o, r->mesh)) << o->name();
        ++solid;
    }
    // A city, not a handful of boxes, and still quick to load.
    EXPECT_GT(meshes, 500);
    EXPECT_LT(meshes, 2500);
    // Every building, kerb, lamp post and lamp of the city stands in the way as it is drawn.
    for (const char* part : {"City/Buildings", "City/Sidewalks", "City/StreetLights"}) {
        std::vector<const MeshRenderer*> parts;
        meshes_below(at(part), parts);
        ASSERT_FALSE(parts.empty()) << part;
        // Stricter than the loop above: there a mesh without a collider is skipped, here it fails.
        for (const MeshRenderer* m : parts)
            EXPECT_TRUE(solid_as_drawn(m->game_object(), m->mesh)) << m->game_object().name();
    }
    // The loop over all objects would pass with no colliders at all, so the count gives it a
    // floor.
    EXPECT_GT(solid, 1000);
}

// The day/night cycle switches the shader of every material the city is built from.
TEST_F(SceneLooks, TheCitysMaterialsTakeTheDayNightSwitch) {
    const auto* cycle = at("Environment").get_component<DayNightManager>();
    ASSERT_NE(cycle, nullptr);
    std::vector<const MeshRenderer*> city;
    meshes_below(at("City"), city);
    meshes_below(at("Ground"), city);
    ASSERT_FALSE(city.empty());
    for (const MeshRenderer* r : city) {
        bool switched = false;
        // Compared by identity: a copy of a listed material with the same colour would not be
        // switched by the cycle, and so fails here.
        for (const Ref<Material>& m : cycle->allShaders) switched = switched || m.get() == r->materials[0].get();
        EXPECT_TRUE(switched) << r->game_object().name() << " in " << r->materials[0]->game_object().name();
    }
}

TEST_F(SceneLooks, BrokenPropsShowTheirPieces) {
    for (const char* prop : {"Props/Crate", "Props/Barrel"}) {
        SCOPED_TRACE(prop);
        const auto* d = at(prop).get_component<DestructibleObject>();
        ASSERT_NE(d, nullptr);
        // The broken version is created directly, so this covers how the pieces look and not how
        // damage leads to them.
        GameObject* broken = world().instantiate(d->FracturedObject, {0, 0, 0}, {});
        ASSERT_NE(broken, nullptr);
        const Transform& t = broken->transform();
        ASSERT_GT(t.child_count(), 0);
        for (int i = 0; i < t.child_count(); ++i) {
            std::vector<const MeshRenderer*> looks;
            meshes_below(t.child(i)->game_object(), looks);
            // Each direct child is one piece with exactly one mesh; a second mesh fails just as a
            // missing one does.
            ASSERT_EQ(looks.size(), 1u) << t.child(i)->game_object().name();
            EXPECT_NE(looks[0]->materials[0].get(), nullptr);
        }
    }
}

// The picture is drawn from the main camera: on foot the orbit camera, driving the car's camera.
TEST_F(SceneLooks, TheMainCameraIsTheOneThatShowsOnFootAndDriving) {
    EXPECT_EQ(Camera::main(world()), at("TCam").get_component<Camera>());
    game.click("Canvas/EnterButtons/EnterCar0");
    // The game runs on between the two clicks, and a few more frames pass before the camera is
    // read, so that each click can take effect first.
    game.run(3);
    game.click("Canvas/Controls/DriveButton");
    game.frames(6);
    EXPECT_EQ(Camera::main(world()), at("RCam").get_component<Camera>());
}

}  // namespace
}  // namespace cm::test
