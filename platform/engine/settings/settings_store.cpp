/*
 * Keeps settings in an ordered map; reads go through Find and writes through Slot. A read checks
 * the stored kind before it uses the value, and a write sets the kind together with both value
 * fields. Nothing here touches the disk.
 */
#include "platform/engine/settings/settings_store.h"

namespace engine {

std::string_view SettingsKindName(SettingsKind kind) {
    return kind == SettingsKind::Int ? "int" : "string";
}

std::int32_t MemorySettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const SettingsValue* value = Find(key);
    return value && value->kind == SettingsKind::Int ? value->intValue : defaultValue;
}

std::string MemorySettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const SettingsValue* value = Find(key);
    return std::string(value && value->kind == SettingsKind::String ? value->stringValue : defaultValue);
}

void MemorySettingsStore::SetInt(std::string_view key, std::int32_t value) {
    SettingsValue& slot = Slot(key);
    slot.kind = SettingsKind::Int;
    slot.intValue = value;
    // Resetting the field not in use keeps operator== meaningful: a key that held "abc" and now
    // holds 7 equals one that only ever held 7.
    slot.stringValue.clear();
}

void MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
    SettingsValue& slot = Slot(key);
    slot.kind = SettingsKind::String;
    slot.intValue = 0;
    slot.stringValue.assign(value);
}

bool MemorySettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemorySettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemorySettingsStore::DeleteAll() {
    values_.clear();
}

std::vector<SettingsEntry> MemorySettingsStore::Entries() const {
    std::vector<SettingsEntry> entries;
    entries.reserve(values_.size());
    // The map already iterates in byte order, so "B" comes before "a" and no sort is needed.
    for (const auto& [key, value] : values_)
        entries.push_back({key, value});
    return entries;
}

const SettingsValue* MemorySettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

SettingsValue& MemorySettingsStore::Slot(std::string_view key) {
    auto it = values_.find(key);
    // A new key starts as int 0 until the caller fills the slot.
    if (it == values_.end()) it = values_.emplace(std::string(key), SettingsValue{}).first;
    return it->second;
}

} // namespace engine
