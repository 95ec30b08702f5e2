// Materials' colours and keywords, shaders by name, and the scene's render settings.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene_components.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

// Checks material colours and keywords, shader lookup by name and the choice of render settings,
// on components spawned into the fixture's world. material() puts each material on an object of
// its own, so a test can drop one by destroying that object. call() runs an operation through the
// type's table of operations instead of the C++ method, and both routes must leave the same fields
// behind. Shader lookup reads the world's content, which its test swaps and has to put back.
class MaterialTest : public WorldTest {
protected:
    Material& material(const std::string& name = "Sky") { return spawn(name).add_component<Material>(); }
    void call(Component& c, const char* op, std::vector<Value> args) {
        // A missing operation ends only this helper, since a fatal assertion returns from the
        // function it stands in; the calling test runs on.
        const OpInfo* o = c.type().op(op);
        ASSERT_NE(o, nullptr) << op;
        o->call(c, std::span<const Value>(args));
    }
};

TEST_F(MaterialTest, ColourPropertiesReadAndWriteTheirFieldsOnly) {
    struct Case {
        const char* property;
        bool is_color;
        bool is_emission;
    };
    // Names match whole and by case: "_color" reaches neither field, though "_Color" does.
    const Case cases[] = {
        {"_Color", true, false}, {"_EmissionColor", false, true}, {"_Tint", false, false}, {"_color", false, false}};
    const Color red{1, 0, 0, 1};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.property);
        Material& m = material();
        // Read before the write, so the field that must not change is compared with its own
        // starting value.
        const Color color = m.color, emission = m.emissionColor;
        m.set_color(k.property, red);
        EXPECT_EQ(m.color, k.is_color ? red : color);
        EXPECT_EQ(m.emissionColor, k.is_emission ? red : emission);
        // An unknown name reads as opaque black, even just after red was written to it.
        EXPECT_EQ(m.get_color(k.property), k.is_color || k.is_emission ? red : (Color{0, 0, 0, 1}));
        world->destroy_immediate(m.game_object());
    }
}

TEST_F(MaterialTest, KeywordsAreASetInTheOrderEnabled) {
    Material& m = material();
    m.enable_keyword("_SUNDISK_SIMPLE");
    m.enable_keyword("_EMISSION");
    // Enabling again neither adds a second entry nor moves the first one to the end.
    m.enable_keyword("_SUNDISK_SIMPLE");
    EXPECT_EQ(m.shaderKeywords.items(), (std::vector<std::string>{"_SUNDISK_SIMPLE", "_EMISSION"}));
    EXPECT_TRUE(m.is_keyword_enabled("_EMISSION"));
    EXPECT_FALSE(m.is_keyword_enabled("_EMISSIO"));
    m.disable_keyword("_SUNDISK_SIMPLE");
    // Disabling a keyword that is not in the set leaves the others alone.
    m.disable_keyword("_NEVER_ON");
    EXPECT_EQ(m.shaderKeywords.items(), (std::vector<std::string>{"_EMISSION"}));
    EXPECT_FALSE(m.is_keyword_enabled("_SUNDISK_SIMPLE"));
}

TEST_F(MaterialTest, OperationsByNameDoWhatTheMethodsDo) {
    Material& m = material();
    call(m, "SetColor", {Value::of(std::string("_EmissionColor")), Value::of(Color{0, 1, 0, 1})});
    EXPECT_EQ(m.emissionColor, (Color{0, 1, 0, 1}));
    call(m, "EnableKeyword", {Value::of(std::string("_EMISSION"))});
    call(m, "EnableKeyword", {Value::of(std::string("_EMISSION"))});
    EXPECT_EQ(m.shaderKeywords.size(), 1);
    call(m, "DisableKeyword", {Value::of(std::string("_EMISSION"))});
    EXPECT_TRUE(m.shaderKeywords.empty());
}

TEST_F(MaterialTest, FindShaderTakesOnlyShaderAssets) {
    EXPECT_EQ(find_shader(*world, "Skybox/Procedural"), nullptr) << "the fixture's content has no assets";
    // A shader and a material of the content folder's asset table.
    AssetContent assets({{"shader", "Skybox/Procedural", {}}, {"material", "Road", {}}});
    world->set_content(&assets);
    AssetRef sky = find_shader(*world, "Skybox/Procedural");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->name, "Skybox/Procedural");
    EXPECT_EQ(find_shader(*world, "Road"), nullptr) << "a material of that name is no shader";
    EXPECT_EQ(find_shader(*world, "Unlit"), nullptr);
    // The asset table is a local of this test and the world belongs to the fixture, so it is
    // detached before it goes out of scope.
    world->set_content(nullptr);
    EXPECT_EQ(find_shader(*world, "Skybox/Procedural"), nullptr);
}

TEST_F(MaterialTest, RenderSettingsOfIsTheFirstLiveOne) {
    EXPECT_EQ(RenderSettings::of(*world), nullptr);
    GameObject& hidden = spawn("Hidden");
    hidden.add_component<RenderSettings>();
    hidden.set_active(false);
    auto& off = spawn("Off").add_component<RenderSettings>();
    off.set_enabled(false);
    // An inactive object and a disabled component are each enough to be passed over.
    EXPECT_EQ(RenderSettings::of(*world), nullptr);
    auto& live = spawn("RenderSettings").add_component<RenderSettings>();
    auto& later = spawn("Later").add_component<RenderSettings>();
    EXPECT_EQ(RenderSettings::of(*world), &live);
    Material& sky = material();
    live.skybox = &sky;
    EXPECT_EQ(live.skybox.get(), &sky);
    world->destroy_immediate(sky.game_object());
    EXPECT_EQ(live.skybox.get(), nullptr) << "a sky whose object is gone reads as none";
    world->destroy_immediate(live.game_object());
    // The answer follows the world as it is now: with the first one gone, the next live one takes
    // over.
    EXPECT_EQ(RenderSettings::of(*world), &later);
}

}  // namespace
}  // namespace cm::test
