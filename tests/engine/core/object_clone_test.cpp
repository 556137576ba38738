// Copying an object tree with instantiate: placed where asked, inner
// references point at the copies, and an inactive copy wakes nothing.
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

class ObjectCloneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerTestComponents();
        journal().clear();
    }
};

TEST_F(ObjectCloneTest, InstantiateClonesWithInnerReferencesRedirected) {
    GameObject* tmpl = engine().createObject("tmpl");
    tmpl->setActive(false);
    GameObject* child = engine().createObject("child", tmpl->transform());
    child->addComponent<Recorder>()->label = "child";
    journal().clear();
    GameObject* copy = instantiate(*tmpl, Vec3{1, 2, 3}, Quat{1, 0, 0, 0});
    EXPECT_EQ(journal().joined(), "");  // inactive copy: nothing wakes
    EXPECT_EQ(copy->transform()->position(), (Vec3{1, 2, 3}));
    ASSERT_EQ(copy->transform()->childCount(), 1u);
    EXPECT_NE(copy->transform()->getChild(0)->gameObject(), child);
    copy->setActive(true);
    EXPECT_EQ(journal().joined(), "child.Awake child.OnEnable");
}

}  // namespace cb::test
