#include "engine/store/kv_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace cb {
namespace fs = std::filesystem;

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
    if (path_.empty()) return;
    if (!open()) {
        closeDb();
        Log::error(cat("save store: ", lastError_, "; playing on without saving"));
    }
}

KeyValueStore::~KeyValueStore() {
    if (db_) commit();
    closeDb();
}

void KeyValueStore::closeDb() {
    for (sqlite3_stmt** s : {&upsert_, &erase_, &eraseAll_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool KeyValueStore::open() {
    std::error_code ec;
    const fs::path dir = fs::path(path_).parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) {
        lastError_ = cat("cannot create the folder '", dir.string(), "': ", ec.message());
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            lastError_ = cat("cannot open '", path_, "': ", db_ ? sqlite3_errmsg(db_) : "out of memory");
            return false;
        }
        // No waiting on a lock held elsewhere: a busy file counts as unwritable
        // for this frame and the changes go at the next commit.
        sqlite3_busy_timeout(db_, 0);
        const LoadResult r = loadAll();
        if (r == LoadResult::Ok) return prepare();
        if (r == LoadResult::Unavailable) return false;
        // The file is not a sound store: keep it for inspection and begin a
        // fresh one rather than overwrite what it holds.
        if (!moveAsideCorrupt(lastError_)) return false;
    }
    return false;
}

KeyValueStore::LoadResult KeyValueStore::loadAll() {
    auto corrupt = [&](int rc) { return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT; };
    // WAL and the table may be refused on a read-only file; reading still works
    // and the first commit reports that the file cannot be written.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    int rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && corrupt(sqlite3_extended_errcode(db_) & 0xff)) {
        lastError_ = cat("'", path_, "' is not a readable store (", sqlite3_errmsg(db_), ")");
        return LoadResult::Corrupt;
    }
    sqlite3_stmt* q = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &q, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(q);
    const bool checked = rc == SQLITE_ROW && sqlite3_column_text(q, 0) &&
                         std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) == "ok";
    sqlite3_finalize(q);
    if (!checked) {
        lastError_ = cat("'", path_, "' failed its integrity check (", sqlite3_errmsg(db_), ")");
        return LoadResult::Corrupt;
    }
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &q, nullptr);
    if (rc != SQLITE_OK) {
        lastError_ = cat("'", path_, "' cannot be read: ", sqlite3_errmsg(db_));
        return corrupt(rc & 0xff) ? LoadResult::Corrupt : LoadResult::Unavailable;
    }
    std::unordered_map<std::string, Value> loaded;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        const int kind = sqlite3_column_int(q, 1);
        Value v{Kind::Int, 0, 0, {}};
        switch (kind) {
            case 0: v.kind = Kind::Int; v.i = sqlite3_column_int(q, 2); break;
            case 1: v.kind = Kind::Float; v.f = static_cast<float>(sqlite3_column_double(q, 2)); break;
            case 2: {
                v.kind = Kind::String;
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
                v.s = t ? t : "";
                break;
            }
            default:
                Log::error(cat("save store: key '", k ? k : "", "' has an unknown kind ", kind, "; ignored"));
                continue;
        }
        if (k) loaded[k] = std::move(v);
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) {
        lastError_ = cat("'", path_, "' cannot be read: ", sqlite3_errmsg(db_));
        return corrupt(rc & 0xff) ? LoadResult::Corrupt : LoadResult::Unavailable;
    }
    values_ = std::move(loaded);
    return LoadResult::Ok;
}

bool KeyValueStore::prepare() {
    struct { sqlite3_stmt** stmt; const char* sql; } stmts[] = {
        {&upsert_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM prefs"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (auto& s : stmts) {
        if (sqlite3_prepare_v2(db_, s.sql, -1, s.stmt, nullptr) != SQLITE_OK) {
            lastError_ = cat("'", path_, "': ", sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

bool KeyValueStore::moveAsideCorrupt(const std::string& why) {
    closeDb();
    std::error_code ec;
    std::string aside = path_ + ".corrupt";
    for (int n = 1; fs::exists(aside, ec); ++n) aside = cat(path_, ".corrupt", n);
    fs::rename(path_, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignore;
        fs::remove(path_ + suffix, ignore);
    }
    if (ec) {
        lastError_ = cat(why, "; it could not be moved aside (", ec.message(), ")");
        return false;
    }
    Log::error(cat("save store: ", why, "; kept it as '", aside, "' and started a new store"));
    values_.clear();
    return true;
}

void KeyValueStore::fail(const std::string& what) {
    lastError_ = cat("cannot write '", path_, "': ", what);
    if (!failing_) Log::error(cat("save store: ", lastError_, "; keeping the values in memory and retrying"));
    failing_ = true;
}

int KeyValueStore::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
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
    if (dirty_.empty() && erased_.empty() && !clearAll_) return true;
    if (!db_) {
        if (path_.empty()) markClean();  // memory only: nothing to write
        return path_.empty();
    }
    auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    };
    if (!step(begin_)) {
        fail(sqlite3_errmsg(db_));
        return false;
    }
    bool ok = !clearAll_ || step(eraseAll_);
    for (const std::string& key : erased_) {
        if (!ok) break;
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
    const std::string why = sqlite3_errmsg(db_);
    step(rollback_);
    fail(why);
    return false;
}

}  // namespace cb
