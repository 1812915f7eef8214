/*
 * Computes ad timing from local clock values: one function gates activation, and the other turns
 * ad and focus events into earliest next show times.
 */
#include "game/ads/ad_gate.h"

namespace game {

bool adsActivationPassed(const std::string& systemLanguage, const std::optional<engine::LocalDateTime>& activeTime,
                         const engine::LocalDateTime& now) {
    if (systemLanguage != "en") return true;
    if (!activeTime) return true;
    // Strictly later: at exactly activeTime an "en" system still gets false.
    return now > *activeTime;
}

void AdPacing::record(Event event, const engine::LocalDateTime& now) {
    switch (event) {
    case Event::InterstitialShown:
        // One pause covers both kinds, so an interstitial also delays app-open ads.
        timeInterstitialAdCanShow = timeAppOpenAdsCanShow = addSeconds(now, InterstitialPause);
        break;
    case Event::RewardedVideoShown:
        timeInterstitialAdCanShow = timeAppOpenAdsCanShow = addSeconds(now, RewardedVideoPause);
        break;
    case Event::FocusGained:
        timeInterstitialAdCanShow = addSeconds(now, FocusInterstitialPause);
        timeAppOpenAdsCanShow = addSeconds(now, FocusAppOpenPause);
        break;
    }
}

} // namespace game
