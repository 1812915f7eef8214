// twinpath-lab difficulty: every level played by a simple player over
// several seeds, with the curve of clear times over the levels.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/outside_input.h"
#include "game/level/game_config.h"
#include "game/level/level_data.h"
#include "game/progress/game_static.h"
#include "lab/commands.h"
#include "lab/player_model.h"

namespace lab {

namespace {

using game::GameConfig;

// Filled by measure on a worker thread, then read by both the picture and the JSON lines.
struct LevelReport {
    int32_t level = 0;
    double median = 0, low = 0, high = 0; // seconds: the median run, the 25th and the 75th percentile
    double reshuffles = 0;                 // per run
    double lost = 0;                       // the fraction of runs lost
};

// The value at fraction q of sorted values, between neighbours.
double quantile(const std::vector<double>& sorted, double q) {
    // Checked first because size() - 1 on an empty list would wrap round to a huge unsigned
    // number.
    if (sorted.empty()) return 0;
    // With 8 runs and q = 0.25 the position is 0.25 * 7 = 1.75, so the answer lies three quarters
    // of the way from sorted[1] to sorted[2].
    double at = q * static_cast<double>(sorted.size() - 1);
    auto i = static_cast<size_t>(at);
    // At q = 1, or with a single value, there is no neighbour above to blend with.
    if (i + 1 >= sorted.size()) return sorted.back();
    return sorted[i] + (sorted[i + 1] - sorted[i]) * (at - static_cast<double>(i));
}

// Tallies are kept in locals and seeds depend on level and run number alone, so the result does
// not depend on which thread measures which level. runs must be at least 1, since the totals are
// divided by it.
LevelReport measure(int32_t level, const std::vector<game::ConstraintData>& rules, int32_t runs) {
    std::vector<double> seconds;
    LevelReport report;
    report.level = level;
    int32_t lost = 0, reshuffles = 0;
    for (int32_t r = 0; r < runs; ++r) {
        LevelRun run = playLevel(rules, level, runSeed(level, r));
        seconds.push_back(run.seconds); // a lost run counts its whole clock
        lost += run.won ? 0 : 1;
        reshuffles += run.reshuffles;
    }
    // quantile picks neighbours by position, so the times must be in order before the three calls.
    std::sort(seconds.begin(), seconds.end());
    report.median = quantile(seconds, 0.5);
    report.low = quantile(seconds, 0.25);
    report.high = quantile(seconds, 0.75);
    // The cast comes before the division: 3 reshuffles in 8 runs give 0.375, where whole-number
    // division would give 0.
    report.reshuffles = static_cast<double>(reshuffles) / runs;
    report.lost = static_cast<double>(lost) / runs;
    return report;
}

// One decimal: 123.456 becomes 1234.56, then 1235, then 123.5.
double rounded(double v) { return std::round(v * 10.0) / 10.0; }

// The curve as a picture: clear times above, reshuffles and losses below.
std::string plot(const std::vector<LevelReport>& reports) {
    // Each constant builds on those before it, so their order matters: plotW is 960 - 64 - 64 =
    // 832, and H is 48 + 300 + 64 + 120 + 56 = 588.
    const double W = 960, left = 64, right = 64, plotW = W - left - right;
    const double topY = 48, topH = 300, gap = 64, bottomH = 120, H = topY + topH + gap + bottomH + 56;
    const double maxSeconds = 720;
    // Starting at 1 keeps yShuffles from dividing by zero when no run needed a reshuffle.
    double maxShuffles = 1;
    for (const auto& r : reports) maxShuffles = std::max(maxShuffles, r.reshuffles);
    maxShuffles = std::ceil(maxShuffles);
    // Needs at least one report, in rising order of level; runDifficulty provides both.
    int32_t first = reports.front().level, last = reports.back().level;
    // A single level has a span of 0; raising it to 1 lets x divide and puts that level at the
    // left edge.
    double span = std::max(1, last - first);
    auto x = [&](int32_t level) { return left + plotW * (level - first) / span; };
    // SVG's y grows downwards, hence the 1 - s / maxSeconds: 0 s lands at 348, 360 s at 198 and
    // 720 s at 48.
    auto ySeconds = [&](double s) { return topY + topH * (1 - s / maxSeconds); };
    // The lower chart runs from 412 down to 532. Reshuffles and losses share it, each on its own
    // scale.
    const double bottomY = topY + topH + gap;
    auto yShuffles = [&](double n) { return bottomY + bottomH * (1 - n / maxShuffles); };
    auto yLost = [&](double f) { return bottomY + bottomH * (1 - f); };

    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W
      << ' ' << H << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
    s << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s << "<text x=\"" << left << "\" y=\"24\" font-size=\"16\" font-weight=\"bold\" fill=\"#222\">Time to clear each level"
      << " (simple player, " << "median and middle half of the runs)</text>\n";

    // Grids and axes.
    auto hline = [&](double y, const char* colour) {
        s << "<line x1=\"" << left << "\" y1=\"" << y << "\" x2=\"" << left + plotW << "\" y2=\"" << y << "\" stroke=\""
          << colour << "\"/>\n";
    };
    for (int sec = 0; sec <= 720; sec += 120) {
        double y = ySeconds(sec);
        hline(y, sec == 0 ? "#444" : "#e4e4e4");
        s << "<text x=\"" << left - 8 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\" fill=\"#444\">" << sec << "</text>\n";
    }
    s << "<line x1=\"" << left << "\" y1=\"" << ySeconds(720) << "\" x2=\"" << left + plotW << "\" y2=\"" << ySeconds(720)
      << "\" stroke=\"#c62828\" stroke-dasharray=\"6 4\"/>\n";
    s << "<text x=\"" << left + plotW - 4 << "\" y=\"" << ySeconds(720) + 16
      << "\" text-anchor=\"end\" fill=\"#c62828\">the clock: 720 s</text>\n";
    s << "<text transform=\"translate(18 " << topY + topH / 2 << ") rotate(-90)\" text-anchor=\"middle\" fill=\"#222\">"
      << "seconds to clear</text>\n";

    // A top of 9 gives a step of 2. Below 4 the integer division yields 0, and without the max the
    // loop would never end.
    for (int n = 0; n <= static_cast<int>(maxShuffles); n += std::max(1, static_cast<int>(maxShuffles) / 4)) {
        double y = yShuffles(n);
        hline(y, n == 0 ? "#444" : "#e4e4e4");
        s << "<text x=\"" << left - 8 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\" fill=\"#2e7d32\">" << n << "</text>\n";
    }
    // Losses are labelled on the right-hand edge, which leaves the left one to the reshuffle
    // counts.
    for (int pct = 0; pct <= 100; pct += 50)
        s << "<text x=\"" << left + plotW + 8 << "\" y=\"" << yLost(pct / 100.0) + 4 << "\" fill=\"#c62828\">" << pct
          << "%</text>\n";
    s << "<text transform=\"translate(18 " << bottomY + bottomH / 2 << ") rotate(-90)\" text-anchor=\"middle\" fill=\"#2e7d32\">"
      << "reshuffles</text>\n";
    s << "<text transform=\"translate(" << W - 14 << ' ' << bottomY + bottomH / 2
      << ") rotate(90)\" text-anchor=\"middle\" fill=\"#c62828\">runs lost</text>\n";

    // Wider ranges get sparser labels: 1 to 300 has a span of 299 and a step of 25, 1 to 30 a span
    // of 29 and a step of 5.
    int step = span > 100 ? 25 : span > 40 ? 10 : span > 10 ? 5 : 1;
    for (int32_t level = first; level <= last; ++level) {
        // The first level is labelled whatever its number, so 1 to 300 shows 1, 25, 50 and so on
        // up to 300.
        if (level != first && level % step != 0) continue;
        double lx = x(level);
        for (double y0 : {topY + topH, bottomY + bottomH})
            s << "<line x1=\"" << lx << "\" y1=\"" << y0 << "\" x2=\"" << lx << "\" y2=\"" << y0 + 5 << "\" stroke=\"#444\"/>\n";
        s << "<text x=\"" << lx << "\" y=\"" << bottomY + bottomH + 20 << "\" text-anchor=\"middle\" fill=\"#444\">" << level
          << "</text>\n";
    }
    s << "<text x=\"" << left + plotW / 2 << "\" y=\"" << H - 12 << "\" text-anchor=\"middle\" fill=\"#222\">level</text>\n";

    // The middle half of the runs as a band, the median as a line.
    s << "<polygon fill=\"#90caf9\" fill-opacity=\"0.55\" points=\"";
    // The outline runs rightwards along the 75th percentile and then back along the 25th; walking
    // both in the same direction would make the polygon cross itself.
    for (const auto& r : reports) s << x(r.level) << ',' << ySeconds(r.high) << ' ';
    for (auto it = reports.rbegin(); it != reports.rend(); ++it) s << x(it->level) << ',' << ySeconds(it->low) << ' ';
    s << "\"/>\n<polyline fill=\"none\" stroke=\"#1565c0\" stroke-width=\"1.6\" points=\"";
    for (const auto& r : reports) s << x(r.level) << ',' << ySeconds(r.median) << ' ';
    s << "\"/>\n";

    // Reshuffles as bars, losses as a line.
    double bar = std::max(1.0, plotW / (span + 1) * 0.7);
    for (const auto& r : reports) {
        if (r.reshuffles <= 0) continue;
        // An SVG rect hangs from its top edge, so its height is the distance down to the baseline
        // at 532: a value at half the scale gives y = 472 and height 60.
        s << "<rect x=\"" << x(r.level) - bar / 2 << "\" y=\"" << yShuffles(r.reshuffles) << "\" width=\"" << bar
          << "\" height=\"" << bottomY + bottomH - yShuffles(r.reshuffles) << "\" fill=\"#66bb6a\"/>\n";
    }
    s << "<polyline fill=\"none\" stroke=\"#c62828\" stroke-width=\"1.4\" points=\"";
    for (const auto& r : reports) s << x(r.level) << ',' << yLost(r.lost) << ' ';
    s << "\"/>\n";

    // The key.
    double ky = bottomY - 22;
    s << "<rect x=\"" << left << "\" y=\"" << ky - 9 << "\" width=\"14\" height=\"10\" fill=\"#66bb6a\"/>"
      << "<text x=\"" << left + 20 << "\" y=\"" << ky << "\" fill=\"#222\">reshuffles a run (mean)</text>\n";
    s << "<line x1=\"" << left + 200 << "\" y1=\"" << ky - 4 << "\" x2=\"" << left + 216 << "\" y2=\"" << ky - 4
      << "\" stroke=\"#c62828\" stroke-width=\"2\"/><text x=\"" << left + 222 << "\" y=\"" << ky
      << "\" fill=\"#222\">runs lost to the clock</text>\n";
    s << "</svg>\n";
    return s.str();
}

// "A-B" or "N", within the levels.
std::optional<std::pair<int32_t, int32_t>> levelRange(const std::string& text) {
    // The search starts at the second character, so a leading minus is not taken for the range
    // dash: "-5" is read whole and refused below for being under 1.
    auto dash = text.find('-', 1);
    auto a = wholeNumber(dash == std::string::npos ? text : text.substr(0, dash));
    auto b = dash == std::string::npos ? a : wholeNumber(text.substr(dash + 1));
    // With the order checked too, both ends lie from 1 to MaxLevel, so the casts below lose
    // nothing.
    if (!a || !b || *a < 1 || *b > GameConfig::MaxLevel || *a > *b) return std::nullopt;
    return std::make_pair(static_cast<int32_t>(*a), static_cast<int32_t>(*b));
}

} // namespace

// Options are checked first, then the rules are loaded on this thread, then the levels are played
// in parallel. Printing waits until all are done, so the lines come out in level order.
int runDifficulty(const std::vector<std::string>& args) {
    std::pair<int32_t, int32_t> levels{1, GameConfig::MaxLevel};
    int64_t runs = 8;
    std::optional<std::string> plotFile;
    std::string assets = assetRoot();
    // This bound also keeps the later cast of runs to int32_t within range.
    constexpr int64_t MaxRuns = 1000;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--levels" && a != "--runs" && a != "--plot" && a != "--assets") return usageError("difficulty: unknown option \"" + a + "\"");
        // All four options take a value, so one check serves them and guards the ++i below.
        if (i + 1 == args.size()) return usageError(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--levels") {
            auto range = levelRange(v);
            if (!range)
                return usageError("--levels needs A-B (or N) with 1 <= A <= B <= " + std::to_string(GameConfig::MaxLevel) +
                                  ", not \"" + v + "\"");
            levels = *range;
        } else if (a == "--runs") {
            auto n = wholeNumber(v);
            if (!n || *n < 1 || *n > MaxRuns)
                return usageError("--runs needs a whole number from 1 to " + std::to_string(MaxRuns) + ", not \"" + v + "\"");
            runs = *n;
        } else if (a == "--assets") {
            assets = v;
        } else {
            plotFile = v;
        }
    }

    // Every level's rules, read from the pack as the game reads them.
    std::vector<std::vector<game::ConstraintData>> rules;
    {
        // The block ends the log guard and the engine before any worker starts; from there on only
        // the loaded rules are used.
        DroppedLog quiet;
        game::GameStatic::MaxLevel = GameConfig::MaxLevel;
        engine::Engine engine(engine::EngineConfig{assets, 1});
        // Asked up front because the loop below turns a failed load into an empty rule list, and a
        // missing pack would otherwise pass for levels without shifting.
        if (!engine.resources().loadText(game::LevelData::PackPath)) {
            std::cerr << "twinpath-lab: the level pack \"" << game::LevelData::PackPath << "\" is missing from "
                      << engine::escapeControlBytes(assets) << "\n";
            return ExitFailed;
        }
        // rules[i] belongs to level levels.first + i, the same indexing the workers and reports
        // use.
        for (int32_t level = levels.first; level <= levels.second; ++level)
            rules.push_back(game::LevelData::load(engine.resources(), level).value_or(std::vector<game::ConstraintData>{}));
    }

    // The levels are shared out to the machine's cores; each run's seed comes
    // from its level and number alone, so the report is the same on any machine.
    auto count = static_cast<size_t>(levels.second - levels.first + 1);
    // Sized before the threads start, so each worker writes its own slots without a lock and
    // nothing is reallocated under them.
    std::vector<LevelReport> reports(count);
    std::atomic<size_t> next{0};
    auto work = [&] {
        // next++ hands each index to exactly one worker, and a worker stops once its number
        // reaches count. Slow levels therefore do not hold up a fixed share of others.
        for (size_t i; (i = next++) < count;)
            reports[i] = measure(levels.first + static_cast<int32_t>(i), rules[i], static_cast<int32_t>(runs));
    };
    // hardware_concurrency may return 0, hence the lower bound of 1. With 8 cores and 3 levels, 3
    // threads run.
    size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, count);
    std::vector<std::thread> pool;
    // Starts at 1 because this thread works too, through the direct call below.
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // Every report is complete only after the joins, so nothing may read them earlier.
    for (auto& t : pool) t.join();

    for (const auto& r : reports) {
        nlohmann::ordered_json line;
        line["level"] = r.level;
        line["runs"] = runs;
        line["median_seconds"] = rounded(r.median);
        line["middle_seconds"] = nlohmann::ordered_json::array({rounded(r.low), rounded(r.high)});
        line["reshuffles"] = rounded(r.reshuffles);
        // Three decimals, since one would blur the fraction: 1 loss in 8 runs stays 0.125 instead
        // of 0.1.
        line["lost"] = std::round(r.lost * 1000.0) / 1000.0;
        std::cout << line.dump() << "\n";
    }
    if (plotFile) {
        std::ofstream out(*plotFile, std::ios::binary | std::ios::trunc);
        out << plot(reports);
        // Closing flushes the buffer, so the test below catches a failed write as well as a failed
        // open. The JSON lines are already out by then.
        out.close();
        if (!out) {
            std::cerr << "twinpath-lab: cannot write the plot \"" << engine::escapeControlBytes(*plotFile) << "\"\n";
            return ExitFailed;
        }
    }
    return ExitOk;
}

} // namespace lab
