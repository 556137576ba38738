// Achievement definitions from data, progress counted by reported events,
// unlocking into the save store, rows built into the grid the game names, and
// the damaged files and records the menu must survive.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/player_prefs.h"
#include "engine/core/type_of.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_elements.h"
#include "packages/achievements/achievement_progress.h"
#include "packages/achievements/achievement_row.h"
#include "packages/achievements/achievements_list.h"
#include "packages/achievements/achievements_service.h"
#include "packages/achievements/register_achievements.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_root.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

namespace fs = std::filesystem;

// A row as the game would write one: it keeps what the list tells it.
class TestAchievementRow : public Behaviour, public AchievementRow {
public:
    // Starting values that no defined achievement gives, so a row the list never filled can be
    // told from one it did.
    int id = -1;
    bool fade = false;
    Ref<Text> header;
    Ref<Text> state;
    Ref<Slider> bar;
    // These names are the keys under which the Row.json template binds its Header, State and Bar
    // children.
    void fields(FieldVisitor& f) override {
        f("header", header);
        f("state", state);
        f("bar", bar);
    }
    void showAchievement(int i) override { id = i; }
    void fadeInOnStart(bool f) override { fade = f; }
    // The two null parts are ones this row does not have, so the list must fill a row that offers
    // only some of them.
    AchievementRowParts rowParts() override { return {header.get(), state.get(), nullptr, nullptr, bar.get()}; }
};

// Offers the grid through the interface, for a list whose own grid field is left unset.
class TestGridOwner : public Behaviour, public AchievementsGridOwner {
public:
    Ref<Transform> gridTransform;
    Transform* achievementsGridTransform() override { return gridTransform.get(); }
};

// Ids 1 and 3 share an event, so one report moves both. Id 7 has no event and no description, and
// can be counted only by id or title. The ids have gaps, so an id cannot pass for a position in
// the list.
constexpr const char* kDefinitions = R"({"achievements": [
  {"id": 1, "title": "First Stop", "description": "d", "goal": 1, "reward": 100, "event": "StopReached"},
  {"id": 3, "title": "Ten Stops", "description": "d", "goal": 10, "reward": 500, "event": "StopReached"},
  {"id": 7, "title": "Collector", "goal": 3, "reward": 50}
]})";

// Fixture that runs the achievements service on definitions the test writes itself. Each call to
// useData replaces the files and restarts the engine, so a test can swap the definitions before it
// builds its panel.
class AchievementsTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return {UiRoot::entry(), UiInput::entry(), AchievementsService::entry()}; }
    void SetUp() override {
        EngineTest::SetUp();
        // The component types are registered before any row is built, because the template names
        // them by text.
        registerUiComponents();
        registerAchievementsComponents();
        registerComponent<TestAchievementRow>("TestAchievementRow");
        useData(kDefinitions);
    }
    // A data folder of its own: the definitions and a row template.
    void useData(const std::string& definitions) {
        const fs::path data = tempDir() / "data";
        fs::create_directories(data / "config");
        fs::create_directories(data / "resources" / "UI");
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before the restart below reads them.
        std::ofstream(data / "config" / "achievements.json") << definitions;
        std::ofstream(data / "resources" / "UI" / "Row.json") << R"({"objects": [{"name": "Row",
            "components": [{"type": "TestAchievementRow", "header": {"ref": "Row/Header", "component": "Text"},
                            "state": {"ref": "Row/State", "component": "Text"},
                            "bar": {"ref": "Row/Bar", "component": "Slider"}}],
            "children": [{"name": "Header", "components": [{"type": "Text"}]},
                         {"name": "State", "components": [{"type": "Text"}]},
                         {"name": "Bar", "components": [{"type": "Slider"}]}]}]})";
        EngineConfig cfg = defaultConfig();
        cfg.dataDir = data.string();
        restart(cfg);
    }
    // Fetched on each call and not kept, because useData restarts the engine and with it the
    // service.
    AchievementsService& service() { return AchievementsService::get(); }
    std::vector<TestAchievementRow*> rowsUnder(Transform& grid) {
        std::vector<TestAchievementRow*> out;
        // A destroyed row stays a child until the frame ends, so rows pending destruction are left
        // out of the count.
        for (Transform* c : grid.children())
            if (auto* r = c->gameObject()->getComponent<TestAchievementRow>(); r && !c->gameObject()->isPendingDestroy())
                out.push_back(r);
        return out;
    }
};

TEST_F(AchievementsTest, ReportedEventsCountUntilTheGoalAndUnlockOnce) {
    std::vector<int> unlocked;
    service().addUnlockListener([&](const AchievementDefinition& d) { unlocked.push_back(d.id); });
    // One report brings achievement 1 to its goal of 1 and achievement 3 to 1 of 10.
    service().report("StopReached");
    EXPECT_TRUE(service().isUnlocked(1));
    EXPECT_EQ(PlayerPrefs::getInt("isUnlocked1"), 1);
    EXPECT_EQ(service().progress(3), 1);
    service().report("StopReached", 20);  // past the goal: stops at it
    EXPECT_EQ(service().progress(3), 10);
    // Both achievements on this event are already at their goals, so this must not call the
    // listener again. An unknown event is ignored in the same way.
    service().report("StopReached");
    service().report("NoSuchEvent");
    EXPECT_EQ(unlocked, (std::vector<int>{1, 3}));
    EXPECT_FALSE(service().isUnlocked(7));
    service().addProgressByTitle("Collector", 2);
    service().addProgress(7, 0);   // nothing
    service().addProgress(7, -5);  // nothing
    EXPECT_EQ(service().progress(7), 2);
    // The default step is 1, which takes progress from 2 to the goal of 3 and unlocks it.
    service().addProgress(7);
    EXPECT_EQ(unlocked, (std::vector<int>{1, 3, 7}));
}

TEST_F(AchievementsTest, TheProgressComponentCountsByIdTitleOrEventFromData) {
    GameObject* go = engine().createObject("Panel");
    // Switched off before the component is added, so its fields are set before it is first
    // enabled.
    go->setActive(false);
    auto* p = go->addComponent<AchievementProgress>();
    p->achievementID = 7;
    p->countOnEnable = true;
    go->setActive(true);  // a level-complete panel shown
    go->setActive(false);
    go->setActive(true);
    // Two activations count one each, and the deactivation between them counts nothing.
    EXPECT_EQ(service().progress(7), 2);
    p->countOnEnable = false;
    // An id of -1 means none is chosen, so the component falls back to its event name. With that
    // cleared as well, nothing is left to count and an error is logged.
    p->achievementID = -1;
    p->eventName = "StopReached";
    p->addProgress();
    EXPECT_TRUE(service().isUnlocked(1));
    p->eventName.clear();
    Log::clear();
    p->addProgress();
    EXPECT_TRUE(Log::contains("names no achievement to count", LogLevel::Error));
}

TEST_F(AchievementsTest, RowsAreRebuiltInsideTheGameNamedGridEachTimeTheListIsShown) {
    GameObject* owner = engine().createObject("Manager");
    GameObject* grid = engine().createObject("Grid");
    owner->addComponent<TestGridOwner>()->gridTransform = grid->transform();
    // Progress made before the panel opens must show in the rows: achievement 3 stands at 4 of 10
    // and achievement 1 is unlocked.
    service().addProgress(3, 4);
    service().addProgress(1);

    GameObject* panel = engine().createObject("Panel");
    // The list builds its rows when it is enabled, so the template and fade setting must be in
    // place before the panel is shown.
    panel->setActive(false);
    auto* list = panel->addComponent<AchievementsList>();
    list->rowTemplate = "UI/Row";
    list->fadeRowsIn = true;
    panel->setActive(true);
    auto rows = rowsUnder(*grid->transform());
    // One row for each definition, in the order of the file: ids 1, 3 and 7.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->id, 1);
    EXPECT_TRUE(rows[0]->fade);
    EXPECT_EQ(rows[0]->header->text, "First Stop");
    EXPECT_EQ(rows[0]->state->text, "Unlocked");
    EXPECT_EQ(rows[1]->state->text, "4 / 10");
    EXPECT_FLOAT_EQ(rows[1]->bar->maxValue, 10);
    EXPECT_FLOAT_EQ(rows[1]->bar->value(), 4);
    EXPECT_EQ(rows[2]->header->text, "Collector");

    // A second showing builds new rows and destroys the old ones. Had the old ones stayed, there
    // would be six.
    panel->setActive(false);
    panel->setActive(true);
    frames(1);  // the old rows go at the end of the frame
    EXPECT_EQ(rowsUnder(*grid->transform()).size(), 3u);
}

// Bad definition files: reported once when the list first needs them; the
// list still opens (empty, or with the good entries).
struct BadDefinitions {
    // Also becomes the test's name suffix, so it may hold only characters GoogleTest accepts
    // there: letters, digits and underscores.
    const char* name;
    const char* text;
    // A part of the expected error message, enough to tell which check refused the file.
    const char* report;
    // How many definitions survive, and so how many rows the list must show.
    std::size_t left;
};

// Inherits the usual SetUp, so each case begins with good definitions and then restarts on the bad
// ones.
class BadDefinitionsTest : public AchievementsTest, public ::testing::WithParamInterface<BadDefinitions> {};

TEST_P(BadDefinitionsTest, AreReportedOnceAndTheListStillOpens) {
    // Cleared before the restart, not after, because errors logged while the engine is made must
    // be counted too.
    Log::clear();
    useData(GetParam().text);  // the service reads the file as the engine is made
    GameObject* grid = engine().createObject("Grid");
    GameObject* panel = engine().createObject("Panel");
    panel->setActive(false);
    auto* list = panel->addComponent<AchievementsList>();
    list->rowTemplate = "UI/Row";
    list->grid = grid->transform();
    panel->setActive(true);
    // Hidden and shown again so that the count of 1 below also proves the error is not repeated on
    // each showing.
    panel->setActive(false);
    panel->setActive(true);
    EXPECT_EQ(list->rowCount(), static_cast<int>(GetParam().left));
    EXPECT_EQ(Log::count(GetParam().report, LogLevel::Error), 1u) << GetParam().name;
}

// Text that does not parse, or has no "achievements" list, leaves nothing. Otherwise a bad entry
// is dropped alone: ZeroGoal keeps id 2, and TwiceTheId keeps one of its two entries. 1e999 is
// beyond the range of a double and counts as invalid JSON. The 0 in "achievement 0" is the entry's
// position, not its id.
INSTANTIATE_TEST_SUITE_P(
    Files, BadDefinitionsTest,
    ::testing::Values(
        BadDefinitions{"Truncated", R"({"achievements": [{"id": 1,)", "achievements.json: not valid JSON", 0},
        BadDefinitions{"HugeNumber", R"({"achievements": [{"id": 1e999}]})", "achievements.json: not valid JSON", 0},
        BadDefinitions{"NoList", R"({"achievement": []})", "wants an object with a list \"achievements\"", 0},
        BadDefinitions{"ZeroGoal", R"({"achievements": [{"id": 1, "title": "A", "goal": 0, "reward": 1},
                                                        {"id": 2, "title": "B", "goal": 1, "reward": 1}]})",
                       "achievement 0: \"goal\" must be a whole number from 1", 1},
        BadDefinitions{"TwiceTheId", R"({"achievements": [{"id": 1, "title": "A", "goal": 1, "reward": 1},
                                                          {"id": 1, "title": "B", "goal": 1, "reward": 1}]})",
                       "the id 1 is used twice", 1},
        BadDefinitions{"NoTitle", R"({"achievements": [{"id": 4, "goal": 1, "reward": 1}]})",
                       "\"title\" must be a non-empty text", 0},
        BadDefinitions{"NegativeReward", R"({"achievements": [{"id": 4, "title": "A", "goal": 1, "reward": -9}]})",
                       "\"reward\" must be a whole number from 0", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AchievementsTest, DamagedStoredRecordsAreReportedOnceAndReadSafely) {
    // Two kinds of damage: a flag that is neither 0 nor 1, and text where a number belongs. They
    // read as locked and as no progress.
    PlayerPrefs::setInt("isUnlocked7", 5);
    PlayerPrefs::setString("AchievementProgress7", "lots");
    Log::clear();
    EXPECT_FALSE(service().isUnlocked(7));
    EXPECT_FALSE(service().isUnlocked(7));
    EXPECT_EQ(service().progress(7), 0);
    EXPECT_EQ(service().progress(7), 0);
    // Four reads but two errors, one for each damaged record.
    EXPECT_EQ(Log::count("achievements: the saved", LogLevel::Error), 2u);
    // Counting starts from the safe value 0, so adding 3 reaches the goal and stores both records
    // properly.
    service().addProgress(7, 3);  // counting overwrites the damage
    EXPECT_EQ(PlayerPrefs::getInt("isUnlocked7"), 1);
    EXPECT_EQ(PlayerPrefs::getInt("AchievementProgress7"), 3);
}

}  // namespace cb::test
