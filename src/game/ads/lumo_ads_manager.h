#pragma once
// The second ad network, Lumo Ads: interstitials and rewarded videos only,
// used when AdMob has nothing ready. It keeps one ad of each placement
// loaded, reloads after every show and retries failed loads on a timer with a
// small budget. It is the network's listener for initialisation, loads and
// shows.
//
// Without a Lumo Ads network on the engine nothing is loaded or shown.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ad_networks.h"
#include "engine/component.h"

namespace game {

class LumoAdsManager : public engine::Component,
                       public engine::LumoAdsNetwork::InitializationListener,
                       public engine::LumoAdsNetwork::LoadListener,
                       public engine::LumoAdsNetwork::ShowListener {
public:
    using Network = engine::LumoAdsNetwork;

    static constexpr const char* Tag = "LumoAds";
    static constexpr const char* InterstitialID = "Interstitial_Android";
    static constexpr const char* RewardedID = "Rewarded_Android";
    static constexpr int32_t ReloadInterval = 20; // seconds
    static constexpr int32_t MaxRetryCount = 10;

    void Init(const std::string& lumoAdsId, bool testMode, bool directedForChildren, bool hasInterstitial,
              bool hasRewardVideo);

    bool IsInterstitialAvailable() const { return _interstitialAvailable; }
    bool IsRewardVideoAvailable() const { return _rewardedAvailable; }
    // Shows the ready interstitial; when none is ready, loads one instead and
    // drops the close action.
    void ShowInterstitial(std::function<void()> onInterstitialClose);
    // Shows the ready rewarded video; the reward action runs when the show
    // completes, skipped or not. When none is ready, loads one and drops the action.
    void ShowRewardedVideo(std::function<void()> onRewardedComplete);

    // Read-only state, for diagnosis.
    int32_t retryNumberInterstitial() const { return _retryNumberInterstitial; }
    int32_t retryNumberRewarded() const { return _retryNumberRewarded; }

    // Initialisation listener.
    void OnInitializationComplete() override;
    void OnInitializationFailed(Network::InitializationError error, const std::string& message) override;
    // Load listener.
    void OnLumoAdsAdLoaded(const std::string& placementId) override;
    void OnLumoAdsFailedToLoad(const std::string& placementId, Network::LoadError error,
                               const std::string& message) override;
    // Show listener.
    void OnLumoAdsShowFailure(const std::string& placementId, Network::ShowError error,
                              const std::string& message) override;
    void OnLumoAdsShowStart(const std::string& placementId) override;
    void OnLumoAdsShowClick(const std::string& placementId) override;
    void OnLumoAdsShowComplete(const std::string& placementId, Network::ShowCompletionState state) override;

    // The network forgets this listener, so no late call reaches it.
    void onDestroy() override;

private:
    void LoadInterstitialAd();
    void LoadRewardVideoAd();
    void scheduleReload(void (LumoAdsManager::*load)());
    Network* network() const;

    bool _useInterstitial = false;
    bool _useRewardVideo = false;
    bool _interstitialAvailable = false;
    bool _rewardedAvailable = false;
    int32_t _retryNumberInterstitial = 0;
    int32_t _retryNumberRewarded = 0;
    std::function<void()> _onInterstitialClose;
    std::function<void()> _onRewardedComplete;
};

} // namespace game
