// Writes the level files from the level design:
//   make_levels <assets dir>
// -> <assets dir>/Level/Data/1.json ... 300.json and <assets dir>/Level/max.json
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "level_design.h"

namespace {

std::string levelText(const level_design::Rules& rules) {
    std::string s = "{\"info\": [";
    for (size_t i = 0; i < rules.size(); ++i) {
        const auto& r = rules[i];
        // The separator goes before each rule but the first, so the last one has no trailing
        // comma, which JSON forbids.
        s += i ? ",\n  " : "\n  ";
        s += "{\"direction\": " + std::to_string(r.direction) + ", \"cell1\": {\"row\": " + std::to_string(r.row1) +
             ", \"col\": " + std::to_string(r.col1) + "}, \"cell2\": {\"row\": " + std::to_string(r.row2) +
             ", \"col\": " + std::to_string(r.col2) + "}}";
    }
    // With no rules this closes to {"info": []} on a single line.
    s += rules.empty() ? "]}\n" : "\n]}\n";
    return s;
}

// Binary mode keeps "\n" as one byte on every platform, so the same rules give the same bytes.
bool write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) std::fprintf(stderr, "make_levels: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_levels <assets dir>\n");
        return 2;
    }
    std::filesystem::path root = std::filesystem::path(argv[1]) / "Level";
    // The error code keeps this call from throwing; if the folder can't be made, the writes below
    // fail to open and report it.
    std::error_code ec;
    std::filesystem::create_directories(root / "Data", ec);
    bool ok = true;
    // &= still calls write() after a failure, so one bad file doesn't stop the others, and the
    // exit status remembers it.
    for (int level = 1; level <= 300; ++level)
        ok &= write(root / "Data" / (std::to_string(level) + ".json"), levelText(level_design::levelRules(level)));
    ok &= write(root / "max.json", levelText(level_design::levelRules(301)));
    return ok ? 0 : 1;
}
