#pragma once
// The ads and analytics facade: the one door through which the game reaches
// the ad networks and analytics. Every operation is static and gives a
// sensible answer when no facade object runs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ad_networks.h"
#include "engine/log.h"
#include "engine/services.h"

namespace game {

class API {
public:
    enum class BannerPositionInfo { Top = 0, Bottom = 1 };
    static constexpr const char* RemoveAdsKey = "Game_Remove_Ads";
    static constexpr bool DirectedForChildren = false;

    // The player removed ads: the stored flag is 1.
    static bool IsRemoveAds();
    // Stores the flag: banners, interstitials and app-open ads stop at once.
    static void SetRemoveAds();
    // Where the banner is anchored; Bottom without a facade.
    static BannerPositionInfo BannerPosition();

    // Debug mode: a facade exists and is set to debug. The facade object
    // reports its setting here when it starts and withdraws it when it goes.
    static bool IsDebug() { return _debugFacade; }
    static void setDebugFacade(bool debug) { _debugFacade = debug; }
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
    static void RequestAndLoadAppOpenAd();
    static void ShowAppOpenAd();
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
    static inline engine::Analytics* _analytics = nullptr;
    static inline engine::Services* _services = nullptr;
    static inline bool _debugFacade = false;
};

} // namespace game
