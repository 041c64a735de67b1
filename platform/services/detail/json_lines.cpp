/*
 * Append drives the rest: it rolls the file over when the coming line would not fit, writes the
 * line, and keeps in failing_ whether the current run of failures is already logged.
 */
#include "platform/services/detail/json_lines.h"

#include <fstream>

#include <fmt/format.h>

#include "platform/engine/log/log.h"

namespace services::detail {

void JsonLinesFile::SetFolder(const std::filesystem::path& folder) {
    path_ = folder.empty() ? std::filesystem::path() : folder / fileName_;
    failing_ = false;
}

std::filesystem::path JsonLinesFile::PreviousPath() const {
    std::filesystem::path previous = path_;
    previous += ".1";
    return previous;
}

void JsonLinesFile::RollOverFor(std::size_t lineBytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    // The extra 1 is the line end: with a cap of 100, a 90-byte file takes a 9-byte line but rolls
    // over for 10. A missing or empty file stays put, so an oversized line is still written.
    if (ec || size == 0 || size + lineBytes + 1 <= maxBytes_) return;
    std::filesystem::rename(path_, PreviousPath(), ec);
    if (ec)
        engine::Log::Error(fmt::format("cannot move the full {} to {}: {}", path_.string(),
                                       PreviousPath().string(), ec.message()));
}

bool JsonLinesFile::Append(const std::string& line) {
    if (path_.empty()) return true;
    if (maxBytes_ > 0) RollOverFor(line.size());
    // Opened per line: records are rare, and a line on disk survives a crash right after it.
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    if (out) {
        out << line << '\n';
        out.flush();
    }
    // Checked again after the flush, because a buffered write may fail only there.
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
