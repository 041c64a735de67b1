/*
 * Gives tests a private folder that lives as long as its object, and reads files back as lines for
 * comparison.
 */
#include "tests/support/test_support.h"

#include <fstream>
#include <random>
#include <system_error>

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("fps-test-" + std::to_string(rd()));
        // An existing folder makes create_directory return false, so another random name is tried.
        std::error_code ec;
        if (std::filesystem::create_directory(path_, ec)) break;
    }
}

TempDir::~TempDir() {
    // With an error code, a failed removal doesn't throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace testing_support
