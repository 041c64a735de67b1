#include "platform/engine/settings/sqlite_settings_store.h"
// Sections: SQLite helpers and file names; opening (the lock, the file, connecting, loading); writes and
// the mirror; saving and flushing, and what could not be saved.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/engine/log/log.h"

namespace engine {

namespace {

// Kind is stored as text so the file reads plainly in the sqlite3 shell.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS settings ("
                                " key TEXT PRIMARY KEY NOT NULL,"
                                " kind TEXT NOT NULL CHECK (kind IN ('int', 'string')),"
                                " int_value INTEGER,"
                                " text_value TEXT"
                                ") WITHOUT ROWID";

// Another process can only hold SQLite's locks briefly (someone reading the file with the sqlite3
// shell); the flock keeps other games out entirely.
constexpr int kBusyTimeoutMs = 250;

// Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX, 779, masks to 11,
// which is SQLITE_CORRUPT.
bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

std::string Quoted(std::string_view key) {
    std::string text = "\"";
    text.append(key);
    text += '"';
    return text;
}

// sqlite3_bind_text reads a null pointer as SQL NULL, and an empty string_view may carry one.
const char* TextData(std::string_view text) {
    return text.data() ? text.data() : "";
}

// Runs a statement that takes no parameters; the first column of the first row goes to *firstValue.
int Exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && firstValue) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            firstValue->assign(text ? reinterpret_cast<const char*>(text) : "");
        }
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// Moves the file (and its -wal and -shm, which belong to it) to an unused evidence name.
bool MoveAside(const std::filesystem::path& file, std::string_view tag, std::filesystem::path& evidence,
               std::string& reason) {
    std::string base = file.string() + "." + std::string(tag) + "-" + Timestamp();
    std::error_code ec;
    evidence = base;
    // Two moves within one second share a timestamp, and rename would replace the earlier
    // evidence, so the second name gets -2.
    for (int n = 2; std::filesystem::exists(evidence, ec); ++n)
        evidence = base + "-" + std::to_string(n);
    std::filesystem::rename(file, evidence, ec);
    if (ec) {
        reason = "cannot move it to " + evidence.string() + ": " + ec.message();
        return false;
    }
    // A -wal left behind would sit beside the next database created here, and the evidence would
    // lack the commits still in it.
    for (std::string_view companion : {"-wal", "-shm"}) {
        auto from = WithSuffix(file, companion);
        if (std::filesystem::exists(from, ec))
            std::filesystem::rename(from, WithSuffix(evidence, companion), ec);
        if (ec) {
            reason = "cannot move " + from.string() + " aside: " + ec.message();
            return false;
        }
    }
    return true;
}

// A path as the path of a file: URI, whose '?', '#' and '%' would otherwise start the query or an escape.
std::string UriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%')
            out += c == '?' ? "%3f" : c == '#' ? "%23" : "%25";
        else
            out += c;
    }
    return out;
}

} // namespace

// Returns null after logging the reason. Only damage leads to a second attempt on a fresh file;
// after other failures, such as a busy file, the file stays in place. The lock is held throughout,
// also during the move.
std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file,
                                                               std::string* error) {
    auto fail = [&](const std::string& message) -> std::unique_ptr<SqliteSettingsStore> {
        Log::Error(message);
        if (error) *error = message;
        return nullptr;
    };
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(file));
    std::string reason;
    if (!store->Lock(reason)) return fail(reason);

    Outcome outcome = store->Connect(reason, true);
    if (outcome == Outcome::Damaged) {
        // The connection must close before the rename, and without a checkpoint, so the evidence
        // keeps its WAL.
        store->Disconnect(true);
        std::filesystem::path evidence;
        std::string moveReason;
        if (!MoveAside(file, "corrupt", evidence, moveReason))
            return fail("settings store " + file.string() + " is damaged (" + reason + ") and " + moveReason);
        Log::Error("settings store " + file.string() + " is damaged (" + reason + "); moved it to " +
                   evidence.string() + " and started with empty settings");
        outcome = store->Connect(reason, true);
    }
    if (outcome != Outcome::Ok)
        return fail("settings store " + file.string() + " cannot be opened: " + reason);
    return store;
}

bool SqliteSettingsStore::ReadEntries(const std::filesystem::path& file, std::vector<SettingsEntry>& out,
                                      std::string* error) {
    out.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    SqliteSettingsStore reader(file);
    // Without a -wal the file is all there is: read it as it is (immutable), creating nothing. With one
    // (a running game's, or a crashed one's), read-only so the WAL is seen; where its index cannot be made
    // (a read-only folder), the file as it is after all.
    std::string reason;
    const bool hasWal = std::filesystem::exists(WithSuffix(file, "-wal"), ec);
    const std::vector<const char*> tries =
        hasWal ? std::vector<const char*>{"?mode=ro", "?immutable=1"} : std::vector<const char*>{"?immutable=1"};
    for (const char* options : tries) {
        const std::string uri = "file:" + UriPath(file.string()) + options;
        int rc = sqlite3_open_v2(uri.c_str(), &reader.db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(reader.db_, kBusyTimeoutMs);
            if (reader.Load(reason) == Outcome::Ok) {
                out = reader.mirror_.Entries();
                return true;
            }
        } else {
            reason = reader.db_ ? sqlite3_errmsg(reader.db_) : sqlite3_errstr(rc);
        }
        sqlite3_close(reader.db_);
        reader.db_ = nullptr;
    }
    if (error) *error = "settings store " + file.string() + " cannot be read: " + reason;
    return false;
}

SqliteSettingsStore::~SqliteSettingsStore() {
    if (UnsavedChanges() > 0 && !Flush()) {
        std::string keys;
        for (const auto& key : dirty_)
            keys += (keys.empty() ? "" : ", ") + Quoted(key);
        Log::Error("settings: " + std::to_string(UnsavedChanges()) + " change(s) could not be saved to " +
                   file_.string() + " and are lost: " + (clearPending_ ? "clearing all, " : "") + keys +
                   " (" + lastError_ + ")");
    }
    // Closing may still checkpoint the WAL into the file, so the lock is given up only afterwards.
    Disconnect(false);
    if (lockFd_ >= 0) ::close(lockFd_);
}

// Locks a companion file, so the lock outlives a replaced database, and fails at once instead of
// waiting. A flock belongs to the open file description: calling this while lockFd_ holds the same
// lock file would be refused as if another game had it.
bool SqliteSettingsStore::Lock(std::string& reason) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    auto lockFile = WithSuffix(file_, ".lock");
    // The kernel drops a flock when its holder dies, so a crashed game never leaves the store locked.
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = "settings store " + file_.string() + " cannot be locked (" + lockFile.string() +
                 "): " + std::strerror(errno);
        return false;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc == 0) {
        if (lockFd_ >= 0) ::close(lockFd_);
        lockFd_ = fd;
        return true;
    }
    // close may change errno, so it is saved first.
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK)
        reason = "settings store " + file_.string() + " is in use by another running game";
    else
        reason = "settings store " + file_.string() + " cannot be locked: " + std::strerror(err);
    return false;
}

// A flock sticks to the inode, not the name. Once the lock file is deleted and created again, the
// held lock no longer keeps out a game that opens the new one, so device and inode are compared.
bool SqliteSettingsStore::LockFileIsOurs() const {
    struct stat held {};
    struct stat named {};
    return lockFd_ >= 0 && ::fstat(lockFd_, &held) == 0 &&
           ::stat(WithSuffix(file_, ".lock").c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

void SqliteSettingsStore::EnsureFile(std::string_view what) {
    int moved = 0;
    if (db_ && sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && !moved)
        return;
    // Removed or replaced under the running game: the connection would go on writing into a file no
    // one can open again, losing every write silently. Start a new file and write the mirror into it.
    if (db_) {
        Disconnect(true);
        Log::Error("settings store " + file_.string() +
                   " was removed or replaced while the game ran; saving " + std::string(what) +
                   " and the other settings to a new file");
    }
    std::string reason;
    // The lock first: a game started meanwhile may own whatever is at the path now.
    if (!LockFileIsOurs() && !Lock(reason)) {
        lastError_ = reason;
        return;
    }
    std::error_code ec;
    if (std::filesystem::exists(file_, ec)) {
        std::filesystem::path evidence;
        if (!MoveAside(file_, "replaced", evidence, reason)) {
            lastError_ = reason;
            return;
        }
        Log::Warning("settings store " + file_.string() + ": moved the file that replaced it to " +
                     evidence.string());
    } else {
        // What is left of a removed file: its content is in the mirror, and a new file must not adopt it.
        for (std::string_view companion : {"-wal", "-shm"})
            std::filesystem::remove(WithSuffix(file_, companion), ec);
    }
    if (Connect(reason, false) != Outcome::Ok) {
        Disconnect(true);
        lastError_ = reason;
        return;
    }
    clearPending_ = true;
    stored_.DeleteAll(); // the new file starts empty
    dirty_.clear();
    for (const auto& entry : mirror_.Entries())
        dirty_.push_back(entry.key);
}

// Damaged tells Open to move the file aside, Failed to leave it alone. After either, db_ may still
// be open, and the caller must Disconnect before it connects again.
SqliteSettingsStore::Outcome SqliteSettingsStore::Connect(std::string& reason, bool loadMirror) {
    int rc = sqlite3_open_v2(file_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto failed = [&](int code) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return IsDamage(code) ? Outcome::Damaged : Outcome::Failed;
    };
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Checked before anything writes to the file, so a damaged file is kept as it was found.
    std::string check;
    if ((rc = Exec(db_, "PRAGMA integrity_check", &check)) != SQLITE_OK) return failed(rc);
    if (check != "ok") {
        reason = "integrity check: " + check;
        return Outcome::Damaged;
    }
    // A settings table of another shape is not a store of ours: kept as evidence like damage, so it
    // must be recognised before the WAL switch rewrites the header.
    std::string tables;
    if ((rc = Exec(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
                   &tables)) != SQLITE_OK)
        return failed(rc);
    const bool hasTable = tables != "0";
    // Preparing the statements doubles as the shape test: a table without text_value gives
    // SQLITE_ERROR and counts as damage, while a lock held elsewhere gives SQLITE_BUSY and is a
    // plain failure.
    if (hasTable && (rc = Prepare()) != SQLITE_OK) {
        if ((rc & 0xff) != SQLITE_ERROR) return failed(rc);
        reason = std::string("not a settings store: ") + sqlite3_errmsg(db_);
        return Outcome::Damaged;
    }

    std::string mode;
    if ((rc = Exec(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failed(rc);
    if (mode != "wal") Log::Warning("settings store " + file_.string() + " runs without WAL (" + mode + ")");
    if ((rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc);
    if (!hasTable) {
        if ((rc = Exec(db_, kSchema)) != SQLITE_OK) return failed(rc);
        if ((rc = Prepare()) != SQLITE_OK) return failed(rc);
    }
    return loadMirror ? Load(reason) : Outcome::Ok;
}

// The settings table must exist already. Statements made before a failure stay set, and Disconnect
// finalizes them.
int SqliteSettingsStore::Prepare() {
    struct Wanted {
        sqlite3_stmt** statement;
        const char* sql;
    };
    const Wanted wanted[] = {
        {&upsert_, "INSERT INTO settings (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"
                   " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value,"
                   " text_value = excluded.text_value"},
        {&delete_, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM settings"},
        {&begin_, "BEGIN"},
        {&commit_, "COMMIT"},
    };
    for (const Wanted& w : wanted) {
        int rc = sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.statement, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

SqliteSettingsStore::Outcome SqliteSettingsStore::Load(std::string& reason) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, int_value, text_value FROM settings", -1, &select,
                                nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(select)) == SQLITE_ROW)
            LoadRow(select);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        mirror_.DeleteAll();
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    }
    for (const SettingsEntry& entry : mirror_.Entries())
        Stored(entry.key);
    return Outcome::Ok;
}

void SqliteSettingsStore::LoadRow(sqlite3_stmt* select) {
    // The text is fetched before its size, since fetching may convert the value. The view lasts
    // until the next step; the mirror copies it.
    auto text = [&](int column) {
        const unsigned char* data = sqlite3_column_text(select, column);
        return std::string_view(data ? reinterpret_cast<const char*>(data) : "",
                                static_cast<std::size_t>(sqlite3_column_bytes(select, column)));
    };
    const std::string_view key = text(0);
    if (text(1) == "string") {
        mirror_.SetString(key, text(3));
        return;
    }
    const sqlite3_int64 value = sqlite3_column_int64(select, 2);
    // 2147483647 is accepted and 2147483648 is not; the cast below would turn the latter into
    // -2147483648.
    if (sqlite3_column_type(select, 2) != SQLITE_INTEGER ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        // Only a hand edit puts such a row here; the game reads the key's default instead.
        Log::Warning("settings store " + file_.string() + ": ignored " + Quoted(key) +
                     ", whose int is not a 32-bit integer");
        return;
    }
    mirror_.SetInt(key, static_cast<std::int32_t>(value));
}

// Can be called again or with nothing open, since the pointers are reset. Statements go first
// because sqlite3_close refuses a connection that still has one.
void SqliteSettingsStore::Disconnect(bool keepFilesAsFound) {
    for (sqlite3_stmt** statement : {&upsert_, &delete_, &deleteAll_, &begin_, &commit_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (!db_) return;
    // Closing normally checkpoints the WAL into the file, which would rewrite the evidence.
    if (keepFilesAsFound) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}

// The mirror comes first because Save writes what it holds, and it keeps the value when the file
// cannot be written.
void SqliteSettingsStore::SetInt(std::string_view key, std::int32_t value) {
    mirror_.SetInt(key, value);
    Save(key);
}

void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) {
    mirror_.SetString(key, value);
    Save(key);
}

void SqliteSettingsStore::DeleteKey(std::string_view key) {
    // Absent from the mirror means absent from the file too, or already waiting in dirty_.
    if (!mirror_.HasKey(key)) return;
    mirror_.DeleteKey(key);
    Save(key);
}

// The mirror is emptied before EnsureFile, so a file rebuilt there gets none of the old settings.
void SqliteSettingsStore::DeleteAll() {
    mirror_.DeleteAll();
    EnsureFile("the clearing of all settings");
    std::size_t earlier = UnsavedChanges();
    dirty_.clear(); // the clear covers them: their keys are gone from the mirror too
    clearPending_ = true;
    if (!Flush()) {
        LogUnsaved("the clearing of all settings");
        return;
    }
    if (earlier > 0) Log::Info("settings: saved " + std::to_string(earlier) + " change(s) that were waiting");
}

void SqliteSettingsStore::Save(std::string_view key) {
    EnsureFile(Quoted(key));
    if (UnsavedChanges() == 0) {
        if (WriteKey(key)) {
            Stored(key);
            return;
        }
        dirty_.emplace_back(key);
        LogUnsaved(Quoted(key));
        return;
    }
    const std::size_t earlier = UnsavedChanges();
    if (std::find(dirty_.begin(), dirty_.end(), key) == dirty_.end()) dirty_.emplace_back(key);
    if (!Flush()) {
        LogUnsaved(Quoted(key));
        return;
    }
    Log::Info("settings: saved " + std::to_string(earlier) + " change(s) that were waiting");
}

bool SqliteSettingsStore::Flush() {
    if (!db_) {
        if (lastError_.empty()) lastError_ = "the store is closed";
        return false;
    }
    // One transaction for the lot: the file moves from one consistent state to the next.
    bool wrapped = UnsavedChanges() > 1;
    bool ok = !wrapped || Step(begin_);
    if (ok && clearPending_) ok = Step(deleteAll_);
    for (std::size_t i = 0; ok && i < dirty_.size(); ++i)
        ok = WriteKey(dirty_[i]);
    if (ok && wrapped) ok = Step(commit_);
    if (!ok) {
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        return false;
    }
    if (clearPending_) stored_.DeleteAll();
    for (const std::string& key : dirty_)
        Stored(key);
    dirty_.clear();
    clearPending_ = false;
    return true;
}

bool SqliteSettingsStore::SaveNow() {
    if (UnsavedChanges() == 0) return true;
    EnsureFile("the unsaved changes");
    const std::size_t earlier = UnsavedChanges();
    if (!Flush()) return false;
    Log::Info("settings: saved " + std::to_string(earlier) + " change(s) that were waiting");
    return true;
}

void SqliteSettingsStore::Stored(std::string_view key) {
    const SettingsValue* value = mirror_.Find(key);
    if (!value)
        stored_.DeleteKey(key);
    else if (value->kind == SettingsKind::Int)
        stored_.SetInt(key, value->intValue);
    else
        stored_.SetString(key, value->stringValue);
}

// Makes the file's row match the mirror: an upsert when the key is there, a delete when it is not.
// SQLITE_STATIC passes pointers without a copy, which works because Step runs before they can
// change.
bool SqliteSettingsStore::WriteKey(std::string_view key) {
    if (!db_) return false; // lastError_ says why the file is not open
    const SettingsValue* value = mirror_.Find(key);
    if (!value) {
        sqlite3_bind_text(delete_, 1, TextData(key), static_cast<int>(key.size()), SQLITE_STATIC);
        return Step(delete_);
    }
    sqlite3_bind_text(upsert_, 1, TextData(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value->kind == SettingsKind::Int) {
        sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 3, value->intValue);
        // Bindings survive sqlite3_reset, so without this an int row could carry the text of an
        // earlier string.
        sqlite3_bind_null(upsert_, 4);
    } else {
        sqlite3_bind_text(upsert_, 2, "string", 6, SQLITE_STATIC);
        sqlite3_bind_null(upsert_, 3);
        sqlite3_bind_text(upsert_, 4, TextData(value->stringValue),
                          static_cast<int>(value->stringValue.size()), SQLITE_STATIC);
    }
    return Step(upsert_);
}

// Runs a statement once and resets it for reuse. lastError_ changes only on failure.
bool SqliteSettingsStore::Step(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) lastError_ = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// Call this after queuing the change, so the count includes it.
void SqliteSettingsStore::LogUnsaved(std::string_view what) {
    Log::Error("settings: could not save " + std::string(what) + " to " + file_.string() + " (" + lastError_ +
               "); it holds for this run and is retried with the next change (" +
               std::to_string(UnsavedChanges()) + " unsaved)");
}

} // namespace engine
