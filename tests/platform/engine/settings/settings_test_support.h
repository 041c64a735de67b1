#pragma once
// Helpers shared by the settings tests.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/settings/settings_store.h"

namespace engine {
// Readable gtest failures for entry lists.
void PrintTo(const SettingsValue& value, std::ostream* out);
void PrintTo(const SettingsEntry& entry, std::ostream* out);
} // namespace engine

namespace settings_test {

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
/// The rows in the file, read with a connection of the test's own (not through the store).
std::vector<engine::SettingsEntry> FileEntries(const std::filesystem::path& file);
/// The first line of `PRAGMA integrity_check` ("ok" for a sound file).
std::string IntegrityCheck(const std::filesystem::path& file);
engine::SettingsEntry IntEntry(std::string key, std::int32_t value);
engine::SettingsEntry StringEntry(std::string key, std::string value);

} // namespace settings_test
