#pragma once
// tuned.h: a component with a field of every kind the inspector edits, for its tests.
#include <string>

#include "engine/fault.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm::test {

enum class Gear { Park, Slow, Fast };

}  // namespace cm::test

namespace cm {
template <> struct EnumRange<test::Gear> : EnumUpTo<test::Gear::Fast> {};
}  // namespace cm

namespace cm::test {

class Tuned : public Component {
public:
    static void describe(TypeBuilder<Tuned>& t) {
        t.field("on", &Tuned::on)
            .field("count", &Tuned::count)
            .field("percent", &Tuned::percent, Range{0, 100})
            .field("speed", &Tuned::speed)
            .field("share", &Tuned::share, Range{0, 1})
            .field("gear", &Tuned::gear)
            .field("label", &Tuned::label)
            .field("offset", &Tuned::offset)
            .field("size", &Tuned::size)
            .field("turn", &Tuned::turn)
            .field("tint", &Tuned::tint)
            .field("target", &Tuned::target)
            .field("peer", &Tuned::peer)
            .field("sound", &Tuned::sound)
            .field("counts", &Tuned::counts)
            .property("level", &Tuned::level, &Tuned::set_level);
    }
    int level() const { return level_; }
    // Levels below zero are a configuration fault, as a game setter would report one.
    void set_level(int l) {
        if (l < 0) config_fault(&world(), "Tuned.level below zero");
        level_ = l;
    }

    bool on = false;
    int count = 0;
    int percent = 50;
    float speed = 1;
    float share = 0.5f;
    Gear gear = Gear::Park;
    std::string label = "start";
    Vector3 offset{};
    Vector2 size{1, 1};
    Quaternion turn{};
    Color tint{};
    Ref<GameObject> target;
    Ref<Tuned> peer;
    AssetRef sound = nullptr;
    List<int> counts{1, 2, 3};

private:
    int level_ = 1;
};

}  // namespace cm::test
