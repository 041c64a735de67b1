#include "platform/services/detail/json_lines.h"

#include <fstream>

#include <fmt/format.h>

#include "platform/engine/log/log.h"

namespace services::detail {

void JsonLinesFile::SetFolder(const std::filesystem::path& folder) {
    path_ = folder.empty() ? std::filesystem::path() : folder / fileName_;
    failing_ = false;
}

bool JsonLinesFile::Append(const std::string& line) {
    if (path_.empty()) return true;
    // Opened per line: records are rare, and a line on disk survives a crash right after it.
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    if (out) {
        out << line << '\n';
        out.flush();
    }
    if (out) {
        failing_ = false;
        return true;
    }
    if (!failing_)
        engine::Log::Error(fmt::format("cannot write to {}; records stay in memory only", path_.string()));
    failing_ = true;
    return false;
}

} // namespace services::detail
