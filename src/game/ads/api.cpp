#include "game/ads/api.h"

#include "game/progress/save.h"

namespace game {

bool API::IsRemoveAds() { return Save::getInt(RemoveAdsKey, 0) == 1; }
void API::SetRemoveAds() { Save::setInt(RemoveAdsKey, 1); }
API::BannerPositionInfo API::BannerPosition() { return BannerPositionInfo::Bottom; }
bool API::CheckGameHasRelease() { return false; }
bool API::IsActiveAds() { return false; }
bool API::IsInterstitialAvailable() { return false; }
void API::ShowInterstitial(const std::function<void()>& onInterstitialClose) {
    if (onInterstitialClose) onInterstitialClose();
}
bool API::IsRewardedVideoAvailable() { return false; }
void API::ShowRewardedVideo(const std::function<void()>&) {}
void API::ShowBanner() {}
void API::HideBanner() {}
float API::BannerHeight() { return 0; }
void API::RequestAndLoadAppOpenAd() {}
void API::ShowAppOpenAd() {}
void API::ShowInterstitialAdmob(const std::function<void()>&) {}
void API::ShowInterstitialLumo(const std::function<void()>&) {}
void API::ShowRewardedVideoAdmob(const std::function<void()>&) {}
void API::ShowRewardedVideoLumo(const std::function<void()>&) {}

void API::OpenRateGame() {
    if (!_services) return;
    _services->openUrl("https://play.google.com/store/apps/details?id=" + _services->applicationIdentifier());
}
void API::OpenMoreGame() {}
bool API::IsInternetAvailable() { return _services && _services->isNetworkReachable(); }

} // namespace game
