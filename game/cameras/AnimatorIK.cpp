/*
 * Puts the animator's hands on two target transforms in each inverse-kinematics call, reading the
 * targets afresh so that the hands follow them as they move.
 */
#include "game/cameras/AnimatorIK.h"

#include <utility>

namespace cb {

void AnimatorIK::fields(FieldVisitor& f) {
    f("animator", animator);
    f("leftHand", leftHand);
    f("rightHand", rightHand);
}

void AnimatorIK::OnAnimatorIK(int) {
    Animator* a = animator.get();
    if (!a) return;
    const std::pair<AvatarIKGoal, Transform*> hands[] = {{AvatarIKGoal::LeftHand, leftHand.get()},
                                                         {AvatarIKGoal::RightHand, rightHand.get()}};
    for (const auto& [goal, hand] : hands) {
        if (!hand) continue;
        // Weight 1 lets the target override the animated pose completely; a hand without a target
        // is left alone.
        a->setIKPositionWeight(goal, 1);
        a->setIKRotationWeight(goal, 1);
        a->setIKPosition(goal, hand->position());
        a->setIKRotation(goal, hand->rotation());
    }
}

}  // namespace cb
