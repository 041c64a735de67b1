/*
 * Gives the settings tests their own view of the store's file: raw bytes in and out, the rows as a
 * separate read-only SQLite connection sees them, and short builders for expected entries.
 * FileEntries and IntegrityCheck each open a Connection, prepare one statement on it, step it, and
 * finalize it before the Connection closes. The PrintTo overloads sit in namespace engine because
 * gtest finds them by argument-dependent lookup.
 */
#include "tests/platform/engine/settings/settings_test_support.h"

#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <stdexcept>

namespace engine {

void PrintTo(const SettingsValue& value, std::ostream* out) {
    if (value.kind == SettingsKind::Int)
        *out << value.intValue;
    else
        *out << '"' << value.stringValue << '"';
}

void PrintTo(const SettingsEntry& entry, std::ostream* out) {
    *out << '"' << entry.key << "\"=";
    PrintTo(entry.value, out);
}

} // namespace engine

namespace settings_test {

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

namespace {

// A read-only connection; throws so a broken file fails the test with the reason.
struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const std::filesystem::path& file) {
        // Without SQLITE_OPEN_CREATE, a missing file is an error here and not a new empty
        // database.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string() + ": " + sqlite3_errmsg(db));
    }
    // sqlite3_close refuses while a statement is unfinalized, so callers finalize what Prepare
    // gave them before the Connection goes out of scope.
    ~Connection() { sqlite3_close(db); }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db));
        return statement;
    }
};

std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* data = sqlite3_column_text(statement, column);
    // For an SQL NULL the pointer is null and the byte count 0, which gives an empty string. The
    // count is asked for after the text, because fetching the text may convert the value and
    // change its size.
    return std::string(data ? reinterpret_cast<const char*>(data) : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

} // namespace

std::vector<engine::SettingsEntry> FileEntries(const std::filesystem::path& file) {
    Connection connection(file);
    // Sorted by key, so that tests can compare the result with an expected list element by
    // element.
    sqlite3_stmt* select =
        connection.Prepare("SELECT key, kind, int_value, text_value FROM settings ORDER BY key");
    std::vector<engine::SettingsEntry> entries;
    while (sqlite3_step(select) == SQLITE_ROW) {
        if (Text(select, 1) == "int")
            entries.push_back(IntEntry(Text(select, 0), sqlite3_column_int(select, 2)));
        else
            entries.push_back(StringEntry(Text(select, 0), Text(select, 3)));
    }
    sqlite3_finalize(select);
    return entries;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    Connection connection(file);
    sqlite3_stmt* check = connection.Prepare("PRAGMA integrity_check");
    std::string result = sqlite3_step(check) == SQLITE_ROW ? Text(check, 0) : sqlite3_errmsg(connection.db);
    sqlite3_finalize(check);
    return result;
}

engine::SettingsEntry IntEntry(std::string key, std::int32_t value) {
    return {std::move(key), {engine::SettingsKind::Int, value, {}}};
}

engine::SettingsEntry StringEntry(std::string key, std::string value) {
    return {std::move(key), {engine::SettingsKind::String, 0, std::move(value)}};
}

} // namespace settings_test
