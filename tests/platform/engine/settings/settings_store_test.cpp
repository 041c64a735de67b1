// Operations on every backend, and the Settings facade.

#include "platform/engine/settings/settings_store.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/settings/settings.h"
#include "platform/engine/settings/sqlite_settings_store.h"
#include "tests/platform/engine/settings/settings_test_support.h"
#include "tests/support/test_support.h"

using namespace engine;
using settings_test::IntEntry;
using settings_test::StringEntry;

namespace {

// Each backend with a way to close and reopen it (nothing to do in memory), so one table checks both the
// operations and what survives a restart.
struct MemoryBackend {
    std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
    // The same object stays in use, so checks made after a reopen simply read it again.
    void Reopen() {}
};

struct SqliteBackend {
    // Declared before store so that it is destroyed after it: the database is closed before its
    // folder is removed.
    testing_support::TempDir dir;
    std::unique_ptr<SettingsStore> store;
    SqliteBackend() { Reopen(); }
    void Reopen() {
        // Closes the old store first, so that the new one reads what reached the file and the two
        // are never open together.
        store.reset();
        store = SqliteSettingsStore::Open(dir.Path() / "settings.db");
        // Store() dereferences the pointer unchecked, so a failed open has to stop the test here.
        if (!store) throw std::runtime_error("the settings store did not open");
    }
};

template <class Backend> class SettingsStoreTest : public testing::Test {
protected:
    // With SQLite, Reopen replaces the object, so a reference obtained earlier dangles. Call this
    // again after each reopen.
    SettingsStore& Store() { return *backend_.store; }
    void Reopen() { backend_.Reopen(); }

    Backend backend_;
};

struct BackendNames {
    // Puts the backend's name in the test names in place of an index.
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
    }
};

using Backends = testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(SettingsStoreTest, Backends, BackendNames);

// No case below writes -1 or "default", so reading one of them back proves that the default was
// returned.
constexpr std::int32_t kIntDefault = -1;
constexpr const char* kStringDefault = "default";

// One row: write acts on the key it is given, and the other fields say what HasKey, GetInt and
// GetString must then return.
struct KindCase {
    const char* why;
    std::function<void(SettingsStore&, const std::string& key)> write;
    bool has;
    std::int32_t asInt;   // read with kIntDefault
    std::string asString; // read with kStringDefault
};

const std::vector<KindCase>& KindCases() {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // Built on the first call and shared by the tests of both backends.
    static const std::vector<KindCase> cases = {
        {"absent key reads both defaults", [](SettingsStore&, const std::string&) {}, false, kIntDefault,
         kStringDefault},
        {"int reads back; read as a string it gives the default",
         [](SettingsStore& s, const std::string& k) { s.SetInt(k, 42); }, true, 42, kStringDefault},
        {"a string of digits is never read as an int",
         [](SettingsStore& s, const std::string& k) { s.SetString(k, "7"); }, true, kIntDefault, "7"},
        {"int over a string replaces the kind",
         [](SettingsStore& s, const std::string& k) {
             s.SetString(k, "x");
             // GetString must now give the default; "x" would mean that the old text was left
             // beside the number.
             s.SetInt(k, 5);
         },
         true, 5, kStringDefault},
        {"string over an int replaces the kind",
         [](SettingsStore& s, const std::string& k) {
             s.SetInt(k, 5);
             s.SetString(k, "x");
         },
         true, kIntDefault, "x"},
        {"an empty string is a value, not an absence",
         [](SettingsStore& s, const std::string& k) { s.SetString(k, ""); }, true, kIntDefault, ""},
        {"zero is a value, not an absence", [](SettingsStore& s, const std::string& k) { s.SetInt(k, 0); },
         true, 0, kStringDefault},
        {"largest int32", [](SettingsStore& s, const std::string& k) { s.SetInt(k, kMax); }, true, kMax,
         kStringDefault},
        {"smallest int32", [](SettingsStore& s, const std::string& k) { s.SetInt(k, kMin); }, true, kMin,
         kStringDefault},
        {"a deleted key reads the defaults",
         [](SettingsStore& s, const std::string& k) {
             s.SetInt(k, 3);
             s.DeleteKey(k);
         },
         false, kIntDefault, kStringDefault},
        {"deleting an absent key is harmless", [](SettingsStore& s, const std::string& k) { s.DeleteKey(k); },
         false, kIntDefault, kStringDefault},
        {"the last of several writes wins",
         [](SettingsStore& s, const std::string& k) {
             s.SetInt(k, 1);
             s.SetString(k, "two");
             // Goes from int to string and back to int, so the kind has to follow the last write
             // as well as the value.
             s.SetInt(k, 3);
         },
         true, 3, kStringDefault},
        {"a key deleted and written again holds the new value",
         [](SettingsStore& s, const std::string& k) {
             s.SetString(k, "old");
             s.DeleteKey(k);
             s.SetString(k, "new");
         },
         true, kIntDefault, "new"},
    };
    return cases;
}

} // namespace

// All cases are written to one store, under "Case0", "Case1" and so on, before anything is read.
// This also shows that writing or deleting one key leaves the others alone.
TYPED_TEST(SettingsStoreTest, KindsDefaultsAndMismatchesHoldAcrossReopen) {
    const auto& cases = KindCases();
    auto keyOf = [](std::size_t i) { return "Case" + std::to_string(i); };
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i].write(this->Store(), keyOf(i));

    for (const char* when : {"before reopen", "after reopen"}) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].why) + ", " + when);
            const std::string key = keyOf(i);
            EXPECT_EQ(this->Store().HasKey(key), cases[i].has);
            EXPECT_EQ(this->Store().GetInt(key, kIntDefault), cases[i].asInt);
            EXPECT_EQ(this->Store().GetString(key, kStringDefault), cases[i].asString);
        }
        // Runs at the end of both passes: the first reopen prepares the second pass, and the count
        // below is taken after the second.
        this->Reopen();
    }
    // Ten of the thirteen cases leave a value. The total catches stray or doubled entries that a
    // lookup by key would not show.
    auto present = std::count_if(cases.begin(), cases.end(), [](const KindCase& c) { return c.has; });
    EXPECT_EQ(this->Store().Entries().size(), static_cast<std::size_t>(present));
}

// The keys mix letter case, quotes, SQL text, wildcards, non-ASCII characters, outer spaces, an
// empty key and one with a NUL byte. That last one is built with an explicit length of 10, as a
// plain literal would end at the NUL.
TYPED_TEST(SettingsStoreTest, KeysAndValuesAreStoredVerbatim) {
    // Keys are built from data: none of this may change what the store does with them.
    const std::vector<std::string> keys = {
        "Coins",
        "coins",
        "COINS",
        "it's",
        "say \"hi\"",
        "a;b",
        "x'); DROP TABLE settings; --",
        "' OR '1'='1",
        "Gun%_*",
        "ключ",
        "武器",
        "\xF0\x9F\x94\xAB",
        " padded ",
        "",
        std::string("nul\0inside", 10),
    };
    for (std::size_t i = 0; i < keys.size(); ++i)
        this->Store().SetString(keys[i], keys[i] + "; DELETE FROM settings");
    this->Store().SetInt("Coins", 7); // same letters, other case: must not touch "coins" or "COINS"

    std::vector<SettingsEntry> expected;
    for (const auto& key : keys)
        expected.push_back(StringEntry(key, key + "; DELETE FROM settings"));
    // Relies on "Coins" being the first key in the list.
    expected[0] = IntEntry("Coins", 7);
    // Entries are expected in byte order of their keys: the empty key comes first, and "COINS"
    // stands before "Coins" and "coins".
    std::sort(expected.begin(), expected.end(),
              [](const SettingsEntry& a, const SettingsEntry& b) { return a.key < b.key; });

    EXPECT_EQ(this->Store().Entries(), expected);
    this->Reopen();
    EXPECT_EQ(this->Store().Entries(), expected);
    EXPECT_EQ(this->Store().GetString("coins", ""), "coins; DELETE FROM settings");
    // The trailing space counts: keys are not trimmed to find a match.
    EXPECT_FALSE(this->Store().HasKey("Coins "));
}

TYPED_TEST(SettingsStoreTest, DeletesSurviveReopen) {
    // Fetches the store anew on each use, because Reopen may have replaced it.
    auto s = [this]() -> SettingsStore& { return this->Store(); };
    s().SetInt("Coins", 10);
    s().SetString("Gun1", "Unlocked");
    s().SetString("Gun2", "Unlocked");
    s().DeleteKey("Gun1");
    this->Reopen();
    // Read from the reopened store, so a delete that took effect only in memory would bring "Gun1"
    // back here.
    EXPECT_EQ(s().Entries(), (std::vector{IntEntry("Coins", 10), StringEntry("Gun2", "Unlocked")}));

    s().DeleteAll();
    EXPECT_TRUE(s().Entries().empty());
    this->Reopen();
    EXPECT_TRUE(s().Entries().empty());

    // A cleared store still has to accept a write and keep it across another reopen.
    s().SetInt("Coins", 1);
    this->Reopen();
    EXPECT_EQ(s().Entries(), std::vector{IntEntry("Coins", 1)});
}

TEST(Settings, ScopedSettingsGivesAFreshStoreAndRestoresThePrevious) {
    ScopedSettings outer;
    Settings::SetInt("Coins", 5);
    {
        ScopedSettings inner;
        EXPECT_EQ(&Settings::Current(), &inner.Store());
        EXPECT_FALSE(Settings::HasKey("Coins"));
        // Goes to the inner store only; the outer one must still answer 5 after the block.
        Settings::SetInt("Coins", 9);
    }
    EXPECT_EQ(&Settings::Current(), &outer.Store());
    EXPECT_EQ(Settings::GetInt("Coins", 0), 5);
}

TEST(Settings, ForwardsToTheInstalledStoreAndFallsBackWhenItIsDestroyed) {
    // Puts back the store that was current before the test, whatever the calls to Use below leave
    // behind.
    ScopedSettings restoreAfterwards;
    {
        // Destroyed at the end of the block while still installed, which is the case under test.
        MemorySettingsStore game;
        Settings::Use(&game);
        Settings::SetString("Gun1", "Unlocked");
        Settings::SetInt("Coins", 3);
        Settings::DeleteKey("Coins");
        // Read from game directly: the string arrived, and "Coins" was both written and deleted
        // through the facade.
        EXPECT_EQ(game.Entries(), std::vector{StringEntry("Gun1", "Unlocked")});
        EXPECT_EQ(Settings::GetString("Gun1", ""), "Unlocked");
    }
    // The destroyed store uninstalled itself: the built-in memory store answers.
    EXPECT_FALSE(Settings::HasKey("Gun1"));
    // Shows that the fallback takes writes too, not just reads.
    Settings::SetInt("Probe", 1);
    EXPECT_EQ(Settings::GetInt("Probe", 0), 1);
    // Checks that DeleteAll is forwarded, and also keeps "Probe" from staying behind in the
    // built-in store.
    Settings::DeleteAll();
    EXPECT_FALSE(Settings::HasKey("Probe"));
}
