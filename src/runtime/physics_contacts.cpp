// physics_contacts.cpp: contact events by pair, delivered only while both sides are alive.
#include "runtime/physics_contacts.h"

#include <algorithm>
#include <utility>

#include "engine/physics.h"
#include "engine/registry.h"
#include "runtime/world_state.h"

namespace cm {

// Sorting, removing duplicates and pairing with the last step all depend on this one order. For
// equal keys a collision comes before a trigger, so the two kinds are tracked separately.
bool ContactTracker::before(const Contact& x, const Contact& y) {
    return x.key != y.key ? x.key < y.key : x.trigger < y.trigger;
}

void ContactTracker::add(const ContactSide& a, const ContactSide& b, bool trigger, Vector3 relative_velocity) {
    Contact c{0, trigger, a, b, relative_velocity};
    // The lower serial goes first, so a pair gets the same key whichever way round it is reported.
    // The velocity is b's minus a's and changes sign with the swap.
    if (b.serial < a.serial) {
        std::swap(c.a, c.b);
        c.relative_velocity = -relative_velocity;
    }
    // Serials 7 and 3 give 3 in the high half and 7 in the low half.
    c.key = (static_cast<uint64_t>(c.a.serial) << 32) | c.b.serial;
    current_.push_back(c);
}

void ContactTracker::dispatch() {
    std::sort(current_.begin(), current_.end(), before);
    // A pair touching at several places is one contact.
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Contact& x, const Contact& y) { return !before(x, y) && !before(y, x); }),
                   current_.end());
    events_.clear();
    // Walks two sorted lists side by side. With P and Q before and Q and R now, P exits if it is a
    // trigger, Q stays and R enters.
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && before(previous_[i], current_[j]))) {
            // Collisions have no exit callback.
            if (previous_[i].trigger) events_.push_back({Phase::Exit, previous_[i]});
            ++i;
        } else if (i == previous_.size() || before(current_[j], previous_[i])) {
            events_.push_back({Phase::Enter, current_[j++]});
        } else {
            // Stay carries the current contact, so its velocity is this step's.
            events_.push_back({Phase::Stay, current_[j++]});
            ++i;
        }
    }
    // Done before any callback, so the next step's pairing is already in place.
    std::swap(previous_, current_);
    current_.clear();
    // Callbacks may destroy, spawn, enable or disable anything; none of that reaches these lists.
    for (size_t k = 0; k < events_.size(); ++k) {
        // A reference into events_, which dispatch clears, so a callback must not lead back into
        // dispatch.
        const Event& e = events_[k];
        send(e.phase, e.contact, e.contact.a, e.contact.b, e.contact.relative_velocity);
        // Negated so that each receiver gets the other side's velocity relative to its own.
        send(e.phase, e.contact, e.contact.b, e.contact.a, -e.contact.relative_velocity);
    }
}

void ContactTracker::send(Phase phase, const Contact& c, const ContactSide& to, const ContactSide& other,
                          Vector3 relative_velocity) {
    static constexpr uint32_t kTriggerHooks[] = {kTriggerEnter, kTriggerStay, kTriggerExit};
    static constexpr uint32_t kCollisionHooks[] = {kCollisionEnter, kCollisionStay, 0};
    // The phase is the table index; the 0 for a collision exit matches no component.
    uint32_t hook = (c.trigger ? kTriggerHooks : kCollisionHooks)[static_cast<int>(phase)];
    World& world = state_.world;
    auto call = [&](Component& target) {
        if (c.trigger) {
            if (phase == Phase::Enter)
                target.on_trigger_enter(*other.collider);
            else if (phase == Phase::Stay)
                target.on_trigger_stay(*other.collider);
            else
                target.on_trigger_exit(*other.collider);
            return;
        }
        // The body pointer is passed on only while its object still resolves; otherwise the
        // receiver gets null.
        Collision hit{other.collider, world.resolve(other.body_object) ? other.body : nullptr, relative_velocity};
        if (phase == Phase::Enter)
            target.on_collision_enter(hit);
        else
            target.on_collision_stay(hit);
    };
    auto deliver = [&](ObjectId receiver) {
        GameObject* o = world.resolve(receiver);
        // The count is taken once, so components appended by a callback do not get this event.
        for (size_t i = 0, n = o ? o->components().size() : 0; i < n; ++i) {
            // A callback may have destroyed either side (a destroyed collider cannot be passed on).
            o = world.resolve(receiver);
            if (!o || !world.resolve(other.object)) return;
            Component& target = *o->components()[i];
            // Checked right before each call, because an earlier callback may have disabled this
            // component.
            if ((target.type().hooks & hook) && target.is_active_and_enabled())
                state_.guarded(&target, [&] { call(target); });
        }
    };
    // The collider's object, then its body's object when that is another one.
    deliver(to.object);
    // A collider on the body's own object would otherwise be told twice.
    if (!to.body_object.is_null() && !(to.body_object == to.object)) deliver(to.body_object);
}

}  // namespace cm
