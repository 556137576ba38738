// Limbs of a figure that swing while its animator walks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "packages/walker/limb_swing.h"
#include "tests/packages/walker/walker_fixture.h"

namespace cb::test {
namespace {

class LimbSwingTest : public WalkerTest {
protected:
    LimbSwing* limb(const char* name, float phase) {
        GameObject* go = engine().createObject(name);
        go->transform()->setParent(passenger->transform(), false);
        go->transform()->setLocalEulerAngles({0, 10, 0});  // a rest pose of its own
        auto* s = go->addComponent<LimbSwing>();
        s->phase = phase;
        return s;
    }
    // Degrees the limb is turned about its own x axis from its rest.
    static float turned(const LimbSwing& s, const Quat& rest) {
        const Quat d = glm::inverse(rest) * s.transform()->localRotation();
        return glm::degrees(2 * std::atan2(d.x, d.w));
    }
};

TEST_F(LimbSwingTest, OppositeLimbsSwingWhileWalkingAndComeBackToRest) {
    LimbSwing* left = limb("Left", 0);
    LimbSwing* right = limb("Right", 180);
    const Quat rest = left->transform()->localRotation();
    frames(10);
    EXPECT_EQ(left->angle(), 0) << "idle: at rest";

    walker->start();
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        EXPECT_NEAR(left->angle(), -right->angle(), 1e-3);
        EXPECT_NEAR(turned(*left, rest), left->angle(), 1e-2);
        EXPECT_LE(std::abs(left->angle()), left->amplitude + 1e-3);
        most = std::max(most, std::abs(left->angle()));
    }
    EXPECT_EQ(animator->currentState(), "Walk");
    // 2 m/s over a 1.4 m stride: 1.4 swings a second, so a second passes both peaks.
    EXPECT_GT(most, 0.95f * left->amplitude);

    walker->stop();
    seconds(left->amplitude / left->returnSpeed + 0.1f);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(left->angle(), 0);
    EXPECT_EQ(right->angle(), 0);
    EXPECT_NEAR(turned(*left, rest), 0, 1e-3);
}

TEST_F(LimbSwingTest, PaceFollowsTheWalkingSpeed) {
    LimbSwing* limb = this->limb("Limb", 0);
    // One full swing per 1.4 m: at 2.8 m/s, peak to peak in 0.5 s.
    walker->setSpeed(2.8f);
    walker->start();
    std::vector<float> angles;
    for (int i = 0; i < 75; ++i) {  // 3.5 m, within the 3.75 m path
        frames(1);
        angles.push_back(limb->angle());
    }
    std::vector<int> peaks;
    for (std::size_t i = 1; i + 1 < angles.size(); ++i)
        if (angles[i] > 0 && angles[i] >= angles[i - 1] && angles[i] > angles[i + 1]) peaks.push_back(static_cast<int>(i));
    ASSERT_EQ(peaks.size(), 3u);  // near 0.125, 0.625 and 1.125 s
    for (std::size_t i = 1; i < peaks.size(); ++i) EXPECT_NEAR((peaks[i] - peaks[i - 1]) / 60.f, 0.5f, 2.f / 60);
}

TEST_F(LimbSwingTest, ALimbWithoutAnAnimatorIsReportedOnce) {
    GameObject* statue = engine().createObject("Statue");
    statue->addComponent<LimbSwing>();
    frames(3);
    EXPECT_EQ(Log::count("LimbSwing 'Statue': no Animator on its object or above it", LogLevel::Error), 1u);
}

}  // namespace
}  // namespace cb::test
