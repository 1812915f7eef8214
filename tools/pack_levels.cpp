// Packs the level files into the one text the game reads.
//
//   pack_levels <level dir> <out file>
//
// Reads <level dir>/Data/N.json (every level N) and <level dir>/max.json and
// writes one line per level, in level order, then the "max" line:
//
//   N: DIRECTION ROW1 COL1 ROW2 COL2, DIRECTION ROW1 COL1 ROW2 COL2, ...
//
// The rules are written as the files give them; the game checks and clips
// them when it reads the pack. A file that does not read stops the build.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The rules of one level file as a pack line's text; throws when the file does not read.
std::string packedRules(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be opened");
    nlohmann::json root = nlohmann::json::parse(in);
    std::string out;
    if (!root.contains("info")) return out;
    auto number = [](const nlohmann::json& parent, const char* key) {
        const nlohmann::json& v = parent.at(key);
        if (!v.is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" is not a whole number");
        return std::to_string(v.get<long long>());
    };
    for (const nlohmann::json& rule : root.at("info")) {
        out += out.empty() ? " " : ", ";
        out += number(rule, "direction");
        for (const char* cell : {"cell1", "cell2"})
            out += " " + number(rule.at(cell), "row") + " " + number(rule.at(cell), "col");
    }
    return out;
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
    out << "# The levels' shifting rules, one line per level, packed from the level files at build time:\n"
           "# LEVEL: DIRECTION ROW1 COL1 ROW2 COL2, ... (\"max\" past the last level)\n";
    auto add = [&](const std::string& key, const fs::path& file) {
        try {
            out << key << ":" << packedRules(file) << "\n";
            return true;
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "pack_levels: %s does not read: %s\n", file.c_str(), ex.what());
            return false;
        }
    };
    bool ok = true;
    for (const auto& [level, file] : levels) ok &= add(std::to_string(level), file);
    ok &= add("max", dir / "max.json");
    if (!ok) return 1;
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file.good() ? 0 : 1;
}
