#pragma once
// inspector.h: the F1 window over the right third of the screen: the object tree, the selected
// object's registered fields as editable widgets, and the saved state.
#include <string>
#include <vector>

#include "app/ref_path.h"
#include "engine/handle.h"
#include "engine/saved_state.h"

namespace cm::desktop {

class Inspector {
public:
    // Draws into the ImGui frame that is open, sized to its display, then applies the edit made.
    void draw(World& world);
    void select(const GameObject* object);
    // Null when nothing is selected or the object is gone.
    GameObject* selected(const World& world) const;
    // The last edit refused, with why; empty after one that landed.
    const std::string& error() const { return error_; }

private:
    // A widget's change, applied once the frame's widgets are drawn: a setter may create or
    // destroy objects and components, which the drawing walks.
    struct Edit {
        bool pending = false;
        bool from_text = false;
        Target target;
        Value value;
        std::string text;
        std::string label;
    };

    void draw_tree(World& world);
    void draw_node(GameObject& object);
    void draw_selected(World& world);
    void draw_attributes(World& world, GameObject& object);
    // Fields of self; all read-only inside a read-only record.
    void draw_fields(World& world, const std::vector<FieldInfo>& fields, void* self, Component* owner, bool read_only);
    void draw_target(World& world, const char* label, const Target& t, bool read_only);
    void draw_list(World& world, const char* label, const Target& t, bool read_only);
    void draw_value(const char* label, const Target& t, const ValueSlot& slot);
    void draw_text_edit(const char* label, const Target& t);
    void draw_saved_state(World& world);
    void request(const char* label, const Target& t, const Value& v);
    void apply(World& world);

    ObjectId selected_;
    Edit edit_;
    std::string text_;  // what a text or reference widget shows
    std::string path_;  // the selected object's path
    std::string error_;
    std::string why_;
    std::vector<StoredEntry> saved_;
};

}  // namespace cm::desktop
