/*
 * Looks for project.json under content/, first in the working folder, then beside the executable
 * and in each folder above it.
 */
#include "app/runner/content_folder.h"

#include <system_error>

namespace runner {

namespace {

bool HoldsProject(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "project.json", ec);
}

} // namespace

std::filesystem::path FindContentFolder() {
    if (HoldsProject("content")) return "content";
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "content";
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (HoldsProject(dir / "content")) return dir / "content";
        // The parent of the root is the root itself, so without this stop the climb would never
        // end.
        if (dir == dir.root_path()) break;
    }
    return "content";
}

} // namespace runner
