// The ads simulation settings file (ads-sim.json) as the program reads it,
// then both simulated networks under those settings for a minute of frames:
// started, asked for every format, and showing whatever filled.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/ads/ad_sim_settings.h"
#include "platform/ads/ad_simulation.h"

using engine::AdError;
using engine::FullScreenAd;
using engine::RewardedAd;
using Lumo = engine::LumoAdsNetwork;

namespace {
// Shows each Lumo placement once it has loaded.
class LumoPlayer : public Lumo::InitializationListener, public Lumo::LoadListener, public Lumo::ShowListener {
public:
    explicit LumoPlayer(Lumo& lumo) : _lumo(lumo) {}
    void OnInitializationComplete() override {
        _lumo.load("Interstitial_Android", this);
        _lumo.load("Rewarded_Android", this);
    }
    void OnInitializationFailed(Lumo::InitializationError, const std::string&) override {}
    void OnLumoAdsAdLoaded(const std::string& placement) override { _lumo.show(placement, this); }
    void OnLumoAdsFailedToLoad(const std::string&, Lumo::LoadError, const std::string&) override {}
    void OnLumoAdsShowFailure(const std::string&, Lumo::ShowError, const std::string&) override {}
    void OnLumoAdsShowStart(const std::string&) override {}
    void OnLumoAdsShowClick(const std::string&) override {}
    void OnLumoAdsShowComplete(const std::string&, Lumo::ShowCompletionState) override {}

private:
    Lumo& _lumo;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto settings = platform::AdSimSettings::parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!settings) {
        if (error.empty()) fuzz::broken("settings refused without a reason");
        return 0;
    }
    platform::AdSimulation sim(*settings, 7);
    engine::AdmobNetwork& admob = sim.admob();
    std::shared_ptr<FullScreenAd> interstitial, appOpen;
    std::shared_ptr<RewardedAd> rewarded;
    std::unique_ptr<engine::BannerView> banner;
    admob.initialize([&](const std::string&) {
        engine::AdRequest request;
        banner = admob.createBannerView("banner", admob.anchoredAdaptiveBannerSize(720), engine::AdPosition::Bottom);
        banner->events.onBannerAdLoaded = [&] { banner->show(); };
        banner->loadAd(request);
        admob.loadInterstitial("interstitial", request, [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
            interstitial = std::move(ad);
        });
        admob.loadRewarded("rewarded", request, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) {
            rewarded = std::move(ad);
        });
        admob.loadAppOpen("appOpen", request, [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
            appOpen = std::move(ad);
        });
    });
    LumoPlayer player(sim.lumo());
    sim.lumo().initialize("game", true, &player);

    // A minute in frames of a tenth of a second; each ad that filled is shown
    // in turn, a tap on it, then played to its end.
    for (int frame = 1; frame <= 600; ++frame) {
        sim.update(frame * 0.1);
        if (sim.onScreen()) {
            if (frame % 7 == 0) sim.click();
            if (frame % 11 == 0) sim.finish();
            continue;
        }
        if (interstitial && interstitial->canShowAd()) interstitial->show();
        else if (rewarded && rewarded->canShowAd()) rewarded->show([](double) {});
        else if (appOpen && appOpen->canShowAd()) appOpen->show();
    }
    sim.lumo().forget(&player);
    return 0;
}
