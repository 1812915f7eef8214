/*
 * Drives the ad wrapper against a scripted network and checks the calls it makes, the log lines it
 * writes and the analytics events it sends. A test builds the wrapper with start(), then plays the
 * network's part through `admob`, answering queued loads with an ad, an error or nothing and
 * raising events on the ads it handed out. The order matters: Init, then completeInitialization,
 * then runNextUpdate, after which there are loads to answer. Delays are crossed by running frames,
 * while the expiry test sets the service clock by hand. Two parameterised fixtures repeat the same
 * steps for several ad formats.
 */
#include "game/ads/admob_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/ads/api.h"
#include "game/progress/save.h"
#include "support/engine_fixture.h"
#include "support/fake_ad_networks.h"
#include "support/game_fixture.h"

using namespace engine;
using game::AdmobManager;
using game::API;
using game::Save;
using testing_support::FakeAdmobNetwork;
using testing_support::FakeAnalytics;
using testing_support::FakeFullScreenAd;
using testing_support::FakeRewardedAd;

namespace {

// The fakes are plain members handed out by address, so the wrapper must be gone before they are
// destroyed; TearDown sees to that. Each test gets a new fixture, so call lists, captured logs and
// stored settings start afresh.
class AdmobManagerTest : public testing_support::GameFixture<testing_support::EngineTest> {
protected:
    FakeAdmobNetwork admob;
    FakeAnalytics analytics;
    FixedServices services;
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    LogCapture logs;
    // Both pointers are set by start() and replaced when it is called again. The engine owns what
    // they point to, so after the object is destroyed neither may be used.
    GameObject* object = nullptr;
    AdmobManager* ads = nullptr;

    void SetUp() override {
        startGame(engine, store.get());
        engine.setServices(&services);
        // The middle slot is the second ad network; null leaves the first one to work alone.
        engine.setAdNetworks({&admob, nullptr, &analytics});
        // The same recorder is given here and to the engine, so an event lands in
        // `analytics.events` whichever of the two ways it is sent.
        API::setAnalytics(&analytics);
    }
    void TearDown() override {
        stopGame(); // the wrapper goes before the fakes it talks to
        // The engine belongs to a base fixture and outlives the fakes declared in this class, so
        // their addresses must not stay with it.
        engine.setAdNetworks({});
    }

    // The wrapper on its own object, initialised; the first loads wait for the
    // network's answer unless `complete`.
    void start(const std::string& b = "bid", const std::string& i = "iid", const std::string& r = "rid",
               const std::string& o = "oid", bool complete = true) {
        object = engine.createObject("Admob");
        ads = object->addComponent<AdmobManager>();
        // An empty id switches its format off. Tests use this to leave only the format under test
        // running, so that load counts and log lines are not mixed with those of the others.
        ads->Init(b, i, r, o, false);
        if (!complete) return;
        // Two steps are needed before a load can be answered: the completion only arranges for the
        // loads, and the next update starts them.
        admob.completeInitialization();
        admob.runNextUpdate();
    }
    // With a start position of 0, rfind can match only at the beginning of the line, which makes
    // this a prefix test. Log order and duplicates are kept, so callers can compare whole
    // sequences.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& l : logs.lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // Compares complete lines, prefix included. It tells that the line was written at some time
    // since the capture began or was last cleared, not that the latest step wrote it.
    bool logged(const std::string& line) const {
        return std::find(logs.lines().begin(), logs.lines().end(), line) != logs.lines().end();
    }
};

TEST_F(AdmobManagerTest, InitialisationConfiguresTheNetworkThenLoadsOnTheNextUpdateInOrder) {
    start("bid", "iid", "rid", "oid", false);
    ASSERT_TRUE(admob.configuration.has_value());
    EXPECT_TRUE(admob.configuration->sameAppKeyEnabled);
    EXPECT_TRUE(admob.eventsOnMainThread);
    EXPECT_TRUE(admob.pauseInBackground);
    EXPECT_EQ(admob.calls, (std::vector<std::string>{"setRequestConfiguration", "initialize"}));

    // The completion itself loads nothing: the loads run on the main loop's next update.
    admob.completeInitialization();
    // Still the two calls from before the completion.
    EXPECT_EQ(admob.calls.size(), 2u);
    EXPECT_FALSE(logged("Admob: Admob : Init Admob"));
    admob.runNextUpdate();
    EXPECT_TRUE(logged("Admob: Admob : Init Admob"));
    // The size is asked for first because the banner view is created with it. The hide comes
    // straight after the load, so the banner cannot appear by itself before ShowBanner. No load
    // has been answered at this point, which shows that the formats do not wait for one another.
    EXPECT_EQ(admob.calls, (std::vector<std::string>{"setRequestConfiguration", "initialize",
                                                     "anchoredAdaptiveBannerSize 720", "createBannerView bid",
                                                     "banner.load", "banner.hide", "loadInterstitial iid",
                                                     "loadRewarded rid", "loadAppOpen oid"}));
    EXPECT_EQ(linesStartingWith("Admob: Requesting"),
              (std::vector<std::string>{"Admob: Requesting Banner ad.", "Admob: Requesting Interstitial ad.",
                                        "Admob: Requesting Rewarded ad.", "Admob: Requesting App Open ad."}));

    // The banner: full screen width, the facade's position, loaded hidden.
    auto* banner = admob.banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->size.width, 720);
    EXPECT_EQ(banner->size.height, 112);
    EXPECT_EQ(banner->position, AdPosition::Bottom);
    EXPECT_FALSE(banner->shown);
    EXPECT_FALSE(ads->isShowingBannerAd());

    // Every load carries a fresh request with the same keywords and the non-personalised extra.
    std::vector<AdRequest> requests = {banner->requests.at(0), admob.interstitials.requests.at(0),
                                       admob.rewarded.requests.at(0), admob.appOpens.requests.at(0)};
    // The at(0) calls above throw when a format has made no request, so a missing load fails the
    // test instead of leaving fewer requests to compare. The comparisons are exact: an additional
    // keyword or extra would fail too.
    for (const AdRequest& request : requests) {
        EXPECT_EQ(request.keywords, (std::vector<std::string>{"game", "health", "finance", "food"}));
        EXPECT_EQ(request.extras, (std::map<std::string, std::string>{{"npa", "1"}}));
    }
}

TEST_F(AdmobManagerTest, DirectedForChildrenSetsTheRatingAndBothTags) {
    using Config = RequestConfiguration;
    struct Case {
        bool directed;
        Config::MaxAdContentRating rating;
        Config::Tag tag;
    };
    // A game not directed at children must leave both tags unspecified, which is a different value
    // from an explicit "false".
    for (Case c : {Case{false, Config::MaxAdContentRating::Unspecified, Config::Tag::Unspecified},
                   Case{true, Config::MaxAdContentRating::G, Config::Tag::True}}) {
        SCOPED_TRACE(c.directed);
        // Without the reset, the second case could pass its has_value check on the configuration
        // left by the first.
        admob.configuration.reset();
        // Calls Init directly because start() always passes false for the last argument.
        engine.createObject("Admob")->addComponent<AdmobManager>()->Init("b", "i", "r", "o", c.directed);
        ASSERT_TRUE(admob.configuration.has_value());
        EXPECT_EQ(admob.configuration->maxAdContentRating, c.rating);
        EXPECT_EQ(admob.configuration->tagForChildDirectedTreatment, c.tag);
        EXPECT_EQ(admob.configuration->tagForUnderAgeOfConsent, c.tag);
        EXPECT_TRUE(admob.configuration->sameAppKeyEnabled);
    }
}


// ---------------------------------------------------------------- formats switched off

struct OffCase {
    const char* name;
    int emptyIndex; // banner, interstitial, rewarded, app-open
    // The name of the call that would begin this format's load, without the ad unit id; the test
    // expects to count none of them.
    const char* loadCall;
    const char* requestLine;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter in failure messages; without it the struct would be shown as raw bytes.
void PrintTo(const OffCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class EmptyIdTest : public AdmobManagerTest, public ::testing::WithParamInterface<OffCase> {};

// Nothing loads, nothing is logged about it, it is never available, whatever
// the game asks and however the others fare; the other formats still load.
TEST_P(EmptyIdTest, LeavesItsFormatOff) {
    const OffCase& c = GetParam();
    std::string ids[4] = {"bid", "iid", "rid", "oid"};
    ids[c.emptyIndex] = "";
    start(ids[0], ids[1], ids[2], ids[3]);
    // Four formats less the one switched off.
    EXPECT_EQ(linesStartingWith("Admob: Requesting").size(), 3u);

    // Rounds 1 to 10 each use up one timed reload, 31 seconds being just over the 30-second delay,
    // and round 11 leaves a retrying format waiting for a focus gain. The calls below thus meet
    // the formats after their timed retries have run out. The checks for pending loads are needed
    // because the format switched off has nothing to answer.
    for (int i = 0; i < 11; ++i) {
        if (!admob.interstitials.pending.empty()) admob.interstitials.fail();
        if (!admob.rewarded.pending.empty()) admob.rewarded.fail();
        step();
        run(31);
    }
    engine.setApplicationFocus(true);
    step();
    bool closed = false, rewarded = false;
    ads->ShowBanner();
    ads->ShowInterstitial([&] { closed = true; });
    ads->ShowRewardedVideo([&] { rewarded = true; });
    ads->ShowAppOpenAd();
    ads->RequestAndLoadAppOpenAd();
    ads->ReloadInterstitial(1);
    run(2);

    EXPECT_EQ(admob.count(c.loadCall), 0);
    EXPECT_FALSE(logged(c.requestLine));
    // Both hold in all four cases: the formats left on have no ad either, since their loads were
    // only failed or left waiting.
    EXPECT_FALSE(closed);
    EXPECT_FALSE(rewarded);
    switch (c.emptyIndex) {
    case 0:
        EXPECT_EQ(ads->BannerHeight(), 0.f);
        EXPECT_FALSE(ads->isShowingBannerAd());
        break;
    case 1: EXPECT_FALSE(ads->IsInterstitialAvailable()); break;
    case 2: EXPECT_FALSE(ads->IsRewardedVideoAvailable()); break;
    default:
        EXPECT_FALSE(ads->IsAppOpenAdAvailable());
        EXPECT_FALSE(ads->isShowingAppOpenAd());
        break;
    }
}

// The last argument names each generated test after its case, so the names must be unique and made
// of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Formats, EmptyIdTest,
                         ::testing::Values(OffCase{"Banner", 0, "createBannerView", "Admob: Requesting Banner ad."},
                                           OffCase{"Interstitial", 1, "loadInterstitial",
                                                   "Admob: Requesting Interstitial ad."},
                                           OffCase{"Rewarded", 2, "loadRewarded", "Admob: Requesting Rewarded ad."},
                                           OffCase{"AppOpen", 3, "loadAppOpen", "Admob: Requesting App Open ad."}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- failed loads and their retries

enum class Retrying { Interstitial, Rewarded };
void PrintTo(Retrying r, std::ostream* os) { *os << (r == Retrying::Interstitial ? "interstitial" : "rewarded"); }

// The interstitial and the rewarded video retry alike; this names each one's
// load queue, counters and texts.
class RetryTest : public AdmobManagerTest, public ::testing::WithParamInterface<Retrying> {
protected:
    bool interstitial() const { return GetParam() == Retrying::Interstitial; }
    // Counts the first load as well as the reloads, so after n reloads the result is n + 1.
    int started() const { return admob.count(interstitial() ? "loadInterstitial" : "loadRewarded"); }
    // The number of timed reloads used since the last successful load. It stops at 10: later
    // failures wait for the focus and do not raise it.
    int retryCount() const {
        return interstitial() ? ads->currentRetryInterstitial() : ads->currentRetryRewardedVideo();
    }
    bool available() const { return interstitial() ? ads->IsInterstitialAvailable() : ads->IsRewardedVideoAvailable(); }
    std::string failedWithError() const {
        return interstitial() ? "Admob: Interstitial ad failed to load with error: No fill."
                              : "Admob: Rewarded ad failed to load with error: No fill.";
    }
    std::string failedEmpty() const {
        return interstitial() ? "Admob: Interstitial ad failed to load." : "Admob: Rewarded ad failed to load.";
    }
    // Answers the oldest load with an error, or with neither an ad nor an error.
    void fail(bool withError) {
        if (interstitial())
            withError ? admob.interstitials.fail() : admob.interstitials.answerEmpty();
        else
            withError ? admob.rewarded.fail() : admob.rewarded.answerEmpty();
    }
    // Answers the oldest load with an ad, shows it, and returns how to close it.
    std::function<void()> succeedAndShow() {
        if (interstitial()) {
            auto ad = admob.interstitials.succeed();
            // The empty action is deliberate input: closing the ad must work with nothing to run
            // and still load the next one.
            ads->ShowInterstitial({});
            // `ad` is captured by value because the local is gone by the time the caller closes
            // the ad.
            return [ad] { ad->close(); };
        }
        auto ad = admob.rewarded.succeed();
        ads->ShowRewardedVideo({});
        return [ad] { ad->close(); };
    }
    // The focus is lost first so that the gain is a real change, and each change gets a frame of
    // its own to be acted on.
    void focusGain() {
        engine.setApplicationFocus(false);
        step();
        engine.setApplicationFocus(true);
        step();
    }
};

// "RETRY 1".."RETRY 10", each followed by a reload 30 real seconds after the
// next frame, even with the game paused; the eleventh failure waits for a
// focus gain, and so does every failure after it, until an ad arrives.
TEST_P(RetryTest, TenTimedReloadsThenOnePerFocusGain) {
    // With game time stopped, the reloads can only come from a delay measured in real time.
    engine.time().setTimeScale(0.f);
    start();
    ASSERT_EQ(started(), 1);
    for (int n = 1; n <= 10; ++n) {
        // Even rounds fail with an error and odd rounds with an empty answer, so both kinds of
        // failure are shown to schedule a reload. Over ten rounds that makes five of each, the two
        // counts checked after the loop.
        fail(n % 2 == 0);
        // The delay starts at the frame after the failure, so that frame is run separately. Then
        // 29.5 seconds must bring nothing and 30.5 the reload: in round 1 the count of loads stays
        // at 1 and then becomes 2.
        step();
        run(29.5);
        EXPECT_EQ(started(), n) << "reload " << n << " came early";
        run(1.0);
        EXPECT_EQ(started(), n + 1) << "reload " << n << " missing";
    }
    std::vector<std::string> retries;
    for (int n = 1; n <= 10; ++n) retries.push_back("Admob: Admob RETRY " + std::to_string(n));
    EXPECT_EQ(linesStartingWith("Admob: Admob RETRY"), retries);
    EXPECT_EQ(logs.count(failedWithError()), 5);
    EXPECT_EQ(logs.count(failedEmpty()), 5);

    // The eleventh failure. In 120 seconds four more delays would have passed, yet the load count
    // stays at 11 and no eleventh RETRY line appears.
    fail(true);
    run(120);
    EXPECT_EQ(started(), 11);
    EXPECT_EQ(linesStartingWith("Admob: Admob RETRY").size(), 10u);
    EXPECT_EQ(retryCount(), 10);

    engine.setApplicationFocus(false);
    step();
    EXPECT_EQ(started(), 11) << "a focus loss loads nothing";
    engine.setApplicationFocus(true);
    step();
    EXPECT_EQ(started(), 12);
    // A reload brought by the focus does not renew the ten timed ones: when it fails, the count
    // stays at 12 until the next gain makes it 13.
    fail(true);
    run(120);
    EXPECT_EQ(started(), 12);
    focusGain();
    EXPECT_EQ(started(), 13);

    // Once an ad is ready, focus gains leave it alone.
    if (interstitial())
        admob.interstitials.succeed();
    else
        admob.rewarded.succeed();
    EXPECT_TRUE(available());
    // The success itself clears the count, before the ad is shown or closed.
    EXPECT_EQ(retryCount(), 0);
    focusGain();
    EXPECT_EQ(started(), 13);
}

TEST_P(RetryTest, ASuccessfulLoadStartsTheCountAgain) {
    start();
    for (int n = 1; n <= 3; ++n) {
        fail(true);
        step();
        run(30.5);
    }
    // The first load and three timed reloads; the fourth load is the one answered with an ad
    // below.
    ASSERT_EQ(started(), 4);
    EXPECT_EQ(retryCount(), 3);
    std::function<void()> close = succeedAndShow();
    // Already zero while the ad is still on screen, so the reset does not depend on closing it.
    EXPECT_EQ(retryCount(), 0);

    // Closing loads the next; its failure counts as the first again.
    close();
    ASSERT_EQ(started(), 5);
    fail(true);
    // The log still holds RETRY 1 to 3 from before the success, so the last line is the one to
    // look at: it must say 1 again, not 4.
    EXPECT_EQ(linesStartingWith("Admob: Admob RETRY").back(), "Admob: Admob RETRY 1");
    step();
    run(30.5);
    EXPECT_EQ(started(), 6);
}

INSTANTIATE_TEST_SUITE_P(Formats, RetryTest, ::testing::Values(Retrying::Interstitial, Retrying::Rewarded),
                         [](const auto& info) {
                             // These names are capitalised for the test list; PrintTo supplies the
                             // lower-case ones for failure messages.
                             return std::string(info.param == Retrying::Interstitial ? "Interstitial" : "Rewarded");
                         });

// ---------------------------------------------------------------- showing

TEST_F(AdmobManagerTest, TheInterstitialCloseActionRunsOnceThenTheNextAdLoads) {
    start("", "iid", "", "");
    int closes = 0;
    ads->ShowInterstitial([&] { ++closes; }); // nothing ready: nothing shown, nothing run
    EXPECT_EQ(closes, 0);

    auto ad = admob.interstitials.succeed("resp-1");
    EXPECT_TRUE(logged("Admob: Interstitial ad loaded with response : resp-1"));
    EXPECT_TRUE(ads->IsInterstitialAvailable());
    ads->ShowInterstitial([&] { ++closes; });
    EXPECT_EQ(ad->shows, 1);
    EXPECT_EQ(closes, 0);
    ad->close();
    // Both shows so far raise the same counter, so 1 also proves that the action passed while
    // nothing was ready was dropped and not kept for this ad.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(logged("Admob: Interstitial ad full screen content closed."));
    // The shown ad is let go, and the next one is on its way.
    EXPECT_TRUE(ad->destroyed);
    // The replacement has been requested but not answered, so there is a gap in which nothing can
    // be shown.
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    EXPECT_EQ(admob.count("loadInterstitial"), 2);

    // The next show has its own action; the first one never runs again.
    auto next = admob.interstitials.succeed();
    int secondCloses = 0;
    ads->ShowInterstitial([&] { ++secondCloses; });
    next->close();
    // The first action is tied to the first ad; had it been kept, this would now be 2.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(secondCloses, 1);
}

// A full-screen ad that fails to open runs nothing and loads nothing; the
// interstitial stays held with its close action, which a later close runs.
TEST_F(AdmobManagerTest, AnInterstitialOrRewardedVideoThatFailsToOpenStaysHeld) {
    start("", "iid", "rid", "");
    int closes = 0, rewards = 0;
    auto interstitial = admob.interstitials.succeed();
    auto rewarded = admob.rewarded.succeed();
    ads->ShowInterstitial([&] { ++closes; });
    ads->ShowRewardedVideo([&] { ++rewards; });
    interstitial->failToOpen({"gone", "Code: 0, Message: gone"});
    rewarded->failToOpen({"gone", "Code: 0, Message: gone"});
    EXPECT_TRUE(logged("Admob: Interstitial ad failed to open full screen content with error : Code: 0, Message: gone"));
    EXPECT_TRUE(logged("Admob: Rewarded ad failed to open full screen content with error : Code: 0, Message: gone"));
    run(60);
    engine.setApplicationFocus(true);
    step();
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(rewards, 0);
    // Only the loads made at the start. An ad that is still held counts as present, so neither 60
    // seconds nor the focus event asks for another.
    EXPECT_EQ(admob.count("loadInterstitial"), 1);
    EXPECT_EQ(admob.count("loadRewarded"), 1);
    EXPECT_FALSE(interstitial->destroyed);

    // Availability is the network's answer for the held ad.
    interstitial->ready = true;
    EXPECT_TRUE(ads->IsInterstitialAvailable());
    // Closing the held ad takes the usual path: the stored action runs once and the next load
    // starts, which raises the count from 1 to 2.
    interstitial->close();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(admob.count("loadInterstitial"), 2);
}

TEST_F(AdmobManagerTest, TheRewardRunsOnceWhenEarnedAndNeverWhenTheVideoClosesBefore) {
    start("", "", "rid", "");
    int rewards = 0;
    ads->ShowRewardedVideo([&] { ++rewards; }); // nothing ready
    EXPECT_TRUE(logged("Admob: Show Rewarded Video"));
    // The single pending load is the one from the start: asking for a video that is not ready
    // writes its log line but begins no second load.
    EXPECT_EQ(admob.rewarded.pending.size(), 1u);

    auto first = admob.rewarded.succeed();
    EXPECT_TRUE(logged("Admob: Rewarded ad loaded."));
    ads->ShowRewardedVideo([&] { ++rewards; });
    EXPECT_EQ(first->shows, 1);
    first->close();
    // Closing without a reward drops the action, yet the next video is loaded all the same.
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(logged("Admob: Rewarded ad full screen content closed."));
    EXPECT_EQ(admob.count("loadRewarded"), 2);

    auto second = admob.rewarded.succeed();
    ads->ShowRewardedVideo([&] { ++rewards; });
    second->earn(2.5);
    // A repeated reward event must not pay twice. The first one uses up the action; the second
    // still writes its log line, hence one reward and two lines.
    second->earn(2.5);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(logs.count("Admob: Rewarded ad granted a reward: 2.5"), 2);
    second->close();
    EXPECT_EQ(rewards, 1);
    // One load at the start and one after each of the two closes.
    EXPECT_EQ(admob.count("loadRewarded"), 3);
}

// ---------------------------------------------------------------- app-open ad

TEST_F(AdmobManagerTest, AnAppOpenAdFourHoursOldIsReplacedInsteadOfShown) {
    // Starting at 22:00 makes the four hours run past midnight, so the expiry must also move to
    // the next date: 22:00 on the 15th becomes 02:00 on the 16th.
    services.local = {2027, 1, 15, 22, 0, 0};
    start("", "", "", "oid");
    auto first = admob.appOpens.succeed("open-1");
    EXPECT_TRUE(logged("Admob: App open ad loaded with response : open-1"));
    EXPECT_EQ(ads->appOpenExpireTime(), (LocalDateTime{2027, 1, 16, 2, 0, 0}));

    services.local = {2027, 1, 16, 1, 59, 59};
    EXPECT_TRUE(ads->IsAppOpenAdAvailable());
    // The limit itself counts as expired: one second earlier the ad could still be shown.
    services.local = {2027, 1, 16, 2, 0, 0};
    EXPECT_FALSE(ads->IsAppOpenAdAvailable());
    // Finding only an expired ad, the show turns into a load, which raises the count from 1 to 2.
    // The replacement is not shown when it arrives; that takes another call.
    ads->ShowAppOpenAd();
    EXPECT_EQ(first->shows, 0);
    EXPECT_EQ(admob.count("loadAppOpen"), 2);

    auto second = admob.appOpens.succeed();
    // The new ad gets its own four hours, from 02:00 to 06:00, instead of keeping the old limit.
    EXPECT_EQ(ads->appOpenExpireTime(), (LocalDateTime{2027, 1, 16, 6, 0, 0}));
    ads->ShowAppOpenAd();
    EXPECT_EQ(second->shows, 1);
    EXPECT_EQ(first->shows, 0);
    EXPECT_TRUE(ads->isShowingAppOpenAd());
}

TEST_F(AdmobManagerTest, ASecondAppOpenRequestWhileOneIsOnScreenLoadsInstead) {
    start("", "", "", "oid");
    auto ad = admob.appOpens.succeed();
    ads->ShowAppOpenAd();
    EXPECT_EQ(ad->shows, 1);
    EXPECT_FALSE(ads->IsAppOpenAdAvailable());
    // Making the ad report itself ready leaves the one already on screen as the only reason for
    // refusing a second show.
    ad->ready = true;
    ads->ShowAppOpenAd();
    EXPECT_EQ(ad->shows, 1);
    EXPECT_EQ(admob.count("loadAppOpen"), 2);

    ad->close();
    EXPECT_TRUE(logged("Admob: App open ad full screen content closed."));
    EXPECT_FALSE(ads->isShowingAppOpenAd());
    // One load at the start, one from the refused show and one from the close.
    EXPECT_EQ(admob.count("loadAppOpen"), 3);
}

TEST_F(AdmobManagerTest, AnAppOpenAdThatFailsToOpenIsDroppedAndNothingLoadsUntilTheNextShow) {
    start("", "", "", "oid");
    auto ad = admob.appOpens.succeed();
    ads->ShowAppOpenAd();
    ad->failToOpen({"busy", "Code: 2, Message: busy"});
    EXPECT_TRUE(logged("Admob: App open ad failed to open full screen content with error : Code: 2, Message: busy"));
    // Unlike the interstitial and the rewarded video, which stay held after the same failure, this
    // ad is let go at once.
    EXPECT_TRUE(ad->destroyed);
    EXPECT_FALSE(ads->isShowingAppOpenAd());
    EXPECT_FALSE(ads->IsAppOpenAdAvailable());
    run(60);
    engine.setApplicationFocus(true);
    step();
    // Nothing is held any more, yet neither time nor the focus event brings a load; the next
    // ShowAppOpenAd does, and shows nothing itself.
    EXPECT_EQ(admob.count("loadAppOpen"), 1);
    ads->ShowAppOpenAd();
    EXPECT_EQ(admob.count("loadAppOpen"), 2);
}

TEST_F(AdmobManagerTest, AppOpenLoadFailuresAreLoggedAndNotRetried) {
    start("", "", "", "oid");
    admob.appOpens.fail({"No fill.", "Code: 3, Message: No fill."});
    EXPECT_TRUE(logged("Admob: App open ad failed to load an ad with error : Code: 3, Message: No fill."));
    // Four times the delay after which an interstitial or rewarded video would have been requested
    // again.
    run(120);
    engine.setApplicationFocus(true);
    step();
    EXPECT_EQ(admob.count("loadAppOpen"), 1);
    ads->ShowAppOpenAd();
    // Answers the load that the show above started. An answer with neither ad nor error has its
    // own log line and is not retried either, so the count ends at 2.
    admob.appOpens.answerEmpty();
    EXPECT_TRUE(logged("Admob: Unexpected error: App open ad load event fired with null ad and null error."));
    EXPECT_FALSE(ads->IsAppOpenAdAvailable());
    run(120);
    EXPECT_EQ(admob.count("loadAppOpen"), 2);
}

// ---------------------------------------------------------------- banner

TEST_F(AdmobManagerTest, WithAdsRemovedAShownBannerIsHiddenOnTheNextFrame) {
    start("bid", "", "", "");
    auto* banner = admob.banner();
    ASSERT_NE(banner, nullptr);
    banner->height = 112.f;
    // The height is read from the view while the banner is still hidden; it does not depend on
    // ShowBanner.
    EXPECT_EQ(ads->BannerHeight(), 112.f);
    ads->ShowBanner();
    ads->ShowBanner(); // already shown: once is enough
    EXPECT_EQ(admob.count("banner.show"), 1);
    // These frames make sure that the per-frame check leaves the banner alone as long as ads have
    // not been removed.
    step(3);
    EXPECT_TRUE(banner->shown);
    EXPECT_TRUE(ads->isShowingBannerAd());

    API::SetRemoveAds();
    // The hiding is done by a frame, not by SetRemoveAds itself, so the banner is looked at only
    // after a step. The same holds for the ShowBanner that follows.
    step();
    EXPECT_FALSE(banner->shown);
    EXPECT_FALSE(ads->isShowingBannerAd());
    ads->ShowBanner();
    step();
    EXPECT_FALSE(banner->shown);
}

TEST_F(AdmobManagerTest, ABannerAskedForWhileTheNetworkStartsShowsOnceItIsCreated) {
    // A screen that starts with the program asks before the network is ready;
    // a later hide takes the wish back.
    struct Case {
        bool hideAfter;
        bool shown;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hideAfter ? "shown, then hidden" : "shown");
        start("bid", "", "", "", false);
        // There is no view to show yet, so the wrapper has to remember the wish and apply it after
        // creating the banner, which is otherwise loaded hidden. HideBanner must clear that wish
        // even though there is nothing to hide.
        ads->ShowBanner();
        if (c.hideAfter) ads->HideBanner();
        EXPECT_EQ(admob.banner(), nullptr) << "no banner view before the network is ready";
        admob.completeInitialization();
        admob.runNextUpdate();
        auto* banner = admob.banner();
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->shown, c.shown);
        EXPECT_EQ(ads->isShowingBannerAd(), c.shown);
        // Destroyed at once because no frame runs before the next case, which expects to find no
        // banner view when it begins.
        engine.destroyImmediate(object); // the next case starts a wrapper of its own
    }
}

TEST_F(AdmobManagerTest, BannerEventsAreLoggedAndItsLoadFailureIsNotRetried) {
    start("bid", "", "", "");
    auto* banner = admob.banner();
    ASSERT_NE(banner, nullptr);
    banner->info = ResponseInfo{"banner-resp", "Adapter"};
    banner->events.onBannerAdLoaded();
    banner->events.onBannerAdLoadFailed({"No fill.", "Code: 3, Message: No fill."});
    run(120);
    // Still only the request made when the banner was created.
    EXPECT_EQ(banner->requests.size(), 1u);
    EXPECT_TRUE(logged("Admob: Banner view loaded an ad with response : banner-resp"));
    EXPECT_TRUE(logged("Admob: Banner view failed to load an ad with error : Code: 3, Message: No fill."));
}

// ---------------------------------------------------------------- revenue

template <class T>
T parameter(const AnalyticsParameter& p, const std::string& name) {
    EXPECT_EQ(p.name, name);
    EXPECT_TRUE(std::holds_alternative<T>(p.value)) << name << " has another type";
    // The EXPECT above lets the test go on after a mismatch, and std::get on the wrong alternative
    // throws. Returning a default value instead lets the remaining parameters be checked too.
    return std::holds_alternative<T>(p.value) ? std::get<T>(p.value) : T{};
}

TEST_F(AdmobManagerTest, EveryPaidImpressionReportsItsValueUnitAndNetwork) {
    start();
    auto interstitial = admob.interstitials.succeed("r", "InterstitialAdapter");
    auto rewarded = admob.rewarded.succeed("r", "RewardedAdapter");
    auto appOpen = admob.appOpens.succeed("r", "AppOpenAdapter");
    // The banner's adapter is set after its creation but before it is paid for, so the report must
    // read the response info when the event arrives.
    admob.banner()->info = ResponseInfo{"r", "BannerAdapter"};

    struct Case {
        const char* format;
        std::function<void(const AdValue&)> pay;
        const char* adUnitId;
        const char* adapter;
        const char* line;
    };
    const Case cases[] = {
        {"banner", [&](const AdValue& v) { admob.banner()->events.onAdPaid(v); }, "bid", "BannerAdapter",
         "Admob: Banner ad received a paid event. (currency: USD, value: 1500000"},
        {"interstitial", [&](const AdValue& v) { interstitial->pay(v); }, "iid", "InterstitialAdapter",
         "Admob: Interstitial ad received a paid event. (currency: USD, value: 1500000"},
        {"rewarded", [&](const AdValue& v) { rewarded->pay(v); }, "rid", "RewardedAdapter",
         "Admob: Rewarded ad received a paid event. (currency: USD, value: 1500000"},
        {"app-open", [&](const AdValue& v) { appOpen->pay(v); }, "oid", "AppOpenAdapter",
         "Admob: App open ad received a paid event. (currency: USD, value: 1500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Clearing both recorders in every round ties the log lines and the single event to this
        // format, not to an earlier one.
        analytics.events.clear();
        logs.clear();
        c.pay(AdValue{1'500'000, "USD", AdValue::Precision::Precise});
        EXPECT_TRUE(logged(c.line));
        EXPECT_TRUE(logged(std::string("Admob: HandleAdPaidEvent received with ad value (in micros): 1500000, "
                                       "precision: PRECISE, currency:USD from ad network adapter ") +
                           c.adapter));
        ASSERT_EQ(analytics.events.size(), 1u);
        EXPECT_EQ(analytics.events[0].name, "Ad_Impression_Revenue");
        const auto& p = analytics.events[0].parameters;
        // Stops the test on a wrong count, since the lines below index the parameters by position;
        // their order is checked along with their names.
        ASSERT_EQ(p.size(), 6u);
        EXPECT_EQ(parameter<int64_t>(p[0], "value_micro"), 1'500'000);
        // 1,500,000 micros divided by a million. 1.5 is exact in single and double precision, so
        // plain equality works here.
        EXPECT_EQ(parameter<double>(p[1], "value"), 1.5);
        EXPECT_EQ(parameter<std::string>(p[2], "currency"), "USD");
        // The precision is sent as a number: Precise gives 3, and Estimated, further down, gives
        // 1.
        EXPECT_EQ(parameter<int64_t>(p[3], "precision"), 3);
        EXPECT_EQ(parameter<std::string>(p[4], "ad_unit_id"), c.adUnitId);
        EXPECT_EQ(parameter<std::string>(p[5], "network"), "admob");
    }

    // The value goes through single precision on its way.
    analytics.events.clear();
    interstitial->pay(AdValue{1'234'567, "EUR", AdValue::Precision::Estimated});
    ASSERT_EQ(analytics.events.size(), 1u);
    const auto& p = analytics.events[0].parameters;
    // Unlike 1.5, this amount is not exact in single precision: widened back to double it is about
    // 1.234567046. The second check makes sure that the test really can tell the two apart.
    EXPECT_EQ(parameter<double>(p[1], "value"), static_cast<double>(1.234567f));
    EXPECT_NE(parameter<double>(p[1], "value"), 1.234567);
    EXPECT_EQ(parameter<int64_t>(p[3], "precision"), 1);
}

// Events that only leave a line in the log, each from its own format.
TEST_F(AdmobManagerTest, PlainAdEventsEachLeaveTheirLine) {
    start();
    auto interstitial = admob.interstitials.succeed();
    auto rewarded = admob.rewarded.succeed();
    auto appOpen = admob.appOpens.succeed();
    auto* banner = admob.banner();
    struct Case {
        std::function<void()> raise;
        const char* line;
    };
    const Case cases[] = {
        {[&] { banner->events.onAdImpressionRecorded(); }, "Admob: Banner view recorded an impression."},
        {[&] { banner->events.onAdClicked(); }, "Admob: Banner view was clicked."},
        {[&] { banner->events.onAdFullScreenContentOpened(); }, "Admob: Banner view full screen content opened."},
        {[&] { banner->events.onAdFullScreenContentClosed(); }, "Admob: Banner view full screen content closed."},
        {[&] { interstitial->events.onAdImpressionRecorded(); }, "Admob: Interstitial ad recorded an impression."},
        {[&] { interstitial->events.onAdClicked(); }, "Admob: Interstitial ad was clicked."},
        {[&] { interstitial->open(); }, "Admob: Interstitial ad full screen content opened."},
        {[&] { rewarded->events.onAdImpressionRecorded(); }, "Admob: Rewarded ad recorded an impression."},
        {[&] { rewarded->events.onAdClicked(); }, "Admob: Rewarded ad was clicked."},
        {[&] { rewarded->events.onAdFullScreenContentOpened(); }, "Admob: Rewarded ad full screen content opened."},
        {[&] { appOpen->events.onAdImpressionRecorded(); }, "Admob: App open ad recorded an impression."},
        {[&] { appOpen->events.onAdClicked(); }, "Admob: App open ad was clicked."},
        {[&] { appOpen->open(); }, "Admob: App open ad full screen content opened."},
    };
    for (const Case& c : cases) {
        logs.clear();
        c.raise();
        // Comparing the whole log, cleared just before, shows both that the line is written and
        // that the event writes nothing else.
        EXPECT_EQ(logs.lines(), std::vector<std::string>{c.line});
    }
}

TEST_F(AdmobManagerTest, ResponseInfoIsLoggedForEachAdHeldInOrder) {
    start("bid", "iid", "rid", "oid");
    admob.banner()->info = ResponseInfo{"banner-info", "A"};
    // The rewarded load is left unanswered, so no rewarded ad is held and none is expected in the
    // output.
    admob.interstitials.succeed("interstitial-info");
    admob.appOpens.succeed("app-open-info");
    logs.clear();
    ads->LogResponseInfo();
    // The order is app-open, banner, interstitial, which differs from the order in which the
    // formats load.
    EXPECT_EQ(logs.lines(),
              (std::vector<std::string>{"Admob: app-open-info", "Admob: banner-info", "Admob: interstitial-info"}));
}

// ---------------------------------------------------------------- no network, gone wrapper

TEST_F(AdmobManagerTest, WithoutANetworkEveryOperationIsQuiet) {
    // The networks are taken away before start(), so Init already runs without one. The fake is
    // still told to complete, but nobody has registered with it.
    engine.setAdNetworks({});
    start();
    bool ran = false;
    ads->ShowBanner();
    ads->HideBanner();
    ads->ShowInterstitial([&] { ran = true; });
    ads->ShowRewardedVideo([&] { ran = true; });
    ads->RequestAndLoadAppOpenAd();
    ads->ShowAppOpenAd();
    ads->ReloadInterstitial(1);
    engine.setApplicationFocus(true);
    run(2);
    // The fake records every call it gets, so an empty list shows that the wrapper did not reach
    // it in any of the operations above.
    EXPECT_TRUE(admob.calls.empty());
    EXPECT_FALSE(ran);
    EXPECT_EQ(ads->BannerHeight(), 0.f);
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    EXPECT_FALSE(ads->IsAppOpenAdAvailable());
}

TEST_F(AdmobManagerTest, AnswersArrivingAfterTheWrapperIsGoneAreDropped) {
    start("bid", "iid", "rid", "oid", false);
    // Here the wrapper goes between asking for initialisation and its completion; the step lets
    // the destruction take effect before the answer arrives.
    engine.destroy(object);
    step();
    admob.completeInitialization();
    admob.runNextUpdate();
    EXPECT_EQ(admob.count("load"), 0);

    // The second wrapper gets further: when it goes it holds an interstitial and a banner, and its
    // rewarded and app-open loads are still waiting for answers.
    start();
    auto interstitial = admob.interstitials.succeed();
    engine.destroy(object);
    step();
    // One in total, since the first wrapper was gone before it could create a banner.
    EXPECT_EQ(admob.count("banner.destroy"), 1);
    logs.clear();
    // A failure, a success and a close, each of which would make a living wrapper write a line
    // and, for the first and last, load again.
    admob.rewarded.fail();
    admob.appOpens.succeed();
    interstitial->close();
    // Twice the retry delay, so a reload scheduled by the late failure would have had time to show
    // itself.
    run(60);
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_EQ(admob.count("loadInterstitial"), 1);
}

} // namespace
