#pragma once
// The menu's selection panels on their fixture scenes, with the clicks and
// purchases the silent audio back end heard. The scenes sit in a data folder
// of their own (tests/data/menu), so the game's scenarios can run on them too.
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/player_prefs.h"
#include "game/audio/SoundManager.h"
#include "tests/game/game_fixture.h"

namespace cb::test {

class FrontendTest : public GameTest {
protected:
    EngineConfig defaultConfig() const {
        EngineConfig c = GameTest::defaultConfig();
        c.dataDir = repoPath("tests/data/menu");
        return c;
    }
    void SetUp() override {
        GameTest::SetUp();
        restart(defaultConfig());
    }
    // One-shots of `clipFile` ("click", "purchase") heard so far.
    int heard(const std::string& clipFile) {
        int n = 0;
        for (const PlayedSound& p : AudioSystem::find()->silent()->played())
            if (p.clip && p.clip->path.find("/" + clipFile + ".") != std::string::npos) ++n;
        return n;
    }
    GameObject* object(const std::string& path) {
        GameObject* go = engine().findByPath(path);
        EXPECT_TRUE(go) << "no object " << path;
        return go;
    }
    bool shown(const std::string& path) {
        GameObject* go = object(path);
        return go && go->activeInHierarchy();
    }
};

}  // namespace cb::test
