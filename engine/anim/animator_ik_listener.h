#pragma once
// What a behaviour implements, beside deriving from Behaviour, to place limbs
// in the inverse-kinematics pass of the Animator on its own object:
//
//   class AnimatorIK : public Behaviour, public AnimatorIKListener {
//       void OnAnimatorIK(int layerIndex) override { animator->setIKPosition(...); }
//   };
//
// The pass runs once per frame in which the animator advances, after its
// states, events and transitions, and only for active and enabled behaviours.
namespace cb {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class AnimatorIKListener {
public:
    virtual ~AnimatorIKListener() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

}  // namespace cb
