#pragma once
// A traffic vehicle that drives itself along lane nodes: from `currentNode`
// toward `nextNode`, at the sideways offset from the road's centre line it was
// placed at (its lane), then on along the chain or across a junction onto a
// linked road, turning back only where no way goes on. It slows for, and
// stops behind, any body ahead of it (the player's vehicle, other traffic,
// pedestrians), found by sphere probes along its heading; kept stopped for
// `yieldAfter` seconds, it backs off a little, so two that wait for each other
// at a junction come loose. Its body is meant to be kinematic: it is moved in
// the fixed step, and dynamic bodies collide with it.
//
// The lane side tells which way it runs along its road (Right toward the
// chain's next nodes, Left toward the previous ones); `status` is a label
// the placer may set and the vehicle keeps.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "packages/traffic/traffic_lane_node.h"

namespace cb {

class Rigidbody;

class TrafficVehicle : public Behaviour {
public:
    enum class LaneSide { Center = 1, Right = 2, Left = 3 };

    LaneSide laneSide = LaneSide::Right;
    std::string status;
    Ref<TrafficLaneNode> currentNode;
    Ref<TrafficLaneNode> nextNode;

    float cruiseSpeed = 9;       // m/s on a straight
    float cornerSpeed = 4;       // m/s while turning hard
    float acceleration = 2.5f;   // m/s²
    float braking = 7;           // m/s²
    float turnRadius = 7;        // m: the tightest circle it drives
    float length = 4.4f;         // m, nose to tail, centred on the object
    float width = 1.9f;          // m
    float stopGap = 2.5f;        // m it keeps to what is ahead
    float slowGap = 9;           // m beyond stopGap over which it slows
    float yieldAfter = 3;        // s stopped by something before it backs off
    float reachDistance = 2.5f;  // m from a node's lane point at which it heads for the next

    void fields(FieldVisitor& f) override;
    void state(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

    float speed() const { return speed_; }
    // Free metres ahead before a body, up to stopGap + slowGap (infinity when clear).
    float clearAhead();

private:
    void takeLane();
    void advance();
    void enterLeg(TrafficLaneNode* from, TrafficLaneNode* to);
    Vec3 legRight() const;
    float laneHeight(const Vec3& p) const;
    bool bodyAt(const Vec3& centre, float radius);

    Rigidbody* body_ = nullptr;
    float speed_ = 0;
    float laneOffset_ = 0;   // m right of the centre line, along the way it runs
    float aboveLane_ = 0;    // m its pivot rides above the line between the nodes
    float blockedFor_ = 0;
    float backingFor_ = 0;
    bool placed_ = false;
};

}  // namespace cb
