#pragma once
// The game's one contact with AdMob: banner, interstitial, rewarded video and
// app-open ad. It keeps one loaded ad of each full-screen format ready,
// reloads after every show, retries failed loads on a timer and reports the
// revenue of every paid impression. When ads may appear is the facade's
// decision; this wrapper only loads, shows, hides and says what is ready.
//
// Without an AdMob network on the engine every operation is a quiet no-op.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ad_networks.h"
#include "engine/component.h"
#include "engine/services.h"

namespace game {

class AdmobManager : public engine::Component {
public:
    static constexpr const char* Tag = "Admob";
    static constexpr int32_t MaxRetryCount = 10;
    static constexpr float ReloadTime = 30.0f;

    // Stores the four ad unit ids (an empty one switches its format off),
    // configures the network and initialises it; the first loads follow the
    // network's completion, on the main loop.
    void Init(const std::string& bId, const std::string& iId, const std::string& rId, const std::string& oId,
              bool directedForChildren);

    // Before the banner view exists (the network is still starting), the
    // wish is kept and the banner shows as soon as it is created.
    void ShowBanner();
    void HideBanner();
    // The banner view's height in pixels; 0 without a banner.
    float BannerHeight() const;

    bool IsInterstitialAvailable() const;
    // Shows the ready interstitial; the close action runs once when it closes.
    // Nothing (and no close action) when none is ready.
    void ShowInterstitial(std::function<void()> onInterstitialClose);
    bool IsRewardedVideoAvailable() const;
    // Shows the ready rewarded video; the reward action runs once when the
    // reward is earned, never when the video is closed before.
    void ShowRewardedVideo(std::function<void()> rewardVideoCallBack);

    void RequestAndLoadAppOpenAd();
    // Shows the held app-open ad while it is fresh; otherwise loads a new one.
    void ShowAppOpenAd();
    // Not expired, held, and not already on screen.
    bool IsAppOpenAdAvailable() const;

    // Loads an interstitial after `reloadTime` real seconds.
    void ReloadInterstitial(float reloadTime);
    // The response information of each ad held, for diagnosis.
    void LogResponseInfo();

    // Read-only state, for the facade and for diagnosis.
    const std::string& bannerId() const { return _bannerId; }
    const std::string& interstitialId() const { return _interstitialId; }
    const std::string& rewardedVideoId() const { return _rewardedVideoId; }
    const std::string& appOpenId() const { return _appOpenId; }
    int32_t currentRetryInterstitial() const { return _currentRetryInterstitial; }
    int32_t currentRetryRewardedVideo() const { return _currentRetryRewardedVideo; }
    bool isShowingBannerAd() const { return _isShowingBannerAd; }
    // The banner view holds an ad (it answers who served one), so showing it shows something.
    bool bannerHasAd() const { return _bannerView && _bannerView->responseInfo().has_value(); }
    bool isShowingAppOpenAd() const { return _isShowingAppOpenAd; }
    const engine::LocalDateTime& appOpenExpireTime() const { return _appOpenExpireTime; }

    void update() override;
    void onApplicationFocus(bool hasFocus) override;
    // The banner goes with the wrapper.
    void onDestroy() override;

private:
    void HandleInitCompleteAction(const std::string& status);
    void LoadBanner();
    void ListenToBannerAdEvents();
    void LoadInterstitial();
    void RegisterEventInterstitialAdHandlers(const std::shared_ptr<engine::FullScreenAd>& ad);
    void LoadRewardedVideo();
    void RegisterEventRewardedVideoHandlers(const std::shared_ptr<engine::RewardedAd>& ad);
    void RegisterEventAppOpenAdHandlers(const std::shared_ptr<engine::FullScreenAd>& ad);
    static engine::AdRequest CreateAdRequest();
    void SendAdPaidEvent(const engine::AdValue& adValue, const std::string& adUnitId, const std::string& network);

    engine::AdmobNetwork* network() const;
    static void retryStep(int32_t& count, bool& failedToLoad);
    engine::LocalDateTime now() const;
    // Calls back into this wrapper only while it still exists.
    engine::Ref<AdmobManager> self() { return refAs<AdmobManager>(); }

    std::string _bannerId, _interstitialId, _rewardedVideoId, _appOpenId;
    std::unique_ptr<engine::BannerView> _bannerView;
    std::shared_ptr<engine::FullScreenAd> _interstitialAd;
    std::shared_ptr<engine::RewardedAd> _rewardedVideo;
    std::shared_ptr<engine::FullScreenAd> _appOpenAd;
    bool _isShowingBannerAd = false;
    bool _bannerWanted = false; // asked to show before the banner view existed
    int32_t _currentRetryInterstitial = 0;
    int32_t _currentRetryRewardedVideo = 0;
    bool _interstitialFailedToLoad = false;
    bool _rewardedVideoFailedToLoad = false;
    bool _isShowingAppOpenAd = false;
    const std::chrono::seconds _appOpenTimeout = std::chrono::hours(4);
    engine::LocalDateTime _appOpenExpireTime{};
    std::function<void()> _onInterstitialClose;
};

} // namespace game
