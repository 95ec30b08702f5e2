#pragma once
// ui.h: the screen widgets scenes are built from, and the pointer events they raise.
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/binding.h"
#include "engine/component.h"
#include "engine/math.h"

namespace cm {

template <class T> class TypeBuilder;

// A screen-space overlay: its reference resolution is scaled onto the screen, blending the
// width's and the height's ratio by matchWidthOrHeight (0 width, 1 height).
class Canvas : public Component {
public:
    static void describe(TypeBuilder<Canvas>&);
    int sortingOrder = 0;
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    AssetRef clickSound = nullptr;  // heard at every button click on it
};

// A canvas object's rectangle: its anchors are fractions of the parent's rectangle (from the
// bottom left); width and height add to the anchors' span, and the pivot, a fraction of the
// rectangle itself, sits anchoredPosition away from the anchors' reference point.
class RectTransform : public Component {
public:
    static void describe(TypeBuilder<RectTransform>&);
    float width = 100;
    float height = 100;
    Vector2 anchoredPosition{};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
};

class Text : public Component {
public:
    static void describe(TypeBuilder<Text>&);
    const std::string& text() const { return text_; }
    // Reported to the trace when it changes.
    void set_text(std::string_view text);
    Color color{};
    int fontSize = 14;

private:
    std::string text_;
};

class Image : public Component {
public:
    static void describe(TypeBuilder<Image>&);
    Color color{};
    float fillAmount = 1;
    AssetRef sprite = nullptr;
    // Whether a pointer over it stops here (a label's backdrop may let touches through).
    bool raycastTarget = true;
};

class Button : public Component {
public:
    static void describe(TypeBuilder<Button>&);
    // A player's press: runs onClick when interactable and on screen.
    bool click();
    bool interactable = true;
    Bindings onClick;
};

class Slider : public Component {
public:
    static void describe(TypeBuilder<Slider>&);
    float value() const { return value_; }
    // Limits to min..max; a change runs onValueChanged with the new value.
    void set_value(float v);
    void set_value_without_notify(float v);
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Bindings onValueChanged;

private:
    float clamp(float v) const;
    float value_ = 0;
};

class InputField : public Component {
public:
    static void describe(TypeBuilder<InputField>&);
    const std::string& text() const { return text_; }
    void set_text(std::string_view t);
    // A player typing t and confirming: text, onValueChanged, then onEndEdit.
    void type(std::string_view t);
    std::string placeholder;
    int characterLimit = 0;
    Bindings onValueChanged;
    Bindings onEndEdit;

private:
    std::string text_;
};

// A keyboard key that presses its object's button (or its event trigger's down and up) while
// the object is shown: "F", "Escape"... as the desktop input names keys.
class KeyShortcut : public Component {
public:
    static void describe(TypeBuilder<KeyShortcut>&);
    std::string key;
};

enum class PointerEvent { Enter, Exit, Down, Up };

// A component that answers pointer events over its own object (a touch or the mouse); the
// event reaches every such component there, then the object's EventTrigger.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void on_pointer_enter() {}
    virtual void on_pointer_exit() {}
    virtual void on_pointer_down() {}
    virtual void on_pointer_up() {}
};

// Raises e on the object's pointer handlers and event trigger (those enabled and active); false
// when nothing there answers.
bool raise_pointer_event(GameObject& object, PointerEvent e);

// Operations bound to pointer events over the object.
class EventTrigger : public Component {
public:
    static void describe(TypeBuilder<EventTrigger>&);
    bool raise(PointerEvent e);
    Bindings onPointerEnter;
    Bindings onPointerExit;
    Bindings onPointerDown;
    Bindings onPointerUp;
};

}  // namespace cm
