// Packs the level files into the one text the game reads.
//
//   pack_levels <level dir> <out file>
//
// Reads <level dir>/Data/N.json (every level N) and <level dir>/max.json and
// writes a line per file, in level order, then max: the file's resource path,
// a blank, and its JSON on one line without the blanks between its tokens:
//
//   Level/Data/17 {"info":[{"cell1":{"col":1,"row":1},...}]}
//
// The texts are the files' own, keys and values as written; the game reads
// and checks them as it read the files. A file that does not parse stops the build.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A level file's JSON on one line; throws when the file does not read.
std::string oneLine(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be opened");
    // Kept in the file's order, so the packed text reads as the file did.
    return nlohmann::ordered_json::parse(in).dump();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack_levels <level dir> <out file>\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::map<long, fs::path> levels;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir / "Data", ec)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".json" || stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos)
            continue;
        levels[std::stol(stem)] = entry.path();
    }
    if (ec || levels.empty()) {
        std::fprintf(stderr, "pack_levels: no level files in %s\n", (dir / "Data").c_str());
        return 1;
    }
    std::ostringstream out;
    out << "# The level files, packed at build time: a line per file, its resource path, then its JSON\n";
    auto add = [&](const std::string& key, const fs::path& file) {
        try {
            out << key << " " << oneLine(file) << "\n";
            return true;
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "pack_levels: %s does not read: %s\n", file.c_str(), ex.what());
            return false;
        }
    };
    bool ok = true;
    for (const auto& [level, file] : levels) ok &= add("Level/Data/" + std::to_string(level), file);
    ok &= add("Level/max", dir / "max.json");
    if (!ok) return 1;
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file.good() ? 0 : 1;
}
