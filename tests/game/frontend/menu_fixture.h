/*
 * Gives menu tests a small scene written as JSON in place of a scene file. SetUp registers the
 * component types through GameTest, loads the scene and runs two frames, so a test body starts
 * with the panels already running. Tests then change the panels through their components and read
 * the result from which objects are active.
 */
#pragma once
// A menu scene of the parts the menu, settings and rating panels switch: the
// highlights, the rating's stars and buttons, and a wallet.
#include "engine/core/player_prefs.h"
#include "game/frontend/RateUsPannelHandler.h"
#include "game/frontend/Settings.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class MenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Rate starts inactive with active children, so "Rate/S1" counts as shown only once the
        // panel itself is opened. Thanks is inactive in its own right and needs both.
        scene(R"({"objects": [
          {"name": "Wallet", "components": [{"type": "Data_Container"}]},
          {"name": "Menu", "components": [{"type": "MainMenu"},
            {"type": "Settings", "lowQualityHover": {"ref": "Low"}, "mediumQualityHover": {"ref": "Medium"},
             "highQualityHover": {"ref": "High"}, "buttonsHover": {"ref": "Buttons"}, "tiltHover": {"ref": "Tilt"},
             "steeringHover": {"ref": "Wheel"}}]},
          {"name": "Low"}, {"name": "Medium"}, {"name": "High"}, {"name": "Buttons"}, {"name": "Tilt"}, {"name": "Wheel"},
          {"name": "Rate", "active": false, "components": [{"type": "RateUsPannelHandler",
             "stars": [{"ref": "Rate/S1"}, {"ref": "Rate/S2"}, {"ref": "Rate/S3"}, {"ref": "Rate/S4"}, {"ref": "Rate/S5"}],
             "rateUsButton": {"ref": "Rate/Ok"}, "notNowButton": {"ref": "Rate/No"}, "thanksToRateUsWindow": {"ref": "Rate/Thanks"}}],
           "children": [{"name": "S1"}, {"name": "S2"}, {"name": "S3"}, {"name": "S4"}, {"name": "S5"},
                        {"name": "Ok"}, {"name": "No"}, {"name": "Thanks", "active": false}]}
        ]})");
        frames(2);
    }
    Settings& settings() { return *find<Settings>("Menu"); }
    // The path must name an object in the scene, as the result is dereferenced directly.
    bool shown(const char* path) { return engine().findByPath(path)->activeInHierarchy(); }
};

}  // namespace cb::test
