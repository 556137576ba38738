// What keeps world data between frames relies on the change epoch: every way
// a transform or one above it can change must mark it in the current epoch,
// and nothing else may. The transform's own kept world matrix must follow
// every such change.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/support/engine_fixture.h"

namespace cb::test {

using TransformTest = EngineTest;

namespace {
// The world matrix worked out from the local values up the tree, with nothing kept.
Mat4 composed(const Transform* t) {
    Mat4 m(1.0f);
    for (; t; t = t->parent())
        m = glm::translate(Mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
            glm::scale(Mat4(1.0f), t->localScale()) * m;
    return m;
}

::testing::AssertionResult sameMatrix(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-4f)
                return ::testing::AssertionFailure() << "element [" << c << "][" << r << "] is " << a[c][r] << ", not "
                                                     << b[c][r];
    return ::testing::AssertionSuccess();
}
}  // namespace

TEST_F(TransformTest, EveryChangeHereOrAboveMarksItAndNothingElseDoes) {
    GameObject* top = engine().createObject("top");
    GameObject* mid = engine().createObject("mid", top->transform());
    GameObject* leaf = engine().createObject("leaf", mid->transform());
    GameObject* other = engine().createObject("other");
    Transform* t = leaf->transform();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"leaf local position", [&] { t->setLocalPosition({1, 2, 3}); }},
        {"leaf local rotation", [&] { t->setLocalEulerAngles({0, 30, 0}); }},
        {"leaf local scale", [&] { t->setLocalScale({2, 2, 2}); }},
        {"leaf world position", [&] { t->setPosition({5, 0, 0}); }},
        {"leaf rotated", [&] { t->rotate({1, 0, 0}, 15); }},
        {"middle moved", [&] { mid->transform()->setLocalPosition({0, 4, 0}); }},
        {"top turned", [&] { top->transform()->setRotation(eulerDegrees({0, 90, 0})); }},
        {"top scaled", [&] { top->transform()->setLocalScale({1, 3, 1}); }},
        {"top looked elsewhere", [&] { top->transform()->lookAt({3, 0, 3}); }},
        {"leaf moved under another parent", [&] { t->setParent(other->transform(), false); }},
        {"the new parent moved", [&] { other->transform()->translate({0, 0, 9}); }},
        {"leaf made a root", [&] { t->setParent(nullptr, false); }},
        {"back under the middle", [&] { t->setParent(mid->transform(), true); }},
        {"a tool wrote the fields", [&] { t->OnValidate(); }},
    };
    for (const Case& c : cases) {
        Transform::advanceChangeEpoch();
        EXPECT_LT(t->changedIn(), Transform::changeEpoch()) << c.what << ": not yet";
        t->localToWorld();  // kept from before the change
        c.change();
        EXPECT_EQ(t->changedIn(), Transform::changeEpoch()) << c.what;
        EXPECT_TRUE(sameMatrix(t->localToWorld(), composed(t))) << c.what;
    }
    Transform::advanceChangeEpoch();
    other->transform()->translate({1, 0, 0});  // not above it any more
    leaf->transform()->position();             // reads change nothing
    EXPECT_LT(t->changedIn(), Transform::changeEpoch()) << "a change elsewhere leaves it be";

    // Marked twice in one epoch: the second stops at once, yet a child that
    // came in between was marked when it came.
    Transform::advanceChangeEpoch();
    mid->transform()->setLocalPosition({0, 5, 0});
    GameObject* late = engine().createObject("late", other->transform());
    late->transform()->setParent(t, false);
    mid->transform()->setLocalPosition({0, 6, 0});
    EXPECT_EQ(late->transform()->changedIn(), Transform::changeEpoch());

    // The kept world matrix is not bound to the epoch: read between two moves
    // in one epoch, it still follows the second.
    EXPECT_TRUE(sameMatrix(late->transform()->localToWorld(), composed(late->transform())));
    mid->transform()->setLocalPosition({0, 7, 0});
    EXPECT_TRUE(sameMatrix(late->transform()->localToWorld(), composed(late->transform())));
    EXPECT_NEAR(late->transform()->position().y, t->position().y, 1e-4);
}

}  // namespace cb::test
