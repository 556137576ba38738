// Every JSON read turns a parser fault into a data error naming the file; a
// number too large for a double (1e999) used to escape as an exception.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/json_file.h"
#include "engine/core/json_values.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

TEST(JsonFileTest, EveryParserFaultIsADataErrorNamingTheFile) {
    struct Case {
        const char* text;
        const char* what;
    };
    for (const Case& c : {Case{R"({"speed": 1e999})", "number overflow"}, Case{"[-1e400]", "number overflow"},
                          Case{R"({"speed": )", "line 1, column 11"}, Case{"", "unexpected end of input"},
                          Case{"{\"a\": 1} trailing", "expected end of input"}}) {
        Json out = Json::array();
        std::string err;
        EXPECT_FALSE(parseJson(c.text, "scenes/City.json", out, err)) << c.text;
        EXPECT_EQ(err.rfind("scenes/City.json: not valid JSON: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.what), std::string::npos) << err;
        EXPECT_EQ(err.find("[json.exception"), std::string::npos) << err;
        EXPECT_TRUE(out.is_null());
    }
    Json ok;
    std::string err;
    ASSERT_TRUE(parseJson(R"({"speed": 1e300})", "x.json", ok, err)) << err;
    EXPECT_DOUBLE_EQ(ok["speed"].get<double>(), 1e300);
}

class JsonFileEngineTest : public EngineTest {};

// A scene, a resource and app.json, each holding 1e999: the engine starts,
// the load fails with the file named, and the data check lists all three.
TEST_F(JsonFileEngineTest, HugeNumbersInDataFilesAreReportedNotThrown) {
    const auto data = tempDir() / "data";
    const std::string huge = R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})";
    writeFile(data / "scenes" / "Huge.json", huge);
    writeFile(data / "resources" / "Huge.json", huge);
    writeFile(data / "config" / "app.json", R"({"targetFrameRate": 1e999})");
    EngineConfig cfg = defaultConfig();
    cfg.dataDir = data.string();
    restart(cfg);
    EXPECT_TRUE(Log::contains("config/app.json: not valid JSON: number overflow", LogLevel::Error));

    auto op = engine().loadSceneAsync("Huge", LoadSceneMode::Single);
    frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(op->error().find("scenes/Huge.json: not valid JSON: number overflow"), std::string::npos) << op->error();

    std::string err;
    EXPECT_EQ(engine().loadResource("Huge", err), nullptr);
    EXPECT_NE(err.find("resources/Huge.json: not valid JSON: number overflow"), std::string::npos) << err;

    std::string all;
    for (const std::string& e : engine().validateData("Huge")) all += e + "\n";
    for (const char* file : {"config/app.json", "resources/Huge.json", "scenes/Huge.json"})
        EXPECT_NE(all.find(cat(file, ": not valid JSON")), std::string::npos) << file << "\n" << all;
}

}  // namespace cb::test
