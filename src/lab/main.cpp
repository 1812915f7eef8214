// twinpath-lab: developer tools around the game's engine and data.
#include <iostream>
#include <string>
#include <vector>

#include "engine/outside_input.h"
#include "lab/commands.h"

namespace lab {

namespace {

// This table drives both the dispatch in runLab and the help texts, so a command added here is
// found and listed with no other change in this file. Rows appear in the usage in this order. Each
// details text must end with a line break, because printCommandUsage adds none after it.
const Command Commands[] = {
    {"prefs", "[--data-dir DIR]", "print the prefs store as one JSON object (read only)",
     "  --data-dir DIR   the data directory to read\n"
     "                   (default: $XDG_DATA_HOME/twinpath, else ~/.local/share/twinpath)\n", runPrefs},
    {"path", "BOARD R1 C1 R2 C2", "whether two cells connect, with the path and its shape",
     "  BOARD            a saved board (JSON file, or - for standard input)\n"
     "  R1 C1 R2 C2      the first and the second cell (row 0 at the bottom)\n", runPath},
    {"moves", "BOARD", "the playable pairs of a board, as the move count lists them",
     "  BOARD            a saved board (JSON file, or - for standard input)\n", runMoves},
    {"deal", "--level N [--seed S]", "a freshly dealt board, as a saved board",
     "  --level N        the level the deal is for (1 to 300)\n"
     "  --seed S         seed of the random source (default 1)\n", runDeal},
    {"level", "N|FILE", "a level's shifting rules, as the game loads them",
     "  N                a level number (past 300: the \"max\" rules)\n"
     "  FILE             a level file (JSON), or - for standard input\n", runLevel},
    {"shift", "BOARD N|FILE R1 C1 R2 C2", "a removed pair and the board after the level's shifting",
     "  BOARD            a saved board (JSON file, or - for standard input)\n"
     "  N|FILE           the level whose rules apply\n"
     "  R1 C1 R2 C2      the removed cells, first and second; both must hold tiles\n", runShift},
    {"play", "--level N [--levels K] [--seed S]", "the board scene playing itself, one line of JSON per level",
     "  --level N        the level to start on (a new game)\n"
     "  --levels K       how many levels to play (default 1); a loss ends the run\n"
     "  --seed S         seed of the game's random source (default 1)\n", runPlay},
    {"difficulty", "[--levels A-B] [--runs N] [--plot FILE] [--assets DIR]", "each level played by a simple player, one line of JSON per level",
     "  --levels A-B     the levels to play (default 1-300; N alone for one level)\n"
     "  --runs N         runs of each level, each with a seed of its own (default 8, at most 1000)\n"
     "  --assets DIR     play the level pack in DIR/Level/levels.txt (default: the lab's own assets)\n"
     "  --plot FILE      also draw the curve over the levels, as an SVG picture\n"
     "                   Output: {\"level\", \"runs\", \"median_seconds\", \"middle_seconds\": [25%, 75%],\n"
     "                   \"reshuffles\" (mean a run), \"lost\" (the fraction of runs the clock ran out on)}.\n", runDifficulty},
    {"ads", "FILE", "the ads facade and the simulated networks on a timeline, one line of JSON per happening",
     "  FILE             the timeline (JSON), or - for standard input:\n"
     "                   {\"language\": \"en\", \"now\": \"2027-03-01 12:00:00\", \"adsActiveTime\": \"\",\n"
     "                    \"releaseDateInfo\": \"\", \"debug\": false, \"removeAds\": false,\n"
     "                    \"ids\": {\"banner\": ..., \"interstitial\": ..., \"rewardedVideo\": ...,\n"
     "                             \"appOpenAds\": ..., \"lumoAdsId\": ...},\n"
     "                    \"sim\": {\"admob\": {...}, \"lumo\": {...}}, \"until\": seconds,\n"
     "                    \"steps\": [{\"at\": 0, \"call\": \"IsInterstitialAvailable\"},\n"
     "                              {\"at\": 5, \"call\": \"ShowInterstitial\", \"callback\": true},\n"
     "                              {\"at\": 8, \"ad\": \"close\" | \"finish\" | \"click\"},\n"
     "                              {\"at\": 9, \"focus\": true}]}\n"
     "                   Time runs in frames of 1/60 s, for at most a day (86400 s); it ends at\n"
     "                   \"until\" (default: 1 s after the last step). Output: {\"at\", \"call\", \"result\"}, {\"at\", \"callback\"},\n"
     "                   {\"at\", \"log\": {\"tag\", \"text\"}}, {\"at\", \"event\"}.\n", runAds},
};

// Used for the first argument and for those after a command. The bare word "help" counts only in
// first place, so a command can still receive it as an ordinary value.
bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }

// The stream is the caller's choice: standard output when help was asked for, standard error when
// the command is missing.
void printUsage(std::ostream& out) {
    out << "Usage: twinpath-lab COMMAND [ARGS...]\n"
           "       twinpath-lab COMMAND --help\n"
           "\n"
           "Commands:\n";
    for (const Command& c : Commands) {
        std::string line = std::string(c.name) + " " + c.arguments;
        out << "  " << line;
        // Pads the name and arguments to 28 characters so the summaries line up: "moves BOARD" has
        // 11 and gets 17 spaces. A longer entry, such as shift with its 30, gets none and its
        // summary simply starts further right.
        for (size_t i = line.size(); i < 28; ++i) out << ' ';
        out << "  " << c.summary << "\n";
    }
}

void printCommandUsage(const Command& c, std::ostream& out) {
    out << "Usage: twinpath-lab " << c.name << " " << c.arguments << "\n\n" << c.summary << "\n";
    // details is a C string, so this tests for an empty text by its first character; it must not
    // be null.
    if (*c.details) out << "\n" << c.details;
}

} // namespace

// Returns the exit status as well as printing, so that a command can report and leave in one
// statement: return usageError(...).
int usageError(const std::string& message) {
    // A bad name may hold a line break or other control bytes (an argument, a
    // key in a file): the message stays one line and sends nothing to the terminal.
    std::cerr << "twinpath-lab: " << engine::escapeControlBytes(message) << " (see twinpath-lab --help)\n";
    return ExitUsage;
}

// Picks the command by its exact name and passes on the arguments after it. The result is the
// process's exit status.
int runLab(const std::vector<std::string>& args) {
    // Must come before any use of args[0].
    if (args.empty()) {
        printUsage(std::cerr);
        return ExitUsage;
    }
    if (isHelp(args[0]) || args[0] == "help") {
        printUsage(std::cout);
        return ExitOk;
    }
    // No two rows share a name, so the first match is the only one, and its return ends the
    // search.
    for (const Command& c : Commands) {
        if (args[0] != c.name) continue;
        // The command's own name is left out, so each run function counts its arguments from 0.
        std::vector<std::string> rest(args.begin() + 1, args.end());
        // All arguments are searched for a help flag before the command runs, so "deal --level 5
        // --help" prints the usage and deals nothing. A file really named "-h" has to be given as
        // "./-h".
        for (auto& a : rest)
            if (isHelp(a)) {
                printCommandUsage(c, std::cout);
                return ExitOk;
            }
        return c.run(rest);
    }
    // Reached only when no row matched. The test for an empty argument guards the look at its
    // first character; an empty one is reported as an unknown command.
    if (!args[0].empty() && args[0][0] == '-') return usageError("unknown option \"" + args[0] + "\"");
    return usageError("unknown command \"" + args[0] + "\"");
}

} // namespace lab

// Skips the program's own name: "twinpath-lab deal --level 5" has an argc of 4 and passes on three
// strings, with "deal" as args[0].
int main(int argc, char** argv) { return lab::runLab(std::vector<std::string>(argv + 1, argv + argc)); }
