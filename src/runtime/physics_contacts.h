#pragma once
// physics_contacts.h: one step's contacts paired with the last step's, sent as enter/stay/exit callbacks.
#include <cstdint>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "runtime/host.h"

namespace cm {

class Collider;
class Rigidbody;

// One collider of a contact, with the ids that tell whether its objects are still alive.
struct ContactSide {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    ObjectId object;       // the collider's
    ObjectId body_object;  // the body's; null for a static collider
    uint32_t serial = 0;
};

class ContactTracker {
public:
    explicit ContactTracker(WorldState& s) : state_(s) {}
    // No contact is open: a step with no colliders would have nothing to end.
    bool idle() const { return previous_.empty(); }
    // An overlap found this step; relative_velocity is b's velocity minus a's.
    void add(const ContactSide& a, const ContactSide& b, bool trigger, Vector3 relative_velocity);
    // Pairs this step's contacts with the last step's and sends the callbacks they call for.
    void dispatch();

private:
    struct Contact {
        uint64_t key = 0;  // the sides' serials, lower first
        bool trigger = false;
        ContactSide a, b;
        Vector3 relative_velocity{};
    };
    enum class Phase : uint8_t { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        Contact contact;
    };
    static bool before(const Contact& x, const Contact& y);
    void send(Phase phase, const Contact& c, const ContactSide& to, const ContactSide& other,
              Vector3 relative_velocity);

    WorldState& state_;
    std::vector<Contact> previous_, current_;
    std::vector<Event> events_;
};

}  // namespace cm
