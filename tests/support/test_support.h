#pragma once
// Shared helpers for the tests.

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

/// A fresh empty folder under the system's temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

/// The file's lines, without their line ends; none when it cannot be read.
std::vector<std::string> ReadLines(const std::filesystem::path& path);

} // namespace testing_support
