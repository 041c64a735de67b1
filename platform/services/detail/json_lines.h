#pragma once
// Appends one line per record to a file in the data folder. No folder means nothing is written. A failing
// write logs one error for the whole run of failures, then the next success re-arms it.

#include <filesystem>
#include <string>
#include <string_view>

namespace services::detail {

class JsonLinesFile {
public:
    explicit JsonLinesFile(std::string_view fileName) : fileName_(fileName) {}
    /// Empty: write nowhere.
    void SetFolder(const std::filesystem::path& folder);
    /// The file written, or empty when there is no folder.
    const std::filesystem::path& Path() const { return path_; }
    /// False when the line could not be written (the caller still keeps the record in memory).
    bool Append(const std::string& line);

private:
    std::string fileName_;
    std::filesystem::path path_;
    bool failing_ = false;
};

} // namespace services::detail
