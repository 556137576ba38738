/*
 * Test components that make animation call-backs observable. The event probe appends a line to
 * `calls` for each method invoked, stamped with the frame, so both order and timing can be
 * compared; two of its methods then act on the Animator beside it. The other component counts IK
 * passes and pins both hands to given transforms.
 */
#include "tests/engine/anim/anim_probe.h"

#include "engine/anim/register_anim.h"
#include "engine/core/log.h"
#include "engine/core/type_of.h"

namespace cb::test {

namespace {
// In frame 12, Count(3) is recorded as "Count(3)@12".
std::string at() { return cat("@", Time::frameCount()); }
}  // namespace

void AnimEventProbe::Opening() { calls.push_back("Opening" + at()); }
void AnimEventProbe::Opened() { calls.push_back("Opened" + at()); }
void AnimEventProbe::Step() { calls.push_back("Step" + at()); }
void AnimEventProbe::Count(int n) { calls.push_back(cat("Count(", n, ")", at())); }
void AnimEventProbe::Volume(float v) { calls.push_back(cat("Volume(", v, ")", at())); }
void AnimEventProbe::Say(const std::string& s) { calls.push_back(cat("Say(", s, ")", at())); }
void AnimEventProbe::PlayClosed() {
    // Recorded before play(), so any event that play() fires at once lands after this entry.
    calls.push_back("PlayClosed" + at());
    getComponent<Animator>()->play("Closed");
}
void AnimEventProbe::DisableAnimator() {
    calls.push_back("DisableAnimator" + at());
    getComponent<Animator>()->setEnabled(false);
}

void AnimEventProbe::methods(MethodTable& m) {
    m.add("Opening", &AnimEventProbe::Opening);
    m.add("Opened", &AnimEventProbe::Opened);
    m.add("Step", &AnimEventProbe::Step);
    m.add("Count", &AnimEventProbe::Count);
    m.add("Volume", &AnimEventProbe::Volume);
    m.add("Say", &AnimEventProbe::Say);
    m.add("PlayClosed", &AnimEventProbe::PlayClosed);
    m.add("DisableAnimator", &AnimEventProbe::DisableAnimator);
}

// The argument is ignored, so `passes` counts every call, whatever it was made for.
void HandsOnWheel::OnAnimatorIK(int) {
    ++passes;
    Animator* a = getComponent<Animator>();
    const std::pair<AvatarIKGoal, Ref<Transform>> goals[] = {{AvatarIKGoal::LeftHand, leftHand},
                                                             {AvatarIKGoal::RightHand, rightHand}};
    // Both hand transforms must be set before the first pass. Weight 1 is set along with each
    // goal, and the poses are read anew, so moving targets are followed.
    for (const auto& [goal, hand] : goals) {
        a->setIKPositionWeight(goal, 1);
        a->setIKRotationWeight(goal, 1);
        a->setIKPosition(goal, hand->position());
        a->setIKRotation(goal, hand->rotation());
    }
}

void registerAnimTestComponents() {
    registerAnimComponents();
    registerComponent<AnimEventProbe>("AnimEventProbe");
    registerComponent<AnimSecondProbe>("AnimSecondProbe");
    registerComponent<AnimButton>("AnimButton");
}

}  // namespace cb::test
