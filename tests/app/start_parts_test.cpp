// The start in parts, as a page runs it between its browser's tasks: the
// same run as a start in one go, and a run that cannot start says so with
// the exit code it would have had, however far it got.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "support/app_run.h"

namespace {

class StartParts : public testing_support::AppRunTest {
protected:
    app::AppOptions options;
    std::unique_ptr<app::App> app;

    void SetUp() override {
        AppRunTest::SetUp();
        adsWithoutFill();
        options.headless = true;
        options.dataDir = (dir / "data").string();
        options.assets = TWINPATH_ASSET_DIR;
        options.seed = 5;
    }
    void TearDown() override {
        if (app && app->engine()) app->finish();
        app.reset();
        AppRunTest::TearDown();
    }
    // The parts it took, and how it ended.
    std::pair<int, app::App::StartPart> startInParts() {
        app = std::make_unique<app::App>(options);
        int parts = 0;
        app::App::StartPart p;
        do {
            p = app->startNext();
            ++parts;
        } while (p == app::App::StartPart::More && parts < 100);
        return {parts, p};
    }
};

TEST_F(StartParts, AStartInPartsPlaysAsAStartInOneGo) {
    auto [parts, end] = startInParts();
    ASSERT_EQ(end, app::App::StartPart::Done);
    EXPECT_GT(parts, 1) << "the start was not cut into parts";
    EXPECT_EQ(app->startNext(), app::App::StartPart::Done) << "a finished start is done for good";
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(app->frame());
    ASSERT_NE(app->engine()->scenes().activeScene(), nullptr);
    EXPECT_EQ(app->engine()->scenes().activeScene()->name(), "Main");
    EXPECT_NE(app->prefs(), nullptr);
}

TEST_F(StartParts, ARunThatCannotStartFailsWithItsExitCodeAndStaysFailed) {
    struct Case {
        const char* what;
        std::string assets, scene;
        int code;
    };
    const Case cases[] = {
        {"no assets", (dir / "nowhere").string(), "", 1},
        {"a scene that does not exist", TWINPATH_ASSET_DIR, "Nowhere", 2},
    };
    for (const Case& c : cases) {
        options.assets = c.assets;
        options.scene = c.scene;
        auto [parts, end] = startInParts();
        EXPECT_EQ(end, app::App::StartPart::Failed) << c.what;
        EXPECT_EQ(app->startFailure(), c.code) << c.what;
        EXPECT_EQ(app->startNext(), app::App::StartPart::Failed) << c.what << ": started after failing";
        if (app->engine()) app->finish(); // lets go of the store it opened
        app.reset();
    }
}

} // namespace
