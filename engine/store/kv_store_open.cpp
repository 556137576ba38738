// Opening the store file: telling a damaged file (kept aside, a new store
// begun) from one that is only busy or read-only (never touched), and loading
// what a sound file holds.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/store/kv_store.h"

namespace cb {
namespace fs = std::filesystem;

namespace {

std::uintmax_t fileBytes(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t n = fs::file_size(path, ec);
    return ec ? 0 : n;
}

// An SQLite URI for `path` with the given query ('%', '?' and '#' escaped).
std::string uriOf(const std::string& path, const char* query) {
    std::string u = "file:";
    for (const unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            u += b;
        } else {
            u += static_cast<char>(c);
        }
    }
    return u + "?" + query;
}

std::uint32_t be16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] << 8 | p[1]); }
std::uint32_t be32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::string text(sqlite3_stmt* q, int col) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, col));
    return t ? t : "";
}

}  // namespace

void KeyValueStore::start(int waitMs) {
    std::error_code ec;
    const fs::path dir = fs::path(path_).parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);
    Outcome r = Outcome::Unavailable;
    Map loaded;
    if (ec) {
        lastError_ = cat("cannot create the folder '", dir.string(), "': ", ec.message());
    } else {
        r = openFile(waitMs, loaded);
        if (r == Outcome::Damaged) r = moveAside(lastError_) ? openFile(waitMs, loaded) : Outcome::Unavailable;
        if (r == Outcome::Unwritable) {
            // Readable but never writable again: its values go into a new
            // store, so saving resumes and nothing is lost.
            Map carried = std::move(loaded);
            for (auto& entry : carried) entry.second.dirty = true;
            r = moveAside(lastError_, "started a new store with its values") ? openFile(waitMs, loaded) : Outcome::ReadOnly;
            if (r == Outcome::Ok) loaded = std::move(carried);
            if (r == Outcome::ReadOnly) {
                Log::error(cat("save store: ", lastError_));
                closeDb();
                readOnly_ = true;
                loaded = std::move(carried);
            }
        }
    }
    switch (r) {
        case Outcome::Ok:
            if (deferred_) Log::info(cat("save store: '", path_, "' is free again; its values are loaded"));
            deferred_ = false;
            lastError_.clear();
            adopt(std::move(loaded));
            return;
        case Outcome::ReadOnly:
            deferred_ = false;
            adopt(std::move(loaded));
            Log::warning(cat("save store: '", path_, "' is read-only; its values are loaded and changes stay in memory"));
            return;
        case Outcome::Busy:
            closeDb();
            if (!deferred_) Log::error(cat("save store: ", lastError_, "; playing on in memory and retrying"));
            deferred_ = true;
            return;
        case Outcome::Damaged:
        case Outcome::Unwritable:
        case Outcome::Unavailable:
            closeDb();
            deferred_ = false;
            Log::error(cat("save store: ", lastError_, "; playing on without saving"));
            return;
    }
}

KeyValueStore::Outcome KeyValueStore::openFile(int waitMs, Map& loaded) {
    closeDb();
    readOnly_ = false;
    std::error_code ec;
    const bool wasEmpty = fs::exists(path_, ec) && fileBytes(path_) == 0 && fileBytes(path_ + "-wal") == 0;
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        lastError_ = cat("cannot open '", path_, "': ", db_ ? sqlite3_errmsg(db_) : "out of memory");
        return Outcome::Unavailable;
    }
    // Until the file is found sound, closing must not checkpoint: that would
    // write a journal into a damaged file or delete it before it is kept.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // At start only: a lock held elsewhere is waited for this long.
    sqlite3_busy_timeout(db_, waitMs);
    if (sqlite3_db_readonly(db_, "main") == 1) return openReadOnly(waitMs, loaded);
    // Checked before anything is changed, so a file set aside is kept as it
    // was; reading meets locks, damage and a folder in which SQLite cannot
    // make its -shm.
    Outcome o = readAll(loaded, true);
    if (o == Outcome::Ok) {
        const int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) o = fault(rc);
    }
    if (o == Outcome::ReadOnly) return openReadOnly(waitMs, loaded);
    if (o != Outcome::Ok) return o;
    // A header this SQLite will not write (a newer file format, or a damaged
    // version byte) reads well and refuses every commit: found here, once.
    // (A write that changes nothing, rolled back: beginning alone does not tell.)
    const int probe = sqlite3_exec(db_, "BEGIN IMMEDIATE; DELETE FROM prefs WHERE key IS NULL", nullptr, nullptr, nullptr);
    const std::string says = sqlite3_errmsg(db_);
    const bool refused = probe != SQLITE_OK && (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_READONLY;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (refused) {
        lastError_ = cat("'", path_, "' cannot be written by this game (", says, ")");
        return Outcome::Unwritable;
    }
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Frames never wait: a busy commit keeps its changes for the next one.
    sqlite3_busy_timeout(db_, 0);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!prepare()) return Outcome::Unavailable;
    if (wasEmpty) Log::warning(cat("save store: '", path_, "' was empty (0 bytes); started a new store in it"));
    return Outcome::Ok;
}

KeyValueStore::Outcome KeyValueStore::openReadOnly(int waitMs, Map& loaded) {
    // With no -shm to be made, SQLite reads WAL files only as immutable; that
    // is exact only while no journal waits to be replayed.
    const bool journal = fileBytes(path_ + "-wal") > 0;
    std::string why = "it cannot be opened";
    for (const char* how : {"mode=ro", "immutable=1"}) {
        if (journal && std::strcmp(how, "immutable=1") == 0) break;
        closeDb();
        if (sqlite3_open_v2(uriOf(path_, how).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
            continue;
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db_, waitMs);
        const Outcome o = readAll(loaded, false);
        if (o == Outcome::Ok) {
            readOnly_ = true;
            lastError_ = cat("'", path_, "' is read-only");
            return Outcome::ReadOnly;
        }
        if (o != Outcome::ReadOnly) return o;
        why = sqlite3_errmsg(db_);
    }
    lastError_ = cat("'", path_, "' is read-only and cannot be read (", why, ")");
    return Outcome::Unavailable;
}

KeyValueStore::Outcome KeyValueStore::readAll(Map& loaded, bool writable) {
    loaded.clear();
    sqlite3_stmt* q = nullptr;
    std::string verdict;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &q, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(q)) == SQLITE_ROW)
            if (verdict.empty()) verdict = text(q, 0);
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) return fault(rc);
    if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        const std::string banner = "*** in database main *** ";
        if (verdict.rfind(banner, 0) == 0) verdict.erase(0, banner.size());
        lastError_ = damage(verdict);
        return Outcome::Damaged;
    }
    bool empty = false;
    if (const Outcome s = checkSchema(writable, empty); s != Outcome::Ok) return s;
    if (empty) return Outcome::Ok;  // read-only and never written: nothing to load

    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &q, nullptr);
    if (rc != SQLITE_OK) return fault(rc);
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        const int kind = sqlite3_column_int(q, 1);
        Value v{Kind::Int, 0, 0, {}};
        switch (kind) {
            case 0: v.kind = Kind::Int; v.i = sqlite3_column_int(q, 2); break;
            case 1: v.kind = Kind::Float; v.f = static_cast<float>(sqlite3_column_double(q, 2)); break;
            case 2: v.kind = Kind::String; v.s = text(q, 2); break;
            default:
                Log::error(cat("save store: key '", k ? k : "", "' has an unknown kind ", kind, "; ignored"));
                continue;
        }
        if (k) loaded[k] = std::move(v);
    }
    sqlite3_finalize(q);
    return rc == SQLITE_DONE ? Outcome::Ok : fault(rc);
}

KeyValueStore::Outcome KeyValueStore::checkSchema(bool writable, bool& empty) {
    const std::string name = cat("'", path_, "' is not a save store (");
    sqlite3_stmt* q = nullptr;
    int objects = 0;
    std::string prefsType;
    int rc = sqlite3_prepare_v2(db_, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", -1, &q, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
            ++objects;
            if (text(q, 1) == "prefs") prefsType = text(q, 0);
        }
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) return fault(rc);
    if (prefsType.empty()) {
        // Another program's database is not ours to add a table to.
        if (objects > 0) {
            lastError_ = name + "it has no table 'prefs')";
            return Outcome::Damaged;
        }
        empty = !writable;
        if (!writable) return Outcome::Ok;
        rc = sqlite3_exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? Outcome::Ok : fault(rc);
    }
    if (prefsType != "table") {
        lastError_ = cat(name, "its 'prefs' is a ", prefsType, ", not a table)");
        return Outcome::Damaged;
    }
    std::vector<std::string> columns;
    bool keyed = false;
    int keyColumns = 0;
    rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &q, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
            columns.push_back(text(q, 1));
            const int pk = sqlite3_column_int(q, 5);
            keyColumns += pk > 0;
            keyed = keyed || (columns.back() == "key" && pk == 1);
        }
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) return fault(rc);
    std::vector<std::string> sorted = columns;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != std::vector<std::string>{"key", "kind", "value"}) {
        std::string list;
        for (const std::string& c : columns) list += (list.empty() ? "" : ", ") + c;
        lastError_ = cat(name, "its 'prefs' table has the columns ", list, ", not key, kind, value)");
        return Outcome::Damaged;
    }
    if (!keyed || keyColumns != 1) {
        lastError_ = name + "its 'prefs' table has no primary key 'key')";
        return Outcome::Damaged;
    }
    return Outcome::Ok;
}

KeyValueStore::Outcome KeyValueStore::fault(int rc) {
    const std::string says = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            lastError_ = cat("'", path_, "' is locked by another program (", says, ")");
            return Outcome::Busy;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            lastError_ = cat("'", path_, "' cannot be written (", says, ")");
            return Outcome::ReadOnly;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            lastError_ = damage(says);
            return Outcome::Damaged;
        default:
            lastError_ = cat("'", path_, "' cannot be read: ", says);
            return Outcome::Unavailable;
    }
}

// What is wrong with a file SQLite calls damaged, in the terms a player can
// check: no database at all, cut short, or damaged inside.
std::string KeyValueStore::damage(const std::string& sqliteSays) const {
    const std::string name = cat("'", path_, "'");
    unsigned char h[100] = {};
    std::ifstream in(path_, std::ios::binary);
    in.read(reinterpret_cast<char*>(h), sizeof h);
    const std::streamsize got = in.gcount();
    const std::uintmax_t size = fileBytes(path_);
    if (got < 16 || std::memcmp(h, "SQLite format 3", 16) != 0) return cat(name, " is not a database");
    if (got < 100) return cat(name, " is truncated (", size, " bytes, less than a database header)");
    const std::uint32_t field = be16(h + 16);
    const std::uint32_t page = field == 1 ? 65536u : field;
    if (page >= 512 && (page & (page - 1)) == 0) {
        if (size % page != 0)
            return cat(name, " is truncated (", size, " bytes, not a whole number of ", page, "-byte pages)");
        // The page count in the header holds only while its change counter matches.
        const std::uint64_t expected = std::uint64_t{be32(h + 28)} * page;
        if (be32(h + 24) == be32(h + 92) && size < expected)
            return cat(name, " is truncated (", size, " bytes of the ", expected, " its header gives)");
    }
    return cat(name, " is damaged (", sqliteSays, ")");
}

void KeyValueStore::adopt(Map loaded) {
    // What the game wrote while the file was out of reach is newer than the file.
    if (clearAll_) loaded.clear();
    for (const std::string& k : erased_) loaded.erase(k);
    for (auto& [k, v] : values_)
        if (v.dirty) loaded[k] = std::move(v);
    values_ = std::move(loaded);
    dirty_.clear();
    for (auto& [k, v] : values_)
        if (v.dirty) dirty_.emplace_back(&k, &v);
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

bool KeyValueStore::moveAside(const std::string& why, const char* then) {
    closeDb();
    std::error_code ec;
    std::string aside = path_ + ".corrupt";
    for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = cat(path_, ".corrupt", n);
    // Its journal goes with it (kept, never deleted): a new store beside an
    // old -wal would replay the old file's pages.
    std::vector<std::pair<std::string, std::string>> moved;
    for (const char* suffix : {"-wal", "-shm", ""}) {
        const std::string from = path_ + suffix;
        if (*suffix && !fs::exists(from, ec)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            for (const auto& [f, t] : moved) {
                std::error_code ignore;
                fs::rename(t, f, ignore);
            }
            lastError_ = cat(why, "; it could not be moved aside (", ec.message(), ")");
            return false;
        }
        moved.emplace_back(from, aside + suffix);
    }
    Log::error(cat("save store: ", why, "; kept it as '", aside, "' and ", then));
    return true;
}

}  // namespace cb
