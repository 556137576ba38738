// The save store: typed values with defaults, persistence across a restart,
// one transaction per frame, and what happens when the file is bad.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "engine/core/player_prefs.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

class StoreTest : public EngineTest {
protected:
    // Both runs of a persistence test restart with this config, so the second engine opens the
    // file the first one left.
    EngineConfig saving() {
        EngineConfig c = defaultConfig();
        c.saveDir = (tempDir() / "save").string();
        return c;
    }
    // Spells out the file name the store uses inside saveDir; the tests that read, damage, lock or
    // chmod the file all go through it.
    std::filesystem::path dbFile() { return tempDir() / "save" / "save.db"; }
    // Reads a key straight from the file, bypassing the engine.
    std::optional<std::string> onDisk(const std::string& key) {
        // A connection of its own sees only what has been committed, so changes the engine still
        // holds back do not show here. Read-only mode also keeps a missing file from being created
        // by the check itself.
        sqlite3* db = nullptr;
        sqlite3_open_v2(dbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* q = nullptr;
        std::optional<std::string> out;
        // A missing file or table fails the prepare and gives the same empty result as a missing
        // key. q then stays null, which sqlite3_finalize accepts.
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &q, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // SQLite hands numbers out as text here, hence "100" for the integer 100. The text
            // belongs to the statement, so it has to be copied before the finalize.
            if (sqlite3_step(q) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        }
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // one.
        sqlite3_finalize(q);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(StoreTest, TypedValuesWithDefaultsAndPresence) {
    // An unset key reads as the zero of its kind, so only hasKey can tell it from a stored 0 or
    // empty string.
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), 0);
    EXPECT_EQ(PlayerPrefs::getFloat("Sound"), 0.0f);
    EXPECT_EQ(PlayerPrefs::getString("PLayerName"), "");
    EXPECT_FALSE(PlayerPrefs::hasKey("Coins"));
    PlayerPrefs::setInt("Coins", 250);
    PlayerPrefs::setFloat("Sound", 0.5f);
    PlayerPrefs::setString("PLayerName", "AB");
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), 250);
    EXPECT_EQ(PlayerPrefs::getFloat("Sound"), 0.5f);
    EXPECT_EQ(PlayerPrefs::getString("PLayerName"), "AB");
    EXPECT_TRUE(PlayerPrefs::hasKey("Coins"));
    EXPECT_FALSE(PlayerPrefs::hasKey("coins"));       // keys are case-sensitive
    EXPECT_EQ(PlayerPrefs::getInt("PLayerName"), 0);  // another kind reads as the default
    PlayerPrefs::deleteKey("Coins");
    EXPECT_FALSE(PlayerPrefs::hasKey("Coins"));
}

TEST_F(StoreTest, ValuesSurviveARestart) {
    restart(saving());
    PlayerPrefs::setInt("CurrentLevel", 4);
    PlayerPrefs::setFloat("Sound", 0.25f);
    PlayerPrefs::setString("PLayerName", "Zoë");
    PlayerPrefs::setInt("Gone", 1);
    // The frame's end puts Gone into the file, so the delete below has to remove a stored row and
    // not just cancel a waiting write.
    frames(1);
    PlayerPrefs::deleteKey("Gone");
    PlayerPrefs::setInt("LastFrame", 7);  // written in the frame the process ends: committed on exit
    // No frame has run since the last two calls, so the delete and LastFrame can reach the file
    // only while the old engine shuts down.
    restart(saving());
    EXPECT_EQ(PlayerPrefs::getInt("CurrentLevel"), 4);
    EXPECT_EQ(PlayerPrefs::getFloat("Sound"), 0.25f);
    EXPECT_EQ(PlayerPrefs::getString("PLayerName"), "Zoë");
    EXPECT_EQ(PlayerPrefs::getInt("LastFrame"), 7);
    EXPECT_FALSE(PlayerPrefs::hasKey("Gone"));
}

TEST_F(StoreTest, AFramesWritesLandTogetherAtItsEnd) {
    restart(saving());
    PlayerPrefs::setInt("Coins", 100);
    frames(1);
    PlayerPrefs::setInt("Coins", 40);     // a purchase: coins and ownership
    PlayerPrefs::setInt("Vehicle3", 1);
    // The engine already holds 40 and the vehicle, while the file still has the previous frame's
    // 100 and no vehicle. A process killed here would lose the whole purchase, never half of it.
    EXPECT_EQ(onDisk("Coins"), "100");    // nothing half-written mid-frame
    EXPECT_FALSE(onDisk("Vehicle3"));
    frames(1);
    EXPECT_EQ(onDisk("Coins"), "40");
    EXPECT_EQ(onDisk("Vehicle3"), "1");
    EXPECT_EQ(engine().store().pendingChanges(), 0u);
}

TEST_F(StoreTest, ACorruptFileIsKeptAsideAndTheGamePlaysOn) {
    // An output stream does not create directories, so the folder has to be there before the bad
    // file can be written.
    std::filesystem::create_directories(dbFile().parent_path());
    // These bytes lack the header an SQLite file starts with. The temporary stream closes at the
    // end of the statement, so everything is on disk before the engine opens it.
    std::ofstream(dbFile(), std::ios::binary) << std::string(4096, '\x7f') << "not a database";
    restart(saving());
    EXPECT_TRUE(Log::contains("is not a database; kept it as", LogLevel::Error));
    EXPECT_TRUE(std::filesystem::exists(dbFile().string() + ".corrupt"));
    EXPECT_TRUE(engine().store().persistent());
    // The value coming back after one more restart shows that a fresh, working database took the
    // place of the bad one.
    PlayerPrefs::setInt("Coins", 5);
    restart(saving());
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), 5);
}

TEST_F(StoreTest, ALockedFileKeepsChangesPendingAndWritesThemOnceFree) {
    restart(saving());
    PlayerPrefs::setInt("Coins", 10);
    frames(1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first write
    // and the engine could still commit.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    PlayerPrefs::setInt("Coins", 11);
    PlayerPrefs::setInt("Vehicle2", 1);
    frames(3);
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), 11);
    EXPECT_EQ(Log::count("cannot write", LogLevel::Error), 1u);  // said once, not every frame
    // Coins and Vehicle2 are still waiting after three failed frames, neither dropped nor counted
    // again for each try.
    EXPECT_EQ(engine().store().pendingChanges(), 2u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No value is set again after the lock is gone: the next frame's end writes what was left
    // over.
    frames(1);
    EXPECT_EQ(engine().store().pendingChanges(), 0u);
    EXPECT_TRUE(Log::contains("is writable again"));
    EXPECT_EQ(onDisk("Coins"), "11");
    EXPECT_EQ(onDisk("Vehicle2"), "1");
}

TEST_F(StoreTest, AnUnwritableFileKeepsValuesInMemoryAndRetries) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    restart(saving());
    PlayerPrefs::setInt("Coins", 10);
    frames(1);
    // Permissions are checked when a file is opened, so the running engine has to let go of it
    // first; a handle it already had would stay writable.
    engine_.reset();
    // The execute bit is needed to reach the file inside the directory. Without the write bit
    // SQLite cannot create its journal beside the database either.
    std::filesystem::permissions(tempDir() / "save", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::permissions(dbFile(), std::filesystem::perms::owner_read);
    // Drops the messages of the first run, so the count below covers only the engine that met the
    // read-only file.
    Log::clear();
    restart(saving());
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), 10);  // read what was there
    PlayerPrefs::setInt("Coins", 11);
    frames(3);
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), 11);
    EXPECT_EQ(Log::count("is read-only", LogLevel::Warning), 1u);  // said once, not every frame
    EXPECT_GT(engine().store().pendingChanges(), 0u);
    // Files in a directory without write permission cannot be deleted, so the rights are given
    // back before the test ends.
    std::filesystem::permissions(tempDir() / "save", std::filesystem::perms::owner_all);
    std::filesystem::permissions(dbFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace cb::test
