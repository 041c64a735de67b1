/*
 * Loads the benchmark layout from three CSV files into one object shared by the whole process. The
 * first call to Get finds the directory, parses boxes, rays and spheres in turn, and keeps the
 * result in a function-local static that later calls return. If the search or the parsing throws,
 * the static stays uninitialised and the next call starts over.
 */
#include "bench/support/bench_layout.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace bench_support {
namespace {

// Blank lines are skipped, and std::stod throws on a cell that does not start with a number. Row
// width is left to the files: boxes and spheres need four cells, rays six.
std::vector<std::vector<double>> ReadCsv(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::vector<std::vector<double>> rows;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<double> row;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ','))
            row.push_back(std::stod(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

fs::path FindLayout() {
    // Taken as given, without looking for boxes.csv, so a wrong path surfaces later as ReadCsv's
    // "cannot read" error.
    if (const char* env = std::getenv("FPS_BENCH_LAYOUT")) return env;
    std::vector<fs::path> starts = {fs::current_path()};
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) starts.push_back(exe.parent_path());
    // Climbs from each start: /work/repo/build tries /work/repo/shared/bench/layout, then
    // /work/shared/bench/layout.
    for (fs::path dir : starts)
        for (; !dir.empty(); dir = dir.parent_path()) {
            fs::path candidate = dir / ".." / "shared" / "bench" / "layout";
            if (fs::exists(candidate / "boxes.csv")) return candidate;
            // The root is its own parent, so without this the climb would never end.
            if (dir == dir.parent_path()) break;
        }
    throw std::runtime_error("bench layout not found: run from the repo root or set FPS_BENCH_LAYOUT");
}

} // namespace

const BenchLayout& BenchLayout::Get() {
    static const BenchLayout layout = [] {
        const fs::path dir = FindLayout();
        BenchLayout l;
        for (auto& r : ReadCsv(dir / "boxes.csv"))
            l.boxes.push_back({engine::Vector3(float(r[0]), float(r[1]), float(r[2])), float(r[3])});
        for (auto& r : ReadCsv(dir / "rays.csv"))
            l.rays.push_back({engine::Vector3(float(r[0]), float(r[1]), float(r[2])),
                              engine::Vector3(float(r[3]), float(r[4]), float(r[5]))});
        for (auto& r : ReadCsv(dir / "spheres.csv")) {
            l.spheres.emplace_back(float(r[0]), float(r[1]), float(r[2]));
            // The last row's radius wins; with no rows the default 0.5 stays.
            l.sphereRadius = float(r[3]);
        }
        return l;
    }();
    return layout;
}

} // namespace bench_support
