// The player's choice of language, walked as a player does at 540 x 960: the
// settings drawer's Language entry tapped, the level left for the menu, the
// program started again; and a catalogue that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/level/game_config.h"
#include "support/app_run.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

class LanguageWalk : public AppRunTest {
protected:
    app::AppOptions options;
    std::unique_ptr<app::App> app;

    void SetUp() override {
        AppRunTest::SetUp();
        adsWithoutFill();
        options.headless = true;
        options.dataDir = (dir / "data").string();
        options.assets = TWINPATH_ASSET_DIR;
        options.seed = 3;
        options.language = "en"; // an English system, whatever the machine's
    }
    void TearDown() override {
        end();
        AppRunTest::TearDown();
    }
    void start() {
        app = std::make_unique<app::App>(options);
        ASSERT_EQ(app->start(), std::nullopt);
    }
    // Runs to the end of the script (or of the frames asked for).
    void play() {
        for (int i = 0; i < 20000 && app->frame(); ++i) {
        }
    }
    void end() {
        if (app && app->engine()) app->finish();
        app.reset();
    }
    std::string sceneName() const { return app->engine()->scenes().activeScene()->name(); }
    // The text of an object kept from scene to scene, shown or not: `path`
    // from the first object named by its first part under the kept `root`.
    std::string keptText(const std::string& root, const std::string& path) const {
        const engine::Scene& kept = app->engine()->scenes().persistentScene();
        for (size_t i = 0; i < kept.rootCount(); ++i) {
            if (kept.root(i)->name() != root) continue;
            const size_t cut = path.find('/');
            engine::GameObject* o = kept.root(i)->findInDescendants(path.substr(0, cut));
            if (o && cut != std::string::npos) o = o->find(path.substr(cut + 1));
            if (o && !o->getComponent<engine::Text>()) o = o->find("Label");
            if (o) return o->getComponent<engine::Text>()->text;
        }
        return "(no " + path + " under " + root + ")";
    }
    std::string labelOf(const std::string& button) const {
        engine::GameObject* o = app->engine()->find(button);
        engine::GameObject* label = o ? o->find("Label") : nullptr;
        return label ? label->getComponent<engine::Text>()->text : "(no " + button + ")";
    }
};

TEST_F(LanguageWalk, VietnameseChosenInTheDrawerIsReadFromTheNextSceneOnAndAfterARestart) {
    // On the board: pause, the gear, the Language entry twice (Automatic,
    // English, Tieng Viet), Close, and the pause card's Menu; then past How
    // to play, Continue, back to the level.
    options.newGame = true;
    options.script = file("choose.txt", "wait 1\ntap 270 922\nwait 0.5\ntap 425 305\nwait 0.6\n"
                                        "tap 388 840\nwait 0.2\ntap 388 840\nwait 0.3\n"
                                        "tap 270 910\nwait 0.5\ntap 270 600\nwait 2\n"
                                        "tap 270 480\nwait 0.5\ntap 270 784\nwait 2\nquit\n");
    start();
    engine::Engine& e = *app->engine();
    const bool classicArt = game::GameConfig::UseClassicItem(e), adsActive = game::API::IsActiveAds();
    // Up to the frame the choice is kept: the entry names it at once, while
    // the level goes on in English.
    bool running = true;
    for (int i = 0; i < 20000 && running && app->prefs()->getString("language") != "vi"; ++i) running = app->frame();
    ASSERT_TRUE(running);
    ASSERT_EQ(sceneName(), "GamePlay");
    engine::GameObject* choice = e.find("LanguageButton")->find("Choice");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->find("Text")->getComponent<engine::Text>()->text, "Tiếng Việt");
    EXPECT_EQ(engine::tr("Play"), "Play") << "the scene on screen keeps its language";
    for (int i = 0; i < 20000 && running && sceneName() != "Main"; ++i) running = app->frame();
    ASSERT_EQ(sceneName(), "Main");
    EXPECT_EQ(labelOf("StartButton"), "Chơi") << "the menu after the level reads Vietnamese";
    EXPECT_EQ(app->prefs()->getString("language"), "vi");
    play();
    ASSERT_EQ(sceneName(), "GamePlay");
    // So does the bar over the board, which was kept from the first level.
    EXPECT_EQ(keptText("ScoreBarCanvas", "ScoreBar/Moves/Caption/Text"), "nước đi");
    // The tile pictures and the ads go on following the system's language.
    EXPECT_EQ(e.services().systemLanguage(), "en");
    EXPECT_EQ(game::GameConfig::UseClassicItem(e), classicArt);
    EXPECT_EQ(game::API::IsActiveAds(), adsActive);
    end();

    // Started again, though the system is still English.
    options.newGame = false;
    options.script.clear();
    options.frames = 30;
    start();
    play();
    ASSERT_EQ(sceneName(), "Main");
    EXPECT_EQ(labelOf("StartButton"), "Chơi");
}

TEST_F(LanguageWalk, AStoredLanguageThatIsNotOneOfTheGamesFollowsThePlayersLanguages) {
    {
        fs::create_directories(dir / "data");
        auto store = engine::Prefs::open((dir / "data" / engine::Prefs::FileName).string());
        store->setString("language", "tlh");
        store->commit();
    }
    options.uiLanguages = "vi";
    options.language.clear();
    options.frames = 30;
    start();
    play();
    ASSERT_EQ(sceneName(), "Main");
    EXPECT_EQ(labelOf("StartButton"), "Chơi");
}

// The assets with a Locale folder of the test's own.
class BadCatalogue : public AppRunTest {
protected:
    fs::path assetsWith(const std::string& name, const std::string* mo) {
        fs::path root = dir / ("assets-" + name);
        fs::create_directories(root / "Locale");
        for (const auto& entry : fs::directory_iterator(TWINPATH_ASSET_DIR))
            if (entry.path().filename() != "Locale") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        if (mo) std::ofstream(root / "Locale" / "vi.mo", std::ios::binary) << *mo;
        return root;
    }
    // The menu's Play button, from the run's picture of the menu.
    static int playButtonApart(const Picture& a, const Picture& b) { return pixelsApart(a, b, 170, 835, 200, 50); }
};

TEST_F(BadCatalogue, AMissingOrBrokenCatalogueIsLoggedOnceAndTheGamePlaysInEnglish) {
    adsWithoutFill();
    // The menu, then level 1 from its Play and the popup's Play.
    const std::string walk = file("walk.txt", "wait 0.5\n" + std::string(PastHowToPlay) + "screenshot " + path("menu.png") +
                                                  "\ntap 270 860\nwait 0.5\ntap 270 495\nwait 2.5\nquit\n");
    auto run = [&](const std::string& args, const std::string& shot) {
        fs::remove_all(dir / "data");
        adsWithoutFill();
        RunResult r = runApp("--headless --seed 2 --script \"" + walk + "\" " + dataDir() + " " + args,
                             "-u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8");
        fs::rename(dir / "menu.png", dir / shot);
        return r;
    };
    RunResult english = run("", "english.png");
    ASSERT_EQ(english.exitCode, 0) << english.output;
    RunResult vietnamese = run("--ui-lang vi", "vietnamese.png");
    ASSERT_EQ(vietnamese.exitCode, 0) << vietnamese.output;
    Picture en(dir / "english.png"), vi(dir / "vietnamese.png");
    ASSERT_TRUE(en.s && vi.s);
    ASSERT_GT(playButtonApart(en, vi), 50) << "the sound catalogue shows Vietnamese on the Play button";

    std::string vietnameseMo;
    {
        std::ifstream in(fs::path(TWINPATH_ASSET_DIR) / "Locale" / "vi.mo", std::ios::binary);
        vietnameseMo.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(vietnameseMo.size(), 40u);
    const std::string truncated = vietnameseMo.substr(0, 30), garbage(600, '\x7f');
    struct Case {
        const char* name;
        const std::string* mo; // null: no file
    };
    for (const Case& c : {Case{"missing", nullptr}, Case{"truncated", &truncated}, Case{"garbage", &garbage}}) {
        SCOPED_TRACE(c.name);
        fs::path assets = assetsWith(c.name, c.mo);
        RunResult r = run("--ui-lang vi --assets \"" + assets.string() + "\"", std::string(c.name) + ".png");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        int lines = 0;
        for (size_t at = r.output.find("vi.mo"); at != std::string::npos; at = r.output.find("vi.mo", at + 1)) ++lines;
        EXPECT_EQ(lines, 1) << r.output;
        EXPECT_NE(r.output.find("English"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("Scene: loaded \"GamePlay\""), std::string::npos) << "the level starts:\n" << r.output;
        Picture shot(dir / (std::string(c.name) + ".png"));
        ASSERT_TRUE(shot.s);
        EXPECT_EQ(playButtonApart(en, shot), 0) << "the menu reads English";
    }
}

} // namespace
