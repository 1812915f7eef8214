#include "game/scenes/ads_facade.h"

#include "engine/engine.h"
#include "game/ads/api.h"

namespace game {

API* placeAdsFacade(engine::Engine& engine) {
    engine::GameObject* object = engine.createObject("API");
    API* api = object->addComponent<API>();
    API::AdsConfig& c = api->androidConfig;
    // Our units on the networks.
    c.banner = "twinpath/banner";
    c.interstitial = "twinpath/interstitial";
    c.rewardedVideo = "twinpath/rewarded";
    c.appOpenAds = "twinpath/app-open";
    c.lumoAdsId = "twinpath";
    c.developerStore = "";
    c.gameNote = "Ad units of the desktop build; debug mode swaps in the networks' test units.";
    api->iosConfig = c;
    api->bannerPosition = API::BannerPositionInfo::Bottom;
    api->autoShowBanner = false;
    // Ads run from the first launch, and the game counts as not yet released:
    // every installation keeps the picture set it has always shown.
    api->adsActiveTime = "";
    api->releaseDateInfo = "";
    return api;
}

} // namespace game
