#pragma once
// The persistent key–value store behind the game's saved progress.
//
// Reads come from memory. Writes go to memory at once and are written to the
// SQLite file (WAL) by commit(), all of them in one transaction, so a frame
// that writes several keys lands whole or not at all.
//
// Only a file that is really damaged (not a database, failing its check, or
// not shaped like a store) is kept aside and a new one started; one SQLite
// reads but will not write is kept aside too, its values carried over. A
// file another program holds locked is waited for briefly, then played on in
// memory and retried; a read-only file is loaded and changes stay in memory;
// a write that fails keeps the values in memory and is retried at the next
// commit. No -wal or -shm file is ever deleted: another connection may hold it.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace cb {

class KeyValueStore {
public:
    // `path` empty: memory only, nothing persists.
    explicit KeyValueStore(std::string path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool hasKey(const std::string& key) const;

    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes every change since the last commit. False when the file could not
    // be written; the changes stay pending and in memory.
    bool commit();
    std::size_t pendingChanges() const { return dirty_.size() + erased_.size() + (clearAll_ ? 1 : 0); }
    bool persistent() const { return db_ != nullptr; }
    // Loaded from a file that cannot be written: changes stay in memory.
    bool readOnly() const { return readOnly_; }
    // Locked by another program at start: playing in memory, retrying.
    bool waitingForFile() const { return deferred_; }
    const std::string& path() const { return path_; }
    // The last problem met (opening, reading or writing), empty if none.
    const std::string& lastError() const { return lastError_; }

    enum class Kind { Int = 0, Float = 1, String = 2 };
    struct Value {
        Kind kind;
        int i = 0;
        float f = 0;
        std::string s;
        bool dirty = false;  // changed since the last commit
    };
    const std::unordered_map<std::string, Value>& values() const { return values_; }

    // How long opening waits for a lock held elsewhere (before the first
    // frame, never inside one), and how often a locked-out store retries.
    static constexpr int kOpenWaitMs = 1000;
    static constexpr int kRetryEveryCommits = 60;

private:
    using Map = std::unordered_map<std::string, Value>;
    enum class Outcome { Ok, Damaged, Unwritable, Busy, ReadOnly, Unavailable };
    void start(int waitMs);
    Outcome openFile(int waitMs, Map& loaded);
    Outcome openReadOnly(int waitMs, Map& loaded);
    Outcome readAll(Map& loaded, bool writable);
    Outcome checkSchema(bool writable, bool& empty);
    Outcome fault(int rc);
    std::string damage(const std::string& sqliteSays) const;
    void adopt(Map loaded);
    bool prepare();
    void closeDb();
    bool moveAside(const std::string& why, const char* then = "started a new store");
    void fail(const std::string& what);
    void set(const std::string& key, Value v);
    void markClean();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;

    std::unordered_map<std::string, Value> values_;
    // Changed entries by pointer into values_ (its nodes do not move), so that
    // a frame's writes cost no allocation; erased keys by name.
    std::vector<std::pair<const std::string*, Value*>> dirty_;
    std::unordered_set<std::string> erased_;
    bool clearAll_ = false;
    bool failing_ = false;
    bool readOnly_ = false;
    bool deferred_ = false;
    int retryTick_ = 0;
    std::string lastError_;
};

}  // namespace cb
