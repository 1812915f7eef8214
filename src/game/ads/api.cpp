/*
 * Decides whether an ad may show and which network shows it. One live object holds the managers of
 * both networks: awake claims _instance, start copies the identifiers and builds the managers, and
 * the statics reach them through _instance. The ordinary interstitial path checks the activation
 * date, the stored remove-ads flag and the pacing, then tries AdMob first and Lumo Ads second. The
 * flags _adOnScreen and _focusWithAd tie the networks' full-screen reports to the focus handler,
 * which would otherwise answer a closing ad with an app-open ad.
 */
#include "game/ads/api.h"

#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "game/ads/admob_manager.h"
#include "game/ads/lumo_ads_manager.h"
#include "game/progress/save.h"

namespace game {

namespace {
const char* const TagInit = "InitAPI";
const char* const TagConfig = "AdsConfig";

// Debug mode swaps a set identifier for the network's test unit; an empty one stays off.
std::string debugId(const std::string& id, const char* testId) { return id.empty() ? id : testId; }
} // namespace

// ---------------------------------------------------------------- the object

void API::awake() {
    if (_instance && _instance != this) {
        // The mark makes start and onApplicationFocus return early if the engine still calls them
        // on this copy, so it builds no second set of managers.
        _duplicate = true;
        engine().destroy(gameObject());
        return;
    }
    _instance = this;
    engine().dontDestroyOnLoad(gameObject());
}

void API::start() {
    if (_duplicate) return;
#ifdef TWINPATH_DEVELOPMENT_BUILD
    isDebugMode = true;
#endif
    Log(TagInit, std::string("Debug mode : ") + (isDebugMode ? "True" : "False"));
    // Copied before the gate below, so the developer page has its address even while ads are
    // inactive.
    _bannerID = androidConfig.banner;
    _interstitialID = androidConfig.interstitial;
    _rewardedVideoID = androidConfig.rewardedVideo;
    _appOpenAdsId = androidConfig.appOpenAds;
    _lumoAdsId = androidConfig.lumoAdsId;
    _developerStoreUrl = androidConfig.developerStore;
    Log(TagConfig, "Ads Config : Lumo Ads : " + _lumoAdsId + " | Admob Banner : " + _bannerID + " | Admob Inter :  " +
                       _interstitialID + " | Admob Video : " + _rewardedVideoID + " | Admob AppOpen : " + _appOpenAdsId);
    // With the gate closed neither manager is built here, and the show calls then find no network
    // to ask.
    if (!IsActiveAds()) return;
    AdmobLoader();
    LumoAdsLoader();
    // Comes after AdmobLoader because the banner is shown through _admobManager, which is null
    // until then.
    if (autoShowBanner) ShowBanner();
}

void API::onDestroy() {
    // A destroyed duplicate must not clear the pointer to the first object, which is still in use.
    if (_instance == this) _instance = nullptr;
}

void API::AdmobLoader() {
    Log(TagConfig, "API : Admob Loader");
    if (!IsActiveAds()) return;
    engine::GameObject* child = engine().createObject("Admob", gameObject());
    AdmobManager* admob = child->addComponent<AdmobManager>();
    // Stored before Init, so a call that comes back through the facade during Init already finds
    // the manager.
    _admobManager = admob->refAs<AdmobManager>();
    Log(TagConfig, "API : Admob Init");
    // The swap goes format by format: an empty banner id with a set interstitial id gives Init an
    // empty banner and TestInterstitialId.
    if (isDebugMode)
        admob->Init(debugId(_bannerID, TestBannerId), debugId(_interstitialID, TestInterstitialId),
                    debugId(_rewardedVideoID, TestRewardedId), debugId(_appOpenAdsId, TestAppOpenId), DirectedForChildren);
    else
        admob->Init(_bannerID, _interstitialID, _rewardedVideoID, _appOpenAdsId, DirectedForChildren);
}

void API::LumoAdsLoader() {
    Log(TagConfig, "API : Lumo Ads Init");
    // An empty Lumo id switches the second network off, and an existing manager is kept rather
    // than built twice.
    if (!IsActiveAds() || _lumoAdsManager || _lumoAdsId.empty()) return;
    engine::GameObject* child = engine().createObject("LumoAds", gameObject());
    LumoAdsManager* lumo = child->addComponent<LumoAdsManager>();
    _lumoAdsManager = lumo->refAs<LumoAdsManager>();
    // The last two flags come from the AdMob ids: with an interstitial id set and no rewarded id,
    // Lumo gets true and false and loads interstitials only.
    lumo->Init(_lumoAdsId, isDebugMode, DirectedForChildren, !_interstitialID.empty(), !_rewardedVideoID.empty());
}

AdmobManager* API::admobManager() const { return _admobManager.get(); }
LumoAdsManager* API::lumoAdsManager() const { return _lumoAdsManager.get(); }

engine::LocalDateTime API::now() const { return engine().services().localNow(); }
// Seconds are rounded to the nearest millisecond: 12.3456 becomes 12346.
int64_t API::steadyNow() const { return std::llround(engine().time().realtimeSinceStartup() * 1000.0); }

std::optional<engine::LocalDateTime> API::configuredDate(const std::string& text, const char* what) const {
    if (text.empty()) return std::nullopt;
    // The text itself is the key, and a failed parse is stored as an empty optional. The gates can
    // therefore ask on each call without parsing again or repeating the log line.
    auto known = _dates.find(text);
    if (known != _dates.end()) return known->second;
    std::optional<engine::LocalDateTime> date = parseAdDate(text);
    if (!date) Log(TagConfig, std::string("API : ") + what + " \"" + text + "\" is not a date; it counts as none");
    _dates[text] = date;
    return date;
}

// A focus gain may bring an app-open ad; a loss brings nothing. The focus one
// of our own full-screen ads takes, and gives back when it goes, is only noted.
void API::onApplicationFocus(bool hasFocus) {
    if (_duplicate) return;
    if (!hasFocus) {
        // Remembers that the ad took the focus. The mark outlives the ad's closing, because the
        // gain that follows has to be recognised.
        if (_adOnScreen) _focusWithAd = true;
        return;
    }
    if (_adOnScreen) return; // our ad still holds the screen
    // Reads and clears the mark in one step, ahead of the pacing check. Example: ad opens, focus
    // lost, ad closes, focus gained: this gain stops here, and the next one goes on to the checks
    // below.
    if (std::exchange(_focusWithAd, false)) return; // the gain that ends it
    int64_t t = steadyNow();
    if (!_pacing.appOpenAllowed(t) || IsRemoveAds() || !_admobManager) return;
    // Only a gain that passed the checks is recorded; a refused one leaves the pacing as it was.
    _pacing.record(AdPacing::Event::FocusGained, t);
    _admobManager->ShowAppOpenAd();
}

bool API::IsInterstitialAdsAvailable() const {
    return IsActiveAds() && ((_admobManager && _admobManager->IsInterstitialAvailable()) ||
                             (_lumoAdsManager && _lumoAdsManager->IsInterstitialAvailable()));
}

void API::ShowInterstitialAds(const std::function<void()>& onInterstitialClose) {
    // Asks again which network is ready, since availability alone does not say which one. If
    // neither is, the action is dropped, so ShowInterstitial checks first.
    if (_admobManager && _admobManager->IsInterstitialAvailable()) _admobManager->ShowInterstitial(onInterstitialClose);
    else if (_lumoAdsManager && _lumoAdsManager->IsInterstitialAvailable()) _lumoAdsManager->ShowInterstitial(onInterstitialClose);
}

bool API::IsRewardedVideoAdsAvailable() const {
    return (_admobManager && _admobManager->IsRewardedVideoAvailable()) ||
           (_lumoAdsManager && _lumoAdsManager->IsRewardVideoAvailable());
}

void API::ShowRewardedVideoAds(const std::function<void()>& rewardVideoCallBack) {
    if (_admobManager && _admobManager->IsRewardedVideoAvailable()) _admobManager->ShowRewardedVideo(rewardVideoCallBack);
    else if (_lumoAdsManager && _lumoAdsManager->IsRewardVideoAvailable()) _lumoAdsManager->ShowRewardedVideo(rewardVideoCallBack);
}

void API::ShowBannerAds() {
    if (_admobManager) _admobManager->ShowBanner();
}
void API::HideBannerAds() {
    if (_admobManager) _admobManager->HideBanner();
}
float API::BannerHeightAds() const { return _admobManager ? _admobManager->BannerHeight() : 0.0f; }

// ---------------------------------------------------------------- the statics

bool API::IsRemoveAds() { return Save::getInt(RemoveAdsKey, 0) == 1; }
// IsRemoveAds reads the stored value on each call, so no cached copy needs updating here.
void API::SetRemoveAds() { Save::setInt(RemoveAdsKey, 1); }
API::BannerPositionInfo API::BannerPosition() { return _instance ? _instance->bannerPosition : BannerPositionInfo::Bottom; }
bool API::IsDebug() { return _instance && _instance->isDebugMode; }

bool API::CheckGameHasRelease() {
    if (!_instance) return false;
    auto release = _instance->configuredDate(_instance->releaseDateInfo, "release date");
    // Strictly later: at the exact release moment the answer is still false. An empty or
    // unreadable date also gives false.
    return release && _instance->now() > *release;
}

bool API::IsActiveAds() {
    if (!_instance) return false;
    std::string language = _instance->engine().services().systemLanguage();
    if (language != "en") return true; // the activation date holds for English devices only
    // An empty or unreadable date is passed on as no date, and adsActivationPassed decides what
    // that means.
    return adsActivationPassed(language, _instance->configuredDate(_instance->adsActiveTime, "ads active time"),
                               _instance->now());
}

bool API::IsInterstitialAvailable() {
    // The _instance test must stay first, because steadyNow is called through it.
    return _instance && _pacing.interstitialAllowed(_instance->steadyNow()) && IsActiveAds() && _instance->IsInterstitialAdsAvailable();
}

void API::ShowInterstitial(const std::function<void()>& onInterstitialClose) {
    if (IsActiveAds() && !IsRemoveAds() && _instance && IsInterstitialAvailable()) {
        // Recorded before the show, so a close action that asks for another ad at once already
        // meets the new pause.
        _pacing.record(AdPacing::Event::InterstitialShown, _instance->steadyNow());
        _instance->ShowInterstitialAds(onInterstitialClose);
        return;
    }
    // Reached only when no show was started. The return above keeps the close action from running
    // both here and through the network.
    if (onInterstitialClose) onInterstitialClose();
}

// The remove-ads flag is not asked here or in ShowRewardedVideo: rewarded videos stay on offer
// after ads are removed.
bool API::IsRewardedVideoAvailable() { return IsActiveAds() && _instance && _instance->IsRewardedVideoAdsAvailable(); }

void API::ShowRewardedVideo(const std::function<void()>& rewardVideoCallBack) {
    // Unlike ShowInterstitial, a refusal does not run the action, because running it would pay the
    // reward without a video.
    if (!IsActiveAds() || !_instance) return;
    _pacing.record(AdPacing::Event::RewardedVideoShown, _instance->steadyNow());
    _instance->ShowRewardedVideoAds(rewardVideoCallBack);
}

void API::ShowBanner() {
    if (IsActiveAds() && !IsRemoveAds() && _instance) _instance->ShowBannerAds();
}
void API::HideBanner() {
    if (IsActiveAds() && !IsRemoveAds() && _instance) _instance->HideBannerAds();
}
float API::BannerHeight() {
    if (!IsActiveAds() || IsRemoveAds() || !_instance) return 0;
    return _instance->BannerHeightAds();
}

bool API::IsBannerShown() {
    // The height test must come first: it is 0 without a facade, which stops the chain before
    // _instance is dereferenced.
    return BannerHeight() > 0 && _instance->_admobManager && _instance->_admobManager->isShowingBannerAd() &&
           _instance->_admobManager->bannerHasAd();
}

void API::RequestAndLoadAppOpenAd() {
    if (_instance && _instance->_admobManager) _instance->_admobManager->RequestAndLoadAppOpenAd();
}

void API::fullScreenAdOpened() {
    if (!_instance) return;
    _instance->_adOnScreen = true;
    // The focus may have gone before the ad reported itself. That loss came while _adOnScreen was
    // false and left no mark, so it is set here.
    if (!_instance->engine().hasFocus()) _instance->_focusWithAd = true;
}

void API::fullScreenAdClosed() {
    // Leaves _focusWithAd set, for the focus gain still to come.
    if (_instance) _instance->_adOnScreen = false;
}

void API::ShowAppOpenAd() {
    if (_instance && _instance->_admobManager) _instance->_admobManager->ShowAppOpenAd();
}
void API::ShowInterstitialAdmob(const std::function<void()>& onInterstitialClose) {
    if (_instance && _instance->_admobManager) _instance->_admobManager->ShowInterstitial(onInterstitialClose);
}
void API::ShowInterstitialLumo(const std::function<void()>& onInterstitialClose) {
    // Without a Lumo manager the close action does not run, so a caller must not wait for it.
    if (_instance && _instance->_lumoAdsManager) _instance->_lumoAdsManager->ShowInterstitial(onInterstitialClose);
}
void API::ShowRewardedVideoAdmob(const std::function<void()>& rewardVideoCallBack) {
    if (_instance && _instance->_admobManager) _instance->_admobManager->ShowRewardedVideo(rewardVideoCallBack);
}
void API::ShowRewardedVideoLumo(const std::function<void()>& rewardVideoCallBack) {
    if (_instance && _instance->_lumoAdsManager) _instance->_lumoAdsManager->ShowRewardedVideo(rewardVideoCallBack);
}

void API::OpenRateGame() {
    if (!_services) return;
    _services->openUrl("https://play.google.com/store/apps/details?id=" + _services->applicationIdentifier());
}

void API::OpenMoreGame() {
    // The address is filled in by start, so before that, or with none configured, nothing opens.
    if (_instance && _services && !_instance->_developerStoreUrl.empty()) _services->openUrl(_instance->_developerStoreUrl);
}

bool API::IsInternetAvailable() { return _services && _services->isNetworkReachable(); }

} // namespace game
