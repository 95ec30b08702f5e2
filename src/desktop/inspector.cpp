// inspector.cpp: the inspector's three parts, drawn with Dear ImGui.
#include "desktop/inspector.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>

#include "desktop/field_edit.h"

namespace cm::desktop {
namespace {

using K = TypeDesc::Kind;

constexpr float kWidthShare = 1.0f / 3.0f;
// The tree's and the components' shares of the window's height; the saved state takes the rest.
constexpr float kTreeShare = 0.34f;
constexpr float kComponentsShare = 0.40f;
// Widgets take this share of a part's width; their labels the rest.
constexpr float kWidgetShare = 0.55f;
// Long saved strings are cut to this many bytes on screen.
constexpr size_t kShownBytes = 200;
// ImGui adds this much per pixel dragged, so 20 pixels move a value by 1.
constexpr float kDragSpeed = 0.05f;
const ImVec4 kRefused{1.0f, 0.45f, 0.4f, 1.0f};
// ImGui's 64-bit drags take bounds an int64 holds; wider ranges are narrowed to these.
constexpr double kWidestWhole = 4.0e18;

// The clamp comes before the cast because converting a double outside int64's range is undefined.
// The cast drops fractions: 2.9 becomes 2.
ImS64 whole(double d) { return static_cast<ImS64>(std::clamp(d, -kWidestWhole, kWidestWhole)); }

// The object's path from its scene root into out, reusing out's room.
void path_into(const GameObject& object, std::string& out) {
    // The recursion climbs to the root, which clears out, and names are appended on the way back
    // down, giving Root/Arm/Hand. Clearing at another level would lose the parents already
    // written.
    if (const Transform* parent = object.transform().parent()) {
        path_into(parent->game_object(), out);
        out += '/';
    } else {
        out.clear();
    }
    out += object.name();
}

// The text a string, asset or template target holds, read where it lies so that drawing copies
// no string each frame; null when only a getter gives it.
const std::string* text_in_place(const Target& t) {
    if (t.kind == Target::Kind::Attribute) {
        if (t.attribute == "name") return &t.object->name();
        if (t.attribute == "tag") return &t.object->tag();
        return nullptr;
    }
    if (t.kind != Target::Kind::Field) return nullptr;
    // Each descriptor of these kinds stands for this one C++ type (engine/type_desc.h).
    switch (t.type->kind()) {
    case K::String: return static_cast<const std::string*>(t.address);
    case K::Asset: {
        const AssetRef asset = *static_cast<const AssetRef*>(t.address);
        return asset ? &asset->name : nullptr;
    }
    case K::Template: {
        const TemplateRef tmpl = *static_cast<const TemplateRef*>(t.address);
        return tmpl ? &tmpl->name : nullptr;
    }
    default: return nullptr;
    }
}

// A titled, scrolling part of the window; height 0 takes what is left.
template <class F> void part(const char* title, float height, F&& body) {
    ImGui::TextDisabled("%s", title);
    // ImGui wants EndChild whatever BeginChild returned; false just means that nothing of the body
    // would show, so it is skipped.
    if (ImGui::BeginChild(title, {0, height}, true)) body();
    ImGui::EndChild();
}

}  // namespace

// The widgets are rebuilt from the world on each call. A changed widget leaves its edit in edit_
// through request, and apply carries it out after End, when no loop over objects, components or
// fields is still running.
void Inspector::draw(World& world) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float width = screen.x * kWidthShare;
    ImGui::SetNextWindowPos({screen.x - width, 0});
    ImGui::SetNextWindowSize({width, screen.y});
    // Opaque: the canvas under it would show through its texts.
    ImGui::SetNextWindowBgAlpha(1.0f);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Inspector", nullptr, kFlags)) {
        const float height = ImGui::GetContentRegionAvail().y;
        part("Objects", height * kTreeShare, [&] { draw_tree(world); });
        part("Components", height * kComponentsShare, [&] { draw_selected(world); });
        part("Saved state", 0, [&] { draw_saved_state(world); });
    }
    ImGui::End();
    apply(world);
}

// Keeps the id rather than the pointer, so an object destroyed later resolves to null in selected
// instead of leaving a dangling pointer.
void Inspector::select(const GameObject* object) { selected_ = object ? object->id() : ObjectId{}; }

GameObject* Inspector::selected(const World& world) const {
    return selected_.is_null() ? nullptr : world.resolve(selected_);
}

// Starts at the objects without a parent; draw_node reaches the others through their transforms,
// so a child is not drawn a second time as a root.
void Inspector::draw_tree(World& world) {
    for (GameObject* object : world.objects())
        if (!object->transform().parent() && !object->destroy_pending()) draw_node(*object);
}

void Inspector::draw_node(GameObject& object) {
    // Rows share the labels ##active and ##node, so the pushed index is what gives each row its
    // own ImGui state.
    ImGui::PushID(static_cast<int>(object.id().index));
    bool active = object.active_self();
    if (ImGui::Checkbox("##active", &active)) request("active", attribute_of(object, "active"), Value::of(active));
    ImGui::SameLine();
    const Transform& transform = object.transform();
    const int children = transform.child_count();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf still counts as open, but with NoTreePushOnOpen it pushes nothing, which is why
    // TreePop below is tied to children > 0.
    if (children == 0) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (object.id() == selected_) flags |= ImGuiTreeNodeFlags_Selected;
    // Tests the whole hierarchy: an object that is active itself under an inactive parent is grey
    // though its box is ticked. The colour is popped before the children are drawn so that they
    // choose their own.
    const bool grey = !object.active_in_hierarchy();
    if (grey) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx("##node", flags, "%s", object.name().c_str());
    if (grey) ImGui::PopStyleColor();
    // Refers to the last item drawn, the tree node, so it must come before the children. A click
    // that opened or closed the node does not select.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = object.id();
    if (open && children > 0) {
        for (int i = 0; i < children; ++i) {
            GameObject& child = transform.child(i)->game_object();
            if (!child.destroy_pending()) draw_node(child);
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Inspector::draw_selected(World& world) {
    GameObject* object = selected(world);
    if (!object) {
        ImGui::TextDisabled("Select an object in the tree.");
        return;
    }
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * kWidgetShare);
    path_into(*object, path_);
    ImGui::TextUnformatted(path_.c_str());
    if (!error_.empty()) ImGui::TextColored(kRefused, "%s", error_.c_str());
    draw_attributes(world, *object);
    const auto& components = object->components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        // Two components of one type have the same header text; the index keeps their open state
        // and fields apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::CollapsingHeader(c.type().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            draw_fields(world, c.type().fields, &c, &c, false);
        ImGui::PopID();
    }
    ImGui::PopItemWidth();
}

void Inspector::draw_attributes(World& world, GameObject& object) {
    // The active attribute is left out because the checkbox in the tree edits it.
    static constexpr const char* kAttributes[] = {"name", "tag", "layer", "position", "rotation"};
    ImGui::PushID("attributes");
    for (const char* name : kAttributes) draw_target(world, name, attribute_of(object, name), false);
    ImGui::PopID();
}

void Inspector::draw_fields(World& world, const std::vector<FieldInfo>& fields, void* self, Component* owner,
                            bool read_only) {
    for (const FieldInfo& f : fields) {
        Target t = Target::of_field(f, self, owner);
        // The flag is stored in the target as well as passed on: the first makes set_value refuse,
        // the second disables the widget. A read-only record passes it down to its fields.
        t.read_only = t.read_only || read_only;
        draw_target(world, f.name.c_str(), t, t.read_only);
    }
}

void Inspector::draw_target(World& world, const char* label, const Target& t, bool read_only) {
    const ValueSlot slot = t.slot();
    // Lists and records held in place open onto their entries; reached through a getter they
    // show only what the getter gives.
    const bool in_place = t.kind == Target::Kind::Field;
    // Lists and records return before BeginDisabled, so read-only ones can still be opened; the
    // flag is handed to their entries.
    if (in_place && slot.kind == K::List) {
        draw_list(world, label, t, read_only);
        return;
    }
    if (in_place && slot.kind == K::Record) {
        if (ImGui::TreeNode(label)) {
            draw_fields(world, t.type->record()->fields, t.address, t.component, read_only);
            ImGui::TreePop();
        }
        return;
    }
    ImGui::BeginDisabled(read_only);
    draw_value(label, t, slot);
    ImGui::EndDisabled();
}

void Inspector::draw_list(World& world, const char* label, const Target& t, bool read_only) {
    const int n = t.type->size(t.address);
    // The label serves as the ImGui id and the count just as shown text, so the node stays open
    // when the count changes.
    if (!ImGui::TreeNodeEx(label, 0, "%s (%d)", label, n)) return;
    char entry[16];
    for (int i = 0; i < n; ++i) {
        std::snprintf(entry, sizeof entry, "[%d]", i);
        ImGui::PushID(i);
        draw_target(world, entry, t.element(i), read_only);
        ImGui::PopID();
    }
    ImGui::TreePop();
}

// Shows the target's current value in a widget chosen by kind and leaves a change to request. Text
// found in place skips t.get(), so v is then empty and the cases read text instead.
void Inspector::draw_value(const char* label, const Target& t, const ValueSlot& slot) {
    const std::string* in_place = text_in_place(t);
    const Value v = in_place ? Value{} : t.get();
    const std::string& text = in_place ? *in_place : v.text;
    const Range* range = t.type ? t.type->range() : nullptr;
    switch (slot.kind) {
    case K::Bool: {
        bool b = v.boolean;
        if (ImGui::Checkbox(label, &b)) request(label, t, Value::of(b));
        break;
    }
    case K::Int:
    case K::Enum: {
        ImS64 n = whole(v.number);
        const ImS64 lo = whole(range ? range->min : slot.min);
        const ImS64 hi = whole(range ? range->max : slot.max);
        const bool changed = slot.kind == K::Enum ? ImGui::SliderScalar(label, ImGuiDataType_S64, &n, &lo, &hi)
                                                  : ImGui::DragScalar(label, ImGuiDataType_S64, &n, 0.25f, &lo, &hi);
        if (changed) request(label, t, Value::of(static_cast<double>(n)));
        break;
    }
    case K::Float: {
        float f = static_cast<float>(v.number);
        // AlwaysClamp holds values typed after Ctrl+click to the range too, which the drag bounds
        // alone do not.
        const bool changed =
            range ? ImGui::DragFloat(label, &f, kDragSpeed, static_cast<float>(range->min),
                                     static_cast<float>(range->max), "%.3f", ImGuiSliderFlags_AlwaysClamp)
                  : ImGui::DragFloat(label, &f, kDragSpeed);
        if (changed) request(label, t, Value::of(static_cast<double>(f)));
        break;
    }
    case K::Vector:
    case K::Rotation: {
        // The widget edits a copy through the address of its first float, so x, y and z must lie
        // side by side. For a two-float type z goes back as it was read.
        Vector3 x = v.vector;
        const bool flat = t.type && t.type->floats() == 2;
        if (flat ? ImGui::DragFloat2(label, &x.x, kDragSpeed) : ImGui::DragFloat3(label, &x.x, kDragSpeed))
            request(label, t, Value::of(x));
        break;
    }
    case K::Color: {
        Color c = v.color;
        if (ImGui::ColorEdit4(label, &c.r, ImGuiColorEditFlags_Float)) request(label, t, Value::of(c));
        break;
    }
    case K::String:
        // text_ is refilled whenever the widget is drawn; ImGui keeps its own buffer while a field
        // is being edited, so typing is not lost.
        text_.assign(text);
        draw_text_edit(label, t);
        break;
    case K::ObjectRef:
    case K::ComponentRef:
        if (v.object)
            path_into(*v.object, text_);
        else
            text_.assign("none");
        draw_text_edit(label, t);
        break;
    default:
        // Assets, templates and bindings are set by scene files only: their name or count.
        if (in_place || v.kind == Value::Kind::Text)
            ImGui::LabelText(label, "%s", text.c_str());
        else if (v.kind == Value::Kind::Number)
            ImGui::LabelText(label, "%g", v.number);
        else
            ImGui::LabelText(label, "none");
        break;
    }
}

void Inspector::draw_text_edit(const char* label, const Target& t) {
    if (!ImGui::InputText(label, &text_, ImGuiInputTextFlags_EnterReturnsTrue)) return;
    // request comes first because it clears from_text, which is then set again. Nothing is
    // requested until Enter, so half-typed text is not parsed.
    request(label, t, Value::none());
    edit_.from_text = true;
    edit_.text.assign(text_);
}

void Inspector::draw_saved_state(World& world) {
    world.store().list(saved_);
    if (saved_.empty()) {
        ImGui::TextDisabled("Nothing saved yet.");
        return;
    }
    constexpr ImGuiTableFlags kFlags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_Resizable;
    // Unlike EndChild, EndTable may be called only when BeginTable returned true.
    if (!ImGui::BeginTable("saved", 3, kFlags)) return;
    ImGui::TableSetupColumn("key");
    ImGui::TableSetupColumn("type", ImGuiTableColumnFlags_WidthFixed, ImGui::CalcTextSize("string").x);
    ImGui::TableSetupColumn("value");
    ImGui::TableHeadersRow();
    for (const StoredEntry& e : saved_) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(e.key.data(), e.key.data() + e.key.size());
        ImGui::TableSetColumnIndex(1);
        ImGui::TextUnformatted(stored_type_name(e.type));
        ImGui::TableSetColumnIndex(2);
        // The end pointer limits the text without a copy: a value of 1000 bytes shows its first
        // 200, one of 50 shows whole.
        ImGui::TextUnformatted(e.value.data(), e.value.data() + std::min(e.value.size(), kShownBytes));
    }
    ImGui::EndTable();
}

// There is one slot, so a second request in the same frame replaces the first. The label is copied
// because it may point into draw_list's local entry buffer, gone by the time apply runs.
void Inspector::request(const char* label, const Target& t, const Value& v) {
    edit_.pending = true;
    edit_.from_text = false;
    edit_.target = t;
    edit_.value = v;
    edit_.label.assign(label);
}

void Inspector::apply(World& world) {
    if (!edit_.pending) return;
    // Cleared before the set, so that an edit is tried once, even if the setter throws something
    // set_value does not catch.
    edit_.pending = false;
    const bool ok = edit_.from_text ? set_from_text(world, edit_.target, edit_.text, why_)
                                    : set_value(edit_.target, edit_.value, why_);
    if (ok)
        error_.clear();
    else
        error_ = edit_.label + ": " + why_;
}

}  // namespace cm::desktop
