#pragma once
// Appends one line per record to a file in the data folder. No folder means nothing is written. A failing
// write logs one error for the whole run of failures, then the next success re-arms it. With a size cap,
// a line that would take the file past it first moves the file to "<name>.1" (replacing the one there),
// so the folder holds at most about twice the cap.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace services::detail {

class JsonLinesFile {
public:
    /// maxBytes 0: the file grows without a cap.
    explicit JsonLinesFile(std::string_view fileName, std::uintmax_t maxBytes = 0)
        : fileName_(fileName), maxBytes_(maxBytes) {}
    void SetMaxBytes(std::uintmax_t maxBytes) { maxBytes_ = maxBytes; }
    /// Where the file goes when it is full: "<name>.1" beside it.
    std::filesystem::path PreviousPath() const;
    /// Empty: write nowhere.
    void SetFolder(const std::filesystem::path& folder);
    /// The file written, or empty when there is no folder.
    const std::filesystem::path& Path() const { return path_; }
    /// False when the line could not be written (the caller still keeps the record in memory).
    bool Append(const std::string& line);

private:
    void RollOverFor(std::size_t lineBytes);

    std::string fileName_;
    std::uintmax_t maxBytes_ = 0;
    std::filesystem::path path_;
    bool failing_ = false;
};

} // namespace services::detail
