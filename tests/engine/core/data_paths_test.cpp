// Walking the data folder: an entry that cannot be examined (here a symbolic
// link loop) is reported and the walk goes on; it used to throw.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/data_paths.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace {

namespace fs = std::filesystem;

}  // namespace

class DataPathsTest : public EngineTest {
protected:
    // A data folder whose resources/ holds a good template, a link to itself
    // and a folder linking back to its parent.
    fs::path loopedData() {
        const fs::path data = tempDir() / "data";
        writeFile(data / "resources" / "Good.json", R"({"objects": [{"name": "Good"}]})");
        writeFile(data / "resources" / "Sub" / "Deep.json", R"({"objects": [{"name": "Deep"}]})");
        writeFile(data / "scenes" / "Plain.json", R"({"objects": []})");
        // A relative link target is resolved from the folder that holds the link, so this link
        // names itself and looking up what it points to fails.
        fs::create_symlink("Loop.json", data / "resources" / "Loop.json");
        // Unlike Loop.json this link can be examined, since it leads to resources. A walk that
        // followed it would list the same files again under Sub/Up.
        fs::create_directory_symlink("..", data / "resources" / "Sub" / "Up");
        fs::create_symlink("Loop.json", data / "scenes" / "Loop.json");
        return data;
    }
};

TEST_F(DataPathsTest, ListingReportsUnexaminableEntriesAndGoesOn) {
    const fs::path data = loopedData();
    std::vector<std::string> problems;
    const auto found = listJsonFiles(data / "resources", "resources", true, problems);
    // Names come back relative to the folder, with forward slashes and without the extension.
    // Nothing under Sub/Up appears, so linked folders are not entered.
    EXPECT_EQ(found, (std::vector<std::string>{"Good", "Sub/Deep"}));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("resources/Loop.json: cannot be examined: "), std::string::npos) << problems[0];

    problems.clear();
    // A folder that does not exist counts as an empty one and is not reported as a problem.
    EXPECT_TRUE(listJsonFiles(data / "nowhere", "nowhere", true, problems).empty());
    EXPECT_TRUE(problems.empty());
}

TEST_F(DataPathsTest, DataCheckAndLoadsSurviveASymlinkLoop) {
    const fs::path data = loopedData();
    fs::create_directories(data / "config");
    fs::create_symlink("app.json", data / "config" / "app.json");
    EngineConfig cfg = defaultConfig();
    cfg.dataDir = data.string();
    restart(cfg);  // reads config/app.json
    EXPECT_TRUE(Log::contains("config/app.json: cannot be examined", LogLevel::Error));

    const std::vector<std::string> errors = engine().validateData("Plain");
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    // One error for each self-link in config, resources and scenes. An exact count also shows that
    // the Up link adds none.
    EXPECT_EQ(errors.size(), 3u) << all;
    for (const char* entry : {"config/app.json", "resources/Loop.json", "scenes/Loop.json"})
        EXPECT_NE(all.find(cat(entry, ": cannot be examined")), std::string::npos) << entry << "\n" << all;

    std::string err;
    EXPECT_NE(engine().loadResource("Good", err), nullptr) << err;
    EXPECT_EQ(engine().loadResource("Loop", err), nullptr);
    // The existence checks answer false for an entry that cannot be examined, as they do for one
    // that is absent.
    EXPECT_FALSE(engine().resourceExists("Loop"));
    EXPECT_FALSE(engine().sceneExists("Loop"));
}

}  // namespace cb::test
