#pragma once
// The ads and analytics facade: the one door through which the game reaches
// the ad networks and analytics. Every operation is static and gives a
// sensible answer when no facade object runs.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ad_networks.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "engine/services.h"
#include "game/ads/ad_gate.h"

namespace game {

class AdmobManager;
class LumoAdsManager;

// The facade object: placed in a scene, the first one lives until the program
// ends; later copies remove themselves. Its statics below are what callers use.
class API : public engine::Component {
public:
    // One build's identifiers; an empty ad unit id switches its format off.
    struct AdsConfig {
        std::string banner;
        std::string interstitial; // also switches the second network's interstitial
        std::string rewardedVideo; // also switches the second network's rewarded video
        std::string appOpenAds;
        std::string lumoAdsId;
        std::string developerStore;
        std::string gameNote; // for whoever edits the configuration; never read
        const std::string& BannerID() const { return banner; }
        const std::string& InterstitialID() const { return interstitial; }
        const std::string& RewardedVideoID() const { return rewardedVideo; }
        const std::string& AppOpenID() const { return appOpenAds; }
        const std::string& LumoAdsId() const { return lumoAdsId; }
        const std::string& DeveloperStore() const { return developerStore; }
    };
    // The test ad units the first network publishes, used in debug mode.
    static constexpr const char* TestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* TestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* TestRewardedId = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* TestAppOpenId = "ca-app-pub-3940256099942544/9257395921";

    // Set where the object is built, before its first frame.
    bool isDebugMode = false;
    AdsConfig androidConfig;
    AdsConfig iosConfig; // for the other phone platform; not read here
    enum class BannerPositionInfo { Top = 0, Bottom = 1 };
    BannerPositionInfo bannerPosition = BannerPositionInfo::Bottom;
    bool autoShowBanner = false;
    std::string adsActiveTime;  // "" : ads always active
    std::string releaseDateInfo; // "" : not released

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onApplicationFocus(bool hasFocus) override;

    // The live facade, or none.
    static API* instance() { return _instance; }
    AdmobManager* admobManager() const;
    LumoAdsManager* lumoAdsManager() const;
    // A new run of the program: the earliest-show times back before any time.
    static void resetPacing() { _pacing = {}; }
    static const AdPacing& pacing() { return _pacing; }

    static constexpr const char* RemoveAdsKey = "Game_Remove_Ads";
    static constexpr bool DirectedForChildren = false;

    // The player removed ads: the stored flag is 1.
    static bool IsRemoveAds();
    // Stores the flag: banners, interstitials and app-open ads stop at once.
    static void SetRemoveAds();
    // Where the banner is anchored; Bottom without a facade.
    static BannerPositionInfo BannerPosition();

    // Debug mode: a facade exists and is set to debug.
    static bool IsDebug();
    // The release date has passed; false without a facade.
    static bool CheckGameHasRelease();
    // The activation gate, afresh on every call: false without a facade.
    static bool IsActiveAds();

    static bool IsInterstitialAvailable();
    // Shows an interstitial when the gates allow one; otherwise the close
    // action runs at once, before this returns.
    static void ShowInterstitial(const std::function<void()>& onInterstitialClose = {});
    static bool IsRewardedVideoAvailable();
    // Shows a rewarded video when one is ready; otherwise nothing (the reward never runs).
    static void ShowRewardedVideo(const std::function<void()>& rewardVideoCallBack);
    static void ShowBanner();
    static void HideBanner();
    // The banner's height in pixels; 0 while ads are off or removed.
    static float BannerHeight();
    // The banner is on screen (our own question, for the layout that leaves it room).
    static bool IsBannerShown();
    static void RequestAndLoadAppOpenAd();
    static void ShowAppOpenAd();
    // The wrappers say when one of their full-screen ads comes on the screen
    // and when it goes. Such an ad takes the focus while it shows; the focus
    // it gives back when it goes is not the player coming back, so it brings
    // no app-open ad (which would follow the closed ad at once).
    static void fullScreenAdOpened();
    static void fullScreenAdClosed();
    // Straight to one network, past the gate and the pacing (the diagnostics screen).
    static void ShowInterstitialAdmob(const std::function<void()>& onInterstitialClose = {});
    static void ShowInterstitialLumo(const std::function<void()>& onInterstitialClose = {});
    static void ShowRewardedVideoAdmob(const std::function<void()>& rewardVideoCallBack);
    static void ShowRewardedVideoLumo(const std::function<void()>& rewardVideoCallBack);

    // The store page of this game (no facade needed) and the developer's page.
    static void OpenRateGame();
    static void OpenMoreGame();
    static bool IsInternetAvailable();

    // One tagged line in the platform log, in every build.
    static void Log(const std::string& tag, const std::string& data) { engine::Log::info(tag, data); }

    // One analytics event with one parameter; never gated.
    static void LogEvent(const std::string& name, const std::string& parameterName, int32_t value) {
        send(name, {{parameterName, value}});
    }
    static void LogEvent(const std::string& name, const std::string& parameterName, double value) {
        send(name, {{parameterName, value}});
    }
    static void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) {
        send(name, {{parameterName, value}});
    }
    // An event with several parameters (the ad revenue report).
    static void send(const std::string& name, const std::vector<engine::AnalyticsParameter>& parameters) {
        if (_analytics) _analytics->logEvent(name, parameters);
    }

    // The platform this run has: where events go, and the operating system's
    // services (the clock, the language, the store links). Either may be absent.
    static void setAnalytics(engine::Analytics* sink) { _analytics = sink; }
    static void setServices(engine::Services* services) { _services = services; }
    static engine::Services* services() { return _services; }

private:
    void AdmobLoader();
    void LumoAdsLoader();
    bool IsInterstitialAdsAvailable() const;
    void ShowInterstitialAds(const std::function<void()>& onInterstitialClose);
    bool IsRewardedVideoAdsAvailable() const;
    void ShowRewardedVideoAds(const std::function<void()>& rewardVideoCallBack);
    void ShowBannerAds();
    void HideBannerAds();
    float BannerHeightAds() const;
    // The device's local time, for the configured dates.
    engine::LocalDateTime now() const;
    // The run's steady clock in milliseconds, for the pauses between ads.
    int64_t steadyNow() const;
    // A configured date read once; an unreadable text is logged once and counts as none.
    std::optional<engine::LocalDateTime> configuredDate(const std::string& text, const char* what) const;

    bool _duplicate = false;
    // One of our full-screen ads is on the screen.
    bool _adOnScreen = false;
    // The focus went while our ad was on the screen (or was away when it came):
    // the next focus gain once the ad is gone only ends the ad.
    bool _focusWithAd = false;
    std::string _bannerID, _interstitialID, _rewardedVideoID, _appOpenAdsId, _lumoAdsId, _developerStoreUrl;
    engine::Ref<AdmobManager> _admobManager;
    engine::Ref<LumoAdsManager> _lumoAdsManager;
    mutable std::map<std::string, std::optional<engine::LocalDateTime>> _dates;

    static API*& _instance;
    static AdPacing& _pacing;
    static engine::Analytics*& _analytics;
    static engine::Services*& _services;
};

} // namespace game
