// glow_blink.cpp: the private emissive materials, the pulse timing and the emission colour.
#include "hud/glow_blink.h"

#include "common/blend.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

namespace {
// Drives a repeating glow on the materials of an object and its children. The start step first
// gathers the renderers and then replaces their materials with private copies, so painting does
// not affect other users of the originals. Each update moves the glow level, advances the interval
// count and writes the resulting colour to every collected material. IsBlinking sets the direction
// of the level, up when true and down when false. Enabling and destroying both go through
// DisableEmission.
constexpr const char* kEmission = "_EMISSION";
constexpr const char* kEmissionColor = "_EmissionColor";
}  // namespace

void GlowBlink::describe(TypeBuilder<GlowBlink>& t) {
    using G = GlowBlink;
    t.readonly("Meshes", &G::Meshes)
        .field("EmissiveColor", &G::EmissiveColor)
        .field("EmissiveIntensity", &G::EmissiveIntensity)
        .field("Interval", &G::Interval)
        .field("Speed", &G::Speed)
        .readonly("EmissiveValue", &G::EmissiveValue)
        .readonly("IsBlinking", &G::IsBlinking)
        .readonly("currentime", &G::currentime)
        .op("DisableEmission", &G::DisableEmission);
}

void GlowBlink::on_enable() { DisableEmission(); }

void GlowBlink::on_destroy() { DisableEmission(); }

void GlowBlink::start() {
    Meshes.clear();
    // Collecting finishes before any copy is made, because the copies become new children below
    // the renderers and would otherwise be walked too.
    collect(game_object());
    collected_ = true;
    for (const Ref<MeshRenderer>& renderer : Meshes) give_private_materials(*renderer.get());
}

void GlowBlink::collect(GameObject& object) {
    if (auto* renderer = object.get_component<MeshRenderer>()) Meshes.push_back(renderer);
    Transform& t = object.transform();
    for (int i = 0; i < t.child_count(); ++i) {
        GameObject& child = t.child(i)->game_object();
        // An inactive child is skipped with its whole subtree, and one activated later is not
        // picked up, since collecting happens only at start.
        if (child.active_in_hierarchy()) collect(child);
    }
}

// The copy lives below the renderer's object, so it goes with the renderer.
void GlowBlink::give_private_materials(MeshRenderer& renderer) {
    // The slot is taken by reference so that the assignment at the end swaps the renderer's own
    // entry. Empty slots stay empty, and a material used in two slots gets two copies.
    for (Ref<Material>& slot : renderer.materials) {
        const Material* original = slot.get();
        if (!original) continue;
        GameObject& holder =
            world().create_object(original->game_object().name() + " (Instance)", &renderer.transform());
        Material& copy = holder.add_component<Material>();
        copy.shader = original->shader;
        copy.color = original->color;
        copy.emissionColor = original->emissionColor;
        copy.shaderKeywords = original->shaderKeywords;
        copy.enable_keyword(kEmission);
        slot = &copy;
    }
}

void GlowBlink::update() {
    const float dt = world().delta_time();
    // With Speed 5 the level covers 0 to 1 in 0.2 s, or 0.1 per 0.02 s frame. It moves before the
    // interval is counted, so the frame that reaches full also turns the direction, and the fall
    // begins on the next one.
    EmissiveValue = move_towards(EmissiveValue, IsBlinking ? 1.0f : 0.0f, Speed * dt);
    count_interval(dt);
    paint(EmissiveColor * (EmissiveValue * EmissiveIntensity));
}

// A pulse rises until full; the frame the interval is over restarts the count and the rise.
void GlowBlink::count_interval(float dt) {
    // Counting starts at 0 with IsBlinking false, so the first pulse comes after one full
    // Interval. The restart frame adds no time. With an Interval of 0 or less the other branch
    // runs every frame and the glow stays at full.
    if (Interval > currentime) {
        currentime += dt;
        if (EmissiveValue >= 1) IsBlinking = false;
    } else {
        currentime = 0;
        IsBlinking = true;
    }
}

void GlowBlink::paint(Color emission) {
    // The references are tested on each pass because a renderer or material may have gone since it
    // was collected.
    for (const Ref<MeshRenderer>& renderer : Meshes)
        if (MeshRenderer* r = renderer.get())
            for (const Ref<Material>& m : r->materials)
                if (Material* material = m.get()) material->set_color(kEmissionColor, emission);
}

void GlowBlink::DisableEmission() {
    if (!collected_) return;
    for (const Ref<MeshRenderer>& renderer : Meshes) {
        MeshRenderer* r = renderer.get();
        if (!r) continue;
        for (const Ref<Material>& m : r->materials) {
            if (Material* material = m.get()) {
                material->disable_keyword(kEmission);
                material->set_color(kEmissionColor, {0, 0, 0, 0});
            }
        }
    }
}

}  // namespace cm
