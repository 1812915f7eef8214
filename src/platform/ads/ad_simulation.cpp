/*
 * Plays the part of two ad networks on a clock that moves only when update() is called. Calls on
 * either network, and the user's taps and closes, change state in one shared Core and queue events
 * there. update() first lets the ad on screen play on, then runs the due events, and handlers and
 * listeners are called only from inside it. Both networks share one screen, one random generator
 * and one event queue. The ads and banners handed to the game refer to the Core weakly, so they do
 * nothing once it is gone.
 */
#include "platform/ads/ad_simulation.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/random.h"

namespace platform {

using engine::AdError;
using engine::AdValue;
using engine::ResponseInfo;
using Lumo = engine::LumoAdsNetwork;

namespace {

const char* const AdmobName = "AdMob";
const char* const LumoName = "Lumo Ads";

// Runs a handler the game set, on a copy, so a handler that replaces itself is safe.
template <class F, class... Args>
void fire(const F& handler, Args&&... args) {
    // An unset handler is skipped here, so callers pass optional handlers without testing them.
    if (!handler) return;
    F copy = handler;
    copy(std::forward<Args>(args)...);
}

// Puts the plain message first and a fuller text second: makeError(3, "No fill.") gives "Code: 3,
// Domain: simulated.ads, Message: No fill."
AdError makeError(int code, const std::string& message) {
    return AdError{message, "Code: " + std::to_string(code) + ", Domain: simulated.ads, Message: " + message};
}

// The result must be a key of defaultPaidMicros(), because paid() looks it up there with at(),
// which throws for an unknown key.
const char* formatKey(SimAdFormat format) {
    switch (format) {
    case SimAdFormat::Rewarded: return "rewarded";
    case SimAdFormat::AppOpen: return "appOpen";
    case SimAdFormat::Interstitial: break;
    }
    return "interstitial";
}

// Lumo placements carry no format, so the id decides: "Rewarded_Main" and "my-REWARDED" play as
// rewarded, an id without the word as an interstitial.
bool isRewardedPlacement(const std::string& placementId) {
    std::string lower = placementId;
    // Through unsigned char, since tolower() is undefined for the negative values a plain char can
    // hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("rewarded") != std::string::npos;
}

// A Lumo listener as forget() may name it: by the interface the network was
// handed or by the whole object that implements it.
struct ListenerKey {
    // With several base classes, an interface pointer and the address of the whole object can
    // differ, so both are kept and either one matches.
    const void* as = nullptr;
    const void* object = nullptr;
    ListenerKey() = default;
    // Implicit, so a plain listener pointer can be passed to schedule(). The dynamic_cast reads
    // the object, so a listener that isn't null must still exist here.
    template <class Listener>
    ListenerKey(Listener* listener) : as(listener), object(listener ? dynamic_cast<const void*>(listener) : nullptr) {}
    bool named(const void* p) const { return p && (p == as || p == object); }
    explicit operator bool() const { return as != nullptr; }
};

// The AdMob side of a full-screen ad, as the simulation reaches it while it plays.
class AdmobAdHandle {
public:
    virtual ~AdmobAdHandle() = default;
    virtual engine::FullScreenAdEvents& adEvents() = 0;
    // True once the game has destroyed the ad. It is asked again before each handler, because the
    // handler before may have done just that.
    virtual bool gone() const = 0;
};

} // namespace

// ---------------------------------------------------------------- the shared state

struct AdSimulation::Core : std::enable_shared_from_this<AdSimulation::Core> {
    struct Event {
        double time;
        // Breaks ties: events due at the same time run in the order they were scheduled.
        uint64_t seq;
        uint64_t firstUpdate;     // never runs in the update during which it was made
        ListenerKey listener;     // a Lumo listener that forget() can cut off
        // Set by forget(). The event still runs, told that its listener is not alive, so its
        // changes to the simulation still happen.
        bool forgotten;
        std::function<void(bool listenerAlive)> run;
    };
    // The one ad on screen, of either network. A set admobAd marks it as AdMob's; closeShowing()
    // and click() take the Lumo path when it is null.
    struct Showing {
        OnScreenAd ad;
        std::shared_ptr<AdmobAdHandle> admobAd; // AdMob
        std::function<void(double)> onReward;   // AdMob rewarded
        std::string placement;                  // Lumo
        Lumo::ShowListener* listener = nullptr; // Lumo; null once forgotten
    };
    struct Banner {
        // Not owned. The view erases this entry in destroy(), which its destructor calls too, so
        // the pointer holds for as long as the entry exists.
        engine::BannerView* view = nullptr;
        engine::AdPosition position = engine::AdPosition::Bottom;
        // impressionDue is set by each filled load and cleared when the impression is counted.
        bool loaded = false, shown = false, impressionDue = false;
        std::optional<ResponseInfo> info;
    };

    explicit Core(AdSimSettings s, uint64_t seed) : settings(std::move(s)), random(seed) {}

    AdSimSettings settings;
    engine::Random random;
    // Never runs backwards; see update().
    double now = 0;
    uint64_t updates = 0;
    uint64_t nextSeq = 0;
    std::vector<Event> events;
    std::optional<Showing> showing;
    // Points at the onFullScreenChange member of the owning AdSimulation, whose destructor sets it
    // back to null.
    std::function<void(bool)>* focusHook = nullptr;
    int screenWidth = 720;
    // Loads answered so far, per network and not per format: AdMob's banners, interstitials,
    // rewarded and app open ads share one count.
    int admobLoads = 0, lumoLoads = 0;
    int responses = 0;
    // Ordered by id and ids count up, so the last entry is the newest banner, the one that
    // banner() and clickBanner() mean.
    std::map<int, Banner> banners;
    int nextBannerId = 1;
    engine::RequestConfiguration requestConfiguration;
    std::optional<engine::AdRequest> lastAdRequest;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> lumoMetaData;
    bool lumoTestMode = false;
    bool lumoInitialized = false;
    // Whether a placement has an ad ready. A filled load sets it and a show uses it up.
    std::map<std::string, bool> lumoLoaded;

    // Even with a delay of 0 an event waits for the next update: made during update 5, it gets
    // firstUpdate 6. So no caller is called back from within its own request, and events that keep
    // scheduling others cannot keep one update looping.
    void schedule(double delay, std::function<void(bool)> run, ListenerKey listener = {}) {
        events.push_back(Event{now + delay, nextSeq++, updates + 1, listener, false, std::move(run)});
    }
    // For events without a listener to cut off. A lambda that takes no argument selects this
    // overload.
    void schedule(double delay, std::function<void()> run) {
        schedule(delay, [run = std::move(run)](bool) { run(); });
    }

    void focus(bool showingAd) {
        if (focusHook) fire(*focusHook, showingAd);
    }

    // Certain outcomes draw no random number, so the default fill of 1 leaves the generator
    // untouched.
    bool chance(double p) {
        if (p >= 1) return true;
        if (p <= 0) return false;
        return random.value() < p;
    }

    // A load's answer: the first `failuresBeforeFill` loads of a network fail, then `fill` decides.
    bool fills(const AdSimSettings::Network& network, int& loads) {
        // With failuresBeforeFill at 2, loads 1 and 2 fail without a draw, and load 3 is the first
        // that `fill` decides.
        ++loads;
        if (loads <= network.failuresBeforeFill) return false;
        return chance(network.fill);
    }

    // Draws evenly from the format's range, both ends included. A settings map without the format
    // falls back to the default range.
    AdValue paid(const std::string& format) {
        auto range = settings.admob.paidMicros.count(format) ? settings.admob.paidMicros.at(format)
                                                               : AdSimSettings::Network::defaultPaidMicros().at(format);
        // Relies on low <= high, which the settings parser checks.
        uint64_t span = static_cast<uint64_t>(range.second - range.first);
        uint64_t draw = (static_cast<uint64_t>(random.nextU32()) << 32) | random.nextU32();
        // For 200 to 2000 the span is 1800, and draw % 1801 gives 0 to 1800. A span of UINT64_MAX
        // takes the draw as it is, since span + 1 would wrap to 0 and divide by zero.
        int64_t micros = range.first + static_cast<int64_t>(span == UINT64_MAX ? draw : draw % (span + 1));
        return AdValue{micros, "USD", AdValue::Precision::Estimated};
    }

    ResponseInfo response(const std::string& adUnitId) {
        return ResponseInfo{"{ResponseId: sim-" + std::to_string(++responses) + ", AdUnitId: " + adUnitId +
                                ", Adapter: " + AdapterClassName + "}",
                            AdapterClassName};
    }

    void update(double t) {
        ++updates;
        // A time earlier than the last counts as no time passing: after 5.0, update(4.0) gives a
        // dt of 0 and the clock stays at 5.0.
        double dt = std::max(0.0, t - now);
        // The clock jumps to the new time before any event runs, so a delay started by a handler
        // counts from this update, not from when the handler's event fell due.
        now = std::max(now, t);
        // Before the events, so an ad that opens in this update isn't credited with time that
        // passed before it was on screen.
        play(dt);
        // Takes one event per pass and searches afresh each time, since a handler may have added
        // events or had some marked as forgotten. If events for 1.0 and 0.5 are both due, the one
        // for 0.5 runs first, whichever was scheduled first.
        for (;;) {
            size_t next = events.size();
            for (size_t i = 0; i < events.size(); ++i) {
                const Event& e = events[i];
                if (e.firstUpdate > updates || e.time > now) continue;
                if (next == events.size() || e.time < events[next].time ||
                    (e.time == events[next].time && e.seq < events[next].seq))
                    next = i;
            }
            if (next == events.size()) break;
            // Moved out and erased before it runs: its handler may schedule more, which can
            // reallocate the vector and leave a reference dangling.
            Event e = std::move(events[next]);
            events.erase(events.begin() + static_cast<std::ptrdiff_t>(next));
            // An event without a listener gets false as well, so `alive` also means the pointer
            // isn't null.
            e.run(static_cast<bool>(e.listener) && !e.forgotten);
        }
    }

    // The ad on screen plays on by `dt` seconds.
    void play(double dt) {
        // The question whether to close pauses the ad: neither the countdown nor the video moves
        // on until it is answered.
        if (!showing || showing->ad.confirmingClose) return;
        OnScreenAd& ad = showing->ad;
        ad.shownFor += dt;
        if (ad.format == SimAdFormat::Interstitial) ad.closableIn = std::max(0.0, InterstitialCountdown - ad.shownFor);
        if (ad.format == SimAdFormat::Rewarded && !ad.rewardEarned && ad.shownFor >= ad.videoLength) {
            // Set before the handler runs, so the reward comes once. The handler may destroy the
            // ad and clear `showing`, so `ad` is not touched after it.
            ad.rewardEarned = true;
            // Only AdMob hears of the reward at this moment; a Lumo listener learns it from the
            // completion state when the ad closes.
            if (showing->admobAd && !showing->admobAd->gone()) fire(showing->onReward, RewardAmount);
        }
    }

    // An app open ad gets neither a video length nor a countdown here, so requestClose() has
    // nothing to hold it back with.
    OnScreenAd newOnScreen(const char* network, SimAdFormat format) {
        OnScreenAd ad;
        ad.network = network;
        ad.format = format;
        if (format == SimAdFormat::Rewarded) ad.videoLength = VideoLength;
        if (format == SimAdFormat::Interstitial) ad.closableIn = InterstitialCountdown;
        return ad;
    }

    // An AdMob ad asked to show: it opens (or fails to) on the next update.
    void showAdmob(std::shared_ptr<AdmobAdHandle> ad, SimAdFormat format, std::function<void(double)> onReward) {
        // The event shares ownership of the ad, so the ad lives until then even if the game lets
        // go of it.
        schedule(0, [this, ad, format, onReward]() {
            if (ad->gone()) return;
            // Checked when the event runs, not when show() was called: of two ads shown before the
            // same update, the first may open and the second then fails here.
            if (showing) {
                fire(ad->adEvents().onAdFullScreenContentFailed, makeError(3, "An ad is already showing."));
                return;
            }
            if (chance(settings.admob.failToOpen)) {
                fire(ad->adEvents().onAdFullScreenContentFailed, makeError(0, "The ad failed to open."));
                return;
            }
            // Set before the handlers, so one that asks what is on screen finds this ad.
            showing = Showing{newOnScreen(AdmobName, format), ad, onReward, {}, nullptr};
            // Drawn before any handler runs, so a handler that destroys the ad doesn't change how
            // many random numbers are used.
            AdValue value = paid(formatKey(format));
            if (!ad->gone()) fire(ad->adEvents().onAdFullScreenContentOpened);
            if (!ad->gone()) fire(ad->adEvents().onAdImpressionRecorded);
            if (!ad->gone()) fire(ad->adEvents().onAdPaid, value);
            // Sent even if a handler above destroyed the ad. dropIfShowing() has then queued the
            // matching focus(false) for the next update, so the hook still hears true before
            // false.
            focus(true);
        });
    }

    // The listener is used twice: the lambda calls it, and the event carries it as the key by
    // which forget() finds it.
    void showLumo(const std::string& placement, Lumo::ShowListener* listener) {
        schedule(
            0,
            [this, placement, listener](bool alive) {
                auto failure = [&](Lumo::ShowError error, const std::string& message) {
                    if (alive) listener->OnLumoAdsShowFailure(placement, error, message);
                };
                if (!lumoInitialized) return failure(Lumo::ShowError::NotInitialized, "Lumo Ads is not initialized.");
                // A placement that was never loaded is entered here as false, and so is not ready.
                if (!lumoLoaded[placement])
                    return failure(Lumo::ShowError::NotReady, "Placement " + placement + " is not ready.");
                if (showing) return failure(Lumo::ShowError::AlreadyShowing, "An ad is already showing.");
                // Used up before the chance to fail, so a failed start needs a new load too. A
                // show refused because another ad is on screen returns earlier and keeps its load.
                lumoLoaded[placement] = false;
                if (chance(settings.lumo.failToOpen))
                    return failure(Lumo::ShowError::VideoPlayerError, "The video player failed to start.");
                SimAdFormat format = isRewardedPlacement(placement) ? SimAdFormat::Rewarded : SimAdFormat::Interstitial;
                // A listener forgotten while the show was waiting is stored as null, so later
                // clicks and the close don't reach it either.
                showing = Showing{newOnScreen(LumoName, format), nullptr, {}, placement, alive ? listener : nullptr};
                if (alive) listener->OnLumoAdsShowStart(placement);
                focus(true);
            },
            listener);
    }

    // The ad leaves the screen now; its closing events follow on the next update.
    void closeShowing(bool playToEnd) {
        if (!showing) return;
        // Taken off the screen at once, with a copy kept for the closing event. onScreen() is null
        // from here on, though the handlers hear of it only on the next update.
        Showing s = std::move(*showing);
        showing.reset();
        // Only finish() passes playToEnd, and a reward already earned is not granted again.
        bool grant = playToEnd && s.ad.format == SimAdFormat::Rewarded && !s.ad.rewardEarned;
        // Formats without a reward count as completed however they end. A rewarded video closed
        // early gives Skipped, and the same video ended by finish() gives Completed.
        bool completed = s.ad.format != SimAdFormat::Rewarded || s.ad.rewardEarned || grant;
        schedule(
            0,
            [this, s, grant, completed](bool alive) {
                if (s.admobAd) {
                    // The reward comes before the closed event, and the handler may destroy the
                    // ad, hence the second gone() check below.
                    if (grant && !s.admobAd->gone()) fire(s.onReward, RewardAmount);
                    if (!s.admobAd->gone()) fire(s.admobAd->adEvents().onAdFullScreenContentClosed);
                } else if (alive) {
                    s.listener->OnLumoAdsShowComplete(s.placement, completed ? Lumo::ShowCompletionState::Completed
                                                                             : Lumo::ShowCompletionState::Skipped);
                }
                focus(false);
            },
            s.listener);
    }

    void click() {
        if (!showing) return;
        if (showing->admobAd) {
            // Kept for the event, since the ad may have left the screen by the next update.
            auto ad = showing->admobAd;
            schedule(0, [ad]() {
                if (!ad->gone()) fire(ad->adEvents().onAdClicked);
            });
        } else {
            std::string placement = showing->placement;
            Lumo::ShowListener* listener = showing->listener;
            schedule(
                0, [listener, placement](bool alive) { if (alive) listener->OnLumoAdsShowClick(placement); }, listener);
        }
    }

    // A destroyed AdMob ad that was on screen leaves it without a word.
    void dropIfShowing(const AdmobAdHandle* ad) {
        // For a Lumo ad admobAd is null and matches no ad, so only the AdMob ad that is really on
        // screen is dropped.
        if (!showing || showing->admobAd.get() != ad) return;
        showing.reset();
        schedule(0, [this]() { focus(false); });
    }

    void forget(const void* listener) {
        if (!listener) return;
        // Events are marked, not erased: a forgotten listener's initialize() or load() must still
        // set lumoInitialized or lumoLoaded, and its close must still give the focus back.
        for (Event& e : events)
            if (e.listener.named(listener)) e.forgotten = true;
        // Building the key reads the listener on screen, whichever one is being forgotten, so a
        // listener must be forgotten before it is destroyed.
        if (showing && ListenerKey(showing->listener).named(listener)) showing->listener = nullptr;
    }
};

namespace {

using Core = AdSimulation::Core;

// ---------------------------------------------------------------- AdMob's ad objects

template <class Base>
class SimAdmobAd : public Base, public AdmobAdHandle, public std::enable_shared_from_this<SimAdmobAd<Base>> {
public:
    // Held weakly, so an ad the game keeps longer than the simulation has a present() that does
    // nothing.
    SimAdmobAd(std::weak_ptr<Core> core, SimAdFormat format, ResponseInfo info)
        : _core(std::move(core)), _format(format), _info(std::move(info)) {}

    // An ad is good for one show; another needs another load.
    bool canShowAd() const override { return !_used && !_destroyed; }
    std::optional<ResponseInfo> responseInfo() const override { return _info; }
    engine::FullScreenAdEvents& adEvents() override { return this->events; }
    bool gone() const override { return _destroyed; }

protected:
    // Without a simulation, or after destroy(), the call is dropped silently. A second show is
    // answered with a failure on the next update.
    void present(std::function<void(double)> onReward) {
        auto core = _core.lock();
        if (!core || _destroyed) return;
        if (_used) {
            auto self = this->shared_from_this();
            core->schedule(0, [self]() {
                if (!self->gone())
                    fire(self->events.onAdFullScreenContentFailed, makeError(1, "The ad has already been shown."));
            });
            return;
        }
        // Set as soon as the show is asked for, so an ad that then fails to open is used up as
        // well.
        _used = true;
        // shared_from_this() needs the ad to be owned by a shared_ptr, which load() sees to with
        // make_shared.
        core->showAdmob(std::static_pointer_cast<AdmobAdHandle>(this->shared_from_this()), _format, std::move(onReward));
    }
    void markDestroyed() {
        if (_destroyed) return;
        // Set before the screen is cleared; queued events that check gone() then skip their
        // handlers.
        _destroyed = true;
        if (auto core = _core.lock()) core->dropIfShowing(this);
    }

private:
    std::weak_ptr<Core> _core;
    SimAdFormat _format;
    ResponseInfo _info;
    bool _used = false, _destroyed = false;
};

// Serves interstitials and app open ads alike; the format given at construction tells them apart.
// Neither has a reward, so present() gets an empty handler.
class SimFullScreenAd : public SimAdmobAd<engine::FullScreenAd> {
public:
    using SimAdmobAd::SimAdmobAd;
    void show() override { present({}); }
    void destroy() override { markDestroyed(); }
};

class SimRewardedAd : public SimAdmobAd<engine::RewardedAd> {
public:
    using SimAdmobAd::SimAdmobAd;
    void show(std::function<void(double amount)> onUserEarnedReward) override {
        present(std::move(onUserEarnedReward));
    }
};

// The game's handle on a banner. Its state is kept in the Core under the id, so queued events look
// the id up and find nothing once the banner is destroyed.
class SimBannerView : public engine::BannerView {
public:
    SimBannerView(std::weak_ptr<Core> core, int id, std::string adUnitId)
        : _core(std::move(core)), _id(id), _adUnitId(std::move(adUnitId)) {}
    // The Core holds a plain pointer to this view, so the entry has to go before the view does.
    ~SimBannerView() override { destroy(); }

    void loadAd(const engine::AdRequest& request) override {
        auto owner = _core.lock();
        if (!owner || !state()) return;
        // The event lives in the Core's own queue, so a plain pointer lasts long enough, while a
        // shared one would make the Core keep itself alive.
        Core* core = owner.get();
        core->lastAdRequest = request;
        int id = _id;
        std::string adUnitId = _adUnitId;
        core->schedule(core->settings.admob.latency, [core, id, adUnitId]() {
            auto it = core->banners.find(id);
            if (it == core->banners.end()) return;
            // A failed reload leaves a banner that was already loaded as it was, still loaded and
            // with its old info.
            if (!core->fills(core->settings.admob, core->admobLoads)) {
                fire(it->second.view->events.onBannerAdLoadFailed, makeError(3, "No fill."));
                return;
            }
            it->second.loaded = true;
            it->second.impressionDue = true;
            it->second.info = core->response(adUnitId);
            fire(it->second.view->events.onBannerAdLoaded);
            // Passed by id, not by iterator, because the handler above may have destroyed the
            // banner.
            impression(*core, id);
        });
    }
    void show() override {
        if (Core::Banner* b = state()) {
            b->shown = true;
            if (auto core = _core.lock()) {
                int id = _id;
                // If nothing is loaded yet this does nothing, and the load's own event counts the
                // impression when it arrives.
                core->schedule(0, [c = core.get(), id]() { impression(*c, id); });
            }
        }
    }
    void hide() override {
        if (Core::Banner* b = state()) b->shown = false;
    }
    // Can be repeated. Afterwards the view's other methods find no state and do nothing or return
    // empty values.
    void destroy() override {
        if (auto core = _core.lock()) core->banners.erase(_id);
    }
    float heightInPixels() const override {
        auto core = _core.lock();
        if (!core || !core->banners.count(_id)) return 0;
        return static_cast<float>(AdSimulation::adaptiveBannerHeight(core->screenWidth));
    }
    std::optional<ResponseInfo> responseInfo() const override {
        auto core = _core.lock();
        if (!core || !core->banners.count(_id)) return std::nullopt;
        return core->banners.at(_id).info;
    }

private:
    // The pointer leads into the Core's map, whose entries stay put when others come and go. It
    // holds until this banner is erased.
    Core::Banner* state() {
        auto core = _core.lock();
        if (!core) return nullptr;
        auto it = core->banners.find(_id);
        return it == core->banners.end() ? nullptr : &it->second;
    }
    // The first time a banner is seen after each load, it counts an impression and pays.
    static void impression(Core& core, int id) {
        // Load, show, hide and show again makes one impression; a reload that fills while the
        // banner is shown makes a second.
        auto it = core.banners.find(id);
        if (it == core.banners.end() || !it->second.loaded || !it->second.shown || !it->second.impressionDue) return;
        it->second.impressionDue = false;
        AdValue value = core.paid("banner");
        // Copied out of the entry, because the first handler may destroy the banner and make `it`
        // invalid. The id is then looked up again before the second handler.
        engine::BannerView* view = it->second.view;
        fire(view->events.onAdImpressionRecorded);
        if (core.banners.count(id)) fire(view->events.onAdPaid, value);
    }

    std::weak_ptr<Core> _core;
    int _id;
    std::string _adUnitId;
};

// ---------------------------------------------------------------- the two networks

class SimAdmobNetwork : public engine::AdmobNetwork {
public:
    // A plain reference is enough, since this object is a member of the CoreWithNetworks it refers
    // to.
    explicit SimAdmobNetwork(Core& core) : _core(core) {}

    void setRequestConfiguration(const engine::RequestConfiguration& configuration) override {
        _core.requestConfiguration = configuration;
    }
    void setRaiseAdEventsOnMainThread(bool) override {} // everything arrives on the main loop anyway
    void setPauseAppInBackgroundDuringFullScreenAds(bool) override {} // the desktop never pauses
    void initialize(std::function<void(const std::string&)> onInitComplete) override {
        _core.schedule(_core.settings.admob.initDelay, [onInitComplete]() {
            fire(onInitComplete, std::string(AdSimulation::AdapterClassName) + ": READY");
        });
    }
    void runOnNextUpdate(std::function<void()> action) override { _core.schedule(0, [action]() { fire(action); }); }
    engine::AdSize anchoredAdaptiveBannerSize(int width) override {
        return engine::AdSize{width, AdSimulation::adaptiveBannerHeight(width)};
    }
    int screenWidth() const override { return _core.screenWidth; }
    // The game owns the view. The requested size is not used: a banner's height follows from the
    // screen width.
    std::unique_ptr<engine::BannerView> createBannerView(const std::string& adUnitId, engine::AdSize,
                                                         engine::AdPosition position) override {
        int id = _core.nextBannerId++;
        auto view = std::make_unique<SimBannerView>(_core.weak_from_this(), id, adUnitId);
        Core::Banner banner;
        banner.view = view.get();
        banner.position = position;
        _core.banners[id] = banner;
        return view;
    }
    void loadInterstitial(const std::string& adUnitId, const engine::AdRequest& request,
                          engine::AdLoadCallback<engine::FullScreenAd> callback) override {
        load<SimFullScreenAd, engine::FullScreenAd>(adUnitId, request, SimAdFormat::Interstitial, std::move(callback));
    }
    void loadRewarded(const std::string& adUnitId, const engine::AdRequest& request,
                      engine::AdLoadCallback<engine::RewardedAd> callback) override {
        load<SimRewardedAd, engine::RewardedAd>(adUnitId, request, SimAdFormat::Rewarded, std::move(callback));
    }
    void loadAppOpen(const std::string& adUnitId, const engine::AdRequest& request,
                     engine::AdLoadCallback<engine::FullScreenAd> callback) override {
        load<SimFullScreenAd, engine::FullScreenAd>(adUnitId, request, SimAdFormat::AppOpen, std::move(callback));
    }

private:
    // The request is recorded at once, the answer comes after the latency. The callback gets
    // either an ad and no error, or a null ad and an error.
    template <class Ad, class Interface>
    void load(const std::string& adUnitId, const engine::AdRequest& request, SimAdFormat format,
              engine::AdLoadCallback<Interface> callback) {
        _core.lastAdRequest = request;
        Core* core = &_core;
        _core.schedule(_core.settings.admob.latency, [core, adUnitId, format, callback]() {
            if (!core->fills(core->settings.admob, core->admobLoads)) {
                fire(callback, std::shared_ptr<Interface>(), std::optional<AdError>(makeError(3, "No fill.")));
                return;
            }
            // Made only on a fill, so response ids are numbered by filled loads and failures leave
            // no gaps.
            auto ad = std::make_shared<Ad>(core->weak_from_this(), format, core->response(adUnitId));
            fire(callback, std::shared_ptr<Interface>(ad), std::optional<AdError>());
        });
    }

    Core& _core;
};

class SimLumoNetwork : public Lumo {
public:
    explicit SimLumoNetwork(Core& core) : _core(core) {}

    // Appended, not merged, so a category set twice appears twice, in the order of the calls.
    void setMetaData(const std::string& category, const std::map<std::string, std::string>& entries) override {
        _core.lumoMetaData.emplace_back(category, entries);
    }
    void initialize(const std::string& gameId, bool testMode, InitializationListener* listener) override {
        _core.lumoTestMode = testMode;
        Core* core = &_core;
        _core.schedule(
            _core.settings.lumo.initDelay,
            [core, gameId, listener](bool alive) {
                // An empty game id fails only after the delay, and the network stays as it was.
                if (gameId.empty()) {
                    if (alive) listener->OnInitializationFailed(InitializationError::InvalidArgument, "The game id is empty.");
                    return;
                }
                core->lumoInitialized = true;
                if (alive) listener->OnInitializationComplete();
            },
            listener);
    }
    void load(const std::string& placementId, LoadListener* listener) override {
        Core* core = &_core;
        _core.schedule(
            _core.settings.lumo.latency,
            [core, placementId, listener](bool alive) {
                // Checked when the answer falls due, not when the load was asked for. With the
                // defaults, initialize() and load() called together succeed: the first completes
                // at 0.5 seconds and the second is answered at 1.0.
                if (!core->lumoInitialized) {
                    if (alive)
                        listener->OnLumoAdsFailedToLoad(placementId, LoadError::InitializeFailed,
                                                        "Lumo Ads is not initialized.");
                    return;
                }
                // A load turned away above doesn't count towards failuresBeforeFill.
                if (!core->fills(core->settings.lumo, core->lumoLoads)) {
                    if (alive)
                        listener->OnLumoAdsFailedToLoad(placementId, LoadError::NoFill,
                                                        "No fill for placement " + placementId + ".");
                    return;
                }
                core->lumoLoaded[placementId] = true;
                if (alive) listener->OnLumoAdsAdLoaded(placementId);
            },
            listener);
    }
    void show(const std::string& placementId, ShowListener* listener) override { _core.showLumo(placementId, listener); }
    void forget(const void* listener) override { _core.forget(listener); }

private:
    Core& _core;
};

} // namespace

// ---------------------------------------------------------------- the simulation

namespace {
// The two network objects live beside the core they drive.
struct CoreWithNetworks : AdSimulation::Core {
    // The Core base is built before the members, so both networks can be given a reference to it.
    CoreWithNetworks(AdSimSettings s, uint64_t seed) : Core(std::move(s), seed), admob(*this), lumo(*this) {}
    SimAdmobNetwork admob;
    SimLumoNetwork lumo;
};
// The cast holds because the AdSimulation constructor, which makes the Core, makes it as a
// CoreWithNetworks.
CoreWithNetworks& full(AdSimulation::Core& core) { return static_cast<CoreWithNetworks&>(core); }
} // namespace

AdSimulation::AdSimulation(AdSimSettings settings, uint64_t seed)
    : _core(std::make_shared<CoreWithNetworks>(std::move(settings), seed)) {
    // The member's address, not a copy, so a handler the game sets or replaces later is the one
    // that gets called.
    _core->focusHook = &onFullScreenChange;
}

// The Core can briefly outlive this object while an ad or banner holds it locked, and must not
// reach a destroyed handler.
AdSimulation::~AdSimulation() { _core->focusHook = nullptr; }

engine::AdmobNetwork& AdSimulation::admob() { return full(*_core).admob; }
engine::LumoAdsNetwork& AdSimulation::lumo() { return full(*_core).lumo; }

void AdSimulation::update(double now) { _core->update(now); }

// Points into the Core; it holds only until the ad leaves the screen.
const OnScreenAd* AdSimulation::onScreen() const { return _core->showing ? &_core->showing->ad : nullptr; }

// Leaves at once, without the checks of requestClose(); a reward not yet earned is lost.
void AdSimulation::close() { _core->closeShowing(false); }

// Ends the ad as if it had played through: a rewarded ad still grants its reward if it hasn't yet.
void AdSimulation::finish() { _core->closeShowing(true); }

void AdSimulation::click() { _core->click(); }

void AdSimulation::clickBanner() {
    if (_core->banners.empty()) return;
    int id = _core->banners.rbegin()->first;
    const Core::Banner& b = _core->banners.rbegin()->second;
    // A banner that cannot be seen takes no click.
    if (!b.loaded || !b.shown) return;
    std::weak_ptr<Core> weak = _core;
    _core->schedule(0, [weak, id]() {
        auto core = weak.lock();
        if (!core) return;
        auto it = core->banners.find(id);
        if (it != core->banners.end()) fire(it->second.view->events.onAdClicked);
    });
}

// The close button as a user meets it. A rewarded ad without its reward asks first, an
// interstitial ignores the tap until its countdown reaches 0, and otherwise the ad closes.
void AdSimulation::requestClose() {
    if (!_core->showing) return;
    OnScreenAd& ad = _core->showing->ad;
    if (ad.format == SimAdFormat::Rewarded && !ad.rewardEarned) {
        ad.confirmingClose = true;
        return;
    }
    if (ad.format == SimAdFormat::Interstitial && ad.closableIn > 0) return;
    close();
}

void AdSimulation::confirmClose() {
    if (_core->showing && _core->showing->ad.confirmingClose) close();
}

// The video plays on from where it stopped, since shownFor didn't move while the question was up.
void AdSimulation::cancelClose() {
    if (_core->showing) _core->showing->ad.confirmingClose = false;
}

// While the question is up, back answers it with no. An app open ad closes right away, and the
// rest follow the rules of the close button.
void AdSimulation::back() {
    if (!_core->showing) return;
    const OnScreenAd& ad = _core->showing->ad;
    if (ad.confirmingClose) cancelClose();
    else if (ad.format == SimAdFormat::AppOpen) close();
    else requestClose();
}

// Reports the newest banner even before it is loaded or shown; the flags tell which.
std::optional<SimBanner> AdSimulation::banner() const {
    if (_core->banners.empty()) return std::nullopt;
    const Core::Banner& b = _core->banners.rbegin()->second;
    return SimBanner{AdmobName, b.loaded, b.shown, b.position, _core->screenWidth,
                     adaptiveBannerHeight(_core->screenWidth)};
}

void AdSimulation::setScreenWidth(int pixels) { _core->screenWidth = std::max(0, pixels); }

// Keeps the 320 by 50 shape within 50 to 90 pixels: 320 gives 50, 480 gives 75, and 720 works out
// at 113 and is held to 90.
int AdSimulation::adaptiveBannerHeight(int width) {
    return std::clamp(static_cast<int>(std::lround(width * 50.0 / 320.0)), 50, 90);
}

const engine::RequestConfiguration& AdSimulation::requestConfiguration() const { return _core->requestConfiguration; }
std::optional<engine::AdRequest> AdSimulation::lastAdRequest() const { return _core->lastAdRequest; }
const std::vector<std::pair<std::string, std::map<std::string, std::string>>>& AdSimulation::lumoMetaData() const {
    return _core->lumoMetaData;
}
bool AdSimulation::lumoTestMode() const { return _core->lumoTestMode; }

} // namespace platform
