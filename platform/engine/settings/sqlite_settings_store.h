#pragma once
// The settings store on disk: one SQLite file (WAL, synchronous=NORMAL), one row per key, and every
// write its own committed transaction, so a write that returned survives the game being killed. (A
// power cut may lose the last moments of writes, never the file.) Reads come from a mirror loaded at
// open and updated by every write; they never touch the file.
//
// Faults at open: a damaged file is moved aside as evidence and the store starts empty; a store held by
// another running game is refused. A write that fails stays in the mirror and is retried with the next
// write, so one successful write later puts everything on disk. A file removed or replaced while the game
// runs is noticed at the next write, which writes the whole mirror into a new file.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/settings/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteSettingsStore final : public SettingsStore {
public:
    /// Opens or creates the store; null when it cannot be used (the reason is logged and put in *error).
    static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& file,
                                                     std::string* error = nullptr);
    /// The entries as the file holds them, read without writing anything or taking the lock, so tools can
    /// look at a store in a read-only folder or one a running game holds. A missing file has none; false
    /// with the reason in *error when the file cannot be read.
    static bool ReadEntries(const std::filesystem::path& file, std::vector<SettingsEntry>& out,
                            std::string* error = nullptr);
    /// Makes a last attempt to save unsaved changes, then closes the file and frees the lock.
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override {
        return mirror_.GetInt(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        return mirror_.GetString(key, defaultValue);
    }
    bool HasKey(std::string_view key) const override { return mirror_.HasKey(key); }
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<SettingsEntry> Entries() const override { return mirror_.Entries(); }

    /// Changes whose write failed and that wait for the next write; zero when the file is up to date.
    std::size_t UnsavedChanges() const override { return dirty_.size() + (clearPending_ ? 1 : 0); }
    std::int32_t StoredInt(std::string_view key, std::int32_t defaultValue) const override {
        return stored_.GetInt(key, defaultValue);
    }
    bool SaveNow() override;
    const std::filesystem::path& File() const { return file_; }

private:
    enum class Outcome { Ok, Damaged, Failed };

    explicit SqliteSettingsStore(std::filesystem::path file) : file_(std::move(file)) {}
    bool Lock(std::string& reason);
    bool LockFileIsOurs() const;
    Outcome Connect(std::string& reason, bool loadMirror);
    int Prepare();
    Outcome Load(std::string& reason);
    void LoadRow(sqlite3_stmt* select);
    void Disconnect(bool keepFilesAsFound);
    void EnsureFile(std::string_view what);
    void Save(std::string_view key);
    bool Flush();
    bool WriteKey(std::string_view key);
    void Stored(std::string_view key);
    bool Step(sqlite3_stmt* statement);
    void LogUnsaved(std::string_view what);

    std::filesystem::path file_;
    int lockFd_ = -1;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    MemorySettingsStore mirror_;
    // What the file holds as far as this store wrote it: the mirror less the unsaved changes.
    MemorySettingsStore stored_;
    // Keys whose file row lags the mirror, in the order they failed; written from the mirror's state.
    std::vector<std::string> dirty_;
    bool clearPending_ = false; // a DeleteAll that has not reached the file; it goes before dirty_
    std::string lastError_;
};

} // namespace engine
