#pragma once
// The lab's commands. Each one gets the arguments after its name and returns
// the process's exit code. To add one, write its run function and list it in
// the table in main.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"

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
// A whole number written in plain decimal digits, a minus sign allowed, or nothing.
std::optional<int64_t> wholeNumber(const std::string& text);
// A seed, read as the game reads its --seed; nothing, with `error` set, otherwise.
std::optional<uint64_t> seedNumber(const std::string& option, const std::string& text, std::string& error);
// The text of a regular file, or of standard input for "-", of at most 1 MB;
// nothing, with `error` set ("cannot read the board file \"F\": not a regular
// file" for `what` "the board file"), otherwise.
std::optional<std::string> readInput(const std::string& source, const std::string& what, std::string& error);
// The assets folder next to the program.
std::string assetRoot();

// Drops every log line while alive and puts the previous sink and threshold
// back after: for runs whose game log no one reads. Unlike a capture it keeps
// nothing, so a long run costs no more memory than a short one, and lines
// below errors are not even built.
class DroppedLog {
public:
    DroppedLog()
        : _previous(engine::Log::setSink([](engine::LogLevel, const std::string&) {})),
          _threshold(engine::Log::setThreshold(engine::LogLevel::Error)) {}
    ~DroppedLog() {
        engine::Log::setThreshold(_threshold);
        engine::Log::setSink(std::move(_previous));
    }
    DroppedLog(const DroppedLog&) = delete;
    DroppedLog& operator=(const DroppedLog&) = delete;

private:
    engine::Log::Sink _previous;
    engine::LogLevel _threshold;
};

int runPrefs(const std::vector<std::string>& args);
int runPath(const std::vector<std::string>& args);
int runMoves(const std::vector<std::string>& args);
int runDeal(const std::vector<std::string>& args);
int runLevel(const std::vector<std::string>& args);
int runShift(const std::vector<std::string>& args);
int runPlay(const std::vector<std::string>& args);
int runAds(const std::vector<std::string>& args);
int runDifficulty(const std::vector<std::string>& args);

} // namespace lab
