#pragma once
// The rules that decide when ads may show: the activation gate and the two
// earliest-show times of the full-screen formats. Pure, no engine object.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/local_date_time.h"
#include "game/ads/ad_time.h"

namespace game {

// Ads run on a device whose language is not English, or when no activation
// time is set, or once the local time is strictly past it.
bool adsActivationPassed(const std::string& systemLanguage, const std::optional<engine::LocalDateTime>& activeTime,
                         const engine::LocalDateTime& now);

// The earliest-show times: a format may show only when the time is strictly
// later than its time. They are kept on the run's steady clock, in whole
// milliseconds since the program started, which no change of the device's
// clock or of daylight saving moves: a pause is as long as it says. Both
// start before any time.
struct AdPacing {
    enum class Event { InterstitialShown, RewardedVideoShown, FocusGained };
    static constexpr int InterstitialPause = 30; // after an interstitial, both formats
    static constexpr int RewardedVideoPause = 45; // after a rewarded video, both formats
    static constexpr int FocusInterstitialPause = 20;
    static constexpr int FocusAppOpenPause = 30;

    int64_t timeInterstitialAdCanShow = std::numeric_limits<int64_t>::min();
    int64_t timeAppOpenAdsCanShow = std::numeric_limits<int64_t>::min();

    bool interstitialAllowed(int64_t nowMs) const { return nowMs > timeInterstitialAdCanShow; }
    bool appOpenAllowed(int64_t nowMs) const { return nowMs > timeAppOpenAdsCanShow; }
    // Each event replaces both times.
    void record(Event event, int64_t nowMs);
};

} // namespace game
