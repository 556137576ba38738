// The lifecycle the engine runs: Awake and OnEnable at once, Start before the
// first Update, deactivation down the tree, destruction at the end of the
// frame, findObjectOfType, and survivors of a single-mode load.
#include <gtest/gtest.h>

#include "engine/core/json_values.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerTestComponents();
        journal().clear();
    }
    Recorder* make(const std::string& label, Transform* parent = nullptr) {
        GameObject* go = engine().createObject(label, parent);
        auto* r = go->addComponent<Recorder>();
        r->label = label;
        return r;
    }
};

TEST_F(LifecycleTest, AwakeEnableAtOnceStartBeforeFirstUpdate) {
    GameObject* go = engine().createObject("a");
    auto* r = go->addComponent<Recorder>();
    // label set after Awake ran: the default name shows the call order.
    EXPECT_EQ(journal().joined(), "r.Awake r.OnEnable");
    EXPECT_EQ(r->updates, 0);
    frames(1);
    EXPECT_EQ(journal().joined(), "r.Awake r.OnEnable r.Start");
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivatingEnables) {
    Recorder* p = make("p");
    Recorder* c = make("c", p->transform());
    frames(1);
    journal().clear();
    p->gameObject()->setActive(false);
    EXPECT_EQ(journal().joined(), "p.OnDisable c.OnDisable");
    EXPECT_FALSE(c->gameObject()->activeInHierarchy());
    EXPECT_TRUE(c->gameObject()->activeSelf());
    frames(2);
    EXPECT_EQ(c->updates, 1);  // no updates while inactive
    journal().clear();
    p->gameObject()->setActive(true);
    EXPECT_EQ(journal().joined(), "p.OnEnable c.OnEnable");  // no second Awake or Start
    frames(1);
    EXPECT_EQ(c->updates, 2);
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotEnabledOrStarted) {
    GameObject* go = engine().createObject("a");
    go->setActive(false);
    auto* r = go->addComponent<Recorder>();
    r->setEnabled(false);
    go->setActive(true);
    EXPECT_EQ(journal().joined(), "r.Awake");
    frames(2);
    EXPECT_EQ(r->updates, 0);
    r->setEnabled(true);
    frames(1);
    EXPECT_EQ(journal().joined(), "r.Awake r.OnEnable r.Start");
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    Recorder* p = make("p");
    Recorder* c = make("c", p->transform());
    Ref<Recorder> rc = c;
    Ref<GameObject> rp = p->gameObject();
    frames(1);
    journal().clear();
    destroy(p->gameObject());
    EXPECT_TRUE(rc);  // still there until the frame ends
    EXPECT_TRUE(rp->isPendingDestroy());
    frames(1);
    EXPECT_EQ(journal().joined(), "p.OnDisable c.OnDisable p.OnDestroy c.OnDestroy");
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rp);
    EXPECT_EQ(rc.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    Recorder* r = make("a");
    Ref<GameObject> go = r->gameObject();
    Ref<Recorder> rr = r;
    destroy(r);
    frames(1);
    EXPECT_FALSE(rr);
    ASSERT_TRUE(go);
    EXPECT_EQ(go->getComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, FindObjectOfTypeSearchesActiveObjectsOfLoadedScenes) {
    EXPECT_EQ(findObjectOfType<Recorder>(), nullptr);
    Recorder* r = make("a");
    r->gameObject()->setActive(false);
    EXPECT_EQ(findObjectOfType<Recorder>(), nullptr);
    r->gameObject()->setActive(true);
    EXPECT_EQ(findObjectOfType<Recorder>(), r);
    destroy(r);
    EXPECT_EQ(findObjectOfType<Recorder>(), nullptr);  // on its way out
}

TEST_F(LifecycleTest, SurvivorsOutliveASingleModeLoad) {
    Recorder* keep = make("keep");
    Recorder* gone = make("gone");
    dontDestroyOnLoad(keep->gameObject());
    Ref<Recorder> rk = keep, rg = gone;
    std::string err;
    ASSERT_TRUE(engine().loadSceneFromJson(Json::parse(R"({"objects": []})"), "Next", LoadSceneMode::Single, err)) << err;
    EXPECT_TRUE(rk);
    EXPECT_FALSE(rg);
    EXPECT_EQ(findObjectOfType<Recorder>(), keep);
}

}  // namespace cb::test

namespace cb::test {

// An Awake that reaches a later object of the same activation finds it active
// already (though not yet awake): activation marks the whole tree first.
class ReachesSibling : public Behaviour {
public:
    bool siblingActive = false;
    void Awake() override {
        GameObject* other = Engine::current().findByPath("root/second");
        siblingActive = other && other->activeInHierarchy();
    }
};

TEST_F(LifecycleTest, AnActivatedTreeIsActiveBeforeItsFirstAwake) {
    GameObject* root = engine().createObject("root");
    root->setActive(false);
    GameObject* first = engine().createObject("first", root->transform());
    auto* probe = first->addComponent<ReachesSibling>();
    engine().createObject("second", root->transform())->addComponent<Recorder>()->label = "second";
    journal().clear();
    root->setActive(true);
    EXPECT_TRUE(probe->siblingActive);
    EXPECT_EQ(journal().joined(), "second.Awake second.OnEnable");
}

}  // namespace cb::test

