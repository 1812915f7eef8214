// Every text the player reads comes from the catalogue. With a catalogue that
// marks each message of po/twinpath.pot as "⟦...⟧", every text the menu, the
// board, their cards, popups and toasts, and the ad overlay hold (shown or
// waiting inactive) has its letters inside marks only; numbers, times,
// scores and symbols may stand outside them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "engine/camera.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/shared_state_reset.h"
#include "game/ui/hud.h"
#include "game/ui/level_select.h"
#include "game/ui/popup.h"
#include "game/ui/save_notice.h"
#include "game/ui/scene_flow.h"
#include "game/ui/toast.h"
#include "platform/ads/ad_simulation.h"
#include "platform/ads/ad_simulation_driver.h"
#include "support/drawn_game.h"
#include "support/mo_file.h"

using namespace engine;
using namespace game;

namespace {

const std::string Open = "\xE2\x9F\xA6", Close = "\xE2\x9F\xA7"; // ⟦ and ⟧

std::string marked(const std::string& english) { return Open + english + Close; }

// Each message of the template, translated as itself in marks.
Catalogue markingCatalogue() {
    std::vector<testing_support::MoEntry> entries{
        {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n"}};
    for (const testing_support::PotMessage& m : testing_support::potMessages(TWINPATH_SOURCE_DIR "/po/twinpath.pot")) {
        testing_support::MoEntry e{(m.context.empty() ? "" : m.context + '\x04') + m.id, marked(m.id)};
        if (!m.plural.empty()) {
            e.id += '\0' + m.plural;
            e.text += '\0' + marked(m.plural);
        }
        entries.push_back(e);
    }
    return Catalogue::fromMo(testing_support::moBytes(entries), "marking.mo");
}

// The letters of `text` outside every mark: what is English and not looked up.
std::string lettersOutsideMarks(const std::string& text) {
    std::string out;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, Open.size(), Open) == 0) {
            ++depth;
            i += Open.size() - 1;
        } else if (text.compare(i, Close.size(), Close) == 0) {
            --depth;
            i += Close.size() - 1;
        } else if (depth == 0 && std::isalpha(static_cast<unsigned char>(text[i]))) {
            out += text[i];
        }
    }
    return out;
}

// Drawn rather than read: the letters on How to play's key caps are the keys
// themselves, and the pause button draws its bars as text.
const std::set<std::string> Drawn{"H", "R", "P", "II"};

class CataloguedTexts : public ::testing::Test, protected testing_support::DrawnGame {
protected:
    void SetUp() override {
        resetSharedState();
        Catalogue marking = markingCatalogue();
        ASSERT_GT(marking.size(), 50u) << "the template's messages";
        setCurrentCatalogue(std::move(marking));
    }
    std::unique_ptr<platform::AdSimulation> sim; // outlives the engine that draws it

    void TearDown() override {
        closeDrawn();
        sim.reset();
        resetSharedState();
        setCurrentCatalogue(Catalogue());
    }

    // No text of the running scenes and the overlay, shown or not, has
    // letters outside marks; returns them all, a line each.
    std::string expectAllMarked(const std::string& where) {
        std::vector<Text*> texts;
        for (const Scene* s : {engine->scenes().activeScene(), &engine->scenes().persistentScene()})
            for (size_t i = 0; s && i < s->rootCount(); ++i) s->root(i)->getComponentsInChildren(texts, true);
        std::string escaped, all;
        size_t withMark = 0;
        for (const Text* t : texts) {
            all += t->text + "\n";
            withMark += t->text.find(Open) != std::string::npos;
            if (!lettersOutsideMarks(t->text).empty() && !Drawn.count(t->text))
                escaped += t->gameObject()->name() + " under " +
                           (t->gameObject()->parent() ? t->gameObject()->parent()->name() : "") + ": \"" + t->text + "\"\n";
        }
        EXPECT_EQ(escaped, "") << where;
        EXPECT_GT(withMark, 0u) << where;
        return all;
    }
};

TEST_F(CataloguedTexts, EveryScreenPopupAndToastReadsItsTextsFromTheCatalogue) {
    // A first start with energy below full: How to play is up, and the energy
    // tag counts to the next point.
    Save::setStore(store.get());
    ItemController::setEnergyItem(1);
    openDrawn(540, 960, 5, MainSceneName);
    run(1.5);
    expectAllMarked("the menu with How to play");
    Text* nextPoint = engine->find("NextPoint")->find("Time/Text")->getComponent<Text>();
    ASSERT_NE(nextPoint, nullptr);
    EXPECT_NE(nextPoint->text, "") << "the energy tag counts";

    tap("HowToPlay");
    // A locked level's padlock: a toast says which level opens it.
    std::vector<Level*> levels;
    engine->find("Levels")->getComponentsInChildren(levels);
    Level* locked = nullptr;
    for (Level* l : levels)
        if (l->_level > ListLevel::level_lock && l->gameObject()->activeInHierarchy()) locked = l;
    ASSERT_NE(locked, nullptr);
    locked->tapLocked();
    run(0.2);
    ASSERT_TRUE(ToastManager::instance && ToastManager::instance->gameObject()->activeInHierarchy());
    EXPECT_NE(expectAllMarked("the locked level's toast").find(Open + "Clear level"), std::string::npos);
    tap("StartButton");
    expectAllMarked("the level card");

    // The board, its bar, and the item buttons with none left.
    GameStatic::LoadNewGameRegular();
    ItemController::setHintItem(0);
    engine->scenes().loadScene(GamePlaySceneName);
    run(1.5);
    expectAllMarked("the board");
    tap("PauseButton");
    tap("SettingsButton");
    tap("SoundButton");
    tap("VibrationButton");
    expectAllMarked("the settings with sound and vibration turned");
    tap("RemoveAdsButton");
    tap("ConfirmRemoveAdsButton");
    expectAllMarked("the settings with ads removed");

    ASSERT_NE(Map::ins, nullptr);
    Map::ins->resultBar->showResult(3, 100, 1, true);
    run(0.5);
    expectAllMarked("the win card");
    Map::ins->failBar->showFail("", 0);
    run(0.5);
    expectAllMarked("the out-of-time card");
    GameStatic::RecoverLifePopup.get()->showPopup();
    run(0.5);
    expectAllMarked("the item offer");

    // A store that cannot be written: the strip says why.
    std::unique_ptr<Prefs> stuck = Prefs::unavailable(
        (std::filesystem::temp_directory_path() / "twinpath-never-made" / "store.db").string(), "the disk is full");
    buildSaveNotice(*engine);
    Save::setStore(stuck.get());
    run(0.2);
    EXPECT_NE(expectAllMarked("the save notice").find(marked("the disk is full")), std::string::npos);
    Save::setStore(store.get());
}

TEST_F(CataloguedTexts, TheAdOverlayReadsItsTextsFromTheCatalogue) {
    openDrawn(540, 960, 5, MainSceneName);
    sim = std::make_unique<platform::AdSimulation>(platform::AdSimSettings::defaults(), 5);
    app::AdOverlay* overlay = app::buildAdOverlay(*engine, *sim);
    overlay->gameObject()->addComponent<platform::AdSimulationDriver>()->attach(*sim);
    run(0.2);
    // Each kind of full-screen ad in turn, and a rewarded video's reward and
    // the question before it.
    std::shared_ptr<FullScreenAd> interstitial, appOpen;
    std::shared_ptr<RewardedAd> rewarded;
    sim->admob().loadInterstitial("unit", {}, [&](std::shared_ptr<FullScreenAd> ad, auto) { interstitial = ad; });
    sim->admob().loadAppOpen("unit", {}, [&](std::shared_ptr<FullScreenAd> ad, auto) { appOpen = ad; });
    sim->admob().loadRewarded("rewarded", {}, [&](std::shared_ptr<RewardedAd> ad, auto) { rewarded = ad; });
    run(1.5);
    ASSERT_TRUE(interstitial && appOpen && rewarded);
    interstitial->show();
    run(0.5);
    ASSERT_NE(sim->onScreen(), nullptr);
    expectAllMarked("an interstitial");
    sim->close();
    appOpen->show();
    run(0.5);
    expectAllMarked("an app-open ad");
    sim->close();
    rewarded->show([](double) {});
    run(0.5);
    expectAllMarked("a rewarded video");
    sim->requestClose();
    run(0.2);
    expectAllMarked("the close question");
    sim->cancelClose();
    run(platform::AdSimulation::VideoLength);
    expectAllMarked("a rewarded video with its reward");
}

} // namespace
