// Bad save files: each kind of damage gets its own line and is kept aside;
// a file that is only locked or read-only is never touched, and its values
// are not lost. After every case the game starts and plays on.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/core/player_prefs.h"
#include "engine/store/kv_store.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace fs = std::filesystem;

namespace {

// Creates the file if there is none, which the cases with hand-made tables rely on. A failed
// ASSERT leaves only this helper, not the test that called it.
void sql(const fs::path& file, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A missing file reads as an empty string. Binary mode keeps the bytes exact for comparing a file
// with its kept copy.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A real store of several pages, written and closed the way the game does.
void goodStore(const fs::path& file, int keys = 30) {
    KeyValueStore s(file.string());
    // The letter tells the keys apart: Key1 holds 2000 times 'b' and Key2 'c', which later tests
    // compare with. With keys = 0 only Coins is stored.
    for (int i = 0; i < keys; ++i) s.setString("Key" + std::to_string(i), std::string(2000, static_cast<char>('a' + i % 26)));
    s.setInt("Coins", 500);
    ASSERT_TRUE(s.commit());
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty.
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    return s;
}

// Runs `check` as a user who cannot write the folder (as root: in a child
// that drops to nobody, since permissions do not bind root). Returns what
// `check` found wrong, empty if nothing.
std::string asUnprivileged(const fs::path& dir, const std::function<std::string()>& check) {
    if (geteuid() != 0) {
        // Only the folder loses its write bits, not the file: SQLite has to create its journal
        // files beside the database.
        fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
        std::string r = check();
        // Owner write comes back so that the folder can be used again after the check. The group
        // and other bits stay off.
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
        return r;
    }
    // The verdict travels through a pipe as text, because a gtest failure recorded in the child
    // would be lost with the child's memory.
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        std::string r = setgid(65534) == 0 && setuid(65534) == 0 ? check() : "cannot drop to nobody";
        if (write(pipeFd[1], r.data(), r.size()) < 0) _exit(3);
        // _exit skips destructors and exit handlers, so the child does not tear down the fixture
        // it shares with the parent on disk.
        _exit(0);
    }
    // The parent must close its own write end, or the read loop below would never see the end of
    // the pipe. It reads before it waits, so a child with much to say cannot block on a full pipe.
    close(pipeFd[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that died early may have written nothing, which would pass for success. The added
    // text makes the result non-empty in that case.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : out + " (the child failed)";
}

// Another program holding the file locked until release() (a real second
// process: file locks of one process do not bind itself the same way).
class Locker {
public:
    // The child reports through ready_ whether it got the lock, and go_ tells it when to let go.
    // The constructor waits for the report, so locked() is settled by the time it returns.
    explicit Locker(const fs::path& file) {
        if (pipe(ready_) != 0 || pipe(go_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            // Exclusive mode keeps the file locks until the connection closes, and the SELECT
            // makes SQLite really read the file. A file without a prefs table gives an error here,
            // and so 'n'.
            const int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;",
                                        nullptr, nullptr, nullptr);
            const char ok = rc == SQLITE_OK ? 'y' : 'n';
            if (write(ready_[1], &ok, 1) != 1) _exit(2);
            char c;
            // Blocks with the transaction open; this wait is what holds the lock.
            if (read(go_[0], &c, 1) < 0) _exit(2);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        char c = 'n';
        locked_ = read(ready_[0], &c, 1) == 1 && c == 'y';
    }
    ~Locker() { release(); }
    bool locked() const { return locked_; }
    void release() {
        if (pid_ <= 0) return;
        const char c = 'x';
        // If the byte cannot be sent, killing the child also works, since the system drops a dead
        // process's file locks.
        if (write(go_[1], &c, 1) != 1) kill(pid_, SIGKILL);
        // Waits until the child is gone, so the file is free when release() returns. Clearing pid_
        // afterwards makes a second call, such as the destructor's, do nothing.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

}  // namespace

class KeyValueStoreTest : public EngineTest {
protected:
    fs::path dir() { return tempDir() / "save"; }
    fs::path file() { return dir() / "save.db"; }
    // Every restart with this configuration opens the same file, which is how a test sees what an
    // earlier run saved.
    EngineConfig saving() {
        EngineConfig c = defaultConfig();
        c.saveDir = dir().string();
        return c;
    }
    void SetUp() override {
        EngineTest::SetUp();
        fs::create_directories(dir());
    }
};

// One kind of damage and what the start must make of it. The message is compared in full, and it
// must be the only line logged.
struct BadSave {
    const char* name;
    // Runs with no engine alive and the folder empty.
    std::function<void(const fs::path&)> make;
    LogLevel level;
    const char* message;  // {file} stands for the store's path
    // False where the file stays in use under its own name, as with an empty file or a single
    // unreadable value.
    bool keptAside;
};

// Each case starts the game twice: the first start meets the bad file, and the second must find
// what was saved after it.
TEST_F(KeyValueStoreTest, EachBadSaveGetsItsLineIsKeptAndTheGameStarts) {
    const auto truncatedTo = [](std::uintmax_t bytes) {
        // The size is captured by value, because the returned function runs after truncatedTo has
        // ended.
        return [bytes](const fs::path& f) {
            goodStore(f);
            fs::resize_file(f, bytes);
        };
    };
    // The truncated sizes each hit a different check. 20000 is four 4096-byte pages and 3616 bytes
    // over; 16384 is exactly four pages, where the header promises 36 (147456 bytes); 60 is less
    // than SQLite's 100-byte header.
    const BadSave cases[] = {
        {"not a database", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(4096, '\x7f') << "not a database"; },
         LogLevel::Error, "save store: '{file}' is not a database; kept it as '{file}.corrupt' and started a new store", true},
        {"zero length", [](const fs::path& f) { std::ofstream{f}; },
         LogLevel::Warning, "save store: '{file}' was empty (0 bytes); started a new store in it", false},
        {"truncated mid-page", truncatedTo(20000),
         LogLevel::Error, "save store: '{file}' is truncated (20000 bytes, not a whole number of 4096-byte pages); kept it as '{file}.corrupt' and started a new store", true},
        {"truncated at a page boundary", truncatedTo(16384),
         LogLevel::Error, "save store: '{file}' is truncated (16384 bytes of the 147456 its header gives); kept it as '{file}.corrupt' and started a new store", true},
        {"cut inside the header", truncatedTo(60),
         LogLevel::Error, "save store: '{file}' is truncated (60 bytes, less than a database header); kept it as '{file}.corrupt' and started a new store", true},
        {"damaged inside", [](const fs::path& f) {
             goodStore(f);
             // Opening for both reading and writing keeps the contents; writing alone would empty
             // the file.
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             // Offset 12288 is the start of the fourth page. The four bytes ee ee ee ee read as a
             // signed number are the -286331154 in the message. The page and cell it names depend
             // on the layout goodStore produces, so changing the number or size of its values can
             // change the text.
             io.seekp(4096 * 3);
             io << std::string(64, '\xee');
         },
         LogLevel::Error, "save store: '{file}' is damaged (On tree page 12 cell 2: invalid page number -286331154); kept it as '{file}.corrupt' and started a new store", true},
        {"other columns", [](const fs::path& f) { sql(f, "CREATE TABLE prefs(name TEXT PRIMARY KEY, data BLOB); INSERT INTO prefs VALUES('Coins', 5);"); },
         LogLevel::Error, "save store: '{file}' is not a save store (its 'prefs' table has the columns name, data, not key, kind, value); kept it as '{file}.corrupt' and started a new store", true},
        {"a view", [](const fs::path& f) { sql(f, "CREATE TABLE t(key TEXT PRIMARY KEY, kind INTEGER, value); CREATE VIEW prefs AS SELECT * FROM t;"); },
         LogLevel::Error, "save store: '{file}' is not a save store (its 'prefs' is a view, not a table); kept it as '{file}.corrupt' and started a new store", true},
        {"no key", [](const fs::path& f) { sql(f, "CREATE TABLE prefs(key TEXT, kind INTEGER, value); INSERT INTO prefs VALUES('Coins', 0, 5);"); },
         LogLevel::Error, "save store: '{file}' is not a save store (its 'prefs' table has no primary key 'key'); kept it as '{file}.corrupt' and started a new store", true},
        {"another program's database", [](const fs::path& f) { sql(f, "CREATE TABLE songs(title TEXT);"); },
         LogLevel::Error, "save store: '{file}' is not a save store (it has no table 'prefs'); kept it as '{file}.corrupt' and started a new store", true},
        {"a header this SQLite will not write", [](const fs::path& f) {
             goodStore(f, 0);
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             // Only the write version changes, so SQLite can still read the file, and its values
             // can go into the new store.
             io.seekp(18);
             io.put('\x22');  // the file format's write version
         },
         LogLevel::Error, "save store: '{file}' cannot be written by this game (attempt to write a readonly database); kept it as '{file}.corrupt' and started a new store with its values", true},
        {"a value of an unknown kind", [](const fs::path& f) {
             // The rest of the store is sound, so only this row is dropped and the file stays
             // where it is.
             goodStore(f, 0);
             sql(f, "INSERT INTO prefs VALUES('Odd', 7, 1);");
         },
         LogLevel::Error, "save store: key 'Odd' has an unknown kind 7; ignored", false},
    };
    for (const BadSave& c : cases) {
        SCOPED_TRACE(c.name);
        // The old engine goes first, so that its store is closed before the folder is deleted
        // under it.
        engine_.reset();
        fs::remove_all(dir());
        fs::create_directories(dir());
        c.make(file());
        const std::string before = bytesOf(file());
        // Cleared after the file is made, so that goodStore's own lines do not count against the
        // single line expected.
        Log::clear();
        restart(saving());
        const std::string expected = replaceAll(c.message, "{file}", file().string());
        EXPECT_EQ(Log::lines().size(), 1u);
        const LogLine said = Log::lines().empty() ? LogLine{LogLevel::Info, "(no line)"} : Log::lines()[0];
        EXPECT_EQ(said.text, expected);
        EXPECT_EQ(said.level, c.level);
        EXPECT_EQ(fs::exists(file().string() + ".corrupt"), c.keptAside);
        if (c.keptAside) {
            // Compared inside EXPECT_TRUE so that a mismatch does not print whole binary files.
            EXPECT_TRUE(bytesOf(file().string() + ".corrupt") == before);  // kept as it was
        }
        // The game plays on and saves again.
        EXPECT_TRUE(engine().store().persistent());
        // The value depends on the case: 500 where the old values were carried over, otherwise the
        // default. It is therefore compared with itself after the restart.
        const int coins = PlayerPrefs::getInt("Coins");
        PlayerPrefs::setInt("CurrentLevel", 3);
        frames(2);
        Log::clear();
        restart(saving());
        EXPECT_EQ(PlayerPrefs::getInt("CurrentLevel"), 3);
        EXPECT_EQ(PlayerPrefs::getInt("Coins"), coins);  // what was carried over stays
        EXPECT_FALSE(Log::contains("new store", LogLevel::Warning));
    }
}

TEST_F(KeyValueStoreTest, ADamagedFilesJournalGoesAsideWithIt) {
    std::ofstream(file(), std::ios::binary) << std::string(4096, '\x7f');
    std::ofstream(file().string() + "-wal", std::ios::binary) << "the old journal";
    // With the first name taken, the damaged file has to go to .corrupt1 and its journal has to
    // follow under the same number. Left under the old name, the journal would lie beside the new
    // store as if it belonged to it.
    std::ofstream(file().string() + ".corrupt", std::ios::binary) << "an earlier one";
    restart(saving());
    EXPECT_EQ(bytesOf(file().string() + ".corrupt1-wal"), "the old journal");
    EXPECT_EQ(bytesOf(file().string() + ".corrupt"), "an earlier one");  // never overwritten
    EXPECT_TRUE(Log::contains("kept it as '" + file().string() + ".corrupt1'", LogLevel::Error));
    PlayerPrefs::setInt("Coins", 5);
    restart(saving());
    EXPECT_EQ(PlayerPrefs::getInt("Coins"), 5);
}

TEST_F(KeyValueStoreTest, AFileLockedAtStartIsNeitherMovedNorLostAndLoadsOnceFree) {
    goodStore(file());
    Locker other(file());
    ASSERT_TRUE(other.locked());
    ASSERT_TRUE(fs::exists(file().string() + "-wal"));
    Log::clear();
    {
        KeyValueStore s(file().string());
        EXPECT_EQ(Log::lines().size(), 1u);
        EXPECT_TRUE(Log::contains("save store: '" + file().string() +
                                      "' is locked by another program (database is locked); playing on in memory and retrying",
                                  LogLevel::Error));
        EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
        EXPECT_TRUE(fs::exists(file().string() + "-wal"));  // the other program's journal stays
        EXPECT_TRUE(s.waitingForFile());
        s.setInt("Vehicle2", 1);
        // The file holds Coins = 500, so this deletion made in memory must win over the loaded
        // value when the two are merged.
        s.setInt("Coins", 0);
        s.deleteKey("Coins");
        // The store retries only on each kRetryEveryCommits-th commit. These are all the commits
        // before that one, and they fail; the lock is then released just ahead of the one that
        // retries.
        for (int i = 1; i < KeyValueStore::kRetryEveryCommits; ++i) EXPECT_FALSE(s.commit());
        other.release();
        EXPECT_TRUE(s.commit());  // retried: the file is loaded, what was written meanwhile goes on top
        EXPECT_FALSE(s.waitingForFile());
        EXPECT_TRUE(Log::contains("is free again"));
        EXPECT_EQ(s.getString("Key1"), std::string(2000, 'b'));
        EXPECT_EQ(s.getInt("Vehicle2"), 1);
        EXPECT_FALSE(s.hasKey("Coins"));
        EXPECT_EQ(s.pendingChanges(), 0u);
    }
    // A fresh store reads from disk, which shows that the merged values were written and not just
    // held in memory.
    KeyValueStore again(file().string());
    EXPECT_EQ(again.getInt("Vehicle2"), 1);
    EXPECT_FALSE(again.hasKey("Coins"));
    EXPECT_EQ(again.getString("Key1"), std::string(2000, 'b'));
}

TEST_F(KeyValueStoreTest, AFileStillLockedAtExitIsTriedOnceMore) {
    goodStore(file());
    auto other = std::make_unique<Locker>(file());
    ASSERT_TRUE(other->locked());
    {
        KeyValueStore s(file().string());
        ASSERT_TRUE(s.waitingForFile());
        s.setInt("LastFrame", 9);
        // The lock goes while the store is still alive, and no commit follows. Only the store's
        // destructor is left to load the file and write LastFrame.
        other.reset();
    }
    KeyValueStore again(file().string());
    EXPECT_EQ(again.getInt("LastFrame"), 9);
    // The value from the file survives beside the late write, so the exit merges rather than
    // replaces.
    EXPECT_EQ(again.getInt("Coins"), 500);
}

TEST_F(KeyValueStoreTest, ASoundSaveInAFolderThatCannotBeWrittenIsLoadedReadOnly) {
    goodStore(file());
    const std::string wrong = asUnprivileged(dir(), [&]() -> std::string {
        Log::clear();
        KeyValueStore s(file().string());
        const std::string expected = "save store: '" + file().string() + "' is read-only; its values are loaded and changes stay in memory";
        if (Log::lines().size() != 1 || Log::lines()[0].text != expected)
            return "line: " + (Log::lines().empty() ? std::string("none") : Log::lines()[0].text);
        if (!s.readOnly() || s.getInt("Coins") != 500 || s.getString("Key2") != std::string(2000, 'c')) return "values not loaded";
        s.setInt("Coins", 600);
        // The commit reports failure, yet the new value can be read and remains the one pending
        // change.
        if (s.commit() || s.getInt("Coins") != 600 || s.pendingChanges() != 1) return "the change did not stay in memory";
        return {};
    });
    EXPECT_EQ(wrong, "");
    EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
    // Opened again outside the restricted check, the file still has the old value: the 600 stayed
    // in memory.
    EXPECT_EQ(KeyValueStore(file().string()).getInt("Coins"), 500);
}

TEST_F(KeyValueStoreTest, AReadOnlySaveWithAJournalReadsTheJournalToo) {
    // A copy taken while the game ran: the last frames are still in the -wal.
    const fs::path live = tempDir() / "live" / "save.db";
    fs::create_directories(live.parent_path());
    goodStore(live, 3);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
    // SQLite folds the journal into the database when the last connection closes. With this one
    // open, the connection inside sql() is not the last, and its update stays in the -wal.
    ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);  // holds it open
    sql(live, "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 700 WHERE key = 'Coins';");
    ASSERT_GT(fs::file_size(live.string() + "-wal"), 0u);
    // The empty suffix copies the database itself. All three files must be copied before the close
    // below, which would fold the journal in and remove it.
    for (const char* f : {"", "-wal", "-shm"}) fs::copy_file(live.string() + f, file().string() + f);
    sqlite3_close(db);
    const std::string wrong = asUnprivileged(dir(), [&]() -> std::string {
        KeyValueStore s(file().string());
        if (!s.readOnly()) return "not read-only: " + s.lastError();
        // The copied database alone still says 500; 700 can only come from the journal.
        return s.getInt("Coins") == 700 ? "" : "Coins " + std::to_string(s.getInt("Coins"));
    });
    EXPECT_EQ(wrong, "");
}

}  // namespace cb::test
