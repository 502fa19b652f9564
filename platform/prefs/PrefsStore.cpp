#include "platform/prefs/PrefsStore.h"

#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {
#ifdef __EMSCRIPTEN__
// The body is JavaScript, which the formatter would break.
// clang-format off
EM_JS(void, sd_store_committed, (const char* path, const unsigned char* image, int size), {
    if (Module.sdStoreCommitted) Module.sdStoreCommitted(UTF8ToString(path), HEAPU8.subarray(image, image + size));
});
// clang-format on
#endif

// The browser keeps files in memory until they are synced to its storage (IndexedDB), which
// takes a while: every commit hands the page an image of the committed store, which it keeps
// at once where a closing tab cannot lose it, then syncs (app/web/pre.js). Natively the commit
// is on disk already.
void committed(sqlite3* db, const std::string& path) {
#ifdef __EMSCRIPTEN__
    sqlite3_int64 size = 0;
    unsigned char* image = db ? sqlite3_serialize(db, "main", &size, 0) : nullptr;
    sd_store_committed(path.c_str(), image,
                       image && size <= std::numeric_limits<int>::max() ? static_cast<int>(size) : 0);
    sqlite3_free(image);
#else
    (void)db;
    (void)path;
#endif
}
}  // namespace
namespace fs = std::filesystem;

namespace {

// Marks the file as this game's store ("SDPF"); a database carrying another program's id is
// not ours to write into.
constexpr int kApplicationId = 0x53445046;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), "
    "value)";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelect = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
// Bytes, not characters: the key's first length(prefix) bytes equal the prefix.
constexpr const char* kDeletePrefix =
    "DELETE FROM prefs WHERE substr(CAST(key AS BLOB), 1, ?2) = CAST(?1 AS BLOB)";
constexpr const char* kDeleteOutsidePrefix =
    "DELETE FROM prefs WHERE substr(CAST(key AS BLOB), 1, ?2) != CAST(?1 AS BLOB)";

// Sidecar files SQLite keeps beside a database; a bad file moves together with them, so no
// stale journal is ever replayed into the fresh store.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

enum class OpenStatus { Ok, NotAStore, Failed };

struct OpenOutcome {
    OpenStatus status = OpenStatus::Ok;
    std::string reason;
    int code = 0;  // SQLite's result code when it failed
};

// Failures that leave the file readable: it only cannot be written (now).
bool isUnwritableCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_IOERR ||
           primary == SQLITE_AUTH;
}

// The name SQLite is given for a store file: the path as a plain file path. SQLite reads a
// name starting with "file:" as a URI (in builds that enable URIs by default) and ":memory:" as
// no file at all; a relative path therefore goes in as "./path", so a store named ":memory:" or
// "file:x.db?mode=memory" is a file of that name like any other.
std::string plainFileName(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return "./" + path;
}

// "file:" URI for a path with a query ("mode=ro", "immutable=1").
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : plainFileName(path)) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

// Binds text verbatim; an empty view binds "" (a null data pointer would bind NULL).
void bindText(sqlite3_stmt* st, int index, std::string_view text) {
    sqlite3_bind_text(st, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

bool isCorruptionCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Moves 'from' to 'to' only if 'to' does not exist. A hard link fails instead of replacing
// an existing name; rename() would replace it silently.
bool moveNoReplace(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return true;
        ::unlink(to.c_str());  // keep exactly one name for the file
        return false;
    }
    if (errno == EEXIST) return false;
    // File systems without hard links: check, then rename.
    if (exists(to)) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Renames a bad store (and its sidecars) to a name that nothing holds yet. Returns the new
// name, or "" when the file could not be moved.
std::string setAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + utcStamp();
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = exists(candidate);
        for (const char* s : kSidecars) taken = taken || exists(candidate + s);
        if (taken) continue;
        if (!moveNoReplace(path, candidate)) {
            if (exists(candidate)) continue;  // taken in the meantime
            return "";
        }
        for (const char* s : kSidecars) {
            if (exists(path + s)) moveNoReplace(path + s, candidate + s);
        }
        return candidate;
    }
    return "";
}

}  // namespace

struct PrefsStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    std::string path;  // "" while in memory
    std::string setAsidePath;
    bool warnedUnopened = false;
    bool readOnly = false;  // loaded from a file that cannot be written
    // A batch groups writes into one transaction, begun at the first write and committed when
    // the outermost batch ends. A write that fails inside it rolls the whole batch back, and the
    // batch's later writes are skipped: the store stays as it was before the batch.
    int batchDepth = 0;
    bool inTransaction = false;
    bool batchFailed = false;

    // A store closed inside a batch (an exception unwinding) keeps nothing of the batch.
    ~Impl() { closeDb(false); }

    void closeDb(bool keepFileAsIs) {
        sqlite3_finalize(upsert);
        sqlite3_finalize(select);
        upsert = nullptr;
        select = nullptr;
        if (db != nullptr) {
            // A bad file is left exactly as found: no checkpoint into it on close.
            if (keepFileAsIs) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close(db);
            db = nullptr;
        }
    }

    std::string message() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

    OpenOutcome fail(int rc) const {
        return {isCorruptionCode(rc) ? OpenStatus::NotAStore : OpenStatus::Failed, message(), rc};
    }

    // Runs a statement without parameters; 'row' sees each result row.
    template <class RowFn>
    int run(const char* sql, RowFn&& row) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    int run(const char* sql) {
        return run(sql, [](sqlite3_stmt*) {});
    }

    // Opens 'file' and checks that it is a healthy store of ours (or empty), without writing
    // to it until it has passed. Creates the table in a new or empty database. 'readOnlyUri'
    // opens a "file:" URI read-only instead and only checks (no table, no statements).
    OpenOutcome openFile(const std::string& file, bool inMemory, bool readOnlyUri = false) {
        const int flags =
            readOnlyUri ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);

        // Read-only checks first: the file's pages, the owner id, the table layout.
        std::string check;
        rc = run("PRAGMA quick_check(1)", [&](sqlite3_stmt* st) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            check = t != nullptr ? reinterpret_cast<const char*>(t) : "";
        });
        if (rc != SQLITE_OK) return fail(rc);
        if (check != "ok") {
            // The check's report spans lines; the log gets one.
            for (char& c : check) c = c == '\n' ? ' ' : c;
            return {OpenStatus::NotAStore, "damaged: " + check};
        }

        int appId = 0;
        rc = run("PRAGMA application_id", [&](sqlite3_stmt* st) { appId = sqlite3_column_int(st, 0); });
        if (rc != SQLITE_OK) return fail(rc);
        if (appId != 0 && appId != kApplicationId)
            return {OpenStatus::NotAStore, "a database of another program"};

        int userTables = 0;
        bool hasPrefs = false;
        rc = run(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
            [&](sqlite3_stmt* st) {
                ++userTables;
                const unsigned char* t = sqlite3_column_text(st, 0);
                if (t != nullptr && std::string_view(reinterpret_cast<const char*>(t)) == "prefs") {
                    hasPrefs = true;
                }
            });
        if (rc != SQLITE_OK) return fail(rc);
        if (hasPrefs) {
            std::string columns;
            int keyPk = 0;
            rc = run("PRAGMA table_info(prefs)", [&](sqlite3_stmt* st) {
                const unsigned char* t = sqlite3_column_text(st, 1);
                std::string name = t != nullptr ? reinterpret_cast<const char*>(t) : "";
                columns += (columns.empty() ? "" : ",") + name;
                if (name == "key") keyPk = sqlite3_column_int(st, 5);
            });
            if (rc != SQLITE_OK) return fail(rc);
            if (columns != "key,type,value" || keyPk != 1) {
                return {OpenStatus::NotAStore, "table prefs has columns (" + columns + ")"};
            }
        } else if (userTables > 0) {
            return {OpenStatus::NotAStore, "a database without a prefs table"};
        }

        if (readOnlyUri) return {};
        // Passed: now it may be written.
        if (!inMemory) {
            std::string mode;
            rc = run("PRAGMA journal_mode = WAL", [&](sqlite3_stmt* st) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                mode = t != nullptr ? reinterpret_cast<const char*>(t) : "";
            });
            if (rc != SQLITE_OK) return fail(rc);
            // Some file systems cannot share the log's index; the rollback journal then commits
            // each set just as durably against a killed process, only slower.
            if (mode != "wal")
                log::warning("prefs: no write-ahead log for '", file, "'; using journal mode ", mode);
            rc = run("PRAGMA synchronous = NORMAL");
            if (rc != SQLITE_OK) return fail(rc);
        }
        if (!hasPrefs) {
            rc = run(kCreateTable);
            const std::string setId = "PRAGMA application_id = " + std::to_string(kApplicationId);
            if (rc == SQLITE_OK) rc = run(setId.c_str());
            if (rc != SQLITE_OK) return fail(rc);
        }
        rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        return {};
    }

    // Loads a store that cannot be written into memory: its rows are copied into a fresh
    // in-memory store, and the file is closed untouched.
    OpenOutcome loadReadOnly(const std::string& file) {
        Impl src;
        OpenOutcome out = src.openFile(fileUri(file, "mode=ro"), false, true);
        if (out.status != OpenStatus::Ok) {
            // No lock or shared-memory file can be made beside it: read the file as it lies.
            src.closeDb(true);
            out = src.openFile(fileUri(file, "immutable=1"), false, true);
        }
        if (out.status != OpenStatus::Ok) return out;
        openMemory();
        if (db == nullptr || upsert == nullptr) return {OpenStatus::Failed, "out of memory"};
        sqlite3_stmt* rows = nullptr;
        int rc = sqlite3_prepare_v2(src.db, "SELECT key, type, value FROM prefs", -1, &rows, nullptr);
        if (rc != SQLITE_OK) {
            // An empty database (no prefs table yet) holds no progress.
            return {};
        }
        while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
            sqlite3_bind_value(upsert, 1, sqlite3_column_value(rows, 0));
            sqlite3_bind_value(upsert, 2, sqlite3_column_value(rows, 1));
            sqlite3_bind_value(upsert, 3, sqlite3_column_value(rows, 2));
            sqlite3_step(upsert);  // a row the table's checks refuse is left out
            sqlite3_reset(upsert);
            sqlite3_clear_bindings(upsert);
        }
        sqlite3_finalize(rows);
        if (rc != SQLITE_DONE) return {OpenStatus::Failed, src.message(), rc};
        return {};
    }

    void openMemory() {
        closeDb(false);
        path.clear();
        if (openFile(":memory:", true).status != OpenStatus::Ok) {
            log::error("prefs: cannot create an in-memory store: ", message());
            closeDb(false);
        }
    }

    // The database, opened in memory (with a warning) when nobody opened a file.
    sqlite3* ensure() {
        if (db == nullptr) {
            if (!warnedUnopened) {
                log::warning(
                    "prefs: store used before it was opened; values are kept in memory for this run");
                warnedUnopened = true;
            }
            openMemory();
        }
        return db;
    }

    // Steps 'st' for the row of 'key'; calls fn(st) on a row. Resets the statement after.
    template <class Fn>
    void lookup(std::string_view key, Fn&& fn) {
        if (ensure() == nullptr || select == nullptr) return;
        bindText(select, 1, key);
        const int rc = sqlite3_step(select);
        if (rc == SQLITE_ROW) {
            fn(select);
        } else if (rc != SQLITE_DONE) {
            log::error("prefs: cannot read '", key, "' from '", path, "': ", message());
        }
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
    }

    ValueType typeOf(sqlite3_stmt* st) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        const std::string_view type = t != nullptr ? reinterpret_cast<const char*>(t) : "";
        if (type == "int") return ValueType::Int;
        if (type == "float") return ValueType::Float;
        if (type == "string") return ValueType::String;
        return ValueType::None;
    }

    // Before a write: outside a batch the write commits on its own; inside one, the first
    // write begins the batch's transaction. False when the write must not be made (the batch
    // failed, or its transaction cannot begin).
    bool beginWrite(std::string_view key) {
        if (batchDepth == 0 || inTransaction) return true;
        if (batchFailed) return false;
        if (run("BEGIN IMMEDIATE") != SQLITE_OK) {
            log::error("prefs: cannot begin saving '", key, "' and the changes made with it in '", path,
                       "': ", message());
            batchFailed = true;
            return false;
        }
        inTransaction = true;
        return true;
    }

    // After a write failed: inside a batch, everything the batch wrote goes back.
    void writeFailed() {
        if (batchDepth == 0) return;
        if (inTransaction && !sqlite3_get_autocommit(db)) run("ROLLBACK");
        inTransaction = false;
        batchFailed = true;
    }

    // After a write succeeded: a write of its own is on disk now.
    void wrote() {
        if (!inTransaction) committed(db, path);
    }

    // Commits the open transaction; false (logged, rolled back) when the commit fails.
    bool commitTransaction() {
        if (!inTransaction) return !batchFailed;
        inTransaction = false;
        if (run("COMMIT") != SQLITE_OK) {
            log::error("prefs: cannot save changes in '", path, "': ", message());
            if (!sqlite3_get_autocommit(db)) run("ROLLBACK");
            batchFailed = true;
            return false;
        }
        committed(db, path);
        return !batchFailed;
    }

    // Binds the key and type, lets 'bindValue' bind ?3, and runs the upsert (committed at once,
    // or with its batch).
    template <class Fn>
    void store(std::string_view key, const char* type, Fn&& bindValue) {
        if (ensure() == nullptr || upsert == nullptr || !beginWrite(key)) return;
        bindText(upsert, 1, key);
        sqlite3_bind_text(upsert, 2, type, -1, SQLITE_STATIC);
        bindValue(upsert);
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            log::error("prefs: cannot store '", key, "' in '", path, "': ", message());
            sqlite3_reset(upsert);
            writeFailed();
        } else {
            sqlite3_reset(upsert);
            wrote();
        }
        sqlite3_clear_bindings(upsert);
    }

    // Runs one prepared DELETE with the key (and, for a prefix, its byte length) bound; gives
    // the rows removed, or -1 on a failure (logged).
    int erase(const char* sql, std::string_view key, bool prefix) {
        if (ensure() == nullptr || !beginWrite(key)) return -1;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            bindText(st, 1, key);
            if (prefix) sqlite3_bind_int64(st, 2, static_cast<sqlite3_int64>(key.size()));
            rc = sqlite3_step(st);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            log::error("prefs: cannot erase '", key, "' from '", path, "': ", message());
            writeFailed();
            return -1;
        }
        const int n = sqlite3_changes(db);
        wrote();
        return n;
    }
};

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() = default;

PrefsStore::Impl& PrefsStore::impl() const {
    return *impl_;
}

bool PrefsStore::open(const std::string& file) {
    Impl& s = impl();
    s.commitTransaction();
    s.closeDb(false);
    s.path.clear();
    s.setAsidePath.clear();
    s.readOnly = false;
    s.warnedUnopened = true;  // an explicit open decides where the values go

    if (file.empty()) {
        log::error("prefs: no store file given; progress this run is kept in memory only");
        s.openMemory();
        return false;
    }
    std::error_code ec;
    const fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        log::error("prefs: cannot create the folder '", parent.string(), "' for the store: ", ec.message(),
                   "; progress this run is kept in memory only");
        s.openMemory();
        return false;
    }

    OpenOutcome out = s.openFile(plainFileName(file), false);
    if (out.status == OpenStatus::NotAStore) {
        s.closeDb(true);
        const std::string kept = setAside(file);
        if (kept.empty()) {
            log::error(
                "prefs: '", file, "' is not a readable store (", out.reason,
                ") and cannot be renamed; it is left as it is and progress this run is kept in memory only");
            s.openMemory();
            return false;
        }
        s.setAsidePath = kept;
        log::warning("prefs: '", file, "' is not a readable store (", out.reason, "); kept it as '", kept,
                     "' and started a fresh store");
        out = s.openFile(plainFileName(file), false);
    }
    // Readable but not writable: the player keeps the progress, only new progress is lost.
    const bool writable = out.status == OpenStatus::Ok && sqlite3_db_readonly(s.db, "main") == 0;
    if (!writable && (out.status == OpenStatus::Ok || isUnwritableCode(out.code))) {
        const std::string why = out.status == OpenStatus::Ok ? "the file is read-only" : out.reason;
        s.closeDb(true);
        OpenOutcome ro = s.loadReadOnly(file);
        if (ro.status == OpenStatus::Ok) {
            s.readOnly = true;
            log::warning("prefs: '", file, "' cannot be written (", why,
                         "); its progress is loaded, but nothing will be saved this run");
            return false;
        }
        out = {OpenStatus::Failed, why + "; reading it failed too: " + ro.reason, ro.code};
    }
    if (out.status != OpenStatus::Ok) {
        log::error("prefs: cannot open the store '", file, "': ", out.reason,
                   "; progress this run is kept in memory only");
        s.closeDb(true);
        s.openMemory();
        return false;
    }
    s.path = file;
    return true;
}

void PrefsStore::close() {
    Impl& s = impl();
    s.commitTransaction();
    s.closeDb(false);
    s.path.clear();
}

void PrefsStore::openInMemory() {
    Impl& s = impl();
    s.commitTransaction();
    s.setAsidePath.clear();
    s.readOnly = false;
    s.warnedUnopened = true;
    s.openMemory();
}

void PrefsStore::swap(PrefsStore& other) noexcept {
    // A batch belongs to the object that began it: what each store wrote so far is committed,
    // and the batch goes on with the values the object holds now.
    impl_->commitTransaction();
    other.impl_->commitTransaction();
    std::swap(impl_->batchDepth, other.impl_->batchDepth);
    std::swap(impl_->batchFailed, other.impl_->batchFailed);
    impl_.swap(other.impl_);
}

void PrefsStore::beginBatch() {
    ++impl().batchDepth;
}

bool PrefsStore::endBatch() {
    Impl& s = impl();
    if (s.batchDepth == 0) return true;
    if (--s.batchDepth > 0) return !s.batchFailed;
    const bool ok = s.commitTransaction();
    s.batchFailed = false;
    return ok;
}

bool PrefsStore::isOpen() const {
    return impl().db != nullptr && !impl().path.empty();
}
const std::string& PrefsStore::path() const {
    return impl().path;
}
const std::string& PrefsStore::setAsidePath() const {
    return impl().setAsidePath;
}
bool PrefsStore::readOnly() const {
    return impl().readOnly;
}

bool PrefsStore::hasKey(std::string_view key) const {
    return type(key) != ValueType::None;
}

PrefsStore::ValueType PrefsStore::type(std::string_view key) const {
    Impl& s = impl();
    ValueType t = ValueType::None;
    s.lookup(key, [&](sqlite3_stmt* st) { t = s.typeOf(st); });
    return t;
}

int32_t PrefsStore::getInt(std::string_view key) const {
    Impl& s = impl();
    int32_t v = 0;
    s.lookup(key, [&](sqlite3_stmt* st) {
        if (s.typeOf(st) != ValueType::Int) return;
        // Only 32-bit values are written; a hand-edited wider value is clamped, not wrapped.
        const sqlite3_int64 raw = sqlite3_column_int64(st, 1);
        constexpr sqlite3_int64 lo = std::numeric_limits<int32_t>::min();
        constexpr sqlite3_int64 hi = std::numeric_limits<int32_t>::max();
        v = static_cast<int32_t>(raw < lo ? lo : (raw > hi ? hi : raw));
    });
    return v;
}

void PrefsStore::setInt(std::string_view key, int32_t value) {
    impl().store(key, "int", [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

float PrefsStore::getFloat(std::string_view key) const {
    Impl& s = impl();
    float v = 0.0f;
    s.lookup(key, [&](sqlite3_stmt* st) {
        if (s.typeOf(st) != ValueType::Float) return;
        // SQLite keeps NaN as NULL; a float row with NULL is a stored NaN.
        if (sqlite3_column_type(st, 1) == SQLITE_NULL) {
            v = std::numeric_limits<float>::quiet_NaN();
        } else {
            v = static_cast<float>(sqlite3_column_double(st, 1));
        }
    });
    return v;
}

void PrefsStore::setFloat(std::string_view key, float value) {
    // A float widened to double is exact, so the narrowing on read gives back the same float.
    impl().store(key, "float", [&](sqlite3_stmt* st) {
        if (std::isnan(value)) {
            sqlite3_bind_null(st, 3);
        } else {
            sqlite3_bind_double(st, 3, static_cast<double>(value));
        }
    });
}

std::string PrefsStore::getString(std::string_view key) const {
    Impl& s = impl();
    std::string v;
    s.lookup(key, [&](sqlite3_stmt* st) {
        if (s.typeOf(st) != ValueType::String) return;
        const unsigned char* t = sqlite3_column_text(st, 1);
        const int n = sqlite3_column_bytes(st, 1);
        if (t != nullptr) v.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(n));
    });
    return v;
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
    impl().store(key, "string", [&](sqlite3_stmt* st) { bindText(st, 3, value); });
}

int PrefsStore::eraseKey(std::string_view key) {
    return std::max(0, impl().erase(kDelete, key, false));
}

int PrefsStore::eraseKeysWithPrefix(std::string_view prefix) {
    return std::max(0, impl().erase(kDeletePrefix, prefix, true));
}

int PrefsStore::eraseKeysOutsidePrefix(std::string_view prefix) {
    return std::max(0, impl().erase(kDeleteOutsidePrefix, prefix, true));
}

int PrefsStore::eraseKeys(std::span<const std::string> keys) {
    Impl& s = impl();
    if (s.ensure() == nullptr) return 0;
    beginBatch();
    int erased = 0;
    for (const std::string& key : keys) {
        const int n = s.erase(kDelete, key, false);
        if (n < 0) break;
        erased += n;
    }
    // A failed erasure failed the batch: none of the list is gone.
    return endBatch() ? erased : 0;
}

std::string PrefsStore::defaultPath() {
    // XDG base directories: a relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "scrapdash" / "prefs.db").string();
    std::string home;
    if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    if (home.empty()) return "prefs.db";
    return (fs::path(home) / ".local" / "share" / "scrapdash" / "prefs.db").string();
}

}  // namespace engine
