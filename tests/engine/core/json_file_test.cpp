// A data file the JSON reader refuses for a number no double holds is an
// error naming the file, not an exception that ends the game.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/engine_fixture.h"

namespace cb::test {

TEST_F(EngineTest, ANumberTooLargeForADoubleIsABadFileNotACrash) {
    EngineConfig cfg = defaultConfig();
    cfg.dataDir = tempDir().string();
    std::filesystem::create_directories(tempDir() / "scenes");
    std::ofstream(tempDir() / "scenes" / "Huge.json") << R"({"objects": [{"name": "A", "position": [2e800, 0, 0]}]})";
    restart(cfg);
    const auto errors = engine().validateData();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Huge.json: not valid JSON"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("number overflow"), std::string::npos) << errors[0];
    auto op = engine().loadSceneAsync("Huge", LoadSceneMode::Single);
    frames(2);
    EXPECT_NE(op->error().find("Huge.json: not valid JSON"), std::string::npos) << op->error();
}

}  // namespace cb::test
