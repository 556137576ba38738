// The showroom panel: browsing, the buttons and price, buying with coins,
// ownership from the store, continuing by mode, and the stat bars.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/scene_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_input.h"
#include "game/core/Data_Container.h"
#include "game/frontend/VehicleSelection.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace cb::test {
namespace {
const std::string kVehiclePanel = "Canvas/VehicleSelectionPanel";
}

// A test enters the panel through open(); click() then presses a button as a player would, while
// calls on vs() reach the component directly, even where its button is hidden.
class VehicleSelectionTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        load("showroom_Panel");
    }
    VehicleSelection& vs() { return *find<VehicleSelection>(kVehiclePanel); }
    Data_Container& wallet() { return *Data_Container::Instance(); }
    void open() { ASSERT_EQ(UiInput::click("Canvas/MainPanel/PlayButton"), ""); }
    void click(const std::string& child) { ASSERT_EQ(UiInput::click(kVehiclePanel + "/" + child), "") << child; }
    // Browses forward only, and vehicle must be at most 4: Next() stops at the last bus, so a
    // higher number would loop forever. A number at or below the current one does nothing.
    void browseTo(int vehicle) {
        while (vs().currentVehicle < vehicle) vs().Next();
    }
    std::string price() { return find<Text>(kVehiclePanel + "/BuyButton/Price")->text; }
};

TEST_F(VehicleSelectionTest, BrowsingStopsAtBothEndsAndShowsOneBusAtATime) {
    open();
    EXPECT_TRUE(shown("Showroom") && shown("SelectionCamera") && shown("Showroom/Turntable/Bus0"));
    EXPECT_FALSE(shown(kVehiclePanel + "/PrevButton"));
    EXPECT_TRUE(shown(kVehiclePanel + "/SelectButton"));
    const int clicks = heard("click");
    for (int i = 0; i < 4; ++i) click("NextButton");
    EXPECT_EQ(vs().currentVehicle, 4);
    EXPECT_FALSE(shown(kVehiclePanel + "/NextButton"));
    vs().Next();  // at the end: only the click
    EXPECT_EQ(vs().currentVehicle, 4);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shown(cat("Showroom/Turntable/Bus", i)), i == 4);
    EXPECT_TRUE(shown(kVehiclePanel + "/BuyButton"));
    EXPECT_FALSE(shown(kVehiclePanel + "/SelectButton"));
    EXPECT_EQ(price(), "Buy: 8000");
    for (int i = 0; i < 5; ++i) vs().Previous();
    EXPECT_EQ(vs().currentVehicle, 0);
    EXPECT_FALSE(shown(kVehiclePanel + "/PrevButton"));
    EXPECT_TRUE(shown(kVehiclePanel + "/NextButton"));
    EXPECT_TRUE(shown(kVehiclePanel + "/SelectButton"));
    frames(1);
    // Four clicks on NextButton, one Next() at the end and five Previous() calls, the last of them
    // already at bus 0, make the ten.
    EXPECT_EQ(heard("click"), clicks + 10);  // one for every press, ends included
}

TEST_F(VehicleSelectionTest, BuyingTakesThePriceOnlyWhenTheCoinsReach) {
    struct Case {
        const char* what;
        int coins;
        bool bought;
        int left;
    };
    for (const Case c : {Case{"exactly the price", 1500, true, 0}, Case{"more than enough", 4000, true, 2500},
                         Case{"one coin short", 1499, false, 1499}}) {
        SCOPED_TRACE(c.what);
        // Ownership is kept in the store across scene loads; without this the second case would
        // find bus 1 already bought.
        engine().store().deleteKey("Vehicle1");
        load("showroom_Panel");
        // Coins(n) sets the balance rather than adding to it: the last case holds 1499 although
        // the one before left 2500.
        wallet().Coins(c.coins);
        open();
        click("NextButton");
        const int purchases = heard("purchase");
        click("BuyButton");
        frames(1);
        EXPECT_EQ(wallet().Coins(), c.left);
        EXPECT_EQ(PlayerPrefs::getInt("Vehicle1"), c.bought ? 1 : 0);
        EXPECT_EQ(vs().owned(1), c.bought);
        EXPECT_EQ(shown("Canvas/NotEnoughCashPanel"), !c.bought);
        EXPECT_EQ(shown(kVehiclePanel + "/SelectButton"), c.bought);
        EXPECT_EQ(heard("purchase"), purchases + (c.bought ? 1 : 0));
    }
    // This goes on from the last case, which leaves bus 1 unbought on show with 1499 coins, so the
    // short case has to stay last.
    click("BuyButton");  // still short
    ASSERT_EQ(UiInput::click("Canvas/NotEnoughCashPanel/CloseButton"), "");
    EXPECT_FALSE(shown("Canvas/NotEnoughCashPanel"));
}

TEST_F(VehicleSelectionTest, AnOwnedBusIsNeverPaidForAgain) {
    PlayerPrefs::setInt("Vehicle2", 1);
    wallet().Coins(10000);
    open();
    browseTo(2);
    EXPECT_TRUE(shown(kVehiclePanel + "/SelectButton"));
    vs().BuyVehicle();  // a stale binding: no button offers it
    EXPECT_EQ(wallet().Coins(), 10000);
    vs().BuyVehicle();
    browseTo(3);
    // Bus 3 costs 5000, so 10000 becomes 5000. The remaining coins would pay for it once more,
    // which makes the next call a test of ownership and not of a short balance.
    vs().BuyVehicle();
    EXPECT_EQ(wallet().Coins(), 5000);
    vs().BuyVehicle();
    EXPECT_EQ(wallet().Coins(), 5000);
}

TEST_F(VehicleSelectionTest, OwnershipComesFromTheStoreOnEveryShowingAndBusZeroIsAlwaysOwned) {
    PlayerPrefs::setInt("Vehicle0", 0);
    open();
    EXPECT_TRUE(vs().owned(0));
    EXPECT_FALSE(vs().owned(2));
    browseTo(2);
    click("BackButton");
    EXPECT_FALSE(shown("Showroom") || shown("SelectionCamera") || shown(kVehiclePanel));
    EXPECT_TRUE(shown("Canvas/MainPanel"));
    PlayerPrefs::setInt("Vehicle2", 1);  // a daily reward, meanwhile
    open();
    // Closing the panel keeps the bus last shown, but ownership is read again on opening, so the
    // Vehicle2 written in between counts at once.
    EXPECT_EQ(vs().currentVehicle, 2);
    EXPECT_TRUE(shown("Showroom/Turntable/Bus2"));
    EXPECT_TRUE(vs().owned(2));
    EXPECT_TRUE(shown(kVehiclePanel + "/PrevButton") && shown(kVehiclePanel + "/NextButton"));
    // The buttons keep what browsing left until the next browse.
    EXPECT_TRUE(shown(kVehiclePanel + "/BuyButton"));
    click("NextButton");
    click("PrevButton");
    EXPECT_TRUE(shown(kVehiclePanel + "/SelectButton"));
}

TEST_F(VehicleSelectionTest, TheLastBusSetsTheAchievementOnlyWhileItIsUnclaimed) {
    for (const int claimed : {0, 1}) {
        SCOPED_TRACE(cat("Achievement2Claimed ", claimed));
        // Each pass must start with bus 4 unowned and no flag; keys left by the first pass would
        // spoil the second.
        engine().store().deleteKey("Vehicle4");
        engine().store().deleteKey("Achievement2Available");
        PlayerPrefs::setInt("Achievement2Claimed", claimed);
        load("showroom_Panel");
        wallet().Coins(8000);
        open();
        browseTo(4);
        click("BuyButton");
        EXPECT_TRUE(vs().owned(4));
        // The key's presence is checked, not its value: with the achievement claimed, the key may
        // not be written at all.
        EXPECT_EQ(engine().store().hasKey("Achievement2Available"), claimed == 0);
    }
}

TEST_F(VehicleSelectionTest, ContinueStoresTheBusAndGoesOnByMode) {
    PlayerPrefs::setInt("Vehicle1", 1);
    PlayerPrefs::setInt("Mode", 0);
    open();
    click("NextButton");
    click("SelectButton");
    EXPECT_EQ(PlayerPrefs::getInt("CurrentVehicle"), 1);
    EXPECT_FALSE(shown(kVehiclePanel));
    EXPECT_TRUE(shown("Canvas/LevelSelectionPanel"));
    EXPECT_FALSE(shown("Canvas/LoadingPanel"));

    ASSERT_EQ(UiInput::click("Canvas/LevelSelectionPanel/BackButton"), "");
    EXPECT_TRUE(shown(kVehiclePanel));
    // Mode is changed with the panel already open, so this passes only if the press itself reads
    // it. Bus 1 is still on show, which keeps SelectButton usable.
    PlayerPrefs::setInt("Mode", 1);
    click("SelectButton");
    EXPECT_TRUE(shown("Canvas/LoadingPanel"));

    // A bus not bought cannot be chosen, whatever calls for it.
    object(kVehiclePanel)->setActive(true);
    click("NextButton");
    vs().Continue();
    EXPECT_EQ(PlayerPrefs::getInt("CurrentVehicle"), 1);
    EXPECT_TRUE(shown(kVehiclePanel));
    EXPECT_TRUE(Log::contains("bus 2 is not owned; it cannot be chosen", LogLevel::Error));
}

TEST_F(VehicleSelectionTest, TheStatBarsMoveAFixedShareTowardTheBusOnShowEachFrame) {
    open();
    auto* race = find<Image>(kVehiclePanel + "/Stats/Race");
    frames(1);
    // The bar starts at 0 and covers 5% of the gap per frame: 0.54 * 0.05 = 0.027 after the first.
    EXPECT_NEAR(race->fillAmount, 0.54f * 0.05f, 1e-6f);
    frames(300);
    EXPECT_NEAR(race->fillAmount, 0.54f, 1e-3f);
    EXPECT_NEAR(find<Image>(kVehiclePanel + "/Stats/Handling")->fillAmount, 0.56f, 1e-3f);
    vs().Next();
    frames(1);
    // From 0.54 toward the 0.7 of bus 1 the first step is 0.16 * 0.05 = 0.008, well over the
    // tolerance, so a bar that stood still would fail.
    EXPECT_NEAR(race->fillAmount, 0.54f + (0.7f - 0.54f) * 0.05f, 1e-3f);
}

TEST_F(VehicleSelectionTest, ANegativeStoredBalanceIsReportedOnceAndBuysNothing) {
    PlayerPrefs::setInt("Coins", -50);  // an edited save
    Log::clear();
    open();
    click("NextButton");
    click("BuyButton");
    click("BuyButton");
    EXPECT_EQ(Log::count("the stored balance -50 is negative", LogLevel::Warning), 1u);
    EXPECT_TRUE(shown("Canvas/NotEnoughCashPanel"));
    EXPECT_FALSE(vs().owned(1));
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), -50);  // nothing written
    // 1500 is exactly the price of bus 1. Added to -50 it would give 1450 and the purchase would
    // be refused, so the sale proves the start from 0.
    wallet().AddCoins(1500);                       // earning starts from 0
    click("BuyButton");
    EXPECT_TRUE(vs().owned(1));
    EXPECT_EQ(wallet().Coins(), 0);
}

TEST_F(VehicleSelectionTest, DataWithoutAPriceStatsAndModelForEveryBusIsRefused) {
    // The component is used without an object or scene, since checkFields needs only the fields
    // set here. Each step breaks one field and mends it before the next, so one message is
    // expected at a time.
    VehicleSelection v;
    v.prices = {0, 100};
    v.race = v.brake = v.handling = {0.5f, 0.5f};
    v.vehicles.resize(1);
    EXPECT_EQ(v.checkFields(), "field 'vehicles': 1 entries, but prices has 2");
    v.vehicles.resize(2);
    v.brake = {0.5f};
    EXPECT_EQ(v.checkFields(), "field 'brake': 1 entries, but prices has 2");
    v.brake = {0.5f, 0.5f};
    v.currentVehicle = 2;
    EXPECT_EQ(v.checkFields(), "field 'currentVehicle': 2 is not a bus (there are 2)");
    v.currentVehicle = 1;
    EXPECT_EQ(v.checkFields(), "");
}

// The showroom of the shipped menu, against the buses the player drives.
class ShowroomTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        EngineConfig c = GameTest::defaultConfig();
        // MainMenu must be loaded after the restart, which switches the engine to the repository's
        // own data directory.
        c.dataDir = repoPath("data");
        restart(c);
        load("MainMenu");
    }
    const std::vector<Ref<GameObject>>& models() { return find<VehicleSelection>(kVehiclePanel)->vehicles; }
    // The templates the gameplay controller makes the buses from, by index.
    std::vector<std::string> busTemplates() {
        // GamePlay.json is read as plain data and not loaded as a scene, so the menu under test
        // stays in place. Objects are walked at any depth with a stack; names from one GameManager
        // keep their list order, which the test pairs with the showroom models by index.
        std::vector<std::string> out;
        std::ifstream in(repoPath("data/scenes/GamePlay.json"));
        const Json doc = Json::parse(in);
        std::vector<const Json*> todo;
        for (const Json& o : doc["objects"]) todo.push_back(&o);
        while (!todo.empty()) {
            const Json& o = *todo.back();
            todo.pop_back();
            if (o.contains("components"))
                for (const Json& c : o["components"])
                    if (c["type"] == "GameManager")
                        for (const Json& n : c["playersNames"]) out.push_back("Players/" + n.get<std::string>());
            if (o.contains("children"))
                for (const Json& k : o["children"]) todo.push_back(&k);
        }
        return out;
    }
};

// Each object under a bus that draws, or holds parts that do, by its path:
// its pose, whether it shows, and its components (of a template only the
// drawing ones; of a showroom model all it has). Where the root stands and
// whether it shows are the showroom's own business.
bool collectDrawn(const GameObject& go, const std::string& path, bool everything, Json& out) {
    // Recurses through the children and returns whether this object or anything below it draws, so
    // a parent without a mesh is still recorded and its pose compared. With everything set, any
    // component counts as drawing and even empty objects are recorded.
    const Json d = dumpObject(go, false);
    Json kept = Json::array();
    for (const Json& c : d["components"])
        if (everything || c["type"] == "MeshFilter" || c["type"] == "MeshRenderer") kept.push_back(c);
    bool draws = !kept.empty();
    // The recursive call has to stand left of the ||: the other way round, an object that draws
    // would skip its children and they would be missing from out.
    for (const Transform* child : go.transform()->children())
        draws = collectDrawn(*child->gameObject(), cat(path, "/", child->gameObject()->name), everything, out) || draws;
    // The root goes under the empty path with its components alone, even when there are none, so
    // both trees have that key.
    if (path.empty()) out[path] = Json{{"components", kept}};
    else if (draws || everything) {
        out[path] = Json{{"components", kept}, {"active", go.activeSelf()}};
        for (const char* k : {"position", "rotation", "scale"}) out[path][k] = d[k];
    }
    return draws;
}

TEST_F(ShowroomTest, EachModelIsDrawnAsTheBusItChoosesAndDoesNothingElse) {
    const std::vector<std::string> buses = busTemplates();
    ASSERT_EQ(buses.size(), 5u);
    ASSERT_EQ(models().size(), buses.size());
    for (std::size_t i = 0; i < buses.size(); ++i) {
        SCOPED_TRACE(buses[i]);
        Json shown = Json::object(), driven = Json::object();
        // Everything is collected from the showroom model but only drawn parts from the driven
        // bus, so a collider or script on the model shows up as a difference while those of the
        // bus are left out.
        collectDrawn(*models()[i], "", true, shown);
        collectDrawn(*Resources::load(buses[i]), "", false, driven);
        EXPECT_EQ(shown[""]["components"], Json::array()) << "no body, collider or controller on show";
        // A lower bound, so that a template with little or nothing collected cannot pass by having
        // nothing to compare.
        EXPECT_GT(driven.size(), 30u);  // body, windows, wheels, doorways, doors…
        for (auto it = driven.begin(); it != driven.end(); ++it)
            EXPECT_TRUE(shown.contains(it.key()) && jsonNear(shown[it.key()], it.value()))
                << it.key() << "\n shown:  " << shown.value(it.key(), Json()) << "\n driven: " << it.value();
        // Shared paths were compared above; the way back only looks for extra objects on the
        // model.
        for (auto it = shown.begin(); it != shown.end(); ++it)
            EXPECT_TRUE(driven.contains(it.key())) << it.key() << " is on show but not on the bus";
    }
}

// The turntable holds each bus with its tyres on the stage, not sunk into it
// or floating over it.
TEST_F(ShowroomTest, EveryModelStandsOnTheStage) {
    Bounds stage;
    ASSERT_TRUE(engine().findByPath("Showroom/Stage")->getComponent<MeshRenderer>()->worldBounds(stage));
    for (const Ref<GameObject>& bus : models()) {
        const Transform* wheels = bus->transform()->find("Wheels");
        ASSERT_TRUE(wheels) << bus->name;
        // Starts far above any wheel: a bus without wheels keeps 1e9 and fails the height check
        // below.
        float lowest = 1e9f;
        for (const Transform* wheel : wheels->children()) {
            Bounds b;
            ASSERT_TRUE(wheel->gameObject()->getComponent<MeshRenderer>()->worldBounds(b));
            lowest = std::min(lowest, b.min().y);
        }
        EXPECT_NEAR(lowest, stage.max().y, 0.01f) << bus->name;
    }
}

}  // namespace cb::test
