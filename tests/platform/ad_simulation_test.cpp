/*
 * Checks a simulated ad service by stepping its clock by hand and comparing the exact order of the
 * callbacks it raises. The fixture owns the settings, the simulation, the clock and one shared
 * event list. A test adjusts the settings, calls start(), loads and shows ads, moves time with
 * run() or frame(), then reads and empties the list with take(). Requests raise nothing at the
 * moment of the call, because their answers come out of a later update. One network reports
 * through handlers stored on each ad, the other through a listener that keeps its own list of
 * calls.
 */
#include "platform/ads/ad_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using engine::AdError;
using engine::AdValue;
using engine::FullScreenAd;
using engine::RewardedAd;
using platform::AdSimSettings;
using platform::AdSimulation;
using platform::SimAdFormat;
using Lumo = engine::LumoAdsNetwork;

namespace {

// Writes every event of an ad into one list, so a test reads what happened in order.
void record(engine::FullScreenAdEvents& e, std::vector<std::string>& out) {
    // The handlers hold a reference to the list, so it must outlive any event the ad can still
    // raise. A paid event becomes one string such as "paid 22 USD ESTIMATED", which lets a single
    // comparison check value, currency, precision and order.
    e.onAdPaid = [&out](const AdValue& v) {
        out.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + " " +
                      engine::precisionName(v.precision));
    };
    e.onAdImpressionRecorded = [&out] { out.push_back("impression"); };
    e.onAdClicked = [&out] { out.push_back("clicked"); };
    e.onAdFullScreenContentOpened = [&out] { out.push_back("opened"); };
    e.onAdFullScreenContentClosed = [&out] { out.push_back("closed"); };
    e.onAdFullScreenContentFailed = [&out](const AdError& err) { out.push_back("failed " + err.message); };
}

// One object stands in for all three listener roles, so the order between start-up, load and show
// answers is visible in a single list. The free-text messages are dropped and errors are kept by
// name, so rewording a message breaks no test.
class LumoRecorder : public Lumo::InitializationListener, public Lumo::LoadListener, public Lumo::ShowListener {
public:
    std::vector<std::string> calls;
    void OnInitializationComplete() override { calls.push_back("init"); }
    void OnInitializationFailed(Lumo::InitializationError e, const std::string&) override {
        calls.push_back(std::string("init failed ") + Lumo::name(e));
    }
    void OnLumoAdsAdLoaded(const std::string& p) override { calls.push_back("loaded " + p); }
    void OnLumoAdsFailedToLoad(const std::string& p, Lumo::LoadError e, const std::string&) override {
        calls.push_back("load failed " + p + " " + Lumo::name(e));
    }
    void OnLumoAdsShowFailure(const std::string& p, Lumo::ShowError e, const std::string&) override {
        calls.push_back("show failed " + p + " " + Lumo::name(e));
    }
    void OnLumoAdsShowStart(const std::string& p) override { calls.push_back("start " + p); }
    void OnLumoAdsShowClick(const std::string& p) override { calls.push_back("click " + p); }
    void OnLumoAdsShowComplete(const std::string& p, Lumo::ShowCompletionState s) override {
        calls.push_back("complete " + p + " " + Lumo::name(s));
    }
};

class AdSimulationTest : public ::testing::Test {
protected:
    // Both ends of each price range are equal, so the random draw can give only one value: an
    // interstitial always pays 22. Tests can then compare paid events exactly, whatever the seed.
    AdSimulationTest() {
        // One price per format, so a paid event tells which format it was for.
        for (auto* n : {&settings.admob, &settings.lumo})
            n->paidMicros = {{"banner", {11, 11}}, {"interstitial", {22, 22}}, {"rewarded", {33, 33}},
                             {"appOpen", {44, 44}}};
    }
    // A second call throws away the old simulation with its loads and pending answers, but leaves
    // the clock and the event list as they are. The focus callback belongs to the simulation
    // object, so it has to be attached again each time.
    void start(uint64_t seed = 7) {
        sim = std::make_unique<AdSimulation>(settings, seed);
        sim->onFullScreenChange = [this](bool showing) { events.push_back(showing ? "focus lost" : "focus back"); };
    }
    // Steps the clock by `seconds`, in frames of at most 0.1 s.
    void run(double seconds) {
        const double from = now, end = now + seconds;
        // Rounds the frame count up, so a frame is never longer than 0.1 s: 0.25 s gives 2.5,
        // hence three frames of about 0.083 s. The small subtraction stops a quotient a hair above
        // a whole number from adding a frame. A length of zero gives no update at all.
        const int frames = static_cast<int>(std::ceil(seconds / 0.1 - 1e-9));
        for (int i = 1; i <= frames; ++i) {
            // Each time is worked out from the starting point, so rounding errors do not add up,
            // and the last frame uses the end value itself. Tests that wait for exactly one
            // latency depend on landing there.
            now = i == frames ? end : from + seconds * i / frames;
            sim->update(now);
        }
    }
    // Updates without moving the clock: this delivers what is already queued, while countdowns and
    // videos stay where they are.
    void frame() { sim->update(now); }

    // Returns null when the load is not filled, so callers check the result where that can happen.
    // The clock moves on by one latency as a side effect. The answer writes into a local variable
    // through a reference, so it has to arrive during the run() below, before this method returns.
    std::shared_ptr<FullScreenAd> loadFullScreen(SimAdFormat format) {
        std::shared_ptr<FullScreenAd> ad;
        auto keep = [&ad](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = std::move(a); };
        if (format == SimAdFormat::AppOpen) sim->admob().loadAppOpen("open", {}, keep);
        else sim->admob().loadInterstitial("inter", {}, keep);
        run(settings.admob.latency);
        if (ad) record(ad->events, events);
        return ad;
    }
    std::shared_ptr<RewardedAd> loadRewarded() {
        std::shared_ptr<RewardedAd> ad;
        sim->admob().loadRewarded("reward", {}, [&ad](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
        run(settings.admob.latency);
        if (ad) record(ad->events, events);
        return ad;
    }
    // The amount is cut to a whole number, so 10.0 is recorded as "reward 10".
    std::function<void(double)> rewardInto() {
        return [this](double amount) { events.push_back("reward " + std::to_string(static_cast<int>(amount))); };
    }
    // Empties the list while returning it, so the next check sees only what happened since this
    // one.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    AdSimSettings settings = AdSimSettings::defaults();
    std::unique_ptr<AdSimulation> sim;
    double now = 0;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(AdSimulationTest, StartUpAndNextUpdateActionsArriveOnlyThroughUpdate) {
    settings.admob.initDelay = 0.5;
    start();
    int inits = 0;
    sim->admob().initialize([&](const std::string&) { ++inits; });
    sim->admob().runOnNextUpdate([&] {
        events.push_back("next");
        sim->admob().runOnNextUpdate([&] { events.push_back("next of next"); });
    });
    // Neither call may run its callback on the spot; both wait for an update.
    EXPECT_TRUE(events.empty());
    frame();
    EXPECT_EQ(take(), Events{"next"}); // the action it queued waits for the following update
    frame();
    EXPECT_EQ(take(), Events{"next of next"});
    // Jumps straight to just before the 0.5 s delay, to show that start-up is not early. The next
    // 0.05 s reach the delay, and the further second shows that the callback comes once and not on
    // each later update.
    now = 0.45;
    frame();
    EXPECT_EQ(inits, 0);
    run(0.05);
    run(1);
    EXPECT_EQ(inits, 1);
}

TEST_F(AdSimulationTest, LoadsAnswerAfterTheLatencyAndTheFirstFailuresComeBeforeFill) {
    settings.admob.latency = 2;
    settings.admob.failuresBeforeFill = 2;
    start();
    std::vector<std::string> answers;
    auto answer = [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        // The two negations are compared as booleans, so they differ exactly when one of the pair
        // is set. The assertion macro returns from the lambda on failure, which works only because
        // the lambda returns nothing.
        ASSERT_NE(!ad, !error) << "exactly one of ad and error";
        answers.push_back(ad ? "ad" : error->message + " | " + error->text);
    };
    engine::RequestConfiguration config;
    config.sameAppKeyEnabled = true;
    config.maxAdContentRating = engine::RequestConfiguration::MaxAdContentRating::G;
    sim->admob().setRequestConfiguration(config);
    // All three loads start at the same clock time and so fall due together at 2 s. The first two
    // use up the configured failures and the third fills. The last request recorded is the one
    // with i = 2, hence the keywords "game" and "2".
    for (int i = 0; i < 3; ++i)
        sim->admob().loadInterstitial("inter", engine::AdRequest{{"game", std::to_string(i)}, {{"npa", "1"}}}, answer);
    EXPECT_TRUE(sim->requestConfiguration().sameAppKeyEnabled);
    EXPECT_EQ(sim->requestConfiguration().maxAdContentRating, config.maxAdContentRating);
    ASSERT_TRUE(sim->lastAdRequest());
    EXPECT_EQ(sim->lastAdRequest()->keywords, (std::vector<std::string>{"game", "2"}));
    EXPECT_EQ(sim->lastAdRequest()->extras.at("npa"), "1");
    run(1.9);
    EXPECT_TRUE(answers.empty());
    run(0.1);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2], "ad");
    for (int i = 0; i < 2; ++i) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. What follows the separator is the longer error text, of which only the "Code: "
        // part is checked.
        EXPECT_EQ(answers[static_cast<size_t>(i)].rfind("No fill. | ", 0), 0u) << answers[static_cast<size_t>(i)];
        EXPECT_NE(answers[static_cast<size_t>(i)].find("Code: "), std::string::npos);
    }
    // The count is per network: Lumo's first load fills.
    LumoRecorder lumo;
    sim->lumo().initialize("game", true, &lumo);
    run(1);
    sim->lumo().load("Interstitial_Android", &lumo);
    run(1);
    EXPECT_EQ(lumo.calls, (Events{"init", "loaded Interstitial_Android"}));

    // With no fill at all every load fails, and a load from inside an answer answers later.
    settings.admob.fill = 0;
    start();
    int failures = 0;
    // Kept in a named std::function because the lambda passes itself to the next load. With a
    // latency of 2 s the answers come 2, 4 and 6 s after the first call: one after run(2), all
    // three after run(4). The counter stops the chain there.
    std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> reload =
        [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            EXPECT_FALSE(ad);
            EXPECT_TRUE(error);
            if (++failures < 3) sim->admob().loadInterstitial("inter", {}, reload);
        };
    sim->admob().loadInterstitial("inter", {}, reload);
    run(2);
    EXPECT_EQ(failures, 1);
    run(4);
    EXPECT_EQ(failures, 3);
}

TEST_F(AdSimulationTest, InterstitialOpensPaysWaitsForItsCloseButtonAndGivesFocusBack) {
    start();
    auto ad = loadFullScreen(SimAdFormat::Interstitial);
    ASSERT_TRUE(ad);
    ASSERT_TRUE(ad->responseInfo());
    EXPECT_EQ(ad->responseInfo()->mediationAdapterClassName, "SimulatedAdapter");
    EXPECT_TRUE(ad->canShowAd());
    // The ad is used up as soon as show() is called, though it reaches the screen only with the
    // next update. A second show() in between therefore finds canShowAd() already false.
    ad->show();
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_EQ(sim->onScreen(), nullptr);
    EXPECT_TRUE(events.empty());
    frame();
    // The app hears that it lost focus only after the ad's own opening events.
    EXPECT_EQ(take(), (Events{"opened", "impression", "paid 22 USD ESTIMATED", "focus lost"}));
    ASSERT_NE(sim->onScreen(), nullptr);
    EXPECT_EQ(sim->onScreen()->network, "AdMob");
    EXPECT_EQ(sim->onScreen()->format, SimAdFormat::Interstitial);
    EXPECT_DOUBLE_EQ(sim->onScreen()->closableIn, AdSimulation::InterstitialCountdown);

    run(2);
    EXPECT_NEAR(sim->onScreen()->closableIn, AdSimulation::InterstitialCountdown - 2, 1e-9);
    sim->click();
    // An early request is dropped, not remembered: the ad is still on screen after the countdown
    // has run out below.
    sim->requestClose(); // the close button is not there yet
    frame();
    EXPECT_EQ(take(), Events{"clicked"});
    ASSERT_NE(sim->onScreen(), nullptr);

    // Two seconds have already passed, so this runs beyond the countdown. The remaining time must
    // stop at zero and not turn negative.
    run(AdSimulation::InterstitialCountdown);
    EXPECT_EQ(sim->onScreen()->closableIn, 0);
    // The close handler loads the next one at once, as the game does.
    std::shared_ptr<FullScreenAd> next;
    // This replaces the handler set by record(), so it has to write "closed" itself. It also
    // starts a load from inside an update, which must work without disturbing the events still to
    // be delivered.
    ad->events.onAdFullScreenContentClosed = [&] {
        events.push_back("closed");
        sim->admob().loadInterstitial("inter", {}, [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { next = a; });
    };
    // The ad leaves the screen immediately, while its closing events wait for the next update.
    sim->requestClose();
    EXPECT_EQ(sim->onScreen(), nullptr);
    EXPECT_TRUE(events.empty());
    frame();
    EXPECT_EQ(take(), (Events{"closed", "focus back"}));
    run(settings.admob.latency);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->canShowAd());

    // close() does not wait for the button.
    record(next->events, events);
    next->show();
    frame();
    take();
    sim->close();
    frame();
    EXPECT_EQ(take(), (Events{"closed", "focus back"}));
}

TEST_F(AdSimulationTest, RewardedVideoPaysItsRewardOnlyAtItsEnd) {
    start();
    // Played to the end: the reward comes once at the video's length, then the player closes.
    auto ad = loadRewarded();
    ASSERT_TRUE(ad);
    ad->show(rewardInto());
    frame();
    EXPECT_EQ(take(), (Events{"opened", "impression", "paid 33 USD ESTIMATED", "focus lost"}));
    EXPECT_EQ(sim->onScreen()->videoLength, AdSimulation::VideoLength);
    // Stops 0.2 s short of the end to show that the reward is not early; the next 0.2 s reach it
    // exactly.
    run(AdSimulation::VideoLength - 0.2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sim->onScreen()->rewardEarned);
    run(0.2);
    EXPECT_EQ(take(), Events{"reward 10"});
    EXPECT_TRUE(sim->onScreen()->rewardEarned);
    // Runs on past the end: the list read below holds no second reward, and no close until one is
    // requested.
    run(3);
    sim->requestClose(); // no question after the end
    frame();
    EXPECT_EQ(take(), (Events{"closed", "focus back"}));

    // Closed early through the question: "no" plays on (the video stood still meanwhile), "yes" closes with no reward.
    ad = loadRewarded();
    ad->show(rewardInto());
    frame();
    take();
    run(2);
    sim->requestClose();
    ASSERT_TRUE(sim->onScreen()->confirmingClose);
    // Taken while the question is open. Ten seconds pass, longer than a player might need to
    // answer, and the value must not change, or a viewer could earn the reward by leaving the
    // question open.
    double shown = sim->onScreen()->shownFor;
    run(10);
    EXPECT_EQ(sim->onScreen()->shownFor, shown);
    sim->cancelClose();
    EXPECT_FALSE(sim->onScreen()->confirmingClose);
    run(1);
    EXPECT_GT(sim->onScreen()->shownFor, shown);
    EXPECT_TRUE(events.empty());
    sim->requestClose();
    sim->confirmClose();
    EXPECT_EQ(sim->onScreen(), nullptr);
    // Waits well after the close, so that a reward still pending would show up in the list.
    run(10);
    EXPECT_EQ(take(), (Events{"closed", "focus back"}));

    // close() before the end has no reward; finish() earns it, before the close.
    struct Case { void (AdSimulation::*act)(); Events after; };
    // Both cases act one second into the video and then wait a full video length. Only the events
    // differ, so a late or doubled reward would fail the comparison in either case.
    for (const Case& c : {Case{&AdSimulation::close, {"closed", "focus back"}},
                          Case{&AdSimulation::finish, {"reward 10", "closed", "focus back"}}}) {
        ad = loadRewarded();
        ad->show(rewardInto());
        frame();
        take();
        run(1);
        (sim.get()->*c.act)();
        run(AdSimulation::VideoLength);
        EXPECT_EQ(take(), c.after);
    }
}

TEST_F(AdSimulationTest, AppOpenAdClosesAtOnceAndPaysItsOwnRange) {
    start();
    auto ad = loadFullScreen(SimAdFormat::AppOpen);
    ASSERT_TRUE(ad);
    ad->show();
    frame();
    // The value 44 shows that the price is looked up for this format and not shared with
    // interstitials, which pay 22.
    EXPECT_EQ(take(), (Events{"opened", "impression", "paid 44 USD ESTIMATED", "focus lost"}));
    EXPECT_EQ(sim->onScreen()->format, SimAdFormat::AppOpen);
    EXPECT_EQ(sim->onScreen()->closableIn, 0);
    sim->requestClose(); // "Continue to app"
    frame();
    EXPECT_EQ(take(), (Events{"closed", "focus back"}));
}

TEST_F(AdSimulationTest, AShowFailsToOpenByChanceOrWhileAnotherAdIsOnScreen) {
    // A probability of 1 makes every show fail, so the result does not depend on the seed.
    settings.admob.failToOpen = 1;
    settings.lumo.failToOpen = 1;
    start();
    auto ad = loadFullScreen(SimAdFormat::Interstitial);
    ad->show();
    frame();
    EXPECT_EQ(take(), Events{"failed The ad failed to open."});
    EXPECT_EQ(sim->onScreen(), nullptr);
    LumoRecorder lumo;
    sim->lumo().initialize("game", false, &lumo);
    run(1);
    sim->lumo().load("Interstitial_Android", &lumo);
    run(1);
    sim->lumo().show("Interstitial_Android", &lumo);
    frame();
    EXPECT_EQ(lumo.calls.back(), "show failed Interstitial_Android VIDEO_PLAYER_ERROR");
    EXPECT_EQ(sim->onScreen(), nullptr);
    EXPECT_TRUE(events.empty()); // focus never moved

    // One full-screen ad at a time, across both networks.
    settings.admob.failToOpen = 0;
    settings.lumo.failToOpen = 0;
    // The new simulation knows nothing of the earlier start-up, so the second network is
    // initialized again before it loads.
    start();
    sim->lumo().initialize("game", false, &lumo);
    run(1);
    sim->lumo().load("Interstitial_Android", &lumo);
    // The Lumo load above is still pending here. The two loads that follow each move the clock by
    // one latency, which also gives it time to finish.
    auto first = loadFullScreen(SimAdFormat::Interstitial);
    auto second = loadFullScreen(SimAdFormat::AppOpen);
    // Three shows are queued before a single update, which handles them in call order: the first
    // takes the screen and the other two are refused, each with its own network's error.
    first->show();
    second->show();
    sim->lumo().show("Interstitial_Android", &lumo);
    frame();
    EXPECT_EQ(take(), (Events{"opened", "impression", "paid 22 USD ESTIMATED", "focus lost",
                              "failed An ad is already showing."}));
    EXPECT_EQ(lumo.calls.back(), "show failed Interstitial_Android ALREADY_SHOWING");
}

TEST_F(AdSimulationTest, ADestroyedAdNeverShowsAndRaisesNothing) {
    start();
    auto ad = loadFullScreen(SimAdFormat::AppOpen);
    ad->destroy();
    EXPECT_FALSE(ad->canShowAd());
    // Showing a destroyed ad does nothing at all; not even a failure event is raised.
    ad->show();
    run(1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(sim->onScreen(), nullptr);

    // Shown, then destroyed while on screen: it leaves the screen and raises no ad event.
    ad = loadFullScreen(SimAdFormat::Interstitial);
    ad->show();
    sim->click();
    frame();
    take();
    // The click is still queued when the ad is destroyed, so it must be dropped along with the
    // closing event. The focus change is reported to the app and not to the ad, so it still
    // arrives.
    sim->click();
    ad->destroy();
    EXPECT_EQ(sim->onScreen(), nullptr);
    run(1);
    EXPECT_EQ(take(), Events{"focus back"});
}

TEST_F(AdSimulationTest, BannerLoadsHiddenCountsAnImpressionOnItsFirstShowAfterEachLoad) {
    settings.admob.failuresBeforeFill = 1;
    start();
    EXPECT_FALSE(sim->banner());
    sim->setScreenWidth(480);
    EXPECT_EQ(sim->admob().screenWidth(), 480);
    engine::AdSize size = sim->admob().anchoredAdaptiveBannerSize(480);
    EXPECT_EQ(size.width, 480);
    // The expected heights fit width × 50 / 320, held between 50 and 90: 480 gives 75, 100 would
    // give about 16 and is raised to 50, and 1080 would give about 169 and is cut to 90.
    EXPECT_EQ(size.height, 75);
    auto view = sim->admob().createBannerView("banner", size, engine::AdPosition::Top);
    std::vector<std::string>& out = events;
    view->events.onBannerAdLoaded = [&out] { out.push_back("loaded"); };
    view->events.onBannerAdLoadFailed = [&out](const AdError& e) { out.push_back("load failed " + e.message); };
    view->events.onAdImpressionRecorded = [&out] { out.push_back("impression"); };
    view->events.onAdPaid = [&out](const AdValue& v) { out.push_back("paid " + std::to_string(v.valueMicros)); };
    EXPECT_FALSE(view->responseInfo());

    view->loadAd({});
    // Hidden before the answer arrives, and this choice lasts through the failed load and the next
    // one. That is why the filled banner reports "loaded" with no impression.
    view->hide();
    run(settings.admob.latency);
    EXPECT_EQ(take(), Events{"load failed No fill."});
    view->loadAd({});
    run(settings.admob.latency);
    EXPECT_EQ(take(), Events{"loaded"});
    ASSERT_TRUE(sim->banner());
    EXPECT_TRUE(sim->banner()->loaded);
    EXPECT_FALSE(sim->banner()->shown);
    EXPECT_EQ(sim->banner()->position, engine::AdPosition::Top);
    EXPECT_TRUE(view->responseInfo());

    view->show();
    EXPECT_TRUE(events.empty());
    frame();
    EXPECT_EQ(take(), (Events{"impression", "paid 11"}));
    // Hiding and showing the same ad again must not count or pay a second time.
    view->hide();
    EXPECT_FALSE(sim->banner()->shown);
    view->show();
    run(1);
    EXPECT_TRUE(events.empty());
    // No further show() is needed: the banner is already visible, so the impression follows
    // directly after the load.
    view->loadAd({}); // a new ad while shown counts once more
    run(settings.admob.latency);
    EXPECT_EQ(take(), (Events{"loaded", "impression", "paid 11"}));

    // The strip spans the full width; its height follows the width within [50, 90].
    struct Case { int width, height; };
    for (Case c : {Case{320, 50}, Case{100, 50}, Case{480, 75}, Case{576, 90}, Case{1080, 90}}) {
        // The existing banner must follow a width change straight away, with neither a new load
        // nor an update.
        sim->setScreenWidth(c.width);
        EXPECT_EQ(sim->banner()->width, c.width);
        EXPECT_EQ(sim->banner()->height, c.height) << c.width;
        EXPECT_EQ(view->heightInPixels(), static_cast<float>(c.height)) << c.width;
    }
    view->destroy();
    EXPECT_FALSE(sim->banner());
    EXPECT_EQ(view->heightInPixels(), 0);
}

TEST_F(AdSimulationTest, LumoInitialisesLoadsShowsAndCompletesEachPlacement) {
    start();
    LumoRecorder lumo;
    sim->lumo().setMetaData("user", {{"nonbehavioral", "true"}});
    sim->lumo().setMetaData("privacy", {{"mode", "app"}});
    ASSERT_EQ(sim->lumoMetaData().size(), 2u);
    EXPECT_EQ(sim->lumoMetaData()[0].first, "user");
    EXPECT_EQ(sim->lumoMetaData()[1].second.at("mode"), "app");

    sim->lumo().initialize("", true, &lumo);
    run(1);
    EXPECT_EQ(lumo.calls, Events{"init failed INVALID_ARGUMENT"});
    lumo.calls.clear();
    // A failed start-up does not block a later one: this second call ends with "init".
    sim->lumo().initialize("1234567", true, &lumo);
    EXPECT_TRUE(sim->lumoTestMode());
    run(settings.lumo.initDelay);
    // The refusal needs no latency, so it is heard before both load answers, which then come in
    // the order of their calls.
    sim->lumo().show("Rewarded_Android", &lumo); // nothing loaded yet
    sim->lumo().load("Rewarded_Android", &lumo);
    sim->lumo().load("Interstitial_Android", &lumo);
    run(settings.lumo.latency);
    EXPECT_EQ(lumo.calls, (Events{"init", "show failed Rewarded_Android NOT_READY", "loaded Rewarded_Android",
                                  "loaded Interstitial_Android"}));
    lumo.calls.clear();

    // A rewarded video closed early is skipped; its placement is used up by the show.
    sim->lumo().show("Rewarded_Android", &lumo);
    frame();
    ASSERT_NE(sim->onScreen(), nullptr);
    EXPECT_EQ(sim->onScreen()->network, "Lumo Ads");
    EXPECT_EQ(sim->onScreen()->format, SimAdFormat::Rewarded);
    run(1);
    sim->click();
    // Only one second of the video has played, so the completion state is SKIPPED. The show after
    // it is refused because no new load was made for this placement.
    sim->close();
    frame();
    sim->lumo().show("Rewarded_Android", &lumo);
    frame();
    EXPECT_EQ(lumo.calls, (Events{"start Rewarded_Android", "click Rewarded_Android",
                                  "complete Rewarded_Android SKIPPED", "show failed Rewarded_Android NOT_READY"}));
    EXPECT_EQ(take(), (Events{"focus lost", "focus back"})); // no paid events from this network
    lumo.calls.clear();

    // An interstitial, and a rewarded video played to its end, are completed.
    sim->lumo().load("Rewarded_Android", &lumo);
    run(settings.lumo.latency);
    // This interstitial was loaded before the rewarded video was shown and closed. Readiness is
    // kept per placement, so it is still available.
    sim->lumo().show("Interstitial_Android", &lumo);
    frame();
    EXPECT_EQ(sim->onScreen()->format, SimAdFormat::Interstitial);
    run(AdSimulation::InterstitialCountdown);
    sim->requestClose();
    frame();
    sim->lumo().show("Rewarded_Android", &lumo);
    frame();
    // Plays the whole video, so the close request below needs no confirmation and the state is
    // COMPLETED.
    run(AdSimulation::VideoLength);
    sim->requestClose();
    frame();
    EXPECT_EQ(lumo.calls, (Events{"loaded Rewarded_Android", "start Interstitial_Android",
                                  "complete Interstitial_Android COMPLETED", "start Rewarded_Android",
                                  "complete Rewarded_Android COMPLETED"}));
}

TEST_F(AdSimulationTest, AForgottenLumoListenerHearsNothingMore) {
    start();
    auto lumo = std::make_unique<LumoRecorder>();
    sim->lumo().initialize("game", false, lumo.get());
    run(1);
    sim->lumo().load("Interstitial_Android", lumo.get());
    run(1);
    sim->lumo().show("Interstitial_Android", lumo.get());
    // Started after the show has been requested, so a load answer is pending for this listener in
    // addition to the events of the ad on screen.
    sim->lumo().load("Interstitial_Android", lumo.get());
    frame();
    ASSERT_EQ(lumo->calls.back(), "start Interstitial_Android");
    size_t heard = lumo->calls.size();
    sim->click();
    // At this point a click, a load answer and the completion of the show could still reach the
    // listener. None may, since its owner is free to delete it after this call.
    sim->lumo().forget(lumo.get());
    sim->close();
    run(2);
    EXPECT_EQ(lumo->calls.size(), heard) << ::testing::PrintToString(lumo->calls);
    EXPECT_EQ(take(), (Events{"focus lost", "focus back"})); // the app still gets its focus back
    // A listener made after it, even at the same address, is heard.
    lumo = std::make_unique<LumoRecorder>();
    sim->lumo().load("Interstitial_Android", lumo.get());
    run(1);
    EXPECT_EQ(lumo->calls, Events{"loaded Interstitial_Android"});
}

TEST_F(AdSimulationTest, TheSameSeedAndCallsGiveTheSameAds) {
    settings.admob.fill = 0.5;
    settings.admob.failToOpen = 0.3;
    // A wide price range makes the drawn values differ, so two seeds are very unlikely to give the
    // same list.
    settings.admob.paidMicros["interstitial"] = {1000, 900000};
    auto play = [&](uint64_t seed) {
        start(seed);
        // start() keeps the clock, so it is set back here; otherwise the second run would see
        // other times than the first and would not be a fair repeat.
        now = 0;
        std::vector<std::string> seen;
        for (int i = 0; i < 24; ++i) {
            auto ad = loadFullScreen(SimAdFormat::Interstitial);
            if (!ad) {
                seen.push_back("no fill");
                continue;
            }
            ad->show();
            frame();
            sim->close();
            frame();
            for (const std::string& e : take()) seen.push_back(e);
        }
        return seen;
    };
    Events a = play(42);
    EXPECT_EQ(play(42), a);
    EXPECT_NE(play(43), a);
    int noFill = 0, failed = 0;
    // Each comparison adds 0 or 1. Loads without fill and shows that failed to open are counted
    // apart, to prove that both random choices really took part in the lists compared above. The
    // seed is fixed, so the counts are the same on every run.
    for (const std::string& e : a) {
        noFill += e == "no fill";
        failed += e.rfind("failed", 0) == 0;
    }
    EXPECT_GT(noFill, 0);
    EXPECT_LT(noFill, 24);
    EXPECT_GT(failed, 0);
}

} // namespace
