// The simulated full-screen ads as the player meets them: the overlay drawn
// over the program, on the headless backend, taking keys and a gamepad.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/event_log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/ads/ad_time.h"
#include "game/ads/api.h"
#include "game/board/map.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/shared_state_reset.h"
#include "platform/ads/ad_simulation.h"
#include "platform/ads/ad_simulation_driver.h"
#include "platform/backend.h"

using namespace engine;
using platform::AdSimulation;
using platform::SimAdFormat;

namespace {

class AdOverlayTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Backend> backend;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AdSimulation> sim;
    std::vector<std::string> events; // what the ads reported, in order
    std::shared_ptr<FullScreenAd> fullScreen;
    std::shared_ptr<RewardedAd> rewarded;

    void SetUp() override {
        platform::BackendOptions o;
        o.headless = true;
        backend = platform::Backend::create(o);
        ASSERT_TRUE(backend);
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 3});
        engine->setRenderDevice(backend->renderDevice());
        sim = std::make_unique<AdSimulation>(platform::AdSimSettings::defaults(), 5);
        app::AdOverlay* overlay = app::buildAdOverlay(*engine, *sim);
        overlay->gameObject()->addComponent<platform::AdSimulationDriver>()->attach(*sim);
        // A screen under the ads, so the program has a scene to stand still.
        engine->scenes().registerScene("Under", [this](Scene&) { engine->createObject("Main Camera")->addComponent<Camera>(); });
        engine->scenes().loadScene("Under");
        run(0.1);
    }
    void TearDown() override {
        fullScreen.reset();
        rewarded.reset();
        engine.reset(); // the overlay goes before the simulation it draws
        sim.reset();
        backend.reset();
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            engine->update(1.0 / 60.0); // nothing here needs the frames drawn
            engine->finishFrame();
        }
    }

    // Loads an ad of the format and shows it, as the game's wrapper does.
    void show(SimAdFormat format) {
        auto listen = [this](FullScreenAdEvents& e) {
            e.onAdFullScreenContentClosed = [this] { events.push_back("closed"); };
        };
        if (format == SimAdFormat::Rewarded) {
            sim->admob().loadRewarded("rewarded", {}, [&](std::shared_ptr<RewardedAd> ad, auto) { rewarded = ad; });
            run(1.5);
            ASSERT_TRUE(rewarded);
            listen(rewarded->events);
            rewarded->show([this](double) { events.push_back("reward"); });
        } else {
            auto load = format == SimAdFormat::AppOpen ? &AdmobNetwork::loadAppOpen : &AdmobNetwork::loadInterstitial;
            (sim->admob().*load)("unit", {}, [&](std::shared_ptr<FullScreenAd> ad, auto) { fullScreen = ad; });
            run(1.5);
            ASSERT_TRUE(fullScreen);
            listen(fullScreen->events);
            fullScreen->show();
        }
        run(0.1);
        ASSERT_NE(sim->onScreen(), nullptr);
        ASSERT_EQ(sim->onScreen()->format, format);
    }
};

// The level under the ads, with the game's own ads facade: the interstitial
// as the game asks for it, from each place that does.
class InterstitialPlacesTest : public AdOverlayTest {
protected:
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    EventLog analytics;
    FixedServices clock; // the local time the ads are paced by moves with the frames
    double seconds = 0;
    game::Map* map = nullptr;

    void SetUp() override {
        game::resetSharedState(); // as a run of the program starts
        AdOverlayTest::SetUp();
        engine->setServices(&clock);
        game::Save::setStore(store.get());
        game::API::setAnalytics(&analytics);
        engine->setAdNetworks({&sim->admob(), &sim->lumo(), &analytics});
        game::GameStatic::LoadNewGameRegular();
        game::registerGamePlayScene(*engine);
        engine->scenes().loadScene(game::GamePlaySceneName);
        step(3); // the networks have their ads by now
        map = game::Map::ins;
        ASSERT_NE(map, nullptr);
    }
    void TearDown() override {
        engine->scenes().unloadAll();
        game::resetSharedState();
        AdOverlayTest::TearDown();
    }
    void step(double s) {
        const LocalDateTime start{2027, 1, 15, 12, 0, 0};
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) {
            seconds += 1.0 / 60.0;
            clock.local = game::addSeconds(start, static_cast<int64_t>(seconds));
            run(1.0 / 60.0);
        }
    }
    std::string cardText() const {
        return engine->find("AdOverlay")->find("FullScreenAd/Creative/Body")->getComponent<Text>()->text;
    }
};

TEST_F(InterstitialPlacesTest, TheInterstitialsCardSaysNothingUntrueWhereverTheGameShowsIt) {
    struct Place {
        const char* name;
        std::function<void()> open;
    };
    const Place places[] = {
        {"on pause", [this] { engine->find("PauseButton")->getComponent<Button>()->click(); }},
        {"between levels", [this] { map->nextLevel(); }},       // the win popup's Next
        {"after a lost level", [this] { map->gameOver(true); }}, // the timer running out
    };
    std::string first;
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        step(31); // past the last interstitial's pause
        place.open();
        step(0.1);
        ASSERT_NE(sim->onScreen(), nullptr);
        ASSERT_EQ(sim->onScreen()->format, SimAdFormat::Interstitial);
        std::string text = cardText();
        // A simulated ad cannot know where it was shown, as a real one cannot.
        for (const char* where : {"level", "pause", "lost"}) EXPECT_EQ(text.find(where), std::string::npos) << text;
        if (first.empty()) first = text;
        EXPECT_EQ(text, first) << "the same card everywhere";
        step(AdSimulation::InterstitialCountdown);
        sim->requestClose();
        step(1);
        ASSERT_EQ(sim->onScreen(), nullptr);
    }
}

// How wide a label's text is drawn, in canvas units, as the font measures it.
float inkWidth(Engine& e, Text* t) {
    RectTransform* rt = t->rectTransform();
    float k = rt->canvas()->scaleFactor() * rt->canvasMatrix().applyVector({0, 1}).length();
    int px = static_cast<int>(std::lround(t->fontSize * k));
    return e.renderDevice()->measureText(e.ui().font(t->font), px, t->text).x / k;
}

TEST_F(AdOverlayTest, TheCloseQuestionsAnswersFitTheirButtonsWithRoomToSpare) {
    show(SimAdFormat::Rewarded);
    sim->requestClose();
    run(0.1);
    ASSERT_TRUE(sim->onScreen()->confirmingClose);
    GameObject* question = engine->find("CloseVideoPopup");
    ASSERT_NE(question, nullptr);
    for (const char* name : {"KeepWatching", "CloseVideo"}) {
        SCOPED_TRACE(name);
        GameObject* button = question->find(name);
        ASSERT_NE(button, nullptr);
        Text* label = button->find("Label")->getComponent<Text>();
        float room = button->rectTransform()->canvasRect().w - inkWidth(*engine, label);
        // A label that runs to its button's rounded ends reads as cramped.
        EXPECT_GE(room / 2, 28.f) << "\"" << label->text << "\" leaves " << room / 2 << " units each side";
    }
}

// The overlay is built once a run and its fixed labels follow the language;
// in English they read as written.
TEST_F(AdOverlayTest, EachAdsButtonsAndQuestionAreLabelled) {
    struct Case {
        SimAdFormat format;
        const char* within; // the popup the buttons are on, if any
        std::vector<std::pair<const char*, const char*>> labels; // button, its text
    };
    const Case cases[] = {
        {SimAdFormat::Interstitial, nullptr, {{"LearnMore", "Learn more"}}},
        {SimAdFormat::AppOpen, nullptr, {{"LearnMore", "Learn more"}, {"ContinueToApp", "Continue to app"}}},
        {SimAdFormat::Rewarded, "CloseVideoPopup", {{"KeepWatching", "Keep watching"}, {"CloseVideo", "Close video"}}},
    };
    for (const Case& c : cases) {
        show(c.format);
        if (c.within) sim->requestClose(); // the question before the reward
        run(0.1);
        GameObject* popup = c.within ? engine->find(c.within) : nullptr;
        for (const auto& [name, text] : c.labels) {
            GameObject* o = popup ? popup->find(name) : engine->find(name);
            ASSERT_NE(o, nullptr) << name;
            EXPECT_EQ(o->find("Label")->getComponent<Text>()->text, text) << name;
        }
        if (c.within) sim->confirmClose();
        else sim->close();
        run(1);
    }
}

// Back as the keyboard or a gamepad sends it.
struct BackKey {
    const char* name;
    void (*press)(Input&);
    void (*release)(Input&);
};
const BackKey BackKeys[] = {
    {"Escape", [](Input& in) { in.keyDown("Escape"); }, [](Input& in) { in.keyUp("Escape"); }},
    {"gamepad B", [](Input& in) { in.buttonDown("B"); }, [](Input& in) { in.buttonUp("B"); }},
};

class AdOverlayBackTest : public AdOverlayTest, public ::testing::WithParamInterface<BackKey> {
protected:
    void back() {
        GetParam().press(engine->input());
        run(0.1);
        GetParam().release(engine->input());
        run(0.2);
    }
    bool questionUp() const { return sim->onScreen() && sim->onScreen()->confirmingClose; }
};

TEST_P(AdOverlayBackTest, BackClosesAnInterstitialOnlyOnceItsCountdownHasRun) {
    show(SimAdFormat::Interstitial);
    back();
    ASSERT_NE(sim->onScreen(), nullptr) << "the countdown still runs: Back does nothing";
    run(AdSimulation::InterstitialCountdown);
    ASSERT_NE(sim->onScreen(), nullptr);
    back();
    EXPECT_EQ(sim->onScreen(), nullptr) << "Back closes it as its close button does";
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

TEST_P(AdOverlayBackTest, BackOnARewardedVideoAsksBeforeTheRewardAndClosesItAfter) {
    show(SimAdFormat::Rewarded);
    back();
    ASSERT_TRUE(questionUp()) << "before its end, as its close button: \"Close the video?\"";
    back();
    ASSERT_NE(sim->onScreen(), nullptr);
    EXPECT_FALSE(questionUp()) << "Back on the question keeps watching";
    run(AdSimulation::VideoLength);
    EXPECT_EQ(events, std::vector<std::string>{"reward"});
    back();
    EXPECT_EQ(sim->onScreen(), nullptr) << "with the reward earned, Back closes the video";
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
}

TEST_P(AdOverlayBackTest, BackLeavesAnAppOpenAdAsItsContinueButtonDoes) {
    show(SimAdFormat::AppOpen);
    back();
    EXPECT_EQ(sim->onScreen(), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

INSTANTIATE_TEST_SUITE_P(Keys, AdOverlayBackTest, ::testing::ValuesIn(BackKeys),
                         [](const auto& info) { return std::string(info.param.name == std::string("Escape") ? "Escape" : "GamepadB"); });

} // namespace
