/*
 * Drives the interstitial and rewarded placements of Lumo Ads through a cycle of load, show and
 * reload. Init starts the network with this object as listener, and the completion callback
 * requests the first ads. A loaded ad raises its ready flag, a show start requests the next one,
 * and a show completion runs the stored action. Failed loads come back through a timer until the
 * retry budget is spent. The two placements keep separate flags, counters and actions, and
 * callbacks are matched to them by placement id.
 */
#include "game/ads/lumo_ads_manager.h"

#include "engine/engine.h"
#include "game/ads/api.h"

namespace game {

namespace {
void log(const std::string& text) { API::Log(LumoAdsManager::Tag, text); }
} // namespace

// Looked up afresh on each call and null when the engine has no Lumo network, so callers test it
// before use.
LumoAdsManager::Network* LumoAdsManager::network() const { return engine().adNetworks().lumo; }

void LumoAdsManager::Init(const std::string& lumoAdsId, bool testMode, bool directedForChildren, bool hasInterstitial,
                          bool hasRewardVideo) {
    if (Network* net = network()) {
        // The metadata goes in before initialize, so it is already set when the network starts.
        if (directedForChildren) {
            log("Directed For Children Initialize");
            net->setMetaData("user", {{"nonbehavioral", "true"}});
            net->setMetaData("privacy", {{"mode", "app"}});
        }
        net->initialize(lumoAdsId, testMode, this);
    }
    // Recorded after initialising: a completion reported at once loads nothing.
    _useInterstitial = hasInterstitial;
    _useRewardVideo = hasRewardVideo;
}

void LumoAdsManager::OnInitializationComplete() {
    log("Lumo Ads Initialization complete.");
    LoadInterstitialAd();
    LoadRewardVideoAd();
}

void LumoAdsManager::OnInitializationFailed(Network::InitializationError error, const std::string& message) {
    // No retry is started here; after this, a load is requested only if a show call finds no ad
    // ready.
    log(std::string("Lumo Ads Initialization Failed: ") + Network::name(error) + " - " + message);
}

// ---------------------------------------------------------------- loading

void LumoAdsManager::LoadInterstitialAd() {
    if (!_useInterstitial) return;
    // Cleared before the request: if the network reports the ad from inside load, clearing
    // afterwards would wipe out the new flag.
    _interstitialAvailable = false;
    log(std::string("Loading Lumo Ads ") + InterstitialID);
    if (Network* net = network()) net->load(InterstitialID, this);
}

void LumoAdsManager::LoadRewardVideoAd() {
    if (!_useRewardVideo) return;
    _rewardedAvailable = false;
    log(std::string("Loading Lumo Ads ") + RewardedID);
    if (Network* net = network()) net->load(RewardedID, this);
}

void LumoAdsManager::OnLumoAdsAdLoaded(const std::string& placementId) {
    if (placementId == InterstitialID) {
        _interstitialAvailable = true;
        log("Interstitial Ad Loaded: " + placementId);
    } else if (placementId == RewardedID) {
        _rewardedAvailable = true;
        log("Rewarded Video Ad Loaded: " + placementId);
    }
}

void LumoAdsManager::scheduleReload(void (LumoAdsManager::*load)()) {
    // The load is passed as a member pointer, so one timer serves both placements. It runs the
    // full load method, which checks the use flag again.
    startRoutine(engine::Sequence().waitReal(ReloadInterval).then([this, load] { (this->*load)(); }).build());
}

void LumoAdsManager::OnLumoAdsFailedToLoad(const std::string& placementId, Network::LoadError error,
                                           const std::string& message) {
    log("Error loading Ad Unit: " + placementId + " - " + Network::name(error) + " - " + message);
    // The budget is counted from the last show start, not from the last success.
    if (placementId == InterstitialID) {
        // Counts first, then compares: failures 1 to 9 each schedule a reload and the 10th does
        // not, so a run of failures makes 10 loads in all. After that, only a show start opens the
        // budget again.
        if (++_retryNumberInterstitial < MaxRetryCount) scheduleReload(&LumoAdsManager::LoadInterstitialAd);
    } else if (placementId == RewardedID) {
        if (++_retryNumberRewarded < MaxRetryCount) scheduleReload(&LumoAdsManager::LoadRewardVideoAd);
    }
}

// ---------------------------------------------------------------- showing

void LumoAdsManager::ShowInterstitial(std::function<void()> onInterstitialClose) {
    if (!_useInterstitial) return;
    if (!_interstitialAvailable) {
        LoadInterstitialAd();
        return;
    }
    log("Show Interstitial Ads");
    // Stored before show, so a completion reported from inside that call finds it. It also
    // replaces an action left over from a failed show.
    _onInterstitialClose = std::move(onInterstitialClose);
    if (Network* net = network()) net->show(InterstitialID, this);
}

void LumoAdsManager::ShowRewardedVideo(std::function<void()> onRewardedComplete) {
    if (!_useRewardVideo) return;
    if (!_rewardedAvailable) {
        LoadRewardVideoAd();
        return;
    }
    _onRewardedComplete = std::move(onRewardedComplete);
    if (Network* net = network()) net->show(RewardedID, this);
}

void LumoAdsManager::OnLumoAdsShowStart(const std::string& placementId) {
    log(" Ad Shown: " + placementId);
    API::fullScreenAdOpened();
    // The next ad loads while this one plays.
    if (placementId == InterstitialID) {
        // Reset before the load, so a failure of that load counts as the first of a new budget.
        // The load also clears the ready flag, so the ad now playing is not offered again.
        _retryNumberInterstitial = 0;
        LoadInterstitialAd();
    } else if (placementId == RewardedID) {
        _retryNumberRewarded = 0;
        LoadRewardVideoAd();
    }
}

void LumoAdsManager::OnLumoAdsShowClick(const std::string& placementId) { log(" Ad Clicked: " + placementId); }

void LumoAdsManager::OnLumoAdsShowComplete(const std::string& placementId, Network::ShowCompletionState state) {
    // Reported before the action runs, so whatever the action starts sees the ad as gone.
    API::fullScreenAdClosed();
    if (placementId == InterstitialID) {
        log(std::string("Interstitial result: ") + Network::name(state));
        if (_onInterstitialClose) {
            // Moved out and cleared before the call. The action may start another show that stores
            // a new action, and clearing afterwards would erase it. The explicit nullptr is needed
            // because a moved-from std::function has an unspecified state.
            auto onClose = std::move(_onInterstitialClose);
            _onInterstitialClose = nullptr;
            onClose();
        }
        LoadInterstitialAd();
    } else if (placementId == RewardedID) {
        log(std::string("Complete method result: ") + Network::name(state));
        // A skipped video still earns its reward.
        if (_onRewardedComplete) {
            // Same order as for the interstitial: the member is empty before the reward runs, so a
            // repeated completion cannot pay it twice.
            auto onComplete = std::move(_onRewardedComplete);
            _onRewardedComplete = nullptr;
            onComplete();
        }
        LoadRewardVideoAd();
    }
}

void LumoAdsManager::OnLumoAdsShowFailure(const std::string& placementId, Network::ShowError error,
                                          const std::string& message) {
    // The reload below clears the ready flag, so the ad that failed is not offered again before a
    // new load succeeds.
    log("Error showing Ad Unit " + placementId + ": " + Network::name(error) + " - " + message);
    // The stored action stays until the next show of the placement replaces it.
    if (placementId == InterstitialID)
        LoadInterstitialAd();
    else if (placementId == RewardedID)
        LoadRewardVideoAd();
}

void LumoAdsManager::onDestroy() {
    Network* net = network();
    if (!net) return;
    // Each interface the network was handed, and the object itself.
    net->forget(static_cast<InitializationListener*>(this));
    // With several base classes, each listener part of this object can have its own address, so a
    // pointer to one would not match another.
    net->forget(static_cast<LoadListener*>(this));
    net->forget(static_cast<ShowListener*>(this));
    net->forget(this);
}

} // namespace game
