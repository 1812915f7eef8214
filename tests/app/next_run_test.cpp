// Runs of the program one after another in one process, as a page that
// restarts the game does: each run starts from what its own store holds,
// never from what the run before it left in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/ui/hud.h"
#include "support/app_run.h"

namespace {

namespace fs = std::filesystem;

class NextRun : public testing_support::AppRunTest {
protected:
    // One whole run: started, `frames` frames, finished.
    void runOnce(app::AppOptions options, int frames, std::string* levelShown = nullptr) {
        options.headless = true;
        options.assets = TWINPATH_ASSET_DIR;
        options.seed = 5;
        app::App app(options);
        ASSERT_FALSE(app.start());
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(app.frame());
        if (levelShown) {
            ASSERT_NE(game::ScoreBar::_instance, nullptr);
            *levelShown = game::ScoreBar::_instance->levelTxt->text;
        }
        EXPECT_EQ(app.finish(), 0);
    }
    std::string dataDir(const std::string& name) {
        fs::create_directories(dir / name);
        std::ofstream(dir / name / "ads-sim.json") << R"({"admob": {"fill": 0}, "lumo": {"fill": 0}})";
        return (dir / name).string();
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

} // namespace
