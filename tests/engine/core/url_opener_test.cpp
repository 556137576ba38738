// Only web and store addresses reach the opener; anything else is refused
// with the reason and never recorded as opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "engine/core/url_opener.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

// Covers the address check, the launch of xdg-open and the engine call that reports a refusal.
// urlRefusal answers with a reason, which is empty when the address passes. The tests that change
// PATH put it back right after the launch and before any assertion, because the environment
// belongs to the whole process.
TEST(UrlOpener, OnlyWebAndStoreAddressesPass) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The rows mark the edges: the scheme matches in any letter case, a scheme with nothing after
    // it fails, and so does an address with a space or line break inside.
    const Case cases[] = {
        {"https://citybus.example.com/privacy", true},
        {"http://citybus.example.com/games", true},
        {"HTTPS://citybus.example.com", true},
        {"market://details?id=com.citybus.driver", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"citybus.example.com", false},
        {"https://", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"market:--help", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(urlRefusal(c.url).empty(), c.ok) << c.url;
}

// A stand-in opener on PATH that writes down the arguments it was given.
TEST(UrlOpener, TheAddressIsOneArgumentAndNoShellReadsIt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("citybus-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // The inner block closes the script before it is launched, so that it is complete on disk
        // and no longer open for writing.
        std::ofstream script(dir / "xdg-open");
        // The script sets its own PATH because the one it inherits holds only the test folder,
        // where mv is not found. It writes to args.tmp and then renames it, so the waiting loop
        // below never sees a half-written args.
        script << "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (dir / "args.tmp").string() << "\"\nmv \""
               << (dir / "args.tmp").string() << "\" \"" << (dir / "args").string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Copied into a string at once, because setenv may invalidate the pointer that getenv
    // returned.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir.c_str(), 1);
    // A shell would split this at ; and & and run touch, which would create the file "ran".
    const std::string url = "https://a.example/x?y=1;touch${IFS}" + (dir / "ran").string() + "&$(id)";
    std::string error;
    const bool started = launchUrlOpener(url, error);
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started) << error;
    // The opener runs as a separate process and may finish after the launch returns, so this waits
    // up to 200 times 10 ms, about two seconds.
    for (int i = 0; i < 200 && !fs::exists(dir / "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "args");
    std::stringstream got;
    got << in.rdbuf();
    // The first line is the argument count, the second the address, unchanged.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "ran"));
    fs::remove_all(dir);
}

TEST(UrlOpener, WithoutAnOpenerOnPathNothingStarts) {
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent-citybus", 1);
    std::string error;
    EXPECT_FALSE(launchUrlOpener("https://a.example/", error));
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(error, "there is no xdg-open on PATH");
}

using UrlOpenerEngine = EngineTest;

TEST_F(UrlOpenerEngine, ARefusedAddressIsReportedAndNotOpened) {
    // Compared with the earlier size, so nothing is assumed about what the list held before.
    const std::size_t before = engine().app().openedUrls.size();
    Application::openURL("file:///etc/passwd");
    EXPECT_EQ(engine().app().openedUrls.size(), before);
    EXPECT_TRUE(Log::contains("'file:///etc/passwd' is refused", LogLevel::Error));
}

}  // namespace cb::test
