// The analytics service over a long session: what it keeps in memory and on
// disk stays bounded, and its file stays open between events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "packages/analytics/analytics_service.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace fs = std::filesystem;

class AnalyticsServiceTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return {AnalyticsService::entry()}; }
    // The restart has to come before get(), since it replaces the service along with the engine.
    // Without onDisk the engine from SetUp is used as it is.
    AnalyticsService& started(bool onDisk) {
        if (onDisk) {
            EngineConfig cfg = defaultConfig();
            cfg.saveDir = tempDir().string();
            restart(cfg);
        }
        AnalyticsService& s = AnalyticsService::get();
        s.initialize();
        return s;
    }
    // A different number in each event lets the tests tell exactly which ones were kept or
    // dropped.
    static void send(AnalyticsService& s, int n) {
        s.progressionEvent(ProgressionStatus::Start, "LevelNo" + std::to_string(n));
    }
    // Descriptors of this process open on the file.
    static int openDescriptors(const fs::path& file) {
        // On Linux each entry here is a link to what the descriptor has open. The error codes keep
        // a descriptor that vanishes during the walk from throwing; if the directory cannot be
        // read, the result is 0.
        int n = 0;
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
            std::error_code e;
            if (fs::read_symlink(fd.path(), e) == file) ++n;
        }
        return n;
    }
    static std::vector<std::string> lines(const fs::path& file) {
        std::vector<std::string> out;
        std::ifstream in(file);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

TEST_F(AnalyticsServiceTest, MemoryKeepsOnlyTheLatestEvents) {
    AnalyticsService& s = started(false);
    // Ten more than the limit, so events 0 to 9 are dropped and the oldest one kept is LevelNo10.
    const int sent = static_cast<int>(AnalyticsService::kKeptEvents) + 10;
    for (int i = 0; i < sent; ++i) send(s, i);
    ASSERT_EQ(s.events().size(), AnalyticsService::kKeptEvents);
    EXPECT_EQ(s.events().front().text, "LevelNo10");
    EXPECT_EQ(s.events().back().text, "LevelNo" + std::to_string(sent - 1));
}

TEST_F(AnalyticsServiceTest, TheFileStaysOpenBetweenEventsAndRotatesPastItsLimit) {
    const fs::path file = tempDir() / "analytics.jsonl", older = tempDir() / "analytics.1.jsonl";
    {
        // The inner scope closes the stream, so its 2001 bytes are on disk before the service
        // starts.
        std::ofstream left(file);  // an earlier session's, already over the limit
        left << std::string(2000, 'x') << '\n';
    }
    AnalyticsService& s = started(true);
    s.setMaxFileBytes(1000);
    send(s, 0);
    EXPECT_EQ(openDescriptors(file), 1) << "open after the event";
    EXPECT_EQ(lines(older).size(), 1u) << "the earlier session's file moved aside first";
    // Enough events to rotate again. The older file must then fit the limit too, which shows that
    // the 2001-byte one has been replaced.
    for (int i = 1; i < 200; ++i) send(s, i);
    EXPECT_EQ(openDescriptors(file), 1);
    EXPECT_LE(fs::file_size(file), 1000u);
    EXPECT_LE(fs::file_size(older), 1000u);
    // Whole lines on both sides of the cut, the newest last.
    const std::vector<std::string> now = lines(file), before = lines(older);
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_NE(now.back().find("\"LevelNo199\""), std::string::npos) << now.back();
    // An event's line ends with its closing brace, so any other ending would mean a line was split
    // by the rotation.
    for (const auto* part : {&now, &before})
        for (const std::string& l : *part) EXPECT_EQ(l.back(), '}') << l;
    // The current file holds the newest events up to 199, so the older file must end with the one
    // just before them. With 8 lines now, those are 192 to 199, and the older file ends with 191.
    const std::string next = "LevelNo" + std::to_string(199 - static_cast<int>(now.size()));
    EXPECT_NE(before.back().find(next), std::string::npos) << "no event lost at the cut";
}

}  // namespace cb::test
