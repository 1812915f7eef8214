#pragma once
// The diagnostics screen: a frame-rate meter, a line telling the last
// action, and one button for every ad operation of the facade.
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/services.h"

namespace engine {
class Text;
}

namespace game {

class TestController : public engine::Component {
public:
    engine::Text* fpsMeter = nullptr;
    engine::Text* infoText = nullptr;
    // Frame time smoothed over about ten frames; 0 before the first frame.
    float _deltaTime = 0;
    // The last rewarded or app-open action, named in the reward's message.
    std::string _rewardNetwork;

    // The buttons: each writes its label into the info line, then calls the facade.
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowInterstitialAdmob();
    void ShowInterstitialLumo();
    void ShowRewardedVideo();
    void ShowRewardedAdmob();
    void ShowRewardedLumo();
    void RequestAppAdsOpen();
    void ShowAppOpenAd();
    void ReloadInfoAPI();
    void UpdateText(const std::string& text);
    // What a finished rewarded video does here: names the last action and a
    // fresh random number, so that every reward reads differently.
    void rewardCompleted();

    // The date as a US phone writes it short: month/day/year, no leading zeros.
    static std::string shortDate(const engine::LocalDateTime& date);
    // The meter's text for a smoothed frame time: the rate in whole frames a second.
    static std::string fpsText(float deltaTime);

    void start() override;
    void update() override;

private:
    // The callback handed to the facade; harmless if it comes after the screen is gone.
    std::function<void()> rewardCallback();
};

} // namespace game
