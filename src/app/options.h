#pragma once
// The command line of the twinpath program.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    std::string dataDir;          // empty: the default data directory
    std::string assets;           // the assets folder; empty: beside the program or ../share/twinpath
    std::string adsSim;           // the simulated ad networks' settings; empty: "ads-sim.json" in the data directory
    std::optional<uint64_t> seed; // empty: a fresh seed (fixed in headless runs)
    int width = 540, height = 960;
    std::optional<bool> fullscreen; // --fullscreen or --windowed; empty: as the player last left it
    bool headless = false;
    bool software = false;
    std::optional<int64_t> frames; // quit after this many frames
    std::string screenshot;        // PNG of the last frame
    std::string script;
    std::string scene;
    std::string language;
    // The player's languages, most wanted first, split by ',' (a browser's):
    // read in place of the system's locale for the language of the texts.
    std::string uiLanguages;
    bool newGame = false;  // start a new game on the board
    bool continueGame = false; // continue the saved game
    bool verbose = false;  // debug lines in the log too (also TWINPATH_VERBOSE=1)
    bool touchFirst = false; // a touch screen first (always in a browser): see EngineConfig
    bool lateAudio = false; // the audio output waits for the player's first input after the first frame
    // A headless run works out which frames a window would show (framesShown),
    // at the cost of laying out every such frame's texts; else it looks only
    // at the frames it takes pictures of. Not an option of the command line.
    bool countShownFrames = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    AppOptions options;
    std::string error; // non-empty: print it and exit with code 2
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usageText();

// The language of the texts the player reads: --lang first, then --ui-lang's
// list when given, else the desktop's locale read through `env`; English when
// none of them is one the game has. The system's language (the ad gate's, the
// tile pictures') is another thing and stays as --lang or the system says.
std::string playerLanguageFor(const AppOptions& options, const std::function<const char*(const char*)>& env);

} // namespace app
