#pragma once
// A fresh engine per test, on the fixture data under tests/data unless a test
// says otherwise, with the log kept quiet and readable.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb::test {

std::string repoPath(const std::string& rel);
// Writes a whole file, making its folders.
void writeFile(const std::filesystem::path& file, const std::string& text);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Recreates the engine (a "restart of the process" for store tests).
    void restart(EngineConfig cfg);
    EngineConfig defaultConfig() const;
    // The systems the fixture's engine is built with; none by default (a bare engine).
    virtual std::vector<SystemEntry> systems() const { return {}; }

    void frames(int n, float dt = 1.0f / 60.0f);
    void seconds(float s, float dt = 1.0f / 60.0f);
    Engine& engine() { return *engine_; }
    // A temporary folder removed after the test.
    const std::filesystem::path& tempDir();

    std::unique_ptr<Engine> engine_;

private:
    std::filesystem::path temp_;
};

}  // namespace cb::test
