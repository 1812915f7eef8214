/*
 * Turns the words of the command line into an AppOptions, and the language settings among them
 * into one language for the texts. parseOptions runs parseArguments, which reads the words from
 * left to right and stops at the first bad one, then escapes the message. A caller has to look at
 * the error before it uses the options, since after a failure they hold whatever was read up to
 * that point. playerLanguageFor works later, from the finished options.
 */
#include "app/options.h"

#include <cstdint>
#include <limits>

#include "engine/language_choice.h"
#include "engine/outside_input.h"

namespace app {

namespace {
// WIDTHxHEIGHT, each in plain decimal digits.
bool parseSize(const std::string& s, int& w, int& h) {
    // "540x960" splits at index 3 into "540" and "960". A text ending in the x, such as "540x", is
    // no danger to substr: a start equal to the length gives an empty string.
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto a = engine::parseWholeNumber(s.substr(0, x), 8192), b = engine::parseWholeNumber(s.substr(x + 1), 8192);
    // Both sides are checked before either is stored, so a refused size such as "63x960" leaves w
    // and h as they were.
    if (!a || !b || *a < 64 || *b < 64) return false;
    w = static_cast<int>(*a);
    h = static_cast<int>(*b);
    return true;
}
} // namespace

std::string usageText() {
    // The text is kept by hand: a new option needs a line here and a branch in parseArguments, and
    // the 540x960 named here repeats the defaults in AppOptions.
    return "Usage: twinpath [options]\n"
           "\n"
           "  --data-dir DIR     where progress is kept (default $XDG_DATA_HOME/twinpath)\n"
           "  --seed N           seed of the game's random source\n"
           "  --size WxH         window or picture size in pixels (default 540x960)\n"
           "  --fullscreen       fill the screen (F11 or Alt+Enter switches while playing)\n"
           "  --windowed         open in a window, though the game was left filling the screen\n"
           "  --software         use the software renderer\n"
           "  --headless         run without a window or sound, at a fixed 60 frames a second\n"
           "  --frames N         quit after N frames\n"
           "  --screenshot FILE  save the last frame as a PNG\n"
           "  --script FILE      play the commands in FILE (see the README)\n"
           "  --scene NAME       start in the scene NAME\n"
           "  --lang CODE        use this language instead of the system's (en, vi, ...)\n"
           "  --ui-lang LIST     the player's languages, most wanted first and split by ','\n"
           "                     (ja-JP,en): read instead of the system's for the texts\n"
           "  --assets DIR       the game's assets (default: assets beside the program,\n"
           "                     else ../share/twinpath from its folder)\n"
           "  --ads-sim FILE     settings of the simulated ad networks (default: ads-sim.json\n"
           "                     in the data directory)\n"
           "  --new-game         start a new game from level 1 on the board\n"
           "  --continue         continue the saved game\n"
           "  --verbose          write debug lines to the log too (or set TWINPATH_VERBOSE=1)\n"
           "  --touch            play as on a touch screen: help shows taps until a key is used\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}

namespace {
ParseResult parseArguments(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the option and moves i onto it, so the loop does not read it again
        // as an option. Whatever stands there is taken, even with dashes: "--scene --help" sets
        // the scene to "--help". An empty word counts as a missing value.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Help and version only set a flag and reading goes on, so a bad word after them is still
        // an error. Where an option is repeated the last one wins: "--fullscreen --windowed" ends
        // as windowed.
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--windowed") o.fullscreen = false;
        else if (a == "--headless") o.headless = true;
        else if (a == "--software") o.software = true;
        else if (a == "--new-game") o.newGame = true;
        else if (a == "--continue") o.continueGame = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--touch") o.touchFirst = true;
        else if (a == "--data-dir") { if (!value(o.dataDir)) return r; }
        else if (a == "--assets") { if (!value(o.assets)) return r; }
        else if (a == "--ads-sim") { if (!value(o.adsSim)) return r; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return r; }
        else if (a == "--script") { if (!value(o.script)) return r; }
        else if (a == "--scene") { if (!value(o.scene)) return r; }
        else if (a == "--lang") { if (!value(o.language)) return r; }
        else if (a == "--ui-lang") { if (!value(o.uiLanguages)) return r; }
        else if (a == "--seed") {
            if (!value(v)) return r;
            o.seed = engine::parseSeed(v);
            // This tests whether a seed was read, not its value, so 0 is a valid seed.
            if (!o.seed) { r.error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + v + "\""; return r; }
        } else if (a == "--frames") {
            if (!value(v)) return r;
            // The limit is the largest int64_t, which keeps the cast below from overflowing.
            auto n = engine::parseWholeNumber(v, std::numeric_limits<int64_t>::max());
            if (!n || *n < 1) { r.error = "--frames needs a whole number of 1 or more, not \"" + v + "\""; return r; }
            o.frames = static_cast<int64_t>(*n);
        } else if (a == "--size") {
            if (!value(v)) return r;
            if (!parseSize(v, o.width, o.height)) { r.error = "--size needs WIDTHxHEIGHT between 64 and 8192, not \"" + v + "\""; return r; }
        } else {
            r.error = "unknown option \"" + a + "\" (try --help)";
            return r;
        }
    }
    // Checked after the loop, so the order in which the options were given does not matter.
    if (o.newGame && o.continueGame) r.error = "--new-game and --continue cannot both be given";
    else if ((o.newGame || o.continueGame) && !o.scene.empty())
        r.error = std::string(o.newGame ? "--new-game" : "--continue") + " starts on the board; leave out --scene";
    return r;
}
} // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
    // Escaping here covers every early return of parseArguments at once.
    ParseResult r = parseArguments(args);
    // An argument quoted in the message may hold anything.
    r.error = engine::escapeControlBytes(r.error);
    return r;
}

std::string playerLanguageFor(const AppOptions& options, const std::function<const char*(const char*)>& env) {
    std::vector<std::string> wanted;
    if (!options.language.empty()) wanted.push_back(options.language);
    // The list is added even when --lang is given, as further choices behind it: --lang fr with
    // --ui-lang ja-JP,en asks for fr, then ja-JP, then en. The environment is read only when
    // --ui-lang is empty.
    std::vector<std::string> more = options.uiLanguages.empty() ? engine::desktopLanguages(env)
                                                                : engine::splitLanguageList(options.uiLanguages);
    wanted.insert(wanted.end(), more.begin(), more.end());
    return engine::chooseLanguage(wanted);
}

} // namespace app
