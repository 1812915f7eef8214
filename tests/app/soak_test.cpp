// A long stretch of random play: taps anywhere, drags, wheel turns, keys,
// focus changes and starts in every scene, each run a script from a seeded
// generator, on one store that carries over from run to run. Every run must
// end cleanly; under the sanitizers that also means no report at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>

#include "support/app_run.h"

using namespace testing_support;

namespace {

// Runs per seed and commands per run: about half a minute of work per seed
// on a sanitizer build.
constexpr int RunsPerSeed = 10;
constexpr int CommandsPerRun = 400;

class Soak : public AppRunTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    std::mt19937 rng{GetParam()};
    // A number from 0 to n - 1; the same on every standard library.
    int below(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }
    template <size_t N> const char* pick(const char* const (&names)[N]) { return names[below(static_cast<int>(N))]; }

    struct Run {
        std::string args, script;
    };

    Run makeRun() {
        static const char* const starts[] = {"", "--scene Main", "--scene GamePlay", "--scene Gallery",
                                             "--scene Diagnostics", "--new-game", "--continue"};
        static const char* const sizes[] = {"540x960", "360x640", "1280x720"};
        static const char* const keys[] = {"Escape", "Escape", "Return", "Backspace", "Space", "A"};
        std::string size = pick(sizes);
        int w = std::stoi(size), h = std::stoi(size.substr(size.find('x') + 1));
        Run r;
        r.args = std::string(pick(starts)) + " --size " + size + " --seed " + std::to_string(1 + below(1000)) +
                 (below(4) == 0 ? " --lang vi" : "");
        auto point = [&] { return std::to_string(below(w)) + " " + std::to_string(below(h)); };
        for (int i = 0; i < CommandsPerRun; ++i) {
            int roll = below(100);
            if (roll < 55) r.script += "tap " + point();
            else if (roll < 67)
                // Mostly a few frames, now and then long enough for an ad or a timer to run its course.
                r.script += below(5) ? "wait " + std::to_string(1 + below(30)) + "e-2"
                                     : "wait " + std::to_string(1 + below(8));
            else if (roll < 75) r.script += "drag " + point() + " " + point() + " 0." + std::to_string(1 + below(5));
            else if (roll < 80) r.script += "wheel " + point() + " " + std::to_string(below(2) ? 1 + below(3) : -1 - below(3));
            else if (roll < 92) r.script += std::string("key ") + pick(keys);
            else r.script += below(2) ? "focus lost" : "focus gained";
            r.script += "\n";
        }
        r.script += "quit\n";
        return r;
    }

    // The simulated ad networks differ from run to run: as shipped, filling
    // nothing, or quick to start and load.
    void adSettings() {
        static const char* const settings[] = {
            "{}",
            R"({"admob": {"fill": 0}, "lumo": {"fill": 0}})",
            R"({"admob": {"initDelay": 0, "latency": 0.1, "failToOpen": 0.2}, "lumo": {"fill": 1, "latency": 0.1}})",
        };
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "ads-sim.json") << pick(settings);
    }
};

TEST_P(Soak, RandomPlayEndsCleanlyEveryTime) {
    for (int run = 0; run < RunsPerSeed; ++run) {
        adSettings();
        Run r = makeRun();
        std::string script = file("soak.txt", r.script);
        RunResult result = runApp("--headless " + r.args + " --script \"" + script + "\" " + dataDir());
        if (result.exitCode != 0) {
            // Kept in the folder the test runs in, to play again by hand (on the store the runs before it left).
            std::string kept = "soak-" + std::to_string(GetParam()) + "-" + std::to_string(run) + ".txt";
            std::ofstream(kept) << r.script;
            ADD_FAILURE() << "seed " << GetParam() << ", run " << run << ": twinpath --headless " << r.args
                          << " --script " << kept << "\n"
                          << result.output.substr(result.output.size() > 4000 ? result.output.size() - 4000 : 0);
            return;
        }
        ASSERT_EQ(result.output.find("runtime error"), std::string::npos) << result.output;
        ASSERT_EQ(result.output.find("Sanitizer"), std::string::npos) << result.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
