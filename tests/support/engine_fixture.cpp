/*
 * Each test gets its own headless engine, built in SetUp and destroyed in TearDown, and moves time
 * forward only by ticking it.
 */
#include "tests/support/engine_fixture.h"

#include <cmath>
#include <fstream>
#include <random>

namespace cb::test {

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string repoPath(const std::string& rel) {
    // Tests run from the repository root (CTest sets the working directory).
    return (std::filesystem::current_path() / rel).string();
}

EngineConfig EngineTest::defaultConfig() const {
    EngineConfig c;
    c.dataDir = repoPath("tests/data");
    c.headless = true;
    c.systems = systems();
    return c;
}

void EngineTest::SetUp() {
    Log::setEcho(false);
    Log::clear();
    engine_ = std::make_unique<Engine>(defaultConfig());
}

void EngineTest::TearDown() {
    // The engine goes first, so it is no longer using the temporary folder when that is deleted.
    engine_.reset();
    Log::setEcho(true);
    if (!temp_.empty()) {
        // With an error code, a failed delete does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(temp_, ec);
    }
}

void EngineTest::restart(EngineConfig cfg) {
    // Without this reset the new engine would be constructed while the old one still exists.
    engine_.reset();
    engine_ = std::make_unique<Engine>(std::move(cfg));
}

void EngineTest::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine_->tick(dt);
}

// Rounds to whole ticks: 0.5 s at 1/60 gives 30, even if the float quotient lands just below.
void EngineTest::seconds(float s, float dt) { frames(static_cast<int>(std::lround(s / dt)), dt); }

const std::filesystem::path& EngineTest::tempDir() {
    if (temp_.empty()) {
        std::random_device rd;
        temp_ = std::filesystem::temp_directory_path() / ("citybus-test-" + std::to_string(rd()));
        std::filesystem::create_directories(temp_);
    }
    return temp_;
}

}  // namespace cb::test
