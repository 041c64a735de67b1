#pragma once
// The process-wide settings the game calls. The game installs its SqliteSettingsStore at start-up;
// until then (and in tests and tools) a built-in memory store answers, so nothing ever crashes for want
// of a store.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/settings/settings_store.h"

namespace engine {

/// Forwards every call to the current store.
class Settings {
public:
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) {
        return Current().GetInt(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue) {
        return Current().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, std::int32_t value) { Current().SetInt(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Current().HasKey(key); }
    static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
    static void DeleteAll() { Current().DeleteAll(); }

    /// Installs the store calls go to (not owned); null goes back to the built-in memory store.
    static void Use(SettingsStore* store);
    /// The installed store, or the built-in memory store when none is installed.
    static SettingsStore& Current();
};

/// Installs a fresh memory store for its lifetime (tests) and then restores the previous store.
class ScopedSettings {
public:
    ScopedSettings();
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;
    MemorySettingsStore& Store() { return store_; }

private:
    MemorySettingsStore store_;
    SettingsStore* previous_ = nullptr;
};

} // namespace engine
