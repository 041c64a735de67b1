// The SQLite store's faults: damaged files, a store in use, failed writes, reads that must not allocate,
// and a game killed in the middle of writing.

#include "platform/engine/settings/sqlite_settings_store.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/engine/log/log.h"
#include "tests/platform/engine/settings/full_disk_vfs.h"
#include "tests/platform/engine/settings/settings_test_support.h"
#include "tests/support/test_support.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature and GCC defines __SANITIZE_ADDRESS__. Either way this macro
// switches on the allocation counting further down.
#define SETTINGS_TEST_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define SETTINGS_TEST_ASAN 1
#endif
#ifdef SETTINGS_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

using namespace engine;
using settings_test::FileEntries;
using settings_test::IntegrityCheck;
using settings_test::IntEntry;
using settings_test::ReadBytes;
using settings_test::StringEntry;
using settings_test::WriteBytes;
using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// Records a failure with the store's own error text but still returns null, so callers have to
// check the pointer before using it.
std::unique_ptr<SqliteSettingsStore> MustOpen(const fs::path& file) {
    std::string error;
    auto store = SqliteSettingsStore::Open(file, &error);
    if (!store) ADD_FAILURE() << "open failed: " << error;
    return store;
}

// Finds databases that were moved aside. Their -wal and -shm companions are left out, so one
// damaged store counts as one piece of evidence. The order is whatever the directory gives.
std::vector<fs::path> EvidenceFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(folder)) {
        std::string name = item.path().filename().string();
        bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.find(".corrupt-") != std::string::npos && !companion) found.push_back(item.path());
    }
    return found;
}

// StoredInt answers what the file holds for every int key the store knows or the file has.
void ExpectStoredIntsAsInFile(const SettingsStore& store, const fs::path& file) {
    std::vector<SettingsEntry> inFile = FileEntries(file);
    // Both lists are needed: a key deleted in memory may still be in the file, and a new key may
    // be in memory only. A key in both is simply checked twice.
    std::vector<SettingsEntry> known = store.Entries();
    known.insert(known.end(), inFile.begin(), inFile.end());
    for (const SettingsEntry& entry : known) {
        auto row = std::find_if(inFile.begin(), inFile.end(), [&](auto& e) { return e.key == entry.key; });
        const bool intInFile = row != inFile.end() && row->value.kind == SettingsKind::Int;
        // -7 is the fallback, a value these tests do not store. It is expected when the key has no
        // row in the file and also when its row holds a string.
        EXPECT_EQ(store.StoredInt(entry.key, -7), intInFile ? row->value.intValue : -7) << entry.key;
    }
}

// A sound SQLite file with a table called settings but other columns. It can be opened and read,
// so only its layout tells that it is not the store's.
void MakeForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE settings (name TEXT, colour TEXT); INSERT INTO settings VALUES ('a', 'b');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void MakeStoreWithScrambledPage(const fs::path& file) {
    {
        // The inner scope closes the store before its bytes are read. Closing the last connection
        // brings the WAL's content into the main file, so the 400 rows are really there to be
        // damaged.
        auto store = SqliteSettingsStore::Open(file);
        for (int i = 0; i < 400; ++i)
            store->SetString("Gun" + std::to_string(i), "Unlocked with some padding");
    }
    std::string bytes = ReadBytes(file);
    // Page 2 is the settings table's root (page 1 is SQLite's own schema); 4096 is the default page size.
    ASSERT_GE(bytes.size(), 3u * 4096);
    // Overwrites bytes 4096 to 8191 only. Page 1 with the SQLite header stays intact, so the file
    // still looks like a database when it is opened.
    std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\x5A');
    WriteBytes(file, bytes);
}

} // namespace

// Each kind of damage must end the same way: the old bytes kept under a new name, one error
// logged, and an empty store that works.
TEST(SqliteSettingsStore, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* why;
        std::function<void(const fs::path&)> damage;
        std::string walBytes; // a leftover -wal beside the file, when not empty
    };
    const std::string text(4000, 'x');
    const Case cases[] = {
        {"text where the database should be",
         [&](const fs::path& f) { WriteBytes(f, "not settings\n" + text); },
         {}},
        {"text with a leftover -wal that goes with it",
         [&](const fs::path& f) { WriteBytes(f, "not settings\n" + text); }, "old wal bytes"},
        {"a store whose table page was overwritten", MakeStoreWithScrambledPage, {}},
        {"a database of another program under our name", MakeForeignDatabase, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testing_support::TempDir dir;
        const fs::path file = dir.Path() / "settings.db";
        c.damage(file);
        if (!c.walBytes.empty()) WriteBytes(fs::path(file.string() + "-wal"), c.walBytes);
        // Read before the store is opened, because opening moves the file away from this name.
        const std::string original = ReadBytes(file);

        LogCapture capture;
        auto store = MustOpen(file);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->Entries().empty());

        auto evidence = EvidenceFiles(dir.Path());
        ASSERT_EQ(evidence.size(), 1u);
        // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of bytes.
        EXPECT_TRUE(ReadBytes(evidence[0]) == original) << "the evidence differs from the damaged file";
        if (!c.walBytes.empty()) {
            // The leftover -wal takes the evidence's new name plus "-wal", so the two still belong
            // together and the fresh database does not inherit it.
            EXPECT_EQ(ReadBytes(evidence[0].string() + "-wal"), c.walBytes);
        }
        EXPECT_THAT(evidence[0].filename().string(),
                    testing::MatchesRegex(R"(settings\.db\.corrupt-[0-9]{8}-[0-9]{6})"));
        // One line for the whole event, naming both the original path and the place the file went
        // to.
        ASSERT_EQ(capture.Errors(), 1);
        EXPECT_THAT(capture.Records()[0].message, HasSubstr(file.string()));
        EXPECT_THAT(capture.Records()[0].message, HasSubstr(evidence[0].string()));

        store->SetInt("Coins", 3);
        // The store has to be closed first, as a second open of the same file would be refused.
        store.reset();
        // Forgets the error of the first open, so the count below covers the reopening alone.
        capture.Clear();
        store = MustOpen(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Entries(), std::vector{IntEntry("Coins", 3)});
        EXPECT_EQ(capture.Errors(), 0);
        EXPECT_EQ(IntegrityCheck(file), "ok");
    }
}

// The evidence name carries a time in whole seconds, and both rounds can fall within the same
// second. The second file must then still get a name of its own.
TEST(SqliteSettingsStore, EvidenceNeverOverwritesEarlierEvidence) {
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "settings.db";
    LogCapture capture;
    for (const char* garbage : {"first garbage", "second garbage"}) {
        WriteBytes(file, std::string(garbage) + std::string(2000, '#'));
        // The store returned here is a temporary that closes at the end of the statement, so the
        // next round can overwrite the file.
        ASSERT_NE(MustOpen(file), nullptr);
    }
    auto evidence = EvidenceFiles(dir.Path());
    ASSERT_EQ(evidence.size(), 2u);
    // Six characters tell the two apart: "first " and "second". They are sorted because a
    // directory listing has no fixed order.
    std::vector<std::string> kept{ReadBytes(evidence[0]).substr(0, 6), ReadBytes(evidence[1]).substr(0, 6)};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first ", "second"}));
}

TEST(SqliteSettingsStore, AFileThatCannotBeOpenedIsAnErrorNotDamage) {
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "settings.db";
    fs::create_directory(file); // something in the way that is no database file at all
    LogCapture capture;
    std::string error;
    EXPECT_EQ(SqliteSettingsStore::Open(file, &error), nullptr);
    EXPECT_THAT(error, HasSubstr("settings store " + file.string() + " cannot be opened"));
    // The caller's error string and the log must carry the same text.
    EXPECT_TRUE(capture.Contains(error));
    // Nothing is moved aside and the folder stays: only a file that can be opened and proves
    // damaged becomes evidence.
    EXPECT_TRUE(EvidenceFiles(dir.Path()).empty());
    EXPECT_TRUE(fs::is_directory(file));
}

// The refusal must leave the first store working, and closing that one must free the file for a
// later open.
TEST(SqliteSettingsStore, ASecondOpenInTheSameProcessIsRefused) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser page has no other process and no file locks";
#endif
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "settings.db";
    auto first = MustOpen(file);
    ASSERT_NE(first, nullptr);

    LogCapture capture;
    std::string error;
    EXPECT_EQ(SqliteSettingsStore::Open(file, &error), nullptr);
    EXPECT_EQ(error, "settings store " + file.string() + " is in use by another running game");
    EXPECT_TRUE(capture.Contains(error));

    first->SetInt("Coins", 1); // the holder is unaffected
    // Gives up the hold on the file. Without this the open below would be refused like the one
    // above.
    first.reset();
    auto again = MustOpen(file);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInt("Coins", 0), 1);
}

TEST(SqliteSettingsStore, AnotherProcessHoldingTheStoreIsRefusedUntilItDies) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser page has no other process and no file locks";
#endif
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "settings.db";
    // The child reports through this pipe, so the parent tries its own open only after the child
    // has the store.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Store work only, then wait to be killed: nothing of gtest runs here.
        close(ready[0]);
        // Opened after the fork, so the hold belongs to the child's process and ends with it.
        auto store = SqliteSettingsStore::Open(file);
        char status = store ? 'y' : 'n';
        // _exit leaves without running the exit handlers and static destructors copied from the
        // test process.
        if (write(ready[1], &status, 1) != 1) _exit(3);
        for (;;)
            pause();
    }
    // With its own write end closed, the parent's read returns 0 if the child dies before
    // reporting, instead of blocking for good.
    close(ready[1]);
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    close(ready[0]);
    EXPECT_EQ(status, 'y');

    LogCapture capture;
    std::string error;
    EXPECT_EQ(SqliteSettingsStore::Open(file, &error), nullptr);
    EXPECT_EQ(error, "settings store " + file.string() + " is in use by another running game");

    // A game that crashes leaves no stale lock behind.
    kill(child, SIGKILL);
    // Waits until the process is really gone. SIGKILL is only a request at first, and the hold
    // might still exist if the store were opened at once.
    waitpid(child, nullptr, 0);
    EXPECT_NE(MustOpen(file), nullptr);
}

// Tools look at a store without changing it: no lock, no file created, a running game's WAL seen.
TEST(SqliteSettingsStore, ReadEntriesLooksWithoutWritingOrLocking) {
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "settings.db";
    // A sorted list of the names in the folder. Comparing two of them shows whether a read created
    // or removed a file.
    auto names = [&] {
        std::vector<std::string> found;
        for (const auto& item : fs::directory_iterator(dir.Path()))
            found.push_back(item.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    // Starts with an entry that must disappear, which shows that ReadEntries replaces the list and
    // does not add to it.
    std::vector<SettingsEntry> entries{IntEntry("Old", 1)};
    EXPECT_TRUE(SqliteSettingsStore::ReadEntries(file, entries));
    EXPECT_TRUE(entries.empty()) << "no file: no settings";
    EXPECT_TRUE(names().empty()) << "nothing created";

    {
        auto game = MustOpen(file);
        ASSERT_NE(game, nullptr);
        game->SetInt("Coins", 450);
        game->SetString("Gun1", "Unlocked");
        // The game runs on, holding the lock, its writes in the WAL.
        ASSERT_TRUE(SqliteSettingsStore::ReadEntries(file, entries));
        EXPECT_EQ(entries, (std::vector<SettingsEntry>{IntEntry("Coins", 450), StringEntry("Gun1", "Unlocked")}));
    }
    // Taken after the game's store has closed, so its companion files have already had their
    // chance to go.
    const auto before = names();
    ASSERT_TRUE(SqliteSettingsStore::ReadEntries(file, entries));
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(names(), before) << "a closed store is read as it is";

    if (::geteuid() != 0) { // root writes into any folder
        // Reading a WAL database normally needs a -shm file beside it, which cannot be created in
        // a folder without write permission. The entries must still come back.
        fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(SqliteSettingsStore::ReadEntries(file, entries));
        EXPECT_EQ(entries.size(), 2u) << "a read-only folder";
        fs::permissions(dir.Path(), fs::perms::owner_all);
    }

    // Unlike Open, which moves a damaged file aside, this read reports the damage and leaves the
    // bytes where they are.
    WriteBytes(file, std::string(8192, '\x5A'));
    std::string error;
    EXPECT_FALSE(SqliteSettingsStore::ReadEntries(file, entries, &error));
    EXPECT_THAT(error, HasSubstr(file.string() + " cannot be read"));
    EXPECT_EQ(ReadBytes(file), std::string(8192, '\x5A')) << "damage is left as found";
}

// The store still has its old file open when the path changes under it. The next write has to
// notice this and put back everything from memory, not just the key being written.
TEST(SqliteSettingsStore, AFileRemovedOrReplacedUnderTheGameIsRebuiltAtTheNextWrite) {
    struct Case {
        const char* why;
        std::function<void(const fs::path& file)> act;
        bool replaced; // the replacement is kept as evidence
    };
    // An empty suffix stands for the database itself. Names that do not exist are skipped without
    // an error.
    auto remove = [](const fs::path& file, std::initializer_list<const char*> suffixes) {
        for (const char* suffix : suffixes)
            fs::remove(file.string() + suffix);
    };
    const Case cases[] = {
        {"the file and its companions removed",
         [&](const fs::path& f) {
             remove(f, {"", "-wal", "-shm"});
         },
         false},
        {"only the file removed, its -wal left behind", [&](const fs::path& f) { remove(f, {""}); }, false},
        {"the whole folder removed", [](const fs::path& f) { fs::remove_all(f.parent_path()); }, false},
        {"another file moved over it",
         [](const fs::path& f) {
             // Written under another name and then renamed over the store. The path now leads to a
             // different file, while the store's open handle still refers to the old one. Writing
             // into the file directly would have changed the old one instead.
             WriteBytes(f.string() + ".new", "a backup from elsewhere");
             fs::rename(f.string() + ".new", f);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testing_support::TempDir dir;
        // Lies one folder down so that a case can remove the whole folder and leave the temporary
        // one standing. The store creates "data" itself.
        const fs::path file = dir.Path() / "data" / "settings.db";
        auto store = MustOpen(file);
        ASSERT_NE(store, nullptr);
        store->SetString("Gun1", "Unlocked");
        store->SetInt("Coins", 1);

        c.act(file);
        LogCapture capture;
        // The first write after the change. It logs one error naming the file and the key, and yet
        // nothing is left unsaved afterwards.
        store->SetInt("Coins", 2);
        ASSERT_EQ(capture.Errors(), 1);
        EXPECT_THAT(capture.Records()[0].message, HasSubstr(file.string()));
        EXPECT_THAT(capture.Records()[0].message, HasSubstr("\"Coins\""));
        EXPECT_EQ(store->UnsavedChanges(), 0u);
        // Gun1 is not set again after the change, so finding it in the file shows that it was
        // restored from memory.
        const std::vector expected{IntEntry("Coins", 2), StringEntry("Gun1", "Unlocked")};
        EXPECT_EQ(FileEntries(file), expected);
        if (c.replaced) {
            bool kept = false;
            // Looks for the foreign file by both name and content, since it must be kept aside and
            // not overwritten.
            for (const auto& item : fs::directory_iterator(file.parent_path()))
                kept |= item.path().filename().string().starts_with("settings.db.replaced-") &&
                        ReadBytes(item.path()) == "a backup from elsewhere";
            EXPECT_TRUE(kept);
        }

        store.reset();
        store = MustOpen(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Entries(), expected);
        EXPECT_EQ(IntegrityCheck(file), "ok");
    }
}

namespace {

// A fresh store on a disk that can be made full.
class SqliteSettingsStoreFullDisk : public testing::Test {
protected:
    settings_test::FullDiskVfs vfs_;
    testing_support::TempDir dir_;
    fs::path file_ = dir_.Path() / "settings.db";
    LogCapture capture_;
};

} // namespace

TEST_F(SqliteSettingsStoreFullDisk, FailedWritesHoldForTheRunAndTheNextWriteSavesThem) {
    using Write = std::function<void(SettingsStore&)>;
    struct Case {
        const char* why;
        Write saved;                         // before the disk fills up
        Write whileFull;                     // each of these writes fails
        std::vector<std::string> named;      // what the error lines must name
        std::vector<SettingsEntry> expected; // in memory while full, and in the file after the next write
    };
    const Case cases[] = {
        {"a changed int",
         [](SettingsStore& s) { s.SetInt("Coins", 10); },
         [](SettingsStore& s) { s.SetInt("Coins", 20); },
         {"\"Coins\""},
         {IntEntry("Coins", 20)}},
        {"a new key",
         [](SettingsStore&) {},
         [](SettingsStore& s) { s.SetString("Gun1", "Unlocked"); },
         {"\"Gun1\""},
         {StringEntry("Gun1", "Unlocked")}},
        {"a delete",
         [](SettingsStore& s) { s.SetString("Gun1", "Unlocked"); },
         [](SettingsStore& s) { s.DeleteKey("Gun1"); },
         {"\"Gun1\""},
         {}},
        {"a kind change",
         [](SettingsStore& s) { s.SetString("Mode", "Hard"); },
         [](SettingsStore& s) { s.SetInt("Mode", 3); },
         {"\"Mode\""},
         {IntEntry("Mode", 3)}},
        {"several in a row, each retrying the earlier ones in vain",
         [](SettingsStore& s) { s.SetInt("Coins", 1); },
         [](SettingsStore& s) {
             // Traced in memory: Coins goes 2 then 3, Gun1 comes and goes, and Gun2 stays, which
             // leaves Coins 3 and Gun2. Gun1 must still be named in the log, because its write
             // failed too.
             s.SetInt("Coins", 2);
             s.SetString("Gun1", "Unlocked");
             s.SetString("Gun2", "Unlocked");
             s.SetInt("Coins", 3);
             s.DeleteKey("Gun1");
         },
         {"\"Coins\"", "\"Gun1\"", "\"Gun2\""},
         {IntEntry("Coins", 3), StringEntry("Gun2", "Unlocked")}},
        {"a clear, then a new key",
         [](SettingsStore& s) {
             s.SetInt("A", 1);
             s.SetInt("B", 2);
         },
         [](SettingsStore& s) {
             // The file keeps A and B while the disk is full. The clearing has to be remembered
             // along with C, or A and B would come back with the next write.
             s.DeleteAll();
             s.SetInt("C", 3);
         },
         {"clearing of all settings", "\"C\""},
         {IntEntry("C", 3)}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.why);
        // A file of its own for each case, since the cases share one folder and one VFS.
        const fs::path file = dir_.Path() / ("case" + std::to_string(i) + ".db");
        auto store = MustOpen(file);
        ASSERT_NE(store, nullptr);
        c.saved(*store);
        // What the file must go on holding for as long as the writes fail.
        const auto savedEntries = store->Entries();

        capture_.Clear();
        vfs_.SetFull(true);
        // The counter runs from when the VFS was installed, so only its growth during this case
        // says anything.
        const int refusedBefore = vfs_.RefusedWrites();
        c.whileFull(*store);
        EXPECT_GT(vfs_.RefusedWrites(), refusedBefore); // SQLite itself hit the full disk
        EXPECT_EQ(store->Entries(), c.expected);
        EXPECT_GT(store->UnsavedChanges(), 0u);
        // Memory and file differ on purpose here: Entries shows the new values, while a separate
        // connection still reads the old ones.
        EXPECT_EQ(FileEntries(file), savedEntries);
        ExpectStoredIntsAsInFile(*store, file);
        // Retrying by hand fails as well while the disk is full, and the changes go on waiting.
        EXPECT_FALSE(store->SaveNow());
        for (const auto& name : c.named)
            EXPECT_GE(capture_.Sink().CountContaining(LogLevel::Error, name), 1) << name;
        EXPECT_GE(capture_.Sink().CountContaining(LogLevel::Error, file.string()), 1);

        vfs_.SetFull(false);
        // Sets an unrelated key. This single write must carry the waiting changes with it, without
        // a call to SaveNow.
        store->SetInt("Next", 1);
        auto expected = c.expected;
        expected.push_back(IntEntry("Next", 1));
        // The lists it is compared with are in key order, so the added "Next" has to be sorted
        // into place.
        std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.key < b.key; });
        EXPECT_EQ(store->UnsavedChanges(), 0u);
        EXPECT_EQ(FileEntries(file), expected); // on disk now, not only at close
        ExpectStoredIntsAsInFile(*store, file);
        store.reset();
        store = MustOpen(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Entries(), expected);
        EXPECT_EQ(IntegrityCheck(file), "ok");
    }
}

TEST_F(SqliteSettingsStoreFullDisk, SaveNowWritesTheWaitingChangesOnceTheDiskHasRoom) {
    auto store = MustOpen(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("Coins", 10);
    vfs_.SetFull(true);
    store->SetInt("Coins", 460);
    // StoredInt reports what is on disk, so it stays at 10 although the game has already set 460.
    EXPECT_EQ(store->StoredInt("Coins", 0), 10);
    EXPECT_FALSE(store->SaveNow());
    vfs_.SetFull(false);
    // Saves without a new write: the 460 set while the disk was full was kept and goes to the file
    // now.
    EXPECT_TRUE(store->SaveNow());
    EXPECT_EQ(store->UnsavedChanges(), 0u);
    EXPECT_EQ(store->StoredInt("Coins", 0), 460);
    EXPECT_EQ(FileEntries(file_), std::vector<SettingsEntry>{IntEntry("Coins", 460)});
}

TEST_F(SqliteSettingsStoreFullDisk, ClosingWhileStillFullSaysWhatIsLost) {
    auto store = MustOpen(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("Coins", 10);
    vfs_.SetFull(true);
    store->SetInt("Coins", 11);
    capture_.Clear();
    // Closing is the last chance to save. With the disk still full, the store logs one error that
    // names the lost key.
    store.reset();
    ASSERT_EQ(capture_.Errors(), 1);
    EXPECT_THAT(capture_.Records()[0].message, HasSubstr("lost: \"Coins\""));

    vfs_.SetFull(false);
    store = MustOpen(file_);
    ASSERT_NE(store, nullptr);
    // The last value that reached the disk survives; the 11 set on the full disk is gone.
    EXPECT_EQ(store->GetInt("Coins", 0), 10);
}

#ifdef SETTINGS_TEST_ASAN
namespace {
// The hooks see allocations from the whole process, so this flag limits the count to the body
// being measured.
bool countingAllocations = false;
int allocations = 0;
void OnMalloc(const volatile void*, std::size_t) {
    if (countingAllocations) ++allocations;
}
void OnFree(const volatile void*) {}

int AllocationsDuring(const std::function<void()>& body) {
    // A static, so the hooks are installed once and stay for the rest of the run. The check on the
    // next line comes before counting starts, which keeps gtest's own work out of the number.
    static bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    EXPECT_TRUE(installed);
    allocations = 0;
    countingAllocations = true;
    body();
    countingAllocations = false;
    return allocations;
}
} // namespace
#endif

TEST(SqliteSettingsStore, ReadsAllocateNothingButTheReturnedString) {
#ifndef SETTINGS_TEST_ASAN
    GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
#else
    testing_support::TempDir dir;
    auto store = MustOpen(dir.Path() / "settings.db");
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 100; ++i)
        store->SetInt("Gun" + std::to_string(i), i);
    // Keys longer than std::string's inline buffer: building a std::string to look one up would allocate.
    store->SetInt("Level12StarsOnHardMode", 3);
    store->SetString("Short", "Unlocked");
    store->SetString("Long", std::string(200, 'x'));
    const SettingsStore& reads = *store;

    // Covers a found key, a missing one, HasKey, a short string, and a string read of an int key,
    // which gives the fallback. "Unlocked" and "fallback" have 8 characters and fit in
    // std::string's inline buffer, so even the returned strings cost nothing.
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < 100; ++i) {
                      (void)reads.GetInt("Level12StarsOnHardMode", 0);
                      (void)reads.GetInt("Level99StarsOnHardMode", 0);
                      (void)reads.HasKey("Level12StarsOnHardMode");
                      (void)reads.GetString("Short", "");
                      (void)reads.GetString("Level12StarsOnHardMode", "fallback");
                  }
              }),
              0);
    // 200 characters do not fit inline, so the returned string needs one allocation of its own,
    // and the lookup must add none.
    EXPECT_EQ(AllocationsDuring([&] { EXPECT_EQ(reads.GetString("Long", "").size(), 200u); }), 1);
#endif
}

namespace {

// The child's writes, a pure function of their index so the parent knows each one without being told.
struct CrashOp {
    // The kinds take turns by index: 0 sets coins, 1 unlocks a gun, 2 forgets an older gun, then
    // again from 3.
    enum class Kind { Coins, Unlock, Forget } kind;
    std::string key;
    // Used by the Coins kind only; the other two leave it at 0.
    std::int32_t coins = 0;
};

// A gun is forgotten this many cycles after it was unlocked, so the file gains and loses rows
// while its size stays small within a round.
constexpr int kKeptGuns = 8;

// With round 2 and 40 coins at the start, index 24 sets Coins to 40 + 8 + 1 = 49, index 25 unlocks
// Gun200008 and index 26 forgets Gun200000, which index 1 unlocked. The first eight forgets of a
// round reach below its first gun, so they may name a key that does not exist.
CrashOp CrashOpAt(int round, std::int32_t startCoins, int index) {
    const int gun = round * 100000 + index / 3;
    switch (index % 3) {
    case 0:
        return {CrashOp::Kind::Coins, "Coins", startCoins + index / 3 + 1};
    case 1:
        return {CrashOp::Kind::Unlock, "Gun" + std::to_string(gun)};
    default:
        return {CrashOp::Kind::Forget, "Gun" + std::to_string(gun - kKeptGuns)};
    }
}

// Runs on the child's real store and on the parent's copy in memory, so both follow exactly the
// same steps.
void Apply(const CrashOp& op, SettingsStore& store) {
    switch (op.kind) {
    case CrashOp::Kind::Coins:
        store.SetInt(op.key, op.coins);
        break;
    case CrashOp::Kind::Unlock:
        store.SetString(op.key, "Unlocked");
        break;
    case CrashOp::Kind::Forget:
        store.DeleteKey(op.key);
        break;
    }
}

// Ends only by _exit or by being killed. Its exit codes are never a signal, so the parent can tell
// a child that stopped by itself from one it killed.
[[noreturn]] void RunCrashChild(const fs::path& file, int round, int reportFd) {
    auto store = SqliteSettingsStore::Open(file);
    if (!store) _exit(3);
    // Must equal the parent's own starting value for the round, which holds because the parent has
    // compared its copy with the file after the round before.
    const std::int32_t startCoins = store->GetInt("Coins", 0);
    for (std::int32_t i = 0; i < 1000000; ++i) {
        Apply(CrashOpAt(round, startCoins, i), *store);
        // Reported only after the store call has returned, so a reported index stands for a
        // finished write. A kill between the two lines leaves one write done but unreported.
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
    _exit(0);
}

// Every index the child reported, in order; -1 when it reported none.
int LastReported(int fd) {
    std::int32_t last = -1;
    std::int32_t next = 0;
    // Reads until the pipe ends. Reports sent before the kill stay in the pipe after the child is
    // gone, and a write this small goes into a pipe whole, so no index arrives in halves.
    for (;;) {
        ssize_t n = read(fd, &next, sizeof next);
        // A signal that interrupts the read is no end of data, so the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof next)) break;
        // The indexes have to run 0, 1, 2 without gaps, because the parent repeats every operation
        // up to the last one.
        EXPECT_EQ(next, last + 1);
        last = next;
    }
    return last;
}

} // namespace

TEST(SqliteSettingsStore, EveryReportedWriteSurvivesTheGameBeingKilled) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser page has no other process and no file locks";
#endif
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "settings.db";
    const unsigned seed = std::random_device{}();
    // The seed decides the delays before the kills and is random, so a failure has to print it.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    LogCapture capture;

    MemorySettingsStore known; // what the file holds for certain
    int roundsKilledWhileWriting = 0;
    long reportedWrites = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(reports[0]);
            RunCrashChild(file, round, reports[1]);
        }
        // Without this the pipe would never end for LastReported, as the parent itself would still
        // hold a write end.
        close(reports[1]);
        // Most kills land among the writes; every fifth may land while the child is still opening.
        if (round % 5 != 0) {
            // Waits up to 10 seconds for the first report, so these rounds are sure to have at
            // least one finished write.
            pollfd ready{reports[0], POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 10000), 1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, round % 5 == 0 ? 5000 : 20000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that ended by itself failed to open or to report, or ran out of operations, and
        // the round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
        const int last = LastReported(reports[0]);
        close(reports[0]);

        // The file holds every reported write, and maybe the one that was under way.
        const std::int32_t startCoins = known.GetInt("Coins", 0);
        for (int i = 0; i <= last; ++i)
            Apply(CrashOpAt(round, startCoins, i), known);
        MemorySettingsStore withNext = known;
        // The write after the last reported one may or may not have reached the file. With nothing
        // reported, last is -1 and this is operation 0.
        Apply(CrashOpAt(round, startCoins, last + 1), withNext);

        // Opening after a kill has to recover the file by itself. The log must stay free of errors
        // over all rounds, so a killed game does not count as damage.
        auto store = MustOpen(file);
        ASSERT_NE(store, nullptr);
        const auto found = store->Entries();
        // Lets go of the file before the next round's child opens it.
        store.reset();
        // Takes over the extra write if it is in the file, so the next round starts from what is
        // really there. The check below then allows just these two states and nothing between
        // them.
        if (found == withNext.Entries()) known = withNext;
        ASSERT_EQ(found, known.Entries()) << "after " << last + 1 << " reported writes";
        ASSERT_EQ(IntegrityCheck(file), "ok");
        // last is an index, so the number of writes is one more; a round without a report adds 0.
        reportedWrites += last + 1;
        if (last >= 0) ++roundsKilledWhileWriting;
    }
    EXPECT_EQ(capture.Errors(), 0);
    // Ten of the 50 rounds are multiples of five and may be killed before a report. The other 40
    // waited for one, so they all count.
    EXPECT_GE(roundsKilledWhileWriting, 40);
    RecordProperty("reportedWrites", static_cast<int>(reportedWrites));
    std::printf("crash test: %ld reported writes over 50 kills, %d kills among the writes\n", reportedWrites,
                roundsKilledWhileWriting);
}
