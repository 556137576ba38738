// The desktop delivery: notify-send found on the search path at run time and
// run with an argument vector, so the note's texts are never read by a shell.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "packages/notifications/notification_delivery.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

namespace fs = std::filesystem;

// Finds notify-send on a search path, builds its argument list and runs it. The tests pass their
// own folders as the path and put a small script there in place of the desktop's program. The
// script writes down the arguments it was given, which shows what really crossed into the child
// process. deliver does not wait for the child's output, so the test waits for the script's file
// before reading it.
class NotificationDeliveryTest : public EngineTest {
protected:
    // A stand-in notify-send that writes each argument on its own line.
    fs::path fakeProgram(const fs::path& dir, const fs::path& out) {
        fs::create_directories(dir);
        const fs::path p = dir / "notify-send";
        // The script fills a ".part" file and renames it at the end, so once the output file
        // exists it is complete. The wait in the delivery test relies on this.
        std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
                         << ".part'\nmv '" << out.string() << ".part' '" << out.string() << "'\n";
        ::chmod(p.c_str(), 0755);
        return p;
    }
};

TEST_F(NotificationDeliveryTest, TheProgramIsTheFirstExecutableOnThePath) {
    const fs::path a = tempDir() / "a", b = tempDir() / "b";
    fs::create_directories(a);
    // Has the right name but no execute permission, so the search must pass over it and go on to
    // folder b.
    std::ofstream(a / "notify-send") << "not executable";
    const fs::path real = fakeProgram(b, tempDir() / "out");
    // The leading "::" makes empty path entries, which must be skipped too.
    EXPECT_EQ(DesktopNotificationDelivery::findOnPath("notify-send", "::" + a.string() + ":" + b.string()),
              real.string());
    EXPECT_EQ(DesktopNotificationDelivery::findOnPath("notify-send", a.string()), "");
    EXPECT_EQ(DesktopNotificationDelivery::findOnPath("notify-send", ""), "");
}

TEST_F(NotificationDeliveryTest, TheTextsFollowTheEndOfOptions) {
    Notification n;
    // A title that looks like an option: without the "--" before it, the program would read it as
    // one.
    n.title = "-n";
    n.body = "We miss you!";
    n.group = "reminder_channel1";
    NotificationChannel urgent;
    urgent.highPriority = true;
    EXPECT_EQ(DesktopNotificationDelivery::arguments("/bin/notify-send", "citybus", n, nullptr),
              (std::vector<std::string>{"/bin/notify-send", "--app-name=citybus", "--urgency=normal",
                                        "--category=reminder_channel1", "--", "-n", "We miss you!"}));
    // Index 2 is the urgency, after the program and the app name. A null channel, as above, gives
    // normal urgency.
    EXPECT_EQ(DesktopNotificationDelivery::arguments("p", "c", n, &urgent)[2], "--urgency=critical");
}

TEST_F(NotificationDeliveryTest, ShellCharactersInATextReachTheProgramUnread) {
    const fs::path out = tempDir() / "args.txt";
    // Would appear if a shell ever read the title, which holds a touch command for it.
    const fs::path marker = tempDir() / "pwned";
    fakeProgram(tempDir() / "bin", out);
    DesktopNotificationDelivery d((tempDir() / "bin").string(), "citybus");
    ASSERT_FALSE(d.program().empty());
    Notification n;
    n.title = "$(touch " + marker.string() + ")";
    n.body = "a; b | c";
    ASSERT_TRUE(d.deliver(n, nullptr));
    // A child process: wait for its file (this is not a timing rule of the game).
    for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    // The note has no group, so no category argument is passed.
    EXPECT_EQ(s.str(), "--app-name=citybus\n--urgency=normal\n--\n" + n.title + "\na; b | c\n");
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(NotificationDeliveryTest, WithoutTheProgramNothingIsDelivered) {
    // This folder is never created, so the search finds nothing and deliver returns false.
    DesktopNotificationDelivery d((tempDir() / "empty").string(), "citybus");
    EXPECT_TRUE(d.program().empty());
    EXPECT_FALSE(d.deliver(Notification{}, nullptr));
}

}  // namespace cb::test
