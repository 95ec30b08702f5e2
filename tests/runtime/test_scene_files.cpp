// Scene, template and asset files: every field kind loads, and a malformed file is named precisely.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/fault.h"
#include "engine/reflect.h"
#include "engine/scene_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "runtime/engine_types.h"
#include "runtime/host.h"
#include "runtime/scene_files.h"

namespace cm {
namespace test {
// The enumerators are numbered 0, 1 and 2, and scene files give a gear as that number. The enum
// sits outside the unnamed namespace so that the specialization below, which has to live in cm,
// can name it.
enum class Gear { Park, Drive, Reverse };
}  // namespace test
// Takes its upper end from Reverse, so gears run 0..2, the range the enum cases further down look
// for in the error text. An enumerator added after Reverse must be named here too, or its number
// is refused. The specialization has to come before the first use of Gear as a field.
template <> struct EnumRange<test::Gear> : EnumUpTo<test::Gear::Reverse> {};
}  // namespace cm

namespace cm::test {
namespace {

namespace fs = std::filesystem;

// A plain record rather than a component. Probe holds it both singly, as tuning, and in a list, as
// stops, so the same fields are reached by the paths Probe.tuning.lanes and Probe.stops[1].lanes.
struct Tuning {
    float speed = 0;
    int lanes = 0;
    Gear gear = Gear::Park;
    // The strings given here are the keys a file uses and the last part of the path in an error.
    // Only lanes has an explicit range, so -1 is refused with 0..8 in the message, while gear is
    // bounded by its enum.
    static void describe_record(RecordInfo& r) {
        r.name = "Tuning";
        record_field(r, "speed", &Tuning::speed);
        record_field(r, "lanes", &Tuning::lanes, Range{0, 8});
        record_field(r, "gear", &Tuning::gear);
    }
};

// One field of every kind a scene file can hold.
class Probe : public Component {
public:
    // Ties each key of a scene file to a member, and the tests spell these names out in the
    // messages they expect, such as Probe.count. The range on laps is stated here and not in the
    // member's type. A field added to Probe can be loaded only once it is listed here, and total
    // is listed as readable but not settable.
    static void describe(TypeBuilder<Probe>& t) {
        t.field("count", &Probe::count)
            .field("ratio", &Probe::ratio)
            .field("flag", &Probe::flag)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .field("tint", &Probe::tint)
            .field("target", &Probe::target)
            .field("slider", &Probe::slider)
            .field("waypoints", &Probe::waypoints)
            .field("weights", &Probe::weights)
            .field("onFire", &Probe::onFire)
            .field("clip", &Probe::clip)
            .field("spawn", &Probe::spawn)
            .field("tuning", &Probe::tuning)
            .field("stops", &Probe::stops)
            .field("gear", &Probe::gear)
            .field("laps", &Probe::laps, Range{0, 10})
            .readonly("total", &Probe::total)
            .op("Boost", &Probe::Boost);
    }
    // Adds to ratio instead of replacing it, so a test can see that the call happened and with
    // which argument: 0.25 in the file plus an argument of 2 gives 2.25.
    void Boost(float by) { ratio += by; }
    // Computed on each call and stored nowhere, so there is nothing for a file to set. With count
    // 4 and laps 3 it gives 7.
    int total() const { return count + laps; }

    // Has no range of its own, so its limits are those of a 32-bit int: 2147483647 is taken and
    // 2147483648 refused.
    int count = 0;
    float ratio = 0;
    bool flag = false;
    std::string label;
    Vector3 offset{};
    Color tint{};
    Ref<GameObject> target;
    // A file gives an object's id here just as it does for target, but the reference ends up at
    // the Slider on that object. An object without one, such as "plain", makes the file malformed.
    Ref<Slider> slider;
    // A null in the file keeps its place in the list as an empty reference, so later elements keep
    // their index.
    List<Ref<GameObject>> waypoints;
    List<float> weights;
    // Each entry names a target object and an op, with an argument. The component type is given
    // for Boost and left out for SetActive, which acts on the object itself.
    Bindings onFire;
    AssetRef clip = nullptr;
    TemplateRef spawn = nullptr;
    Tuning tuning;
    List<Tuning> stops;
    Gear gear = Gear::Park;
    int laps = 0;
};

// These names must match the ones content() writes, since the loader finds the other three files
// through this list.
constexpr const char* kBuild = R"({"scenes": ["scene.json"], "templates": "templates.json", "assets": "assets.json"})";
// Several malformed cases lean on these entries: "Beep" has to stay a clip to be refused as a
// shader, and no entry may be called "Boom".
constexpr const char* kAssets =
    R"({"assets": [{"kind": "clip", "name": "Beep", "length": 2}, {"kind": "sprite", "name": "Logo"}]})";
// The root's Probe points at its own child, so each copy must point at its own.
constexpr const char* kTemplates = R"({"templates": [{"name": "Crate", "object":
    {"id": "crateRoot", "name": "Crate", "components": [{"type": "Probe", "count": 3, "target": "lid"}],
     "children": [{"id": "lid", "name": "Lid", "position": [0, 1, 0]}]}}]})";

// A scene of a Slider host, a bare object, and "p" whose Probe has the given members.
std::string probe_scene(const std::string& probe_members) {
    // The comma is added only when there are members, because one left before the closing brace
    // would not be valid JSON. "p" is third in the list and its Probe is its first component,
    // which is why the duplicate key case expects objects[2].components[0].
    return R"({"objects": [
        {"id": "host", "name": "Host", "components": [{"type": "Slider"}]},
        {"id": "plain", "name": "Plain"},
        {"id": "p", "name": "P", "components": [{"type": "Probe")" +
           (probe_members.empty() ? "" : ", " + probe_members) + "}]}]}";
}

// One object with one engine component of the given members.
std::string widget_scene(const std::string& type, const std::string& members) {
    // The comma is written unconditionally here, so members must not be empty.
    return R"({"objects": [{"id": "w", "name": "W", "components": [{"type": ")" + type + "\", " + members + "}]}]}";
}

// Holds what a load needs: a registry that knows the component types, a folder of its own for the
// content, and the loader and world made from them. A test writes files with content(), then calls
// load() for the error alone or play() for a running world.
class SceneFilesTest : public ::testing::Test {
protected:
    // The types are registered before any file is opened, since open() checks against this
    // registry. mkdtemp overwrites the X's in place, so it needs a writable string, and the result
    // gives each test its own folder.
    void SetUp() override {
        register_engine_types(registry);
        register_type<Probe>(registry, "Probe");
        std::string pattern = (fs::temp_directory_path() / "cm_scene_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    // The world goes first because it was built on the registry and handed a raw pointer to the
    // loader; the folder is deleted after it.
    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a load reads it. Opening it also truncates, so a test may write the same file again.
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
    // The whole content folder: build list, one scene, templates and assets.
    void content(const std::string& scene, const std::string& templates = kTemplates, const std::string& build = kBuild,
                 const std::string& assets = kAssets) const {
        // All four files are written on each call, so nothing from an earlier call in the same
        // test carries over.
        write("build.json", build);
        write("assets.json", assets);
        write("templates.json", templates);
        write("scene.json", scene);
    }
    // A fresh loader each time, as a game process opens its content once.
    bool load(std::string& error) {
        // The old world holds a pointer to the old loader, so it must be gone before the next line
        // frees that loader.
        world.reset();
        files = std::make_unique<SceneFiles>();
        // validate() runs only when open() succeeded, and both write to the same error string. A
        // caller learns that the content was refused and why, but not which of the two steps
        // refused it.
        return files->open(dir.string(), registry, error) && files->validate(error);
    }
    // Loads the content and plays scene 0 into a fresh world; the Probe on "P" when there is one.
    Probe* play() {
        // The checks here are EXPECT and not ASSERT, as ASSERT can only be used in a function
        // returning void. After a failed load the function therefore carries on, and a caller that
        // needs the Probe must check the result for null.
        std::string error;
        EXPECT_TRUE(load(error)) << error;
        world = std::make_unique<HostWorld>(registry);
        // The loader stays owned by the fixture and must outlive the world.
        world->set_content(files.get());
        // The objects are looked up only after this step, which is what brings scene 0 into the
        // world.
        world->step(0);
        GameObject* p = world->find("P");
        return p ? p->get_component<Probe>() : nullptr;
    }

    // Members are destroyed in reverse order, so the world goes before the loader and the registry
    // it points into. Keep the registry first and the world after files.
    Registry registry;
    std::unique_ptr<SceneFiles> files;
    std::unique_ptr<HostWorld> world;
    fs::path dir;
};

TEST_F(SceneFilesTest, WellFormedFileLoadsEveryFieldKind) {
    content(probe_scene(R"("count": 7, "ratio": 0.25, "flag": true, "label": "north", "offset": [1, 2, 3],
        "tint": [0.1, 0.2, 0.3, 0.4], "target": "host", "slider": "host", "waypoints": ["host", null, "plain"],
        "weights": [0.5, 1.5], "clip": "Beep", "spawn": "Crate", "tuning": {"lanes": 3, "speed": 4.5},
        "stops": [{"speed": 1}, {"lanes": 2}],
        "onFire": [{"target": "p", "type": "Probe", "op": "Boost", "arg": 2},
                   {"target": "plain", "op": "SetActive", "arg": false}])"));
    // The members above reach each kind of field that Probe registers except gear, laps and the
    // read-only total, which have their own cases below.
    Probe* p = play();
    ASSERT_NE(p, nullptr);
    GameObject* host = world->find("Host");
    GameObject* plain = world->find("Plain");
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->ratio, 0.25f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "north");
    EXPECT_EQ(p->offset, (Vector3{1, 2, 3}));
    EXPECT_EQ(p->tint, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(p->target.get(), host);
    // The file says "host", an object's id, and the reference must hold that object's Slider
    // component.
    EXPECT_EQ(p->slider.get(), host->get_component<Slider>());
    ASSERT_EQ(p->waypoints.size(), 3);
    EXPECT_EQ(p->waypoints[0].get(), host);
    EXPECT_EQ(p->waypoints[1].get(), nullptr);
    EXPECT_EQ(p->waypoints[2].get(), plain);
    EXPECT_EQ(p->weights.items(), (std::vector<float>{0.5f, 1.5f}));
    ASSERT_NE(p->clip, nullptr);
    EXPECT_EQ(p->clip->name, "Beep");
    // The length comes from the "Beep" entry in the assets file, so this shows the reference leads
    // to the entry's data and not just its name.
    EXPECT_EQ(p->clip->number("length"), 2);
    ASSERT_NE(p->spawn, nullptr);
    EXPECT_EQ(p->spawn->name, "Crate");
    EXPECT_FLOAT_EQ(p->tuning.speed, 4.5f);
    EXPECT_EQ(p->tuning.lanes, 3);
    ASSERT_EQ(p->stops.size(), 2);
    // Each listed record gives only one of its members, and the value must land in the right
    // element: speed in the first, lanes in the second.
    EXPECT_FLOAT_EQ(p->stops[0].speed, 1.0f);
    EXPECT_EQ(p->stops[1].lanes, 2);

    ASSERT_EQ(p->onFire.size(), 2u);
    // Loading alone would not show that the bindings point at the right objects, so they are run.
    // Boost takes ratio from 0.25 to 2.25, and SetActive switches "plain" off.
    invoke_bindings(p->onFire, nullptr);
    EXPECT_FLOAT_EQ(p->ratio, 2.25f);
    EXPECT_FALSE(plain->active_self());
}

TEST_F(SceneFilesTest, MeshRendererLoadsItsPrimitiveAndMaterials) {
    content(R"({"objects": [
        {"id": "red", "name": "Red", "components": [{"type": "Material", "color": [1, 0, 0, 1]}]},
        {"id": "glow", "name": "Glow", "components": [{"type": "Material"}]},
        {"id": "p", "name": "P", "components": [{"type": "MeshRenderer", "mesh": 1, "materials": ["red", "glow"]}]}]})");
    // The result is ignored because "P" carries a MeshRenderer here and no Probe.
    play();
    auto* r = world->find("P")->get_component<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, PrimitiveMesh::Sphere);
    ASSERT_EQ(r->materials.size(), 2);
    // Materials are components on objects, so the list in the file holds object ids and each must
    // resolve to the Material found there, in the order given.
    EXPECT_EQ(r->materials[0].get(), world->find("Red")->get_component<Material>());
    EXPECT_EQ(r->materials[1].get(), world->find("Glow")->get_component<Material>());
}

TEST_F(SceneFilesTest, ListElementFaultsNameTheirIndex) {
    content(probe_scene(R"("waypoints": ["host", null], "weights": [0.5, 1.5])"));
    Probe* p = play();
    ASSERT_NE(p, nullptr);
    // The capture has to be in place before the faults happen, since the messages are read from
    // the world's log and not from the exceptions.
    LogCapture log(world->log());
    // Index 1 exists but holds null, so the subscript succeeds and checked() is what throws. On
    // the next line the subscript itself throws, as a list of two has no index 2.
    EXPECT_THROW(p->waypoints[1].checked(), ConfigFault);
    EXPECT_THROW(p->weights[2], ConfigFault);
    EXPECT_TRUE(log.contains("missing reference: Probe.waypoints[1] on 'P' (GameObject)"));
    EXPECT_TRUE(log.contains("index out of range: Probe.weights[2] on 'P' (size 2)"));
}

TEST_F(SceneFilesTest, PropertyIsAppliedAfterPlainFieldsInAnyMemberOrder) {
    // Clamped against the default range 0..1, or a half-set one, the value would not stay 7.
    std::array<std::string, 3> members = {R"("maxValue": 10)", R"("minValue": 5)", R"("value": 7)"};
    // next_permutation stops after the last order in sorted sequence, so starting from the sorted
    // one is what makes the loop go through all six orders of the three members.
    std::sort(members.begin(), members.end());
    do {
        std::string order = members[0] + ", " + members[1] + ", " + members[2];
        SCOPED_TRACE(order);
        // Each pass rewrites the scene, and play() then builds a new loader and world, so no limit
        // set by the previous order is left on the Slider.
        content(R"({"objects": [{"name": "S", "components": [{"type": "Slider", )" + order + "}]}]}");
        play();
        GameObject* s = world->find("S");
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->get_component<Slider>()->value(), 7.0f);
    } while (std::next_permutation(members.begin(), members.end()));
}

TEST_F(SceneFilesTest, TemplateInstantiatesAtAPlacementAsAChild) {
    content(R"({"objects": [{"id": "dock", "name": "Dock", "position": [10, 0, 0]},
                             {"id": "p", "name": "P", "components": [{"type": "Probe", "spawn": "Crate"}]}]})");
    Probe* p = play();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->spawn, nullptr);
    Transform& dock = world->find("Dock")->transform();
    Quaternion turn = Quaternion::euler({0, 90, 0});
    // The position given is in world space although the copy becomes a child of the dock. The dock
    // stands at x = 10, so world x = 1 must come out as local x = 1 - 10 = -9.
    GameObject* a = world->instantiate(p->spawn, {1, 2, 3}, turn, &dock);
    // A second copy is needed to show that target is resolved for each copy: were both to point at
    // one shared lid, one of the two target checks below would fail.
    GameObject* b = world->instantiate(p->spawn, {-4, 0, 0}, Quaternion::identity(), &dock);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    EXPECT_EQ(a->transform().parent(), &dock);
    EXPECT_TRUE(a->active_in_hierarchy());
    Vector3 at = a->transform().position();
    EXPECT_NEAR(at.x, 1, 1e-4);
    EXPECT_NEAR(at.y, 2, 1e-4);
    EXPECT_NEAR(at.z, 3, 1e-4);
    EXPECT_NEAR(a->transform().euler_angles().y, 90, 1e-3);
    EXPECT_NEAR(a->transform().local_position().x, -9, 1e-4);

    Probe* pa = a->get_component<Probe>();
    Probe* pb = b->get_component<Probe>();
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pa->count, 3);
    ASSERT_EQ(a->transform().child_count(), 1);
    EXPECT_EQ(pa->target.get(), &a->transform().child(0)->game_object());
    EXPECT_EQ(pb->target.get(), &b->transform().child(0)->game_object());
    // The lid sits one unit above its crate, and a turn about the y axis leaves that offset alone,
    // so (1, 2, 3) plus (0, 1, 0) gives (1, 3, 3).
    Vector3 lid = pa->target->transform().position();
    EXPECT_NEAR(lid.x, 1, 1e-4);
    EXPECT_NEAR(lid.y, 3, 1e-4);
    EXPECT_NEAR(lid.z, 3, 1e-4);
}

struct Malformed {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::string scene;
    // Empty means the usual templates file, as it does for build and assets.
    std::string templates;
    // Every one must appear in the error: file, object, field, and what was wrong.
    std::vector<std::string> mentions;
    std::string build{};   // build.json when not the usual one
    std::string assets{};  // assets.json likewise
};

// Lets the test framework print a case by its name in its output instead of dumping the struct's
// bytes.
std::ostream& operator<<(std::ostream& os, const Malformed& m) { return os << m.name; }

class MalformedFile : public SceneFilesTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedFile, FailsNamingFileObjectAndField) {
    const Malformed& m = GetParam();
    // An empty column falls back to the usual file, so a case spoils one file and leaves the rest
    // well formed. The error can then only come from the part under test.
    content(m.scene, m.templates.empty() ? kTemplates : m.templates, m.build.empty() ? kBuild : m.build,
            m.assets.empty() ? kAssets : m.assets);
    std::string error;
    // Only load() is called and no world is made: a fault has to be found while loading, before
    // the scene plays.
    EXPECT_FALSE(load(error));
    // Each mention is checked on its own, so one run lists all the words the error lacks.
    for (const std::string& s : m.mentions)
        EXPECT_NE(error.find(s), std::string::npos) << "no '" << s << "' in: " << error;
}

const Malformed kMalformed[] = {
    {"BadJson", R"({"objects": [{"name": "P",)", "", {"scene.json", "not valid JSON"}},
    {"TopLevelArray", R"([{"name": "P"}])", "", {"scene.json", "object at the top"}},
    {"UnknownComponentType",
     R"({"objects": [{"id": "p", "name": "P", "components": [{"type": "Hovercraft"}]}]})",
     "",
     {"scene.json", "object 'p'", "Hovercraft"}},
    {"UnknownField", probe_scene(R"("colour": 1)"), "", {"scene.json", "object 'p'", "Probe.colour", "unknown field"}},
    {"StringForInt", probe_scene(R"("count": "3")"), "", {"scene.json", "object 'p'", "Probe.count", "string"}},
    {"FractionForInt", probe_scene(R"("count": 2.5)"), "", {"scene.json", "object 'p'", "Probe.count", "int"}},
    {"TwoNumbersForVector3",
     probe_scene(R"("offset": [1, 2])"),
     "",
     {"scene.json", "object 'p'", "Probe.offset", "vector3"}},
    {"StringForProperty",
     probe_scene(R"("enabled": "yes")"),
     "",
     {"scene.json", "object 'p'", "Probe.enabled", "bool"}},
    {"BadPlacement",
     R"({"objects": [{"id": "p", "name": "P", "position": [1, 2]}]})",
     "",
     {"scene.json", "object 'p'", "position", "vector3"}},
    {"DanglingId", probe_scene(R"("target": "ghost")"), "", {"scene.json", "object 'p'", "Probe.target", "'ghost'"}},
    {"DanglingIdInList",
     probe_scene(R"("waypoints": ["host", "ghost"])"),
     "",
     {"scene.json", "object 'p'", "Probe.waypoints[1]", "'ghost'"}},
    {"RefToObjectLackingComponent",
     probe_scene(R"("slider": "plain")"),
     "",
     {"scene.json", "object 'p'", "Probe.slider", "'plain'"}},
    {"DuplicateId",
     R"({"objects": [{"id": "twin", "name": "A"}, {"id": "twin", "name": "B"}]})",
     "",
     {"scene.json", "object 'twin'", "duplicate"}},
    {"UnknownAsset", probe_scene(R"("clip": "Boom")"), "", {"scene.json", "object 'p'", "Probe.clip", "'Boom'"}},
    {"ShaderOfAnotherKind",
     R"({"objects": [{"id": "m", "name": "M", "components": [{"type": "Material", "shader": "Beep"}]}]})",
     "",
     {"scene.json", "object 'm'", "Material.shader", "asset 'Beep' is a clip, expected a shader"}},
    {"MeshBeyondThePrimitives",
     R"({"objects": [{"id": "m", "name": "M", "components": [{"type": "MeshRenderer", "mesh": 5}]}]})",
     "",
     {"scene.json", "object 'm'", "MeshRenderer.mesh", "0..4"}},
    {"MeshMaterialOnAnObjectWithout",
     R"({"objects": [{"id": "m", "name": "M", "components": [{"type": "MeshRenderer", "materials": ["m"]}]}]})",
     "",
     {"scene.json", "object 'm'", "MeshRenderer.materials[0]", "'m'"}},
    {"UnknownTemplate",
     probe_scene(R"("spawn": "Barrel")"),
     "",
     {"scene.json", "object 'p'", "Probe.spawn", "'Barrel'"}},
    {"BindingToUnknownOp",
     probe_scene(R"("onFire": [{"target": "host", "type": "Slider", "op": "Explode"}])"),
     "",
     {"scene.json", "object 'p'", "Probe.onFire", "'Explode'"}},
    {"BindingArgOfWrongType",
     probe_scene(R"("onFire": [{"target": "p", "type": "Probe", "op": "Boost", "arg": "fast"}])"),
     "",
     {"scene.json", "object 'p'", "Probe.onFire", "Probe.Boost"}},
    {"BindingTargetLackingType",
     probe_scene(R"("onFire": [{"target": "plain", "type": "Slider", "op": "SetValue"}])"),
     "",
     {"scene.json", "object 'p'", "Probe.onFire", "'plain'"}},
    {"WrongTypeInRecord",
     probe_scene(R"("tuning": {"speed": "fast"})"),
     "",
     {"scene.json", "object 'p'", "Probe.tuning.speed", "string"}},
    {"UnknownFieldInRecord",
     probe_scene(R"("tuning": {"gears": 5})"),
     "",
     {"scene.json", "object 'p'", "Probe.tuning.gears", "unknown field of Tuning"}},
    {"WrongTypeInListedRecord",
     probe_scene(R"("stops": [{"lanes": 1}, {"lanes": 1.5}])"),
     "",
     {"scene.json", "object 'p'", "Probe.stops[1].lanes:", "int"}},
    {"BadTemplateObject",
     probe_scene(""),
     R"({"templates": [{"name": "Crate", "object": {"id": "crateRoot", "name": "Crate",
         "components": [{"type": "Probe", "count": true}]}}]})",
     {"templates.json", "template 'Crate'", "object 'crateRoot'", "Probe.count", "boolean"}},
    // Values outside what the field's type or registration allows.
    {"EnumBelowItsValues", probe_scene(R"("gear": -1)"), "", {"scene.json", "object 'p'", "Probe.gear", "-1", "0..2"}},
    {"EnumAboveItsValues", probe_scene(R"("gear": 99)"), "", {"scene.json", "object 'p'", "Probe.gear", "99", "0..2"}},
    {"FractionForEnum", probe_scene(R"("gear": 1.5)"), "", {"scene.json", "object 'p'", "Probe.gear", "enum value"}},
    {"EnumInListedRecord",
     probe_scene(R"("stops": [{"gear": 2}, {"gear": 3}])"),
     "",
     {"scene.json", "object 'p'", "Probe.stops[1].gear:", "3 is out of range 0..2"}},
    {"IntBeyondInt32",
     probe_scene(R"("count": 2147483648)"),
     "",
     {"scene.json", "object 'p'", "Probe.count", "2147483648", "-2147483648..2147483647"}},
    {"WholeDoubleBeyondInt64",
     probe_scene(R"("count": 1e300)"),
     "",
     {"scene.json", "object 'p'", "Probe.count", "expected int"}},
    {"LayerBeyondInt64",
     R"({"objects": [{"id": "p", "name": "P", "layer": 1e300}]})",
     "",
     {"scene.json", "object 'p'", "layer", "0-31"}},
    {"AboveFieldRange",
     probe_scene(R"("laps": 2147483647)"),
     "",
     {"scene.json", "object 'p'", "Probe.laps", "2147483647 is out of range 0..10"}},
    {"BelowRecordFieldRange",
     probe_scene(R"("tuning": {"lanes": -1})"),
     "",
     {"scene.json", "object 'p'", "Probe.tuning.lanes", "0..8"}},
    {"ReadOnlyField", probe_scene(R"("total": 3)"), "", {"scene.json", "object 'p'", "Probe.total", "read-only"}},
    // Canvas geometry a window could not draw: refused at load, each naming its field.
    {"ReferenceResolutionTooSmall",
     widget_scene("Canvas", R"("referenceResolution": [1e-10, 1e-10])"),
     "",
     {"scene.json", "object 'w'", "Canvas.referenceResolution", "1e-10 is out of range 1..16384"}},
    {"ReferenceResolutionTooLarge",
     widget_scene("Canvas", R"("referenceResolution": [1e20, 1e20])"),
     "",
     {"scene.json", "object 'w'", "Canvas.referenceResolution", "1e+20 is out of range 1..16384"}},
    {"MatchBeyondOne",
     widget_scene("Canvas", R"("matchWidthOrHeight": 2)"),
     "",
     {"scene.json", "Canvas.matchWidthOrHeight", "2 is out of range 0..1"}},
    {"HugePivot",
     widget_scene("RectTransform", R"("pivot": [0.5, 1e30])"),
     "",
     {"scene.json", "object 'w'", "RectTransform.pivot", "1e+30 is out of range -10..10"}},
    {"AnchorBeyondAFloat",
     widget_scene("RectTransform", R"("anchorMin": [3.4e39, 0])"),
     "",
     {"scene.json", "object 'w'", "RectTransform.anchorMin", "float's range"}},
    {"HugeAnchor",
     widget_scene("RectTransform", R"("anchorMax": [3.4e38, 0])"),
     "",
     {"scene.json", "RectTransform.anchorMax", "is out of range -10..10"}},
    {"HugeWidth",
     widget_scene("RectTransform", R"("width": 1e9)"),
     "",
     {"scene.json", "RectTransform.width", "1000000000 is out of range -100000..100000"}},
    {"HeightBeyondAFloat",
     widget_scene("RectTransform", R"("height": 1e39)"),
     "",
     {"scene.json", "RectTransform.height", "float's range"}},
    {"HugeOffset",
     widget_scene("RectTransform", R"("anchoredPosition": [0, -2e5])"),
     "",
     {"scene.json", "RectTransform.anchoredPosition", "-200000 is out of range"}},
    {"HugeFont",
     widget_scene("Text", R"("fontSize": 100000)"),
     "",
     {"scene.json", "object 'w'", "Text.fontSize", "100000 is out of range 0..1000"}},
    {"NegativeFont", widget_scene("Text", R"("fontSize": -4)"), "", {"scene.json", "Text.fontSize", "0..1000"}},
    {"FillBeyondOne", widget_scene("Image", R"("fillAmount": 1.5)"), "", {"scene.json", "Image.fillAmount", "0..1"}},
    // Faults of the files themselves.
    {"SyntaxErrorHasLineAndColumn",
     "{\n  \"objects\": [\n    {\"name\": \"P\",,}\n  ]\n}",
     "",
     {"scene.json", "line 3, column 18", "not valid JSON"}},
    {"NumberTooLargeHasLineAndColumn",
     "{\"objects\": [\n {\"name\": \"P\", \"layer\": 9e2889}]}",
     "",
     {"scene.json", "line 2, column ", "not valid JSON"}},
    {"DuplicateKeyInComponent",
     probe_scene(R"("count": 1, "ratio": 2, "count": 3)"),
     "",
     {"scene.json", "duplicate key 'count'", "objects[2].components[0]"}},
    {"DuplicateKeyInObject",
     R"({"objects": [{"name": "A", "tag": "x", "name": "B"}]})",
     "",
     {"scene.json", "duplicate key 'name'", "objects[0]"}},
    {"DuplicateTopKey",
     R"({"objects": [], "objects": [{"name": "A"}]})",
     "",
     {"scene.json", "duplicate key 'objects'"}},
    {"DuplicateKeyInTemplates",
     probe_scene(""),
     R"({"templates": [{"name": "Crate", "name": "Box", "object": {"name": "C"}}]})",
     {"templates.json", "duplicate key 'name'", "templates[0]"}},
    {"DuplicateTemplateName",
     probe_scene(""),
     R"({"templates": [{"name": "Crate", "object": {"name": "A"}}, {"name": "Crate", "object": {"name": "B"}}]})",
     {"templates.json", "template 'Crate' is listed twice"}},
    {"TemplateEntryWithoutObject",
     probe_scene(""),
     R"({"templates": [{"name": "Crate", "object": {"name": "A"}}, {"name": "Barrel"}]})",
     {"templates.json", "template 1 ('Barrel')", "\"object\""}},
    {"TemplatesNotAList",
     probe_scene(""),
     R"({"templates": {"name": "Crate", "object": {"name": "A"}}})",
     {"templates.json", "expected \"templates\""}},
    {"TemplatesNotAFileName",
     probe_scene(""),
     "",
     {"build.json", "\"templates\"", "file name"},
     R"({"scenes": ["scene.json"], "templates": ["templates.json"], "assets": "assets.json"})"},
    {"AssetsNotAFileName",
     probe_scene(""),
     "",
     {"build.json", "\"assets\"", "file name"},
     R"({"scenes": ["scene.json"], "templates": "templates.json", "assets": 7})"},
    {"AssetEntryWithoutKind",
     probe_scene(""),
     "",
     {"assets.json", "asset 1 ('Logo')", "\"kind\""},
     "",
     R"({"assets": [{"kind": "clip", "name": "Beep"}, {"name": "Logo"}]})"},
    {"AssetEntryNotAnObject", probe_scene(""), "", {"assets.json", "asset 0", "\"kind\""}, "", R"({"assets": [3]})"},
    {"EmptySceneList",
     probe_scene(""),
     "",
     {"build.json", "scenes", "empty"},
     R"({"scenes": [], "templates": "templates.json", "assets": "assets.json"})"},
};

// Uses the case's name as the suffix of the test's name in place of a running number, so one case
// can be picked out by a filter.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedFile, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// What the runner's set-field goes through: each value on either side of what the field takes.
TEST_F(SceneFilesTest, SetKeepsFieldsWithinTheirRange) {
    // The value is a double so that it can hold fractions and whole numbers just outside the range
    // of a 32-bit int.
    struct Case {
        const char* field;
        double value;
        bool taken;
    };
    // The order matters, as all cases set the same Probe. Values taken come first for each field,
    // so a refused one is tried against a stored value that is not the default: gear holds 2 when
    // -1 is tried, and laps holds 10 when 11 is.
    const Case cases[] = {
        {"gear", 0, true},
        {"gear", 2, true},
        {"gear", -1, false},
        {"gear", 3, false},
        {"gear", 1.5, false},
        {"laps", 10, true},
        {"laps", 11, false},
        {"laps", -1, false},
        {"count", 2147483647, true},
        {"count", 2147483648.0, false},
        {"count", -2147483649.0, false},
    };
    const TypeInfo* type = registry.find("Probe");
    ASSERT_NE(type, nullptr);
    // Stands alone, outside any world, so the set and get below work on the bare member through
    // its address.
    Probe probe;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
        const FieldInfo* f = type->field(c.field);
        ASSERT_NE(f, nullptr);
        void* at = f->address(&probe);
        Value before = f->type->get(at);
        EXPECT_EQ(f->type->set(at, Value::of(c.value)), c.taken);
        // A refusal must also leave the field as it was; a set that wrote a clamped value and then
        // returned false would fail here.
        if (!c.taken) {
            EXPECT_EQ(f->type->get(at).number, before.number);
        }
    }
    const FieldInfo* total = type->field("total");
    ASSERT_NE(total, nullptr);
    // Both are given small values again because the loop leaves count at 2147483647 and laps at
    // 10, whose sum would overflow the int that total() returns.
    probe.count = 4;
    probe.laps = 3;
    // Read through the field and not through an address as above, since the value comes from
    // calling total(): 4 + 3 = 7.
    EXPECT_EQ(total->get(&probe).number, 7);
    EXPECT_FALSE(total->set(&probe, Value::of(1.0)));
    EXPECT_TRUE(total->read_only);
}

// A component made by code, not by a scene, still names its reference fields in a fault.
TEST_F(SceneFilesTest, ReferenceFieldsAreNamedWithoutAScene) {
    content(probe_scene(""));
    play();
    // The scene is loaded only to have a running world. This object and its Probe come from code,
    // so no file has supplied a name for the fields, and the messages must take them from the
    // registered type.
    GameObject& o = world->create_object("Made");
    Probe& p = o.add_component<Probe>();
    LogCapture log(world->log());
    // Nothing has been assigned to target, so it is still null and checked() throws. The list on
    // the next line is still empty, so even index 0 is out of range and the message gives size 0.
    EXPECT_THROW(p.target.checked(), ConfigFault);
    EXPECT_THROW(p.stops[0], ConfigFault);
    EXPECT_TRUE(log.contains("missing reference: Probe.target on 'Made' (GameObject)"));
    EXPECT_TRUE(log.contains("index out of range: Probe.stops[0] on 'Made' (size 0)"));
}

}  // namespace
}  // namespace cm::test
