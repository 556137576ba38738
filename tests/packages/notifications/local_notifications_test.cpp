// Scheduling, cancelling and keeping local notifications across starts, what
// reaches the delivery when a note falls due, and a damaged pending file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "packages/notifications/local_notifications.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

namespace fs = std::filesystem;

// Puts the notification service into a test engine whose clock moves only when a test moves it.
// SetUp makes the first start; a test that calls start again gets a restarted engine on the same
// save folder, so what it then finds pending was read from notifications.json. The tests schedule
// or cancel first and run a frame next, and look at the file or start again after that. A test
// that needs a damaged file writes it after SetUp and then starts once more.
class LocalNotificationsTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return {LocalNotifications::entry()}; }
    static NotificationChannel channel(const std::string& id) {
        NotificationChannel c;
        c.id = id;
        return c;
    }
    void SetUp() override {
        EngineTest::SetUp();
        start();
    }
    // A start of the game on the same save folder, at UTC second `now`.
    void start(std::int64_t now = 1'000'000) {
        // The config has to carry the save folder before the restart, since the service reads its
        // file as the engine starts. The clock comes after, because it is set on the engine that
        // the restart leaves running.
        EngineConfig cfg = defaultConfig();
        cfg.saveDir = (tempDir() / "save").string();
        restart(cfg);
        engine().setClock(std::make_unique<ManualClock>(now));
    }
    // Fetched on each call, so no reference to the service is carried across start().
    LocalNotifications& service() { return LocalNotifications::get(); }
    fs::path file() { return fs::path(engine().config().saveDir) / "notifications.json"; }
    Notification note(int id, std::int64_t at, const std::string& title = "t") {
        // createNotification gives an empty result until initialize has run, and it is
        // dereferenced here unchecked: call note() only on an initialized service.
        Notification n = *service().createNotification();
        n.id = id;
        n.title = title;
        n.body = "b";
        n.group = "reminders";
        n.deliveryTime = at;
        return n;
    }
    void writeFile(const std::string& text) {
        // An ofstream does not create folders. The stream on the next line is a temporary, so the
        // text is on disk before a following start() reads it.
        fs::create_directories(file().parent_path());
        std::ofstream(file()) << text;
    }
    std::string readFile() {
        std::ifstream in(file());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(LocalNotificationsTest, NothingIsScheduledBeforeTheChannelsAreSetUp) {
    EXPECT_FALSE(service().initialized());
    EXPECT_FALSE(service().createNotification());
    // The note is built by hand because note() would dereference the empty result checked above.
    EXPECT_EQ(service().schedule(Notification{}), nullptr);
    service().initialize({channel("reminders")});
    EXPECT_TRUE(service().initialized());
    ASSERT_NE(service().channel("reminders"), nullptr);
    EXPECT_TRUE(service().createNotification());
}

TEST_F(LocalNotificationsTest, PendingEntriesOutliveTheRunUntilALaterStartClearsThem) {
    service().initialize({});
    service().schedule(note(2, 1'007'200, "two hours"));
    // schedule returns the stored entry, and a flag set through it afterwards still reaches the
    // next run.
    service().schedule(note(5, 1'600'000))->reschedule = true;
    frames(1);
    EXPECT_FALSE(fs::exists(file().string() + ".tmp"));  // written beside, then renamed over

    // One hour on, 3600 s before the first note is due, so both entries must still be there.
    start(1'003'600);
    ASSERT_EQ(service().pending().size(), 2u);
    const PendingNotification& first = service().pending().front();
    EXPECT_EQ(first.notification.id, 2);
    EXPECT_EQ(first.notification.title, "two hours");
    EXPECT_EQ(first.notification.deliveryTime, 1'007'200);
    EXPECT_TRUE(service().pending().back().reschedule);
    service().initialize({});
    service().cancelAll();
    frames(1);
    // The clock is back at 1'000'000, before both delivery times, so the list is empty through
    // cancelAll and not because the notes fell due.
    start();
    EXPECT_TRUE(service().pending().empty());
    EXPECT_EQ(nlohmann::json::parse(readFile())["pending"].size(), 0u);
}

TEST_F(LocalNotificationsTest, ADueNoteGoesToTheDeliveryAndWithoutOneItIsKept) {
    service().initialize({channel("reminders")});
    service().schedule(note(1, 1'000'010));
    service().schedule(note(2, 1'000'020));
    frames(1);
    auto* clock = static_cast<ManualClock*>(&engine().clock());
    // Now 1'000'015: note 1 (due at 1'000'010) is late, note 2 (1'000'020) is not.
    clock->advance(15);
    frames(1);
    EXPECT_EQ(service().pending().size(), 2u);  // no delivery: kept silently

    auto recorder = std::make_unique<RecordingDelivery>();
    // The service takes ownership on the next line; this plain pointer is for looking at the
    // recorder while the service holds it.
    RecordingDelivery* seen = recorder.get();
    service().setDelivery(std::move(recorder));
    frames(1);
    ASSERT_EQ(seen->delivered.size(), 1u);
    EXPECT_EQ(seen->delivered[0].id, 1);
    // 1'000'020 is exactly note 2's time, so a note is due at its second, not one later.
    clock->advance(5);
    frames(1);
    EXPECT_EQ(seen->delivered.size(), 2u);
    EXPECT_TRUE(service().pending().empty());
}

// A pending file that cannot be used is reported, kept aside and replaced;
// the service works on.
struct DamagedFile {
    const char* name;
    const char* text;
    // Part of the error message, which must be logged exactly once.
    const char* report;
    std::size_t kept;
};

class DamagedPendingFileTest : public LocalNotificationsTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedPendingFileTest, IsReportedAndReplaced) {
    writeFile(GetParam().text);
    // Drops what SetUp's start logged, so the count below covers the start that reads the damaged
    // file.
    Log::clear();
    start();
    EXPECT_EQ(service().pending().size(), GetParam().kept);
    EXPECT_EQ(Log::count(GetParam().report, LogLevel::Error), 1u) << GetParam().name;
    service().initialize({});
    service().schedule(note(9, 2'000'000));
    frames(1);
    const auto doc = nlohmann::json::parse(readFile());
    // In BadEntry the surviving note was due at second 5, long past, yet it stays because no
    // delivery is set: 1 kept + 1 new = 2.
    EXPECT_EQ(doc["pending"].size(), GetParam().kept + 1);
}

// 1e999 is too large for a double, so the parser itself refuses it. 99999999999 parses but does
// not fit a 32-bit int, so just that entry is dropped; entries are counted from 0, hence "entry
// 1".
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPendingFileTest,
    ::testing::Values(
        DamagedFile{"Truncated", "{\"pending\": [{\"id\": 2,", "not valid JSON", 0},
        DamagedFile{"HugeNumber", "{\"pending\": [{\"id\": 1e999}]}", "not valid JSON", 0},
        DamagedFile{"NoList", "[1, 2]", "holds no \"pending\" list", 0},
        DamagedFile{"BadEntry",
                    R"({"pending": [{"id": 2, "title": "a", "body": "b", "group": "g", "deliveryTime": 5,
                        "smallIcon": "", "largeIcon": ""}, {"id": 99999999999, "deliveryTime": 1}]})",
                    "pending entry 1: \"id\" is missing or not a whole number", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalNotificationsTest, ADamagedFileIsKeptAsideForALook) {
    writeFile("garbage");
    start();
    EXPECT_TRUE(service().pending().empty());
    std::ifstream aside(file().string() + ".damaged");
    std::string text;
    // Reads up to the first space, which is the whole file here as "garbage" is one word.
    aside >> text;
    EXPECT_EQ(text, "garbage");
}

}  // namespace cb::test
