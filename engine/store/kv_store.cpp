/*
 * Holds the values in memory and writes pending changes to SQLite as one transaction. Setters and
 * deletes change values_ at once and record what changed in dirty_, erased_ and clearAll_;
 * commit() replays those records and keeps them if the transaction fails, so a later call can try
 * again. The pointers in dirty_ lead into values_, so code that removes an entry must drop its
 * pointer too.
 */
#include "engine/store/kv_store.h"

#include <sqlite3.h>

#include "engine/core/log.h"

namespace cb {

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) start(kOpenWaitMs);
}

KeyValueStore::~KeyValueStore() {
    if (deferred_) start(kOpenWaitMs);  // a last try, so the run's progress is not lost
    if (db_) commit();
    closeDb();
}

void KeyValueStore::closeDb() {
    // Statements go before the connection: sqlite3_close refuses while one is still open.
    // Finalizing null does nothing, so a half-prepared set is fine.
    for (sqlite3_stmt** s : {&upsert_, &erase_, &eraseAll_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void KeyValueStore::fail(const std::string& what) {
    lastError_ = cat("cannot write '", path_, "': ", what);
    // Logged only for the first of a run of failures; a successful commit clears failing_.
    if (!failing_) Log::error(cat("save store: ", lastError_, "; keeping the values in memory and retrying"));
    failing_ = true;
}

int KeyValueStore::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    // There is no conversion between kinds: a key stored as a float gives def here.
    return it != values_.end() && it->second.kind == Kind::Int ? it->second.i : def;
}

float KeyValueStore::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Kind::Float ? it->second.f : def;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Kind::String ? it->second.s : def;
}

bool KeyValueStore::hasKey(const std::string& key) const { return values_.count(key) > 0; }

void KeyValueStore::set(const std::string& key, Value v) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(key, Value{Kind::Int, 0, 0, {}, false}).first;
    // Taken before the flag is raised, so an entry is listed once: setting a key to 1 and then 2
    // before a commit leaves one pointer, to the value 2.
    const bool wasDirty = it->second.dirty;
    it->second.kind = v.kind;
    it->second.i = v.i;
    it->second.f = v.f;
    it->second.s = std::move(v.s);
    it->second.dirty = true;
    if (!wasDirty) dirty_.emplace_back(&it->first, &it->second);
    if (!erased_.empty()) erased_.erase(key);
}

void KeyValueStore::setInt(const std::string& key, int v) { set(key, Value{Kind::Int, v, 0, {}, false}); }
void KeyValueStore::setFloat(const std::string& key, float v) { set(key, Value{Kind::Float, 0, v, {}, false}); }
void KeyValueStore::setString(const std::string& key, const std::string& v) {
    set(key, Value{Kind::String, 0, 0, v, false});
}

void KeyValueStore::deleteKey(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // Must come before the erase, which frees the node that the pointer in dirty_ leads to.
    if (it->second.dirty) std::erase_if(dirty_, [&](const auto& d) { return d.second == &it->second; });
    values_.erase(it);
    erased_.insert(key);
}

void KeyValueStore::deleteAll() {
    values_.clear();
    dirty_.clear();
    erased_.clear();
    clearAll_ = true;
}

void KeyValueStore::markClean() {
    for (auto& d : dirty_) d.second->dirty = false;
    dirty_.clear();
    erased_.clear();
    clearAll_ = false;
}

bool KeyValueStore::commit() {
    // Comes before the check for pending changes, so a locked-out store still loads its file when
    // nothing was written. The wait of 0 keeps this call from blocking on the lock.
    if (deferred_ && ++retryTick_ >= kRetryEveryCommits) {
        retryTick_ = 0;
        start(0);
    }
    if (dirty_.empty() && erased_.empty() && !clearAll_) return true;
    if (!db_) {
        if (path_.empty()) markClean();  // memory only: nothing to write
        return path_.empty();
    }
    if (readOnly_) return false;  // said once when opened; the changes stay in memory
    auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    };
    if (!step(begin_)) {
        fail(sqlite3_errmsg(db_));
        return false;
    }
    // Deletes run before upserts, so deleteAll() followed by setInt("a", 5) leaves just that row.
    bool ok = !clearAll_ || step(eraseAll_);
    for (const std::string& key : erased_) {
        if (!ok) break;
        // SQLITE_STATIC lets SQLite read the string's own bytes without a copy, so the string must
        // stay unchanged until the step is done.
        sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        ok = step(erase_);
        sqlite3_clear_bindings(erase_);
    }
    for (const auto& [keyPtr, valuePtr] : dirty_) {
        if (!ok) break;
        const std::string& key = *keyPtr;
        const Value& v = *valuePtr;
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(v.kind));
        switch (v.kind) {
            case Kind::Int: sqlite3_bind_int(upsert_, 3, v.i); break;
            case Kind::Float: sqlite3_bind_double(upsert_, 3, v.f); break;
            case Kind::String: sqlite3_bind_text(upsert_, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC); break;
        }
        ok = step(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    if (ok && step(commit_)) {
        markClean();
        if (failing_) Log::info(cat("save store: '", path_, "' is writable again"));
        failing_ = false;
        lastError_.clear();
        return true;
    }
    // Copied before the rollback, whose own result would replace the message.
    const std::string why = sqlite3_errmsg(db_);
    step(rollback_);
    fail(why);
    return false;
}

}  // namespace cb
