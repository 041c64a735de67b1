#include "platform/engine/settings/settings.h"

namespace engine {

namespace {

// Null means the built-in store; it is never stored here, so its destruction at exit touches nothing.
SettingsStore*& Installed() {
    static SettingsStore* store = nullptr;
    return store;
}

MemorySettingsStore& BuiltIn() {
    static MemorySettingsStore store;
    return store;
}

} // namespace

SettingsStore::~SettingsStore() {
    if (Installed() == this) Installed() = nullptr;
}

void Settings::Use(SettingsStore* store) {
    Installed() = store == &BuiltIn() ? nullptr : store;
}

SettingsStore& Settings::Current() {
    SettingsStore* store = Installed();
    return store ? *store : BuiltIn();
}

ScopedSettings::ScopedSettings() : previous_(&Settings::Current()) {
    Settings::Use(&store_);
}

ScopedSettings::~ScopedSettings() {
    Settings::Use(previous_);
}

} // namespace engine
