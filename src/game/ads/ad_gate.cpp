/*
 * Tests the language and local time against the activation rule, and turns ad and focus events
 * into the times until which the full-screen formats stay blocked.
 */
#include "game/ads/ad_gate.h"

namespace game {

bool adsActivationPassed(const std::string& systemLanguage, const std::optional<engine::LocalDateTime>& activeTime,
                         const engine::LocalDateTime& now) {
    if (systemLanguage != "en") return true;
    if (!activeTime) return true;
    return now > *activeTime;
}

void AdPacing::record(Event event, int64_t now) {
    constexpr int64_t Second = 1000;
    // The last event wins, even if it shortens a pause: a rewarded video at 0 sets both times to
    // 45000, then focus at 10000 makes them 30000 and 40000.
    switch (event) {
    case Event::InterstitialShown:
        timeInterstitialAdCanShow = timeAppOpenAdsCanShow = now + InterstitialPause * Second;
        break;
    case Event::RewardedVideoShown:
        timeInterstitialAdCanShow = timeAppOpenAdsCanShow = now + RewardedVideoPause * Second;
        break;
    case Event::FocusGained:
        timeInterstitialAdCanShow = now + FocusInterstitialPause * Second;
        timeAppOpenAdsCanShow = now + FocusAppOpenPause * Second;
        break;
    }
}

} // namespace game
