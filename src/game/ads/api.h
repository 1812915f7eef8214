#pragma once
// The ads and analytics facade, as the rest of the game calls it. Until a
// facade object runs in a scene, its operations give their answers for "no
// facade": no debug mode, not released, and logging straight to the log.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ad_networks.h"
#include "engine/log.h"

namespace game {

class API {
public:
    enum class BannerPositionInfo { Top = 0, Bottom = 1 };
    static constexpr const char* RemoveAdsKey = "Game_Remove_Ads";
    // The player removed ads: the stored flag is 1.
    static bool IsRemoveAds();
    // Where the banner is anchored; Bottom without a facade.
    static BannerPositionInfo BannerPosition() { return BannerPositionInfo::Bottom; }

    // Debug mode: a facade exists and is set to debug. The facade object
    // reports its setting here when it starts and withdraws it when it goes.
    static bool IsDebug() { return _debugFacade; }
    static void setDebugFacade(bool debug) { _debugFacade = debug; }
    // Whether the game counts as released; false without a facade.
    static bool CheckGameHasRelease() { return false; }
    // The activation gate: false without a facade.
    static bool IsActiveAds() { return false; }
    static bool IsRewardedVideoAvailable() { return false; }
    // Shows an interstitial when the gates allow one; otherwise the close
    // action runs at once, before this returns.
    static void ShowInterstitial(const std::function<void()>& onInterstitialClose = {}) {
        if (onInterstitialClose) onInterstitialClose();
    }
    // Shows a rewarded video when one is ready; otherwise nothing (the reward never runs).
    static void ShowRewardedVideo(const std::function<void()>&) {}
    // A banner only when ads are active and not removed.
    static void ShowBanner() {}
    // One tagged line in the platform log, in every build.
    static void Log(const std::string& tag, const std::string& data) { engine::Log::info(tag, data); }

    // One analytics event with one parameter, to the analytics sink; never gated.
    static void LogEvent(const std::string& name, const std::string& parameterName, int32_t value) {
        send(name, parameterName, value);
    }
    static void LogEvent(const std::string& name, const std::string& parameterName, double value) {
        send(name, parameterName, value);
    }
    static void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) {
        send(name, parameterName, value);
    }
    // Where events go: the analytics service (none: events are dropped).
    static void setAnalytics(engine::Analytics* sink) { _analytics = sink; }

private:
    template <class T>
    static void send(const std::string& name, const std::string& parameterName, const T& value) {
        if (_analytics) _analytics->logEvent(name, {{parameterName, value}});
    }
    static inline engine::Analytics* _analytics = nullptr;
    static inline bool _debugFacade = false;
};

} // namespace game
