#pragma once
// The lab's commands. Each one gets the arguments after its name and returns
// the process's exit code. To add one, write its run function and list it in
// the table in main.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lab {

enum ExitCode : int {
    ExitOk = 0,
    ExitFailed = 1,  // the command ran into trouble (reported on stderr)
    ExitUsage = 2    // the command line was wrong
};

struct Command {
    const char* name;
    const char* arguments;  // shown after the name, e.g. "[--data-dir DIR]"
    const char* summary;    // one line for the command list
    const char* details;    // option lines for the command's own help, may be empty
    int (*run)(const std::vector<std::string>& args);
};

// Reports a command line mistake on stderr; returns ExitUsage.
int usageError(const std::string& message);
// A whole number written in decimal, or nothing.
std::optional<int64_t> wholeNumber(const std::string& text);
// The assets folder next to the program.
std::string assetRoot();

int runPrefs(const std::vector<std::string>& args);
int runPath(const std::vector<std::string>& args);
int runMoves(const std::vector<std::string>& args);
int runDeal(const std::vector<std::string>& args);
int runLevel(const std::vector<std::string>& args);
int runShift(const std::vector<std::string>& args);
int runPlay(const std::vector<std::string>& args);
int runAds(const std::vector<std::string>& args);

} // namespace lab
