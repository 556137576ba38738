// A writer killed with SIGKILL at random points: after every kill the store
// opens cleanly, passes its integrity check and holds exactly one whole
// frame's writes, the last one the writer finished or the one it was in.
// CITYBUS_STORE_KILLS sets the number of kills (default 40; hundreds for a
// long run), CITYBUS_STORE_KILL_SEED the seed of the kill times.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "engine/core/log.h"
#include "engine/store/kv_store.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace {

constexpr int kKeys = 8;

// Frame f's payload: sizes vary so that commits span overflow pages and the
// journal is checkpointed now and then.
std::string payload(int f) { return std::string(static_cast<std::size_t>(100 + (f * 37) % 6000), static_cast<char>('a' + f % 26)); }

// Appended rather than "K" + to_string(k): GCC 12 at -O3 takes that for an
// overlapping copy.
std::string keyName(int k) {
    std::string name = "K";
    name += std::to_string(k);
    return name;
}

// One frame's writes, as the game makes them: several keys, one commit.
void writeFrame(KeyValueStore& s, int f) {
    s.setInt("Frame", f);
    for (int k = 0; k < kKeys; ++k) s.setInt(keyName(k), f * (k + 1));
    s.setFloat("Half", static_cast<float>(f) / 2.0f);
    s.setString("Text", payload(f));
    if (f % 2) s.setInt("Odd", f);
    else s.deleteKey("Odd");
}

// What is wrong with `s` as the state after one whole frame, empty if nothing.
std::string wholeFrame(const KeyValueStore& s, int f) {
    if (f == 0) return s.values().empty() ? "" : "values before the first frame";
    for (int k = 0; k < kKeys; ++k)
        if (s.getInt(keyName(k)) != f * (k + 1)) return keyName(k) + " is from another frame";
    if (s.getFloat("Half") != static_cast<float>(f) / 2.0f) return "Half is from another frame";
    if (s.getString("Text") != payload(f)) return "Text is from another frame";
    if (s.hasKey("Odd") != (f % 2 == 1) || (f % 2 && s.getInt("Odd") != f)) return "Odd is from another frame";
    return "";
}

[[noreturn]] void runWriter(const std::string& path, int out) {
    Log::setEcho(false);
    KeyValueStore s(path);
    for (int f = s.getInt("Frame") + 1;; ++f) {
        writeFrame(s, f);
        if (!s.commit()) _exit(3);
        if (write(out, &f, sizeof f) != sizeof f) _exit(4);
    }
}

std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* q = nullptr;
    std::string verdict = "no verdict";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    sqlite3_close(db);
    return verdict;
}

int envInt(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

}  // namespace

class KeyValueStoreKillTest : public EngineTest {};

TEST_F(KeyValueStoreKillTest, AKilledWriterLeavesExactlyOneWholeFrame) {
    const int kills = envInt("CITYBUS_STORE_KILLS", 40);
    std::mt19937 random(static_cast<unsigned>(envInt("CITYBUS_STORE_KILL_SEED", 7)));
    std::uniform_int_distribution<int> delayUs(0, 40000);
    const std::string path = (tempDir() / "save.db").string();
    int frame = 0;  // the frame the store holds
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            runWriter(path, fds[1]);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        int done = frame;  // the last frame whose commit the writer reported
        for (int f; read(fds[0], &f, sizeof f) == sizeof f;) done = f;
        close(fds[0]);

        Log::clear();
        KeyValueStore s(path);
        ASSERT_TRUE(s.persistent()) << s.lastError();
        // Killed before its first commit, the writer leaves the empty file SQLite made.
        if (done > 0 || !Log::contains("was empty (0 bytes)", LogLevel::Warning)) {
            EXPECT_FALSE(Log::contains("save store", LogLevel::Warning)) << Log::lines().front().text;
        }
        ASSERT_EQ(integrity(path), "ok");
        const int held = s.getInt("Frame");
        // Committed frames survive; the one being written is there whole or not at all.
        ASSERT_TRUE(held == done || held == done + 1) << "holds frame " << held << ", the writer had finished " << done;
        ASSERT_EQ(wholeFrame(s, held), "") << "frame " << held;
        frame = held;
    }
    EXPECT_GT(frame, kills) << "the writer hardly wrote: the kills did not land inside its work";
}

}  // namespace cb::test
