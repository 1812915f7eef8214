/*
 * Drives a screen of ad buttons, with a smoothed frame-rate meter beside them. A button handler
 * first writes its label to the info line, and most then call the ad facade. Rewarded handlers
 * also store the action's name and pass on a callback, which later overwrites the info line with
 * that name and a random number.
 */
#include "game/ui/test_controller.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/ads/api.h"

namespace game {

namespace {
// A float as .NET writes one by default: up to seven significant digits.
std::string defaultNumberText(float value) {
    // Seven digits with sign, point and exponent, as in -1.234567E-38, fit easily.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}
} // namespace

std::string TestController::shortDate(const engine::LocalDateTime& date) {
    return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" + std::to_string(date.year);
}

std::string TestController::fpsText(float deltaTime) {
    float rate = 1.f / deltaTime;
    // A frame time of 0 divides to infinity, which lround cannot turn into a number, so it is
    // caught here. Otherwise 0.0167 gives 59.88 and reads "60 fps".
    if (!std::isfinite(rate)) return "Infinity fps";
    return std::to_string(std::lround(rate)) + " fps";
}

void TestController::start() {
    API::Log("APIConfig", "API Query Time : " + shortDate(engine().services().localNow()));
}

void TestController::update() {
    if (fpsMeter) fpsMeter->setEnabled(true);
    // Moves a tenth of the way to the newest frame time, unscaled so that slowing or pausing game
    // time does not bend the meter. It starts from 0, so the meter reads high at first: a first
    // frame of 0.02 s gives 0.002, or 500 fps.
    _deltaTime += (time().unscaledDeltaTime() - _deltaTime) * 0.1f;
    if (fpsMeter) fpsMeter->text = fpsText(_deltaTime);
}

void TestController::UpdateText(const std::string& text) {
    if (infoText) infoText->text = text;
}

std::function<void()> TestController::rewardCallback() {
    // Captures a reference that is checked when the reward arrives, not a bare `this`.
    return [self = refAs<TestController>()] {
        if (TestController* live = self.get()) live->rewardCompleted();
    };
}

void TestController::rewardCompleted() {
    // The name is read now, not when the video was asked for, so a button pressed in between
    // changes what is shown.
    UpdateText("Action " + _rewardNetwork + "\nCompleted - " + defaultNumberText(engine().cosmeticRandom().value()));
}

void TestController::ShowBanner() {
    UpdateText("Requesting Banner ad.");
    API::ShowBanner();
}

void TestController::HideBanner() {
    UpdateText("Hide Banner ad.");
    API::HideBanner();
}

void TestController::ShowInterstitial() {
    UpdateText("Show Interstitial Ads");
    // The label is already on screen by now, so it appears even when no ad is available.
    if (API::IsInterstitialAvailable()) API::ShowInterstitial();
}

void TestController::ShowInterstitialAdmob() {
    UpdateText("Show Interstitial Admob");
    API::ShowInterstitialAdmob();
}

void TestController::ShowInterstitialLumo() {
    UpdateText("Show Interstitial Lumo Ads");
    API::ShowInterstitialLumo();
}

void TestController::ShowRewardedVideo() {
    UpdateText("Show Rewarded Ads");
    // Set before the facade call, so the name is in place even if the callback comes at once.
    _rewardNetwork = "Show Rewarded";
    if (API::IsRewardedVideoAvailable()) API::ShowRewardedVideo(rewardCallback());
}

void TestController::ShowRewardedAdmob() {
    UpdateText("Show Rewarded Admob");
    _rewardNetwork = "Show Rewarded Admob";
    API::ShowRewardedVideoAdmob(rewardCallback());
}

void TestController::ShowRewardedLumo() {
    UpdateText("Show Rewarded Lumo");
    _rewardNetwork = "Show Rewarded Lumo";
    API::ShowRewardedVideoLumo(rewardCallback());
}

void TestController::RequestAppAdsOpen() {
    UpdateText("Request Open Ads");
    _rewardNetwork = "Request Open Ads";
    API::RequestAndLoadAppOpenAd();
}

void TestController::ShowAppOpenAd() {
    UpdateText("Show Open Ads");
    _rewardNetwork = "Show Open Ads";
    API::ShowAppOpenAd();
}

void TestController::ReloadInfoAPI() { UpdateText("Reload API Data"); }

} // namespace game
