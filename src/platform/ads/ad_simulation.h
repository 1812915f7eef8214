#pragma once
// Both ad networks simulated on the desktop, behind the engine's interfaces.
// Runs on the main loop: everything a network reports arrives through
// update(), never inside the call that caused it. It draws from its own seeded
// random source, so ads never change a deal. The overlay that shows a
// full-screen ad is drawn elsewhere from onScreen(); the player's actions on it
// come back through close(), finish(), click() and the close question.
// Lumo's forget() knows a listener by the interface it was handed or by the
// whole object behind it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ad_networks.h"
#include "platform/ads/ad_sim_settings.h"

namespace platform {

enum class SimAdFormat { Interstitial, Rewarded, AppOpen };

// The full-screen ad on screen, as the overlay draws it.
struct OnScreenAd {
    std::string network;      // "AdMob" or "Lumo Ads" (shown on the card as "Test ad · <network>")
    SimAdFormat format = SimAdFormat::Interstitial;
    double shownFor = 0;      // seconds on screen so far (the video stands still while the close question is up)
    double videoLength = 0;   // rewarded: seconds until the reward
    bool rewardEarned = false;
    double closableIn = 0;    // interstitial: seconds until its close button appears (0: now)
    bool confirmingClose = false; // rewarded: the "Close the video?" question is up
};

// The banner strip, as the overlay draws it: across the full width at `position`.
struct SimBanner {
    std::string network;
    bool loaded = false, shown = false;
    engine::AdPosition position = engine::AdPosition::Bottom;
    int width = 0, height = 0;
};

class AdSimulation {
public:
    // A rewarded video plays this long before its reward, and pays this amount.
    static constexpr double VideoLength = 5.0;
    static constexpr double RewardAmount = 10.0;
    // An interstitial's close button appears after this long.
    static constexpr double InterstitialCountdown = 5.0;
    static constexpr const char* AdapterClassName = "SimulatedAdapter";

    AdSimulation(AdSimSettings settings, uint64_t seed);
    ~AdSimulation();
    AdSimulation(const AdSimulation&) = delete;
    AdSimulation& operator=(const AdSimulation&) = delete;

    engine::AdmobNetwork& admob();
    engine::LumoAdsNetwork& lumo();

    // Advances to `now` (the engine's real seconds since start): delivers every
    // callback and event that is due, in time order, and plays the ad on screen.
    void update(double now);

    // The full-screen ad on screen, if any (one at a time across both networks).
    const OnScreenAd* onScreen() const;
    // What the player does (each does nothing when no ad shows):
    void close();        // closes now; a rewarded video before its end closes with no reward
    void finish();       // a rewarded video plays to its end (reward earned) and closes; others just close
    void click();        // a tap on the ad's body
    void clickBanner();  // a tap on the banner while it shows
    void requestClose(); // the close button: a rewarded video before its end raises the question; otherwise closes
    void confirmClose(); // the question answered yes: closes with no reward
    void cancelClose();  // the question answered no: the video plays on
    // Back (Escape, a gamepad's B): what the ad's own way out does (the close
    // button, or the app-open ad's continue); with the question up, its no.
    void back();

    // Set by the app: true when a full-screen ad opens, false when it closes.
    std::function<void(bool showing)> onFullScreenChange;

    // The banner view, if one was created and not destroyed (AdMob only).
    std::optional<SimBanner> banner() const;
    // For the adaptive banner size (720 until set).
    void setScreenWidth(int pixels);
    // The adaptive banner height at `width` pixels: width * 50 / 320, within [50, 90].
    static int adaptiveBannerHeight(int width);

    // What the game handed over, for checks.
    const engine::RequestConfiguration& requestConfiguration() const;
    std::optional<engine::AdRequest> lastAdRequest() const;
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>>& lumoMetaData() const;
    bool lumoTestMode() const;

    struct Core; // the state the networks and their ads share

private:
    std::shared_ptr<Core> _core;
};

} // namespace platform
