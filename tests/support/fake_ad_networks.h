/*
 * Replaces two ad networks and an analytics sink with objects that store what they are handed.
 * Callbacks and listeners given through the engine interfaces wait here until the test calls an
 * answering method, which runs them at once, before it returns. An AdMob load is answered oldest
 * first with an ad whose events the test then raises; a Lumo answer finds its request by placement
 * id. Answering a load or a Lumo show that is not waiting throws std::logic_error, so a test with
 * its steps in the wrong order stops there.
 */
#pragma once
// Scripted ad networks and analytics for tests. Each records every call in
// `calls` (one short line per call, in order) and in typed records, and
// answers nothing by itself: the test answers each pending initialisation,
// load and show by hand. A fake must outlive the components that talk to it
// (unload the scenes before the fakes go): a wrapper's last words, such as a
// destroyed banner or a forgotten listener, still reach it.
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ad_networks.h"

namespace testing_support {

// ---------------------------------------------------------------- AdMob

// An interstitial or app-open ad. It can be shown once; after destroy() it
// neither shows nor raises events.
class FakeFullScreenAd : public engine::FullScreenAd {
public:
    // Cleared by show() and not set again by the fake; a test can clear it earlier to act an ad
    // that can no longer be shown.
    bool ready = true;
    bool destroyed = false;
    int shows = 0;
    std::optional<engine::ResponseInfo> info;

    bool canShowAd() const override { return ready && !destroyed; }
    void show() override {
        // A show after destroy() is not counted. ready is not checked here, so a show made without
        // asking canShowAd() still raises the count and a test can notice it.
        if (destroyed) return;
        ++shows;
        ready = false;
    }
    void destroy() override { destroyed = true; }
    std::optional<engine::ResponseInfo> responseInfo() const override { return info; }

    // The network's events, as it would raise them.
    void open() { if (live(events.onAdFullScreenContentOpened)) events.onAdFullScreenContentOpened(); }
    void close() { if (live(events.onAdFullScreenContentClosed)) events.onAdFullScreenContentClosed(); }
    void failToOpen(const engine::AdError& error = {"not ready", "Code: 1, Message: not ready"}) {
        if (live(events.onAdFullScreenContentFailed)) events.onAdFullScreenContentFailed(error);
    }
    void pay(const engine::AdValue& value) { if (live(events.onAdPaid)) events.onAdPaid(value); }

private:
    // An event without a handler is dropped, and after destroy() even one with a handler is.
    template <class F>
    bool live(const F& f) const { return !destroyed && f; }
};

// A rewarded video; the earned-reward action of the last show is kept.
class FakeRewardedAd : public engine::RewardedAd {
public:
    bool ready = true;
    int shows = 0;
    std::optional<engine::ResponseInfo> info;
    // Empty until the first show() and replaced by each later one, so earn() before any show does
    // nothing.
    std::function<void(double)> onEarned;

    bool canShowAd() const override { return ready; }
    void show(std::function<void(double amount)> onUserEarnedReward) override {
        ++shows;
        ready = false;
        onEarned = std::move(onUserEarnedReward);
    }
    std::optional<engine::ResponseInfo> responseInfo() const override { return info; }

    // Independent of close(), so a test can let the reward arrive before the closing, after it, or
    // not at all.
    void earn(double amount) { if (onEarned) onEarned(amount); }
    void close() { if (events.onAdFullScreenContentClosed) events.onAdFullScreenContentClosed(); }
    void failToOpen(const engine::AdError& error = {"not ready", "Code: 1, Message: not ready"}) {
        if (events.onAdFullScreenContentFailed) events.onAdFullScreenContentFailed(error);
    }
    void pay(const engine::AdValue& value) { if (events.onAdPaid) events.onAdPaid(value); }
};

// Owned by whoever asked the network for it; the test reaches it through
// FakeAdmobNetwork::banner(). destroy() only sets a flag, and the object stays readable until its
// owner deletes it.
class FakeBannerView : public engine::BannerView {
public:
    std::string adUnitId;
    engine::AdSize size;
    engine::AdPosition position = engine::AdPosition::Bottom;
    std::vector<engine::AdRequest> requests;
    bool shown = true; // a new view shows itself until told otherwise
    bool destroyed = false;
    float height = 50.f;
    std::optional<engine::ResponseInfo> info;
    // Set by createBannerView to the network's own list, so banner lines fall in order among the
    // network's calls. While it is null the view notes nothing. The pointer is not owned, so the
    // network has to outlive the view.
    std::vector<std::string>* calls = nullptr;

    // The network holds a share of this flag and can still read it when the view is gone; that is
    // how banner() knows not to hand out a dangling pointer.
    ~FakeBannerView() override { if (alive) *alive = false; }
    void loadAd(const engine::AdRequest& request) override { requests.push_back(request); note("banner.load"); }
    void show() override { shown = true; note("banner.show"); }
    void hide() override { shown = false; note("banner.hide"); }
    void destroy() override { destroyed = true; note("banner.destroy"); }
    float heightInPixels() const override { return height; }
    std::optional<engine::ResponseInfo> responseInfo() const override { return info; }

    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

private:
    void note(const std::string& line) { if (calls) calls->push_back(line); }
};

// The loads of one format waiting for an answer, oldest first.
template <class Ad, class FakeAd>
class LoadQueue {
public:
    struct Pending {
        std::string adUnitId;
        engine::AdRequest request;
        engine::AdLoadCallback<Ad> callback;
    };
    std::deque<Pending> pending;
    // Not shortened by an answer, unlike pending: after two loads and one answer started() gives 2
    // while pending holds 1.
    std::vector<std::string> adUnitIds; // every load asked for
    std::vector<engine::AdRequest> requests;

    int started() const { return static_cast<int>(adUnitIds.size()); }
    void add(const std::string& id, const engine::AdRequest& request, engine::AdLoadCallback<Ad> callback) {
        adUnitIds.push_back(id);
        requests.push_back(request);
        pending.push_back({id, request, std::move(callback)});
    }
    // Answers the oldest load with a new ad and returns it.
    std::shared_ptr<FakeAd> succeed(const std::string& responseText = "response", const std::string& adapter = "Adapter") {
        // The test and the callback share this one object, the test as a FakeAd and the callback
        // as an Ad. The callback has already run when succeed() returns, so event handlers it
        // attached are in place for open(), close() and the rest.
        auto ad = std::make_shared<FakeAd>();
        ad->info = engine::ResponseInfo{responseText, adapter};
        answer(ad, std::nullopt);
        return ad;
    }
    void fail(const engine::AdError& error = {"No fill.", "Code: 3, Message: No fill."}) { answer(nullptr, error); }
    // An answer with neither an ad nor an error.
    void answerEmpty() { answer(nullptr, std::nullopt); }

private:
    void answer(std::shared_ptr<Ad> ad, std::optional<engine::AdError> error) {
        // front() on an empty deque is undefined, so this check has to come first.
        if (pending.empty()) throw std::logic_error("no load is waiting for an answer");
        // Taken off the queue before the callback runs: a callback that asks for the next load at
        // once, or a nested answer, then finds a queue without this entry.
        Pending p = std::move(pending.front());
        pending.pop_front();
        p.callback(std::move(ad), std::move(error));
    }
};

class FakeAdmobNetwork : public engine::AdmobNetwork {
public:
    std::vector<std::string> calls;
    std::optional<engine::RequestConfiguration> configuration;
    bool eventsOnMainThread = false;
    bool pauseInBackground = false;
    // A list, because initialize() may be called more than once before the test answers; one
    // completion then reaches them all.
    std::vector<std::function<void(const std::string&)>> initCallbacks;
    std::vector<std::function<void()>> nextUpdate;
    int width = 720;
    // Returned for any width asked; the width itself shows only in calls.
    engine::AdSize bannerSize{720, 112};
    // Raw pointers to views owned elsewhere, each with that view's alive flag. Entries stay after
    // a view dies, so read the flag before following the pointer.
    std::vector<std::pair<FakeBannerView*, std::shared_ptr<bool>>> banners;
    LoadQueue<engine::FullScreenAd, FakeFullScreenAd> interstitials;
    LoadQueue<engine::RewardedAd, FakeRewardedAd> rewarded;
    LoadQueue<engine::FullScreenAd, FakeFullScreenAd> appOpens;

    void setRequestConfiguration(const engine::RequestConfiguration& c) override {
        configuration = c;
        calls.push_back("setRequestConfiguration");
    }
    // This setting and the next leave no line in calls; a test reads their fields instead.
    void setRaiseAdEventsOnMainThread(bool on) override { eventsOnMainThread = on; }
    void setPauseAppInBackgroundDuringFullScreenAds(bool on) override { pauseInBackground = on; }
    void initialize(std::function<void(const std::string&)> onInitComplete) override {
        initCallbacks.push_back(std::move(onInitComplete));
        calls.push_back("initialize");
    }
    // Held until runNextUpdate(), so a test can look at the state between the handing over and the
    // run. It leaves no line in calls.
    void runOnNextUpdate(std::function<void()> action) override { nextUpdate.push_back(std::move(action)); }
    engine::AdSize anchoredAdaptiveBannerSize(int w) override {
        calls.push_back("anchoredAdaptiveBannerSize " + std::to_string(w));
        return bannerSize;
    }
    int screenWidth() const override { return width; }
    std::unique_ptr<engine::BannerView> createBannerView(const std::string& id, engine::AdSize size,
                                                         engine::AdPosition position) override {
        auto view = std::make_unique<FakeBannerView>();
        view->adUnitId = id;
        view->size = size;
        view->position = position;
        view->calls = &calls;
        banners.emplace_back(view.get(), view->alive);
        // The view notes nothing while it is being built, so this line comes before its first
        // banner.load.
        calls.push_back("createBannerView " + id);
        return view;
    }
    void loadInterstitial(const std::string& id, const engine::AdRequest& request,
                          engine::AdLoadCallback<engine::FullScreenAd> callback) override {
        // Only queues the callback, so the answer cannot arrive before this call has returned. The
        // other two formats work the same way.
        interstitials.add(id, request, std::move(callback));
        calls.push_back("loadInterstitial " + id);
    }
    void loadRewarded(const std::string& id, const engine::AdRequest& request,
                      engine::AdLoadCallback<engine::RewardedAd> callback) override {
        rewarded.add(id, request, std::move(callback));
        calls.push_back("loadRewarded " + id);
    }
    void loadAppOpen(const std::string& id, const engine::AdRequest& request,
                     engine::AdLoadCallback<engine::FullScreenAd> callback) override {
        appOpens.add(id, request, std::move(callback));
        calls.push_back("loadAppOpen " + id);
    }

    // Reports the initialisation complete (each waiting callback once).
    void completeInitialization(const std::string& status = "ready") {
        // Moved out first because a callback may call initialize() again: the new entry then waits
        // for the next completion instead of growing the vector under the loop. A moved-from
        // vector has unspecified contents, hence the clear().
        auto callbacks = std::move(initCallbacks);
        initCallbacks.clear();
        for (auto& c : callbacks) c(status);
    }
    // Runs what was handed to the next update, as the main loop would.
    void runNextUpdate() {
        // An action that hands over another one, or itself again, leaves it for the next call, so
        // this loop ends.
        auto actions = std::move(nextUpdate);
        nextUpdate.clear();
        for (auto& a : actions) a();
    }
    // The last banner view created, while it exists.
    FakeBannerView* banner() const {
        // Looks at the newest view alone: once that is gone the result is null, even if an older
        // one still exists. A view that was destroyed but not yet deleted is still returned, so
        // its destroyed flag can be checked.
        if (banners.empty() || !*banners.back().second) return nullptr;
        return banners.back().first;
    }
    // rfind from position 0 can match only at the start of a line, so "loadRewarded" counts the
    // loads of every unit id, and adding an id narrows it.
    int count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

// ---------------------------------------------------------------- Lumo Ads

class FakeLumoAdsNetwork : public engine::LumoAdsNetwork {
public:
    struct Initialization {
        std::string gameId;
        bool testMode;
        InitializationListener* listener;
    };
    template <class Listener>
    struct Request {
        std::string placementId;
        // Not owned. The listener may be gone before the answer comes if forget() was called with
        // it first, since then only its address is compared.
        Listener* listener;
    };

    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> metaData;
    std::vector<Initialization> initializations;
    std::deque<Request<LoadListener>> loads;  // waiting for an answer
    std::deque<Request<ShowListener>> shows;  // shown and not yet completed or failed
    std::set<const void*> forgotten;

    void setMetaData(const std::string& category, const std::map<std::string, std::string>& entries) override {
        metaData.emplace_back(category, entries);
        calls.push_back("setMetaData " + category);
    }
    void initialize(const std::string& gameId, bool testMode, InitializationListener* listener) override {
        initializations.push_back({gameId, testMode, listener});
        calls.push_back("initialize " + gameId);
    }
    void load(const std::string& placementId, LoadListener* listener) override {
        loads.push_back({placementId, listener});
        calls.push_back("load " + placementId);
    }
    void show(const std::string& placementId, ShowListener* listener) override {
        shows.push_back({placementId, listener});
        calls.push_back("show " + placementId);
    }
    // Waiting requests stay queued; a later answer still takes the request away but reaches
    // nobody. Addresses are compared, and an object with several listener bases can have a
    // different one for each, so each has to be forgotten.
    void forget(const void* listener) override { forgotten.insert(listener); }

    // Compares whole lines, unlike the prefix count of the AdMob fake: "load a" does not count
    // "load ab".
    int count(const std::string& line) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), line));
    }
    int loadCount(const std::string& placementId) const { return count("load " + placementId); }
    bool isForgotten(const void* listener) const { return forgotten.count(listener) != 0; }

    // Answers to the last initialisation.
    void completeInitialization() {
        // The entry stays in the list, so the same initialisation can be answered again, such as a
        // failure followed by a success.
        if (auto* l = initListener()) l->OnInitializationComplete();
    }
    void failInitialization(InitializationError error, const std::string& message) {
        if (auto* l = initListener()) l->OnInitializationFailed(error, message);
    }
    // Answers the oldest waiting load of the placement.
    void loaded(const std::string& placementId) {
        // The request has left the queue before the listener hears of it, so a listener that loads
        // the same placement again from inside its callback adds a fresh request.
        if (auto r = takeLoad(placementId)) deliver(r->listener, [&](LoadListener* l) { l->OnLumoAdsAdLoaded(placementId); });
    }
    void failLoad(const std::string& placementId, LoadError error = LoadError::NoFill,
                  const std::string& message = "no fill") {
        if (auto r = takeLoad(placementId))
            deliver(r->listener, [&](LoadListener* l) { l->OnLumoAdsFailedToLoad(placementId, error, message); });
    }
    // Events of the oldest show of the placement; complete and failure end it.
    void startShow(const std::string& placementId) {
        // Passing false keeps the show queued, so that a click and the end can still follow.
        if (auto* l = showListener(placementId, false)) l->OnLumoAdsShowStart(placementId);
    }
    void clickShow(const std::string& placementId) {
        if (auto* l = showListener(placementId, false)) l->OnLumoAdsShowClick(placementId);
    }
    void completeShow(const std::string& placementId, ShowCompletionState state) {
        // Passing true removes the show before the listener is told, so a new show started from
        // the callback is not mistaken for this one.
        if (auto* l = showListener(placementId, true)) l->OnLumoAdsShowComplete(placementId, state);
    }
    void failShow(const std::string& placementId, ShowError error, const std::string& message) {
        if (auto* l = showListener(placementId, true)) l->OnLumoAdsShowFailure(placementId, error, message);
    }

private:
    InitializationListener* initListener() {
        if (initializations.empty()) throw std::logic_error("no initialisation to answer");
        auto* l = initializations.back().listener;
        // Null means the listener was forgotten, and the callers then skip the call without an
        // error.
        return isForgotten(l) ? nullptr : l;
    }
    std::optional<Request<LoadListener>> takeLoad(const std::string& placementId) {
        // With loads of a, b and a waiting, an answer for a takes the first and leaves b and a.
        auto it = std::find_if(loads.begin(), loads.end(), [&](auto& r) { return r.placementId == placementId; });
        if (it == loads.end()) throw std::logic_error("no load of " + placementId + " is waiting");
        // Copied before the erase, which invalidates the iterator.
        Request<LoadListener> r = *it;
        loads.erase(it);
        return r;
    }
    template <class Listener, class Fn>
    void deliver(Listener* listener, Fn&& fn) {
        if (!isForgotten(listener)) fn(listener);
    }
    ShowListener* showListener(const std::string& placementId, bool ends) {
        auto it = std::find_if(shows.begin(), shows.end(), [&](auto& r) { return r.placementId == placementId; });
        if (it == shows.end()) throw std::logic_error("no show of " + placementId + " is running");
        // Read before the erase for the same reason; the listener itself is not touched by
        // removing its entry.
        ShowListener* l = it->listener;
        if (ends) shows.erase(it);
        return isForgotten(l) ? nullptr : l;
    }
};

// ---------------------------------------------------------------- analytics

class FakeAnalytics : public engine::Analytics {
public:
    struct Event {
        std::string name;
        std::vector<engine::AnalyticsParameter> parameters;
    };
    std::vector<Event> events;
    // Keeps copies in call order, so a test can check names and parameters after the caller's own
    // are gone.
    void logEvent(const std::string& name, const std::vector<engine::AnalyticsParameter>& parameters) override {
        events.push_back({name, parameters});
    }
};

} // namespace testing_support
