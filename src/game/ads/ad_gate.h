#pragma once
// The rules that decide when ads may show: the activation gate and the two
// earliest-show times of the full-screen formats. Pure, no engine object.
#include <optional>
#include <string>

#include "engine/services.h"
#include "game/ads/ad_time.h"

namespace game {

// Ads run on a device whose language is not English, or when no activation
// time is set, or once the local time is strictly past it.
bool adsActivationPassed(const std::string& systemLanguage, const std::optional<engine::LocalDateTime>& activeTime,
                         const engine::LocalDateTime& now);

// The earliest-show times: a format may show only when the local time is
// strictly later than its time. Both start at the smallest date.
struct AdPacing {
    enum class Event { InterstitialShown, RewardedVideoShown, FocusGained };
    static constexpr int InterstitialPause = 30; // after an interstitial, both formats
    static constexpr int RewardedVideoPause = 45; // after a rewarded video, both formats
    static constexpr int FocusInterstitialPause = 20;
    static constexpr int FocusAppOpenPause = 30;

    engine::LocalDateTime timeInterstitialAdCanShow = MinLocalDateTime;
    engine::LocalDateTime timeAppOpenAdsCanShow = MinLocalDateTime;

    bool interstitialAllowed(const engine::LocalDateTime& now) const { return now > timeInterstitialAdCanShow; }
    bool appOpenAllowed(const engine::LocalDateTime& now) const { return now > timeAppOpenAdsCanShow; }
    // Each event replaces both times.
    void record(Event event, const engine::LocalDateTime& now);
};

} // namespace game
