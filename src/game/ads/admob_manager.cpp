/*
 * Takes the full-screen ad formats through one cycle of load, attach handlers, show, and load
 * again on close; the banner view is created once and then shown or hidden. Init stores the ids
 * and starts the network, whose completion queues the first loads. A failed interstitial or
 * rewarded load raises a flag that update() turns into a delayed reload, and a return to focus
 * takes over once the retries are spent. Callbacks that use the component check their reference
 * first, because they can arrive after it is gone. Paid events of every format meet in
 * SendAdPaidEvent.
 */
#include "game/ads/admob_manager.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/engine.h"
#include "game/ads/ad_time.h"
#include "game/ads/api.h"

namespace game {

using engine::AdError;
using engine::AdValue;
using engine::FullScreenAd;
using engine::RewardedAd;

namespace {

void log(const std::string& text) { API::Log(AdmobManager::Tag, text); }

std::string responseText(const std::optional<engine::ResponseInfo>& info) { return info ? info->text : std::string(); }
std::string adapterName(const std::optional<engine::ResponseInfo>& info) {
    return info ? info->mediationAdapterClassName : std::string();
}

std::string paidText(const char* what, const AdValue& value) {
    return std::string(what) + " received a paid event. (currency: " + value.currencyCode +
           ", value: " + std::to_string(value.valueMicros);
}

// The shortest decimal text that reads back as the same number ("1", "10.5").
std::string numberText(double value) {
    char buffer[40];
    // Fifteen digits print 0.1 as "0.1", where seventeen would print 0.10000000000000001.
    // Seventeen is the fallback because that many digits identify a finite double exactly.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    if (std::strtod(buffer, nullptr) != value) std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The events a format only logs: "<what> recorded an impression.", "<what> was
// clicked." and "<what> full screen content opened.".
template <class Events>
void logPlainEvents(Events& events, const std::string& what) {
    // The text is captured by value because the handlers outlive this call.
    events.onAdImpressionRecorded = [what] { log(what + " recorded an impression."); };
    events.onAdClicked = [what] { log(what + " was clicked."); };
    events.onAdFullScreenContentOpened = [what] { log(what + " full screen content opened."); };
}

// A full-screen format also tells the facade when its ad comes on the screen.
void logFullScreenEvents(engine::FullScreenAdEvents& events, const std::string& what) {
    // This call must come first: it sets the opened handler too, and the assignment below replaces
    // it. In the other order the facade would not hear that an ad opened.
    logPlainEvents(events, what);
    events.onAdFullScreenContentOpened = [what] {
        log(what + " full screen content opened.");
        API::fullScreenAdOpened();
    };
}

} // namespace

// Null when the engine has no AdMob network, so callers test the result before use.
engine::AdmobNetwork* AdmobManager::network() const { return engine().adNetworks().admob; }
engine::LocalDateTime AdmobManager::now() const { return engine().services().localNow(); }

// ---------------------------------------------------------------- initialisation

void AdmobManager::Init(const std::string& bId, const std::string& iId, const std::string& rId, const std::string& oId,
                        bool directedForChildren) {
    // The ids are stored before the network test, so the accessors report them even when there is
    // no network.
    _bannerId = bId;
    _interstitialId = iId;
    _rewardedVideoId = rId;
    _appOpenId = oId;
    engine::AdmobNetwork* net = network();
    if (!net) return;

    using Config = engine::RequestConfiguration;
    Config configuration;
    // A child-directed game asks for G-rated ads and sets both age tags; otherwise the three
    // settings are left unspecified, which makes no statement about the audience.
    if (directedForChildren) {
        configuration.maxAdContentRating = Config::MaxAdContentRating::G;
        configuration.tagForChildDirectedTreatment = Config::Tag::True;
        configuration.tagForUnderAgeOfConsent = Config::Tag::True;
    } else {
        configuration.maxAdContentRating = Config::MaxAdContentRating::Unspecified;
        configuration.tagForChildDirectedTreatment = Config::Tag::Unspecified;
        configuration.tagForUnderAgeOfConsent = Config::Tag::Unspecified;
    }
    configuration.sameAppKeyEnabled = true;
    // The configuration goes in before initialisation, so it is in place when the completion
    // starts the first loads.
    net->setRequestConfiguration(configuration);
    // The ad handlers change this component's plain fields without a lock, so they have to run on
    // the main thread.
    net->setRaiseAdEventsOnMainThread(true);
    net->setPauseAppInBackgroundDuringFullScreenAds(true);
    net->initialize([me = self()](const std::string& status) {
        if (me) me->HandleInitCompleteAction(status);
    });
}

void AdmobManager::HandleInitCompleteAction(const std::string& /*status*/) {
    engine::AdmobNetwork* net = network();
    if (!net) return;
    // The first loads run on the main loop, whichever thread completed the initialisation.
    net->runOnNextUpdate([me = self()] {
        // The component may have been destroyed between the queuing and this update.
        if (!me) return;
        log("Admob : Init Admob");
        if (!me->_bannerId.empty()) me->LoadBanner();
        if (!me->_interstitialId.empty()) me->LoadInterstitial();
        if (!me->_rewardedVideoId.empty()) me->LoadRewardedVideo();
        if (!me->_appOpenId.empty()) me->RequestAndLoadAppOpenAd();
    });
}

engine::AdRequest AdmobManager::CreateAdRequest() {
    engine::AdRequest request;
    request.keywords = {"game", "health", "finance", "food"};
    request.extras["npa"] = "1"; // non-personalised ads
    return request;
}

// ---------------------------------------------------------------- banner

void AdmobManager::LoadBanner() {
    engine::AdmobNetwork* net = network();
    // An existing view ends the call, so the component makes at most one banner view in its life.
    if (!net || _bannerId.empty() || _bannerView) return;
    log("Requesting Banner ad.");
    auto position = API::BannerPosition() == API::BannerPositionInfo::Top ? engine::AdPosition::Top
                                                                           : engine::AdPosition::Bottom;
    _bannerView = net->createBannerView(_bannerId, net->anchoredAdaptiveBannerSize(net->screenWidth()), position);
    // When no view is made, a stored wish to show stays pending and the banner height remains 0.
    if (!_bannerView) return;
    // Handlers are attached before the load starts, so that an early answer already finds them.
    ListenToBannerAdEvents();
    _bannerView->loadAd(CreateAdRequest());
    // It loads hidden; the facade shows it when a screen wants it, which
    // may have been before the network was ready.
    _bannerView->hide();
    _isShowingBannerAd = false;
    // The wish is cleared as it is read. ShowBanner needs the view set and the showing flag false
    // at this point; otherwise it would store the wish again or return without showing.
    if (std::exchange(_bannerWanted, false)) ShowBanner();
}

void AdmobManager::ListenToBannerAdEvents() {
    engine::BannerViewEvents& events = _bannerView->events;
    auto me = self();
    events.onBannerAdLoaded = [me] {
        // The view is set before this handler is attached and its pointer is not reset afterwards,
        // so a live component is enough to dereference it.
        if (me) log("Banner view loaded an ad with response : " + responseText(me->_bannerView->responseInfo()));
    };
    events.onBannerAdLoadFailed = [](const AdError& error) {
        log("Banner view failed to load an ad with error : " + error.text);
    };
    events.onAdPaid = [me](const AdValue& value) {
        if (!me) return;
        log(paidText("Banner ad", value));
        me->SendAdPaidEvent(value, me->_bannerId, adapterName(me->_bannerView->responseInfo()));
    };
    logPlainEvents(events, "Banner view");
    events.onAdFullScreenContentClosed = [] { log("Banner view full screen content closed."); };
}

void AdmobManager::ShowBanner() {
    if (!_bannerView) {
        // With an empty id LoadBanner refuses to make a view, so no wish is kept.
        _bannerWanted = !_bannerId.empty(); // shown as soon as it exists
        return;
    }
    if (_isShowingBannerAd) return;
    _bannerView->show();
    _isShowingBannerAd = true;
}

void AdmobManager::HideBanner() {
    // Cancels a show requested before the view existed; without this, LoadBanner would still bring
    // the banner up.
    _bannerWanted = false;
    if (!_bannerView) return;
    _bannerView->hide();
    _isShowingBannerAd = false;
}

float AdmobManager::BannerHeight() const { return _bannerView ? _bannerView->heightInPixels() : 0.f; }

// ---------------------------------------------------------------- interstitial

void AdmobManager::LoadInterstitial() {
    engine::AdmobNetwork* net = network();
    if (!net || _interstitialId.empty()) return;
    log("Requesting Interstitial ad.");
    // The held ad is given up before its replacement is requested, so no interstitial is available
    // until the load succeeds. LoadRewardedVideo differs: it keeps the old video meanwhile.
    if (_interstitialAd) {
        _interstitialAd->destroy();
        _interstitialAd.reset();
    }
    net->loadInterstitial(_interstitialId, CreateAdRequest(),
                          [me = self()](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        if (!me) return;
        if (ad && !error) {
            log("Interstitial ad loaded with response : " + responseText(ad->responseInfo()));
            // A success restores the full retry budget, so the limit applies to failures in a row
            // and not to the whole run.
            me->_currentRetryInterstitial = 0;
            me->_interstitialAd = ad;
            me->RegisterEventInterstitialAdHandlers(ad);
            return;
        }
        if (error)
            log("Interstitial ad failed to load with error: " + error->message);
        else
            log("Interstitial ad failed to load.");
        retryStep(me->_currentRetryInterstitial, me->_interstitialFailedToLoad);
    });
}

// A failed load counts against the budget and asks for a reload. The reload
// waits for the next frame and then the reload time, never from inside the
// load's own callback.
void AdmobManager::retryStep(int32_t& count, bool& failedToLoad) {
    // Once the count reaches the limit, neither it nor the flag changes, and the timed reloads
    // stop. With a limit of 10, the first load and ten retries can fail; the eleventh failure ends
    // here. onApplicationFocus looks for exactly this count.
    if (count >= MaxRetryCount) return;
    ++count;
    log("Admob RETRY " + std::to_string(count));
    failedToLoad = true;
}

void AdmobManager::RegisterEventInterstitialAdHandlers(const std::shared_ptr<FullScreenAd>& ad) {
    // Handlers hold the ad weakly: it owns them, and it stays alive while one runs.
    std::weak_ptr<FullScreenAd> weak = ad;
    auto me = self();
    engine::FullScreenAdEvents& events = ad->events;
    events.onAdPaid = [me, weak](const AdValue& value) {
        auto keep = weak.lock();
        if (!me || !keep) return;
        log(paidText("Interstitial ad", value));
        me->SendAdPaidEvent(value, me->_interstitialId, adapterName(keep->responseInfo()));
    };
    logFullScreenEvents(events, "Interstitial ad");
    events.onAdFullScreenContentClosed = [me, weak] {
        // The lock matters most here: LoadInterstitial below drops the component's own pointer to
        // this ad, and without a second owner the ad could take this running handler and its
        // captures with it.
        auto keep = weak.lock();
        // The facade hears of the close before the component is tested, so its record of the
        // screen is updated even if the component is gone.
        API::fullScreenAdClosed();
        if (!me) return;
        log("Interstitial ad full screen content closed.");
        if (me->_onInterstitialClose) {
            // The action is moved out and the field cleared before the call. The action may itself
            // show an interstitial and store a new close action; clearing afterwards would wipe
            // that one.
            auto onClose = std::move(me->_onInterstitialClose);
            me->_onInterstitialClose = nullptr;
            onClose();
        }
        // Tested again because the close action runs outside code that may have destroyed the
        // component.
        if (me) me->LoadInterstitial();
    };
    // The ad stays held and the close action stays stored: nothing reloads here.
    events.onAdFullScreenContentFailed = [](const AdError& error) {
        log("Interstitial ad failed to open full screen content with error : " + error.text);
    };
}

// Holding an ad is not enough: the ad itself must also say that it can still be shown.
bool AdmobManager::IsInterstitialAvailable() const { return _interstitialAd && _interstitialAd->canShowAd(); }

void AdmobManager::ShowInterstitial(std::function<void()> onInterstitialClose) {
    if (!IsInterstitialAvailable()) return;
    // Stored before the show, since the close handler takes it from this field. It also replaces
    // an action left behind by a show that failed to open. A refused call returns earlier and
    // leaves the field alone.
    _onInterstitialClose = std::move(onInterstitialClose);
    _interstitialAd->show();
}

void AdmobManager::ReloadInterstitial(float reloadTime) {
    startRoutine(engine::Sequence().waitReal(reloadTime).then([this] { LoadInterstitial(); }).build());
}

// ---------------------------------------------------------------- rewarded video

void AdmobManager::LoadRewardedVideo() {
    engine::AdmobNetwork* net = network();
    if (!net || _rewardedVideoId.empty()) return;
    log("Requesting Rewarded ad.");
    // The held video stays until a new one arrives.
    net->loadRewarded(_rewardedVideoId, CreateAdRequest(),
                      [me = self()](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
        if (!me) return;
        if (ad && !error) {
            log("Rewarded ad loaded.");
            me->_rewardedVideo = ad;
            me->_currentRetryRewardedVideo = 0;
            me->RegisterEventRewardedVideoHandlers(ad);
            return;
        }
        if (error)
            log("Rewarded ad failed to load with error: " + error->message);
        else
            log("Rewarded ad failed to load.");
        // Rewarded video has its own count and flag, so failures here use up nothing of the
        // interstitial's budget.
        retryStep(me->_currentRetryRewardedVideo, me->_rewardedVideoFailedToLoad);
    });
}

void AdmobManager::RegisterEventRewardedVideoHandlers(const std::shared_ptr<RewardedAd>& ad) {
    std::weak_ptr<RewardedAd> weak = ad;
    auto me = self();
    engine::FullScreenAdEvents& events = ad->events;
    events.onAdPaid = [me, weak](const AdValue& value) {
        auto keep = weak.lock();
        if (!me || !keep) return;
        log(paidText("Rewarded ad", value));
        me->SendAdPaidEvent(value, me->_rewardedVideoId, adapterName(keep->responseInfo()));
    };
    logFullScreenEvents(events, "Rewarded ad");
    events.onAdFullScreenContentClosed = [me, weak] {
        // Keeps the video alive to the end of the handler, even if the reload started below
        // replaces the held one before returning.
        auto keep = weak.lock();
        API::fullScreenAdClosed();
        if (!me) return;
        log("Rewarded ad full screen content closed.");
        // The reload follows every close, whether or not a reward was earned; the reward itself
        // arrives through the callback given to show().
        me->LoadRewardedVideo();
    };
    events.onAdFullScreenContentFailed = [](const AdError& error) {
        log("Rewarded ad failed to open full screen content with error : " + error.text);
    };
}

bool AdmobManager::IsRewardedVideoAvailable() const { return _rewardedVideo && _rewardedVideo->canShowAd(); }

void AdmobManager::ShowRewardedVideo(std::function<void()> rewardVideoCallBack) {
    log("Show Rewarded Video");
    // The request is logged before this test, so the log also records calls made while no video
    // was ready. In that case the reward action is discarded.
    if (!IsRewardedVideoAvailable()) return;
    // This show's own reward action, run at most once.
    auto reward = std::make_shared<std::function<void()>>(std::move(rewardVideoCallBack));
    // The callback captures the shared action and not the component, so a reward is still
    // delivered if the component has gone. Copies of the callback share the one action, and so its
    // cleared state too.
    _rewardedVideo->show([reward](double amount) {
        log("Rewarded ad granted a reward: " + numberText(amount));
        if (!*reward) return;
        // Emptied before it runs, so a second reward signal, even one raised from inside the
        // action, finds nothing to call.
        auto action = std::move(*reward);
        *reward = nullptr;
        action();
    });
}

// ---------------------------------------------------------------- app-open ad

void AdmobManager::RequestAndLoadAppOpenAd() {
    engine::AdmobNetwork* net = network();
    if (!net || _appOpenId.empty()) return;
    log("Requesting App Open ad.");
    net->loadAppOpen(_appOpenId, CreateAdRequest(),
                     [me = self()](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        if (!me) return;
        // A failed load is not retried; the next show request loads again.
        if (error) {
            log("App open ad failed to load an ad with error : " + error->text);
            return;
        }
        // Neither an ad nor an error came back. Returning here leaves the held ad and its expiry
        // time unchanged.
        if (!ad) {
            log("Unexpected error: App open ad load event fired with null ad and null error.");
            return;
        }
        log("App open ad loaded with response : " + responseText(ad->responseInfo()));
        me->_appOpenAd = ad;
        // The expiry counts from the moment of loading, on the local wall clock. The timeout is
        // 14400 seconds, and the sum carries over midnight: an ad loaded at 22:30 expires at 02:30
        // the next day.
        me->_appOpenExpireTime = addSeconds(me->now(), me->_appOpenTimeout.count());
        me->RegisterEventAppOpenAdHandlers(ad);
    });
}

void AdmobManager::RegisterEventAppOpenAdHandlers(const std::shared_ptr<FullScreenAd>& ad) {
    std::weak_ptr<FullScreenAd> weak = ad;
    auto me = self();
    engine::FullScreenAdEvents& events = ad->events;
    events.onAdPaid = [me, weak](const AdValue& value) {
        auto keep = weak.lock();
        if (!me || !keep) return;
        me->SendAdPaidEvent(value, me->_appOpenId, adapterName(keep->responseInfo()));
        log(paidText("App open ad", value));
    };
    logFullScreenEvents(events, "App open ad");
    events.onAdFullScreenContentClosed = [me, weak] {
        auto keep = weak.lock();
        API::fullScreenAdClosed();
        if (!me) return;
        log("App open ad full screen content closed.");
        // Must be cleared on close as well as on failure: while it is set, IsAppOpenAdAvailable
        // answers false and no further app-open ad could be shown.
        me->_isShowingAppOpenAd = false;
        me->RequestAndLoadAppOpenAd();
    };
    // The ad is dropped; the next show request loads a new one.
    events.onAdFullScreenContentFailed = [me, weak](const AdError& error) {
        // The reset below gives up the component's pointer while the ad's own handler is running;
        // this second owner keeps the ad alive until the handler returns.
        auto keep = weak.lock();
        if (!me) return;
        log("App open ad failed to open full screen content with error : " + error.text);
        me->_isShowingAppOpenAd = false;
        if (me->_appOpenAd) {
            me->_appOpenAd->destroy();
            me->_appOpenAd.reset();
        }
    };
}

bool AdmobManager::IsAppOpenAdAvailable() const {
    // The comparison is strict: an ad loaded at 09:00:00 is available at 12:59:59 but not at
    // 13:00:00. The pointer is also tested because the expiry time alone does not show that an ad
    // is held.
    return !_isShowingAppOpenAd && _appOpenAd && now() < _appOpenExpireTime;
}

void AdmobManager::ShowAppOpenAd() {
    if (_appOpenId.empty()) return;
    if (!IsAppOpenAdAvailable()) {
        // This call only starts a load. The new ad does not appear by itself when it arrives; a
        // later call has to show it. The same path runs while an ad is on screen, since that also
        // counts as unavailable.
        RequestAndLoadAppOpenAd();
        return;
    }
    // Set before show(), because the close and failure handlers clear it. Were it set afterwards,
    // a failure reported during the call would be overwritten and the flag would stay on.
    _isShowingAppOpenAd = true;
    _appOpenAd->show();
}

// ---------------------------------------------------------------- revenue

void AdmobManager::SendAdPaidEvent(const AdValue& adValue, const std::string& adUnitId, const std::string& network) {
    log("HandleAdPaidEvent received with ad value (in micros): " + std::to_string(adValue.valueMicros) +
        ", precision: " + engine::precisionName(adValue.precision) + ", currency:" + adValue.currencyCode +
        " from ad network adapter " + network);
    // The value goes through single precision, as the report has always computed it.
    float value = static_cast<float>(adValue.valueMicros) / 1000000.0f;
    // The exact micros travel beside the rounded value: 2500000 gives 2.5, while 16777217 needs
    // more than a float's 24 significant bits and is first rounded to 16777216. The adapter name
    // goes to the log above; the report's network field is the constant "admob".
    API::send("Ad_Impression_Revenue", {
        {"value_micro", int64_t{adValue.valueMicros}},
        {"value", static_cast<double>(value)},
        {"currency", adValue.currencyCode},
        {"precision", static_cast<int64_t>(adValue.precision)},
        {"ad_unit_id", adUnitId},
        {"network", std::string("admob")},
    });
}

// ---------------------------------------------------------------- diagnosis

void AdmobManager::LogResponseInfo() {
    if (_appOpenAd) log(responseText(_appOpenAd->responseInfo()));
    if (_bannerView) log(responseText(_bannerView->responseInfo()));
    if (_interstitialAd) log(responseText(_interstitialAd->responseInfo()));
    if (_rewardedVideo) log(responseText(_rewardedVideo->responseInfo()));
}

// ---------------------------------------------------------------- engine calls

void AdmobManager::update() {
    // Tested on every update and not just when ads are removed, so a banner shown afterwards is
    // hidden again by the next update.
    if (API::IsRemoveAds() && _bannerView) {
        _bannerView->hide();
        _isShowingBannerAd = false;
    }
    if (_interstitialFailedToLoad) {
        // Cleared before the reload is scheduled, so one failure starts one timer and not a new
        // one on every update.
        _interstitialFailedToLoad = false;
        ReloadInterstitial(ReloadTime);
    }
    if (_rewardedVideoFailedToLoad) {
        // The same hand-over as for the interstitial: the load callback sets the flag, and the
        // timer starts here, outside that callback.
        _rewardedVideoFailedToLoad = false;
        startRoutine(engine::Sequence().waitReal(ReloadTime).then([this] { LoadRewardedVideo(); }).build());
    }
}

void AdmobManager::onApplicationFocus(bool hasFocus) {
    if (!hasFocus) return;
    // Below the limit a timed reload is already due, so focus adds nothing. At the limit each
    // return to focus makes one attempt: the count is not reset here, so another failure starts no
    // timer, and a success sets it back to 0.
    if (!IsInterstitialAvailable() && _currentRetryInterstitial == MaxRetryCount) LoadInterstitial();
    if (!IsRewardedVideoAvailable() && _currentRetryRewardedVideo == MaxRetryCount) LoadRewardedVideo();
}

void AdmobManager::onDestroy() {
    // The banner view is told explicitly to destroy itself; the full-screen ads get no such call
    // and are released with their shared pointers.
    if (_bannerView) _bannerView->destroy();
}

} // namespace game
