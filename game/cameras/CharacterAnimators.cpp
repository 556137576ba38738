/*
 * Drives character animators at different moments: WaitAndAnimate sets a trigger on a timer begun
 * in Start, AnimatorIK places the hands during the inverse-kinematics pass, and DisableAnimator
 * switches the animator off when called.
 */
#include "game/cameras/CharacterAnimators.h"

namespace cb {

void WaitAndAnimate::fields(FieldVisitor& f) {
    f("_animator", _animator);
    f("waitTime", waitTime, atLeast(0));
    f("repeateTime", repeateTime, above(0));
}

void WaitAndAnimate::methods(MethodTable& m) { m.add("Animate", &WaitAndAnimate::Animate); }

// The method is named by a string, which must match the entry in methods(). With the defaults the
// first trigger comes after 1 s, then one every 5 s.
void WaitAndAnimate::Start() { invokeRepeating("Animate", waitTime, repeateTime); }

void WaitAndAnimate::Animate() {
    // A tick that finds the animator's object inactive is dropped, not saved for later.
    if (_animator && _animator->gameObject()->activeInHierarchy()) _animator->setTrigger("Animate");
}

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
        // The hands are independent, so a single target still works.
        if (!hand) continue;
        a->setIKPositionWeight(goal, 1);
        a->setIKRotationWeight(goal, 1);
        a->setIKPosition(goal, hand->position());
        a->setIKRotation(goal, hand->rotation());
    }
}

void DisableAnimator::methods(MethodTable& m) { m.add("disableAnimators", &DisableAnimator::disableAnimators); }

void DisableAnimator::disableAnimators() {
    if (auto* a = gameObject()->getComponent<Animator>()) a->setEnabled(false);
}

}  // namespace cb
