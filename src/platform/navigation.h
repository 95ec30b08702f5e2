#pragma once
// navigation.h: navigation agents that walk their object to a destination.
#include "engine/component.h"
#include "engine/math.h"

namespace cm {

template <class T> class TypeBuilder;

class NavMeshAgent : public Component {
public:
    static void describe(TypeBuilder<NavMeshAgent>& t);
    void update() override;
    Vector3 destination() const { return destination_; }
    // Gives the agent a destination; it sets out at the next update.
    void set_destination(Vector3 d);
    bool has_destination() const { return has_destination_; }

    float speed = 3.5f;          // units per second
    float stoppingDistance = 0;  // stops this close to the destination
    // 0: none; 1..4: low to high quality avoidance (the walk itself ignores it here).
    int obstacleAvoidanceType = 4;

private:
    Vector3 destination_{};
    bool has_destination_ = false;
};

}  // namespace cm
