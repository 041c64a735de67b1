// The settings store on a real file: a write is one committed transaction, a read one mirror look-up.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/settings/sqlite_settings_store.h"

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
class BenchFolder {
public:
    BenchFolder() {
        // mkdtemp needs the six X characters at the end and replaces them in place, hence the
        // writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "fps-bench-XXXXXX").string();
        // On failure path_ stays empty, which tells the destructor that there is nothing to
        // remove.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        // With an error code, remove_all reports failure without throwing a filesystem error out
        // of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A store shaped like a player's: coins, a few hundred unlocks and options.
std::vector<std::string> FillLikeAPlayer(engine::SettingsStore& store) {
    std::vector<std::string> keys;
    store.SetInt("Coins", 1200);
    keys.push_back("Coins");
    // Two keys per round plus Coins make 401 keys.
    for (int i = 0; i < 200; ++i) {
        keys.push_back("Gun" + std::to_string(i));
        store.SetString(keys.back(), "Unlocked");
        keys.push_back("Level" + std::to_string(i) + "Stars");
        store.SetInt(keys.back(), i % 4);
    }
    return keys;
}

void BM_SettingsWrite(benchmark::State& state) {
    BenchFolder folder;
    // Declared after folder, so the store is destroyed before its folder is removed.
    auto store = engine::SqliteSettingsStore::Open(folder.Path() / "settings.db");
    if (!store) {
        state.SkipWithError("the settings store did not open");
        return;
    }
    const auto keys = FillLikeAPlayer(*store);
    // Rises with each write, so a key is not simply given the value it already holds.
    std::int32_t value = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        store->SetInt(keys[next], ++value);
        // Walks the keys in order and wraps without a division: after index 400 comes 0.
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond);

void BM_SettingsRead(benchmark::State& state) {
    BenchFolder folder;
    auto store = engine::SqliteSettingsStore::Open(folder.Path() / "settings.db");
    if (!store) {
        state.SkipWithError("the settings store did not open");
        return;
    }
    const auto keys = FillLikeAPlayer(*store);
    const engine::SettingsStore& reads = *store;
    std::size_t next = 0;
    for (auto _ : state) {
        // The keys alternate between string and integer entries, so both kinds are looked up;
        // DoNotOptimize keeps the unused result alive.
        benchmark::DoNotOptimize(reads.GetInt(keys[next], 0));
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsRead);

} // namespace

BENCHMARK_MAIN();
