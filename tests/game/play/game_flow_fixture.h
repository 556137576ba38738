#pragma once
// Game tests on the game's own data: the GamePlay scene, its levels and city.
#include "engine/core/player_prefs.h"
#include "engine/physics/box_collider.h"
#include "game/play/GameManager.h"
#include "game/vehicle/M_CarController.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class GameFlowTest : public GameTest {
protected:
    EngineConfig defaultConfig() const {
        EngineConfig c = GameTest::defaultConfig();
        c.dataDir = repoPath("data");
        return c;
    }
    void SetUp() override {
        GameTest::SetUp();
        restart(defaultConfig());
    }
    GameManager& gm() { return *GameManager::instance; }
    M_CarController& bus() { return *M_CarController::instance; }
    // Loads GamePlay for this mode and level, then runs until the city is in
    // and the bus exists (the assets panel holds the city for 5 s).
    void startRun(int mode, int level, int vehicle = 0) {
        PlayerPrefs::setInt("Mode", mode);
        PlayerPrefs::setInt("CurrentLevel", level);
        PlayerPrefs::setInt("CurrentVehicle", vehicle);
        load("GamePlay");
        for (int i = 0; i < 600 && !gm().vehicleObj; ++i) frames(1);
        ASSERT_TRUE(gm().vehicleObj) << "no bus after 10 s";
    }
    Text* text(const std::string& path) { return find<Text>(path); }
    // A trigger zone with a tag, for the bus to meet directly.
    Collider& zone(const std::string& tag, const std::string& name = "Zone") {
        GameObject* z = engine().createObject(name);
        z->tag = tag;
        auto* c = z->addComponent<BoxCollider>();
        c->setIsTrigger(true);
        return *c;
    }
};

}  // namespace cb::test
