// The lab's BOARD input (`twinpath-lab moves|path|shift BOARD ...` with the
// board on standard input), through the commands themselves. Whatever they
// print on success is one JSON object, and every pair that `moves` lists is
// one that `path` connects and `shift` can remove.
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "lab/commands.h"

namespace lab {
// The lab's own prints a line and the usage; here only the exit code matters.
int usageError(const std::string&) { return ExitUsage; }
} // namespace lab

namespace {
// Runs a lab command with `board` on standard input; its standard output.
int run(int (*command)(const std::vector<std::string>&), const std::vector<std::string>& args,
        const std::string& board, std::string& out) {
    std::istringstream in(board);
    std::ostringstream printed;
    std::streambuf* oldIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf* oldOut = std::cout.rdbuf(printed.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(nullptr);
    int code = command(args);
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    std::cerr.clear();
    out = printed.str();
    return code;
}

nlohmann::json printedJson(const std::string& out, const char* command) {
    nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
    if (j.is_discarded() || !j.is_object()) fuzz::broken(std::string(command) + " printed no JSON object: " + out);
    return j;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string board(reinterpret_cast<const char*>(data), size), out;
    if (run(lab::runMoves, {"-"}, board, out) != lab::ExitOk) return 0;
    nlohmann::json moves = printedJson(out, "moves");
    const nlohmann::json& pairs = moves["pairs"];
    if (!pairs.is_array()) fuzz::broken("moves printed no pairs: " + out);
    // Cells far apart, on the ring and off the board.
    std::vector<std::vector<std::string>> paths = {{"1", "1", "15", "8"}, {"0", "0", "16", "9"}, {"3", "4", "3", "5"}};
    for (size_t i = 0; i < pairs.size() && i < 3; ++i) {
        const nlohmann::json& p = pairs[i];
        paths.push_back({p[0][0].dump(), p[0][1].dump(), p[1][0].dump(), p[1][1].dump()});
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        std::vector<std::string> args = {"-"};
        args.insert(args.end(), paths[i].begin(), paths[i].end());
        int code = run(lab::runPath, args, board, out);
        bool listed = i >= 3;
        if (code != lab::ExitOk) {
            if (listed) fuzz::broken("path refuses a pair that moves lists");
            continue;
        }
        nlohmann::json path = printedJson(out, "path");
        if (listed && path["found"] != true) fuzz::broken("path does not connect a pair that moves lists: " + out);
        if (listed) {
            args.insert(args.begin() + 1, TWINPATH_SOURCE_ASSETS "/Level/Data/120.json");
            if (run(lab::runShift, args, board, out) != lab::ExitOk) fuzz::broken("shift refuses a pair that moves lists");
            printedJson(out, "shift");
        }
    }
    return 0;
}
