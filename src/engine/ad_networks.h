#pragma once
// The two ad networks and the analytics service, as a platform provides them,
// in the shape their SDKs have on a phone. The game's wrappers see only these
// interfaces; a platform puts a real SDK or a simulation behind them. Every
// callback and listener call arrives on the main loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// ---------------------------------------------------------------- first network (AdMob)

// What an impression paid.
struct AdValue {
    enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    int64_t valueMicros = 0;
    std::string currencyCode;
    Precision precision = Precision::Unknown;
};
// The precision's name as the SDK spells it ("UNKNOWN", "ESTIMATED", "PUBLISHER_PROVIDED", "PRECISE").
const char* precisionName(AdValue::Precision p);

// Why a load failed or an ad did not open.
struct AdError {
    std::string message;
    // The error's whole text form (code, domain and message).
    std::string text;
};

// Who served an ad.
struct ResponseInfo {
    std::string text;                     // a text form for the log
    std::string mediationAdapterClassName; // the adapter that served the ad
};

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

// Applies to every request after it is set.
struct RequestConfiguration {
    enum class Tag { Unspecified, True, False };
    enum class MaxAdContentRating { Unspecified, G, PG, T, MA };
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
    Tag tagForChildDirectedTreatment = Tag::Unspecified;
    Tag tagForUnderAgeOfConsent = Tag::Unspecified;
    bool sameAppKeyEnabled = false;
};

enum class AdPosition { Top, Bottom };

// An anchored adaptive banner's size, in pixels.
struct AdSize {
    int width = 0, height = 0;
};

// Events of an ad shown over the whole screen.
struct FullScreenAdEvents {
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

// A loaded interstitial or app-open ad.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual bool canShowAd() const = 0;
    virtual void show() = 0;
    // After destroy() the ad never shows and raises no event.
    virtual void destroy() = 0;
    virtual std::optional<ResponseInfo> responseInfo() const = 0;
    FullScreenAdEvents events;
};

// A loaded rewarded video; the earned-reward callback gets the reward's amount.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual bool canShowAd() const = 0;
    virtual void show(std::function<void(double amount)> onUserEarnedReward) = 0;
    virtual std::optional<ResponseInfo> responseInfo() const = 0;
    FullScreenAdEvents events;
};

struct BannerViewEvents {
    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    virtual float heightInPixels() const = 0;
    virtual std::optional<ResponseInfo> responseInfo() const = 0;
    BannerViewEvents events;
};

// A load answers with an ad or an error (in a normal answer exactly one of them).
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class AdmobNetwork {
public:
    virtual ~AdmobNetwork() = default;
    virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // Ad events and load callbacks on the main loop.
    virtual void setRaiseAdEventsOnMainThread(bool on) = 0;
    // On phones that ask for it: the application pauses in the background during a full-screen ad.
    virtual void setPauseAppInBackgroundDuringFullScreenAds(bool on) = 0;
    // The callback runs once, later; its status text is informational.
    virtual void initialize(std::function<void(const std::string& status)> onInitComplete) = 0;
    // Runs the action on the next update of the main loop.
    virtual void runOnNextUpdate(std::function<void()> action) = 0;
    // The anchored adaptive banner size for the current orientation at `width` pixels.
    virtual AdSize anchoredAdaptiveBannerSize(int width) = 0;
    virtual int screenWidth() const = 0;
    virtual std::unique_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  AdLoadCallback<FullScreenAd> callback) = 0;
    virtual void loadRewarded(const std::string& adUnitId, const AdRequest& request, AdLoadCallback<RewardedAd> callback) = 0;
    virtual void loadAppOpen(const std::string& adUnitId, const AdRequest& request,
                             AdLoadCallback<FullScreenAd> callback) = 0;
};

// ---------------------------------------------------------------- second network (Lumo Ads)

class LumoAdsNetwork {
public:
    enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
    enum class LoadError { Unknown, InitializeFailed, Internal, InvalidArgument, NoFill, Timeout };
    enum class ShowError { Unknown, NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing,
                           InternalError, Timeout };
    enum class ShowCompletionState { Skipped, Completed, Unknown };
    static const char* name(InitializationError e);
    static const char* name(LoadError e);
    static const char* name(ShowError e);
    static const char* name(ShowCompletionState s);

    class InitializationListener {
    public:
        virtual ~InitializationListener() = default;
        virtual void OnInitializationComplete() = 0;
        virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
    };
    class LoadListener {
    public:
        virtual ~LoadListener() = default;
        virtual void OnLumoAdsAdLoaded(const std::string& placementId) = 0;
        virtual void OnLumoAdsFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
    };
    class ShowListener {
    public:
        virtual ~ShowListener() = default;
        virtual void OnLumoAdsShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
        virtual void OnLumoAdsShowStart(const std::string& placementId) = 0;
        virtual void OnLumoAdsShowClick(const std::string& placementId) = 0;
        virtual void OnLumoAdsShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
    };

    virtual ~LumoAdsNetwork() = default;
    // A metadata category ("user", "privacy") with its entries, handed over before initialising.
    virtual void setMetaData(const std::string& category, const std::map<std::string, std::string>& entries) = 0;
    virtual void initialize(const std::string& gameId, bool testMode, InitializationListener* listener) = 0;
    virtual void load(const std::string& placementId, LoadListener* listener) = 0;
    virtual void show(const std::string& placementId, ShowListener* listener) = 0;
    // Listeners that go away are forgotten, so no call reaches them afterwards.
    virtual void forget(const void* listener) = 0;
};

// ---------------------------------------------------------------- analytics

struct AnalyticsParameter {
    std::string name;
    std::variant<int32_t, int64_t, double, std::string> value;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

} // namespace engine
