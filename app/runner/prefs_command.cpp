// fps prefs: look at and change the settings store from the command line (tooling, not the game).
// Exit status: 0 done, 1 key absent (get) or a change not saved, 2 bad arguments, 3 store unusable.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fmt/core.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/commands.h"
#include "platform/engine/log/log.h"
#include "platform/engine/settings/data_folder.h"
#include "platform/engine/settings/sqlite_settings_store.h"

namespace runner {

namespace {

// Filled in by the command-line parser and read later by command.run. `get`, `set` and `delete`
// all bind `key`, which works because one run parses exactly one action.
struct PrefsArgs {
    std::string prefix;
    std::string key;
    std::string kind;
    std::string value;
};

// Control characters would break the table's lines; `get` prints values untouched.
std::string Printable(std::string_view text) {
    std::string out;
    // The bytes are taken as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be
    // negative, fall below 0x20 and be escaped. As it is, 0x1b becomes \x1b while both bytes of an
    // accented letter pass through.
    for (unsigned char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Columns line up by code points (UTF-8 continuation bytes take no column).
std::size_t Columns(std::string_view text) {
    std::size_t n = 0;
    // An accented letter stored as 0xC3 0xA9 counts once: 0xC3 masks to 0xC0 and is counted, 0xA9
    // masks to 0x80 and is not.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The min keeps the unsigned subtraction from wrapping: text wider than `width` comes back
// unpadded instead of asking for a huge string.
std::string Padded(const std::string& text, std::size_t width) {
    return text + std::string(width - std::min(width, Columns(text)), ' ');
}

std::string ValueText(const engine::SettingsValue& value) {
    return value.kind == engine::SettingsKind::Int ? std::to_string(value.intValue) : value.stringValue;
}

// Accepts the text only if from_chars consumed all of it: "12abc" stops at "a" and fails, as do
// "+5", " 5" and 2147483648, which is out of range. `out` may already be written when this returns
// false, as with the 12 of "12abc".
bool ParseInt(std::string_view text, std::int32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Takes its own copy of the entries because it erases those that do not match. An empty result
// still returns 0.
int List(std::vector<engine::SettingsEntry> entries, const std::string& prefix) {
    // The prefix is compared with the raw key, not its escaped form; an empty prefix keeps every
    // entry.
    std::erase_if(entries, [&](const engine::SettingsEntry& e) { return !e.key.starts_with(prefix); });
    if (entries.empty()) {
        if (prefix.empty())
            fmt::print("(no settings)\n");
        else
            fmt::print("(no settings starting with \"{}\")\n", prefix);
        return 0;
    }
    std::vector<std::string> keys;
    // Starts at the width of the heading "KEY", so shorter keys still line up under it.
    std::size_t keyWidth = 3;
    for (const auto& entry : entries) {
        // Escaping comes before measuring, since a tab in a key is printed as two characters.
        keys.push_back(Printable(entry.key));
        keyWidth = std::max(keyWidth, Columns(keys.back()));
    }
    fmt::print("{}  {}  {}\n", Padded("KEY", keyWidth), Padded("KIND", 6), "VALUE");
    for (std::size_t i = 0; i < entries.size(); ++i)
        fmt::print("{}  {}  {}\n", Padded(keys[i], keyWidth),
                   Padded(std::string(engine::SettingsKindName(entries[i].value.kind)), 6),
                   Printable(ValueText(entries[i].value)));
    return 0;
}

} // namespace

// Builds the parser tree now and leaves the work to command.run, which must be called after
// parsing. That callback keeps a reference to `common` and pointers to subcommands owned by
// `root`, so both must outlive it; `args` is shared because this function returns first.
Command AddPrefsCommand(CLI::App& root, CommonOptions& common) {
    auto args = std::make_shared<PrefsArgs>();
    Command command;
    CLI::App* prefs = root.add_subcommand("prefs", "show or change the stored settings");
    // Exactly one action is required, so the branches in command.run exclude each other.
    prefs->require_subcommand(1);
    prefs->fallthrough(); // --data-dir may also follow the action
    command.app = prefs;

    CLI::App* list = prefs->add_subcommand("list", "every key with its kind and value");
    list->add_option("--prefix", args->prefix, "only the keys starting with this (Gun: the store's guns)");
    CLI::App* get = prefs->add_subcommand("get", "print a key's value (exit status 1 when absent)");
    get->add_option("key", args->key, "the key")->required();
    CLI::App* set = prefs->add_subcommand("set", "store a value");
    set->add_option("key", args->key, "the key")->required();
    // Any other kind is refused during parsing, which is why the code below can treat "not int" as
    // string.
    set->add_option("kind", args->kind, "int or string")->required()->check(CLI::IsMember({"int", "string"}));
    set->add_option("value", args->value, "the value")->required();
    CLI::App* remove = prefs->add_subcommand("delete", "remove a key");
    remove->add_option("key", args->key, "the key")->required();
    CLI::App* clear = prefs->add_subcommand("clear", "remove every key");

    command.run = [&common, args, list, get, set, remove, clear] {
        std::int32_t intValue = 0;
        // Checked before the store is opened, so `set` with 5000000000 as an int exits with 2 and
        // touches nothing.
        if (set->parsed() && args->kind == "int" && !ParseInt(args->value, intValue)) {
            engine::Log::Error("fps prefs set: \"" + args->value + "\" is not a 32-bit integer");
            return 2;
        }
        // The folder is read when the command runs, not when it is set up, so it holds the parsed
        // option.
        const auto file = engine::DataFolder(common.dataDir) / engine::kSettingsFileName;
        // Looking changes nothing: read without the lock, so a read-only folder or a running game is fine.
        if (list->parsed() || get->parsed()) {
            std::vector<engine::SettingsEntry> entries;
            std::string error;
            if (!engine::SqliteSettingsStore::ReadEntries(file, entries, &error)) {
                engine::Log::Error(error);
                return 3;
            }
            if (list->parsed()) return List(entries, args->prefix);
            auto found = std::find_if(entries.begin(), entries.end(),
                                      [&](const engine::SettingsEntry& e) { return e.key == args->key; });
            if (found == entries.end()) {
                engine::Log::Error("fps prefs get: no key \"" + args->key + "\" in " + file.string());
                return 1;
            }
            fmt::print("{}\n", ValueText(found->value));
            return 0;
        }
        auto store = engine::SqliteSettingsStore::Open(file);
        if (!store) return 3; // Open logged why

        int status = 0;
        if (set->parsed()) {
            if (args->kind == "int")
                store->SetInt(args->key, intValue);
            else
                store->SetString(args->key, args->value);
        } else if (remove->parsed()) {
            // The key is not looked up first, so unlike `get` this branch has no message of its
            // own for an absent key.
            store->DeleteKey(args->key);
        } else if (clear->parsed()) {
            store->DeleteAll();
        }
        return store->UnsavedChanges() > 0 ? 1 : status; // the store logged which change failed
    };
    return command;
}

} // namespace runner
