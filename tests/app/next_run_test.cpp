// Runs of the program one after another in one process: each run starts from
// what its own store holds, never from what the run before it left in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/ui/hud.h"
#include "support/app_run.h"

namespace {

namespace fs = std::filesystem;

class NextRun : public testing_support::AppRunTest {
protected:
    static app::AppOptions headless(app::AppOptions options) {
        options.headless = true;
        options.assets = TWINPATH_ASSET_DIR;
        options.seed = 5;
        return options;
    }
    // One whole run: started, `frames` frames, finished.
    void runOnce(const app::AppOptions& given, int frames, std::string* levelShown = nullptr) {
        app::AppOptions options = headless(given);
        app::App app(options);
        ASSERT_FALSE(app.start());
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(app.frame());
        if (levelShown) {
            ASSERT_NE(game::ScoreBar::_instance, nullptr);
            *levelShown = game::ScoreBar::_instance->levelTxt->text;
        }
        EXPECT_EQ(app.finish(), 0);
    }
    // A data folder of its own; without `ads` the simulated networks fill nothing.
    std::string dataDir(const std::string& name, bool ads = false) {
        fs::create_directories(dir / name);
        if (!ads) std::ofstream(dir / name / "ads-sim.json") << R"({"admob": {"fill": 0}, "lumo": {"fill": 0}})";
        return (dir / name).string();
    }
    // Whether an app-open ad comes up when the player leaves the menu after
    // `seconds` and comes back, in a run of its own.
    bool appOpenAdAfterComingBack(const std::string& data, double seconds) {
        app::AppOptions options;
        options.dataDir = data;
        options = headless(options);
        app::App app(options);
        EXPECT_FALSE(app.start());
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) EXPECT_TRUE(app.frame());
        engine::LogCapture log;
        app.setShown(false);
        EXPECT_TRUE(app.frame());
        app.setShown(true);
        for (int i = 0; i < 30; ++i) EXPECT_TRUE(app.frame());
        bool shown = log.contains("App open ad full screen content opened.");
        app.finish();
        return shown;
    }
};

TEST_F(NextRun, ABoardStartedAfterAContinuedGameOpensOnItsOwnLevel) {
    app::AppOptions first;
    first.dataDir = dataDir("saved");
    {
        auto store = engine::Prefs::open((fs::path(first.dataDir) / engine::Prefs::FileName).string());
        ASSERT_NE(store, nullptr);
        store->setInt("current_level", 7);
        store->setInt("can_continue", 1);
        ASSERT_TRUE(store->commit());
    }
    first.continueGame = true;
    std::string level;
    runOnce(first, 30, &level);
    ASSERT_EQ(level, "Level : 7") << "the saved game did not continue";

    // The next run has a store of its own with no game in it.
    app::AppOptions next;
    next.dataDir = dataDir("fresh");
    next.scene = "GamePlay";
    runOnce(next, 30, &level);
    EXPECT_EQ(level, "Level : 1");
}

TEST_F(NextRun, AnAppOpenAdIsPacedByItsOwnRunAlone) {
    ASSERT_TRUE(appOpenAdAfterComingBack(dataDir("first", true), 40)) << "no app-open ad to pace";
    // After the first run's ad the next ones wait 30 s by that run's clock; the
    // next run's clock starts at 0 again, so a wait carried over holds its ad back.
    EXPECT_TRUE(appOpenAdAfterComingBack(dataDir("next", true), 5));
}

} // namespace
