#pragma once
// A pedestrian that walks the city's sidewalk graph (TrafficNetwork::current):
// from where it is placed to the nearest sidewalk point, then from point to
// point, choosing at random among the ways on and turning back only at a dead
// end. It writes its walking speed into the float `speedParameter` of the
// Animator on its object (the limbs swing from it). A dynamic body that runs
// into it at `knockSpeed` or faster knocks it over: it lies where it fell and
// walks no more until resetFromDead(). Without a network it stands.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace cb {

class Animator;

class PedestrianController : public Behaviour {
public:
    float walkSpeed = 1.3f;   // m/s
    float knockSpeed = 3;     // m/s of a body that knocks it over
    float turnSpeed = 360;    // degrees per second toward where it walks
    std::string speedParameter = "Speed";

    void fields(FieldVisitor& f) override;
    void state(FieldVisitor& f) override;
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Up again, upright, heading for the sidewalk point nearest where it stands.
    void resetFromDead();
    void knockDown();
    bool isDead() const { return dead_; }
    int targetPoint() const { return target_; }

private:
    void pickNext();
    void report(float speed);

    Animator* animator_ = nullptr;
    bool dead_ = false;
    int target_ = -1;
    int from_ = -1;
};

}  // namespace cb
