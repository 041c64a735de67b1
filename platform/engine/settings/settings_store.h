#pragma once
// The settings store interface and its memory backend. Not thread-safe: the game reads and writes
// settings on the main thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a key holds; a key holds one kind at a time.
enum class SettingsKind { Int, String };

/// "int" or "string".
std::string_view SettingsKindName(SettingsKind kind);

/// A stored value; `kind` says which field is meaningful.
struct SettingsValue {
    SettingsKind kind = SettingsKind::Int;
    std::int32_t intValue = 0;
    std::string stringValue;
    bool operator==(const SettingsValue&) const = default;
};

/// One key and its value, as listed by Entries().
struct SettingsEntry {
    std::string key;
    SettingsValue value;
    bool operator==(const SettingsEntry&) const = default;
};

/// Persistent key-value settings. Keys are compared byte for byte, case included. A key holds one
/// kind: writing the other kind replaces it, and reading it as the other kind returns the read's
/// default (no conversion: "7" read with GetInt gives the default, not 7).
class SettingsStore {
public:
    /// Uninstalls itself from Settings if it is the current store, so Settings never dangles.
    virtual ~SettingsStore();

    /// The key's int, or defaultValue when the key is absent or holds a string.
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    /// The key's string, or defaultValue when the key is absent or holds an int.
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    /// Stores an int, replacing whatever the key held.
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    /// Stores a string, replacing whatever the key held.
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    /// True when the key holds a value of either kind.
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes the key; nothing happens when it is absent.
    virtual void DeleteKey(std::string_view key) = 0;
    /// Removes every key.
    virtual void DeleteAll() = 0;
    /// Every entry sorted by key in byte order, for tools (the game never lists).
    virtual std::vector<SettingsEntry> Entries() const = 0;

    /// Changes that could not be written and wait for the next write; a memory store never has any.
    virtual std::size_t UnsavedChanges() const { return 0; }
    /// The key's int as it is stored, which lags GetInt while a change of it is unsaved.
    virtual std::int32_t StoredInt(std::string_view key, std::int32_t defaultValue) const {
        return GetInt(key, defaultValue);
    }
    /// Tries the unsaved changes again; true when none is left.
    virtual bool SaveNow() { return true; }
};

/// Settings held in memory only: tests, tools, and the fallback when no store is installed.
class MemorySettingsStore final : public SettingsStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<SettingsEntry> Entries() const override;

    /// The key's value, or null when absent; valid until the next write.
    const SettingsValue* Find(std::string_view key) const;
    std::size_t Size() const { return values_.size(); }

private:
    SettingsValue& Slot(std::string_view key);

    // std::less<> lets reads look up a string_view without building a std::string.
    std::map<std::string, SettingsValue, std::less<>> values_;
};

} // namespace engine
