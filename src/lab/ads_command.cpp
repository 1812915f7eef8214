// twinpath-lab ads: the ads facade, both network wrappers and the simulated
// networks, headless on a fixed clock, driven by a timeline of calls, taps
// on the ad and focus changes; prints what happened, one JSON object a line.
#include <cmath>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/event_log.h"
#include "engine/log.h"
#include "engine/outside_input.h"
#include "engine/prefs.h"
#include "game/ads/ad_time.h"
#include "game/ads/api.h"
#include "game/progress/save.h"
#include "lab/commands.h"
#include "platform/ads/ad_simulation.h"
#include "platform/ads/ad_simulation_driver.h"

namespace lab {

namespace {

using nlohmann::ordered_json;
using game::API;

// The length of one simulated frame in seconds; runAds advances its clock by this and never by
// real time, so waiting costs nothing.
constexpr double Frame = 1.0 / 60.0;
// A timeline spans at most a day: long enough for a stale app-open ad, and
// short enough that frame by frame it ends within seconds.
constexpr double MaxSeconds = 86400;

// The type is checked first because get<double>() throws on a value that is not a number.
bool isTime(const ordered_json& v) { return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= MaxSeconds; }

// One entry of the timeline. parseTimeline lets through exactly one of call, ad and focus; focus
// is optional because false is a real value there, while an empty text marks the other two as
// absent.
struct Step {
    double at = 0;
    std::string call;
    bool callback = false;
    std::string ad;
    std::optional<bool> focus;
};

// The parsed input. The initial values here are what a key left out of the JSON means.
struct Timeline {
    std::string language = "en";
    engine::LocalDateTime now{2027, 3, 1, 12, 0, 0};
    std::string adsActiveTime, releaseDateInfo;
    bool debug = false, removeAds = false;
    API::AdsConfig ids;
    platform::AdSimSettings sim = platform::AdSimSettings::defaults();
    std::vector<Step> steps;
    double until = 0;
};

// The operations a step may call: each prints its result (null for none).
using Operation = std::function<ordered_json(std::function<void()> callback)>;

// One table serves both ends: parseTimeline refuses a step whose name is not in it, so the lookup
// in runAds cannot miss. Entries whose parameter is unnamed ignore the callback, and takesCallback
// must agree with that when an operation is added.
const std::map<std::string, Operation>& operations() {
    static const std::map<std::string, Operation> ops = {
        {"IsRemoveAds", [](auto) { return ordered_json(API::IsRemoveAds()); }},
        {"SetRemoveAds", [](auto) { API::SetRemoveAds(); return ordered_json(); }},
        {"IsDebug", [](auto) { return ordered_json(API::IsDebug()); }},
        {"IsActiveAds", [](auto) { return ordered_json(API::IsActiveAds()); }},
        {"IsInterstitialAvailable", [](auto) { return ordered_json(API::IsInterstitialAvailable()); }},
        {"ShowInterstitial", [](auto cb) { API::ShowInterstitial(cb); return ordered_json(); }},
        {"IsRewardedVideoAvailable", [](auto) { return ordered_json(API::IsRewardedVideoAvailable()); }},
        {"ShowRewardedVideo", [](auto cb) { API::ShowRewardedVideo(cb); return ordered_json(); }},
        {"ShowBanner", [](auto) { API::ShowBanner(); return ordered_json(); }},
        {"HideBanner", [](auto) { API::HideBanner(); return ordered_json(); }},
        {"BannerHeight", [](auto) { return ordered_json(API::BannerHeight()); }},
        {"BannerPosition",
         [](auto) { return ordered_json(API::BannerPosition() == API::BannerPositionInfo::Top ? "Top" : "Bottom"); }},
        {"RequestAndLoadAppOpenAd", [](auto) { API::RequestAndLoadAppOpenAd(); return ordered_json(); }},
        {"ShowAppOpenAd", [](auto) { API::ShowAppOpenAd(); return ordered_json(); }},
        {"ShowInterstitialAdmob", [](auto cb) { API::ShowInterstitialAdmob(cb); return ordered_json(); }},
        {"ShowInterstitialLumo", [](auto cb) { API::ShowInterstitialLumo(cb); return ordered_json(); }},
        {"ShowRewardedVideoAdmob", [](auto cb) { API::ShowRewardedVideoAdmob(cb); return ordered_json(); }},
        {"ShowRewardedVideoLumo", [](auto cb) { API::ShowRewardedVideoLumo(cb); return ordered_json(); }},
        {"OpenRateGame", [](auto) { API::OpenRateGame(); return ordered_json(); }},
        {"OpenMoreGame", [](auto) { API::OpenMoreGame(); return ordered_json(); }},
        {"CheckGameHasRelease", [](auto) { return ordered_json(API::CheckGameHasRelease()); }},
        {"IsInternetAvailable", [](auto) { return ordered_json(API::IsInternetAvailable()); }},
    };
    return ops;
}

// What a callback is, by the operation it was given to.
const char* callbackKind(const std::string& call) {
    // ShowRewardedVideoLumo gives "reward", ShowInterstitialAdmob gives "close".
    return call.find("Rewarded") != std::string::npos ? "reward" : "close";
}

// rfind with position 0 tests for a prefix: ShowInterstitial passes, HideBanner does not. The two
// exceptions begin with Show but drop the callback in the table above.
bool takesCallback(const std::string& call) { return call.rfind("Show", 0) == 0 && call != "ShowBanner" && call != "ShowAppOpenAd"; }

// Reads the timeline; an error names what is wrong.
std::optional<Timeline> parseTimeline(const std::string& text, std::string* error) {
    // Far deeper than any timeline, far shallower than what writing one out again could not take.
    std::string unread;
    // Only the nesting limit is reported from here; any other failure falls through to the full
    // parse below, which has its own message.
    if (!engine::parseBoundedJson(text, unread, engine::MaxTextFileBytes, 32) && unread.rfind("nested", 0) == 0) {
        *error = "the timeline is " + unread;
        return std::nullopt;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        *error = "the timeline is not a JSON object";
        return std::nullopt;
    }
    Timeline t;
    auto fail = [&](const std::string& why) {
        *error = why;
        return std::nullopt;
    };
    // A key outside this list is an error, so a misspelt one cannot quietly leave its default in
    // force.
    static const std::set<std::string> Keys = {"language", "now", "adsActiveTime", "releaseDateInfo", "debug", "removeAds",
                                               "ids", "sim", "steps", "until"};
    for (auto& [k, v] : j.items())
        if (!Keys.count(k)) return fail("unknown key \"" + k + "\"");
    // A missing key counts as success and leaves the default in place; false means the key is
    // there with the wrong type.
    auto text_ = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_string()) return false;
        out = j[key].get<std::string>();
        return true;
    };
    auto flag = [&](const char* key, bool& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_boolean()) return false;
        out = j[key].get<bool>();
        return true;
    };
    if (!text_("language", t.language)) return fail("\"language\" must be a text");
    std::string now;
    if (!text_("now", now)) return fail("\"now\" must be a text");
    // An empty text, like a missing key, keeps the default start time.
    if (!now.empty()) {
        auto parsed = game::parseAdDate(now);
        if (!parsed) return fail("\"now\" is not a date: \"" + now + "\"");
        t.now = *parsed;
    }
    if (!text_("adsActiveTime", t.adsActiveTime)) return fail("\"adsActiveTime\" must be a text");
    if (!text_("releaseDateInfo", t.releaseDateInfo)) return fail("\"releaseDateInfo\" must be a text");
    if (!flag("debug", t.debug)) return fail("\"debug\" must be true or false");
    if (!flag("removeAds", t.removeAds)) return fail("\"removeAds\" must be true or false");
    if (j.contains("ids")) {
        const ordered_json& ids = j["ids"];
        if (!ids.is_object()) return fail("\"ids\" must be an object");
        // The slots point straight into t.ids, so assigning through one fills the config that is
        // returned.
        std::map<std::string, std::string*> slots = {{"banner", &t.ids.banner},
                                                     {"interstitial", &t.ids.interstitial},
                                                     {"rewardedVideo", &t.ids.rewardedVideo},
                                                     {"appOpenAds", &t.ids.appOpenAds},
                                                     {"lumoAdsId", &t.ids.lumoAdsId},
                                                     {"developerStore", &t.ids.developerStore}};
        for (auto& [k, v] : ids.items()) {
            auto slot = slots.find(k);
            if (slot == slots.end()) return fail("unknown id \"" + k + "\"");
            if (!v.is_string()) return fail("the id \"" + k + "\" must be a text");
            *slot->second = v.get<std::string>();
        }
    }
    if (j.contains("sim")) {
        std::string why;
        // The section is written out as text again because the simulation's settings have a parser
        // of their own, whose reason for refusing is passed on.
        auto settings = platform::AdSimSettings::parse(j["sim"].dump(), &why);
        if (!settings) return fail("\"sim\": " + why);
        t.sim = *settings;
    }
    if (j.contains("steps")) {
        if (!j["steps"].is_array()) return fail("\"steps\" must be a list");
        double last = 0;
        for (const ordered_json& s : j["steps"]) {
            std::string where = "step " + std::to_string(t.steps.size() + 1);
            if (!s.is_object()) return fail(where + " is not an object");
            Step step;
            if (!s.contains("at") || !isTime(s["at"]))
                return fail(where + " needs \"at\", a time from 0 to 86400 seconds");
            step.at = s["at"].get<double>();
            // Equal times are allowed, and such steps run in the order listed. Going back is
            // refused because the clock in runAds only moves forward.
            if (step.at < last) return fail(where + " comes before the step above it");
            last = step.at;
            // Each contains() adds 0 or 1, so a step with both "call" and "focus" makes 2 and one
            // with only "at" makes 0; both are refused.
            int kinds = s.contains("call") + s.contains("ad") + s.contains("focus");
            if (kinds != 1) return fail(where + " needs one of \"call\", \"ad\" or \"focus\"");
            for (auto& [k, v] : s.items())
                if (k != "at" && k != "call" && k != "callback" && k != "ad" && k != "focus")
                    return fail(where + ": unknown key \"" + k + "\"");
            if (s.contains("call")) {
                if (!s["call"].is_string() || !operations().count(s["call"].get<std::string>()))
                    return fail(where + ": no operation \"" + (s["call"].is_string() ? s["call"].get<std::string>() : s["call"].dump()) + "\"");
                step.call = s["call"].get<std::string>();
                if (s.contains("callback")) {
                    if (!s["callback"].is_boolean()) return fail(where + ": \"callback\" must be true or false");
                    step.callback = s["callback"].get<bool>();
                    // "callback": false is accepted with any operation, since it asks for nothing.
                    if (step.callback && !takesCallback(step.call)) return fail(where + ": " + step.call + " takes no callback");
                }
            } else if (s.contains("callback")) {
                return fail(where + ": \"callback\" goes with a \"call\"");
            }
            if (s.contains("ad")) {
                if (!s["ad"].is_string()) return fail(where + ": \"ad\" must be \"close\", \"finish\" or \"click\"");
                step.ad = s["ad"].get<std::string>();
                if (step.ad != "close" && step.ad != "finish" && step.ad != "click")
                    return fail(where + ": \"ad\" must be \"close\", \"finish\" or \"click\"");
            }
            if (s.contains("focus")) {
                if (!s["focus"].is_boolean()) return fail(where + ": \"focus\" must be true or false");
                step.focus = s["focus"].get<bool>();
            }
            t.steps.push_back(step);
        }
    }
    // Without "until" the run goes on for one second after the last step, so a last step at 5 ends
    // the run at 6.
    t.until = t.steps.empty() ? 0 : t.steps.back().at + 1.0;
    if (j.contains("until")) {
        if (!isTime(j["until"])) return fail("\"until\" must be a time from 0 to 86400 seconds");
        // An end before the last step is moved up to it, so no step is cut off: "until" 3 with a
        // last step at 5 gives 5.
        t.until = std::max(j["until"].get<double>(), t.steps.empty() ? 0.0 : t.steps.back().at);
    }
    return t;
}

// Seconds shown in the report: to the millisecond.
double shown(double t) { return std::round(t * 1000.0) / 1000.0; }

// The analytics sink, printing each event as it writes it.
class PrintingSink : public engine::Analytics {
public:
    // The clock is held by reference, so each event is stamped with the time at which it is
    // logged; the variable must outlive the sink.
    PrintingSink(std::function<double()> utcNow, const double& clock) : _log({}, std::move(utcNow)), _clock(clock) {}
    void logEvent(const std::string& name, const std::vector<engine::AnalyticsParameter>& parameters) override {
        // Recorded first, so that back() below is this very event in the form the log gives it.
        _log.logEvent(name, parameters);
        ordered_json line;
        line["at"] = shown(_clock);
        line["event"] = _log.recorded().back();
        std::cout << line.dump() << "\n";
    }

private:
    engine::EventLog _log;
    const double& _clock;
};

} // namespace

// Reads and checks the whole timeline before touching any global state, so a usage error leaves
// nothing to undo. Then it installs its own log sink, store, analytics and services, plays the
// steps through an engine frame by frame, and puts the globals back at the end.
int runAds(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError("ads needs FILE (or - for standard input)");
    std::string error;
    std::optional<std::string> text = readInput(args[0], "the timeline", error);
    if (!text) return usageError(error);
    std::optional<Timeline> timeline = parseTimeline(*text, &error);
    if (!timeline) return usageError(error);
    const Timeline& tl = *timeline;

    // The one simulated time, in seconds from the start. The log sink, the analytics sink and the
    // callbacks all read it by reference.
    double clock = 0;
    auto print = [&](ordered_json line) { std::cout << line.dump() << "\n"; };
    // The five tags the ads subsystem logs under; the rest of the log stays out.
    static const std::set<std::string> Tags = {"InitAPI", "AdsConfig", "Admob", "LumoAds", "APIConfig"};
    engine::Log::Sink previous = engine::Log::setSink([&](engine::LogLevel, const std::string& line) {
        // Splits at the first ": " only, so "Admob: error: none" has the tag "Admob" and the text
        // "error: none". Lines without a known tag are dropped.
        size_t colon = line.find(": ");
        if (colon == std::string::npos || !Tags.count(line.substr(0, colon))) return;
        ordered_json out;
        out["at"] = shown(clock);
        out["log"] = {{"tag", line.substr(0, colon)}, {"text", line.substr(colon + 2)}};
        print(out);
    });

    engine::FixedServices os;
    os.language = tl.language;
    os.local = tl.now;
    // The lab's device keeps its clock on UTC.
    const int64_t epoch = game::toLocalSeconds({1970, 1, 1, 0, 0, 0});
    // Both times are worked out from the start plus t, so they cannot drift apart. Local time has
    // whole seconds: t = 1.9 adds 1 to it and 1.9 to utc. The small tolerance keeps a sum of
    // frames that ends just under a whole second from losing that second.
    auto setClock = [&](double t) {
        clock = t;
        os.local = game::addSeconds(tl.now, static_cast<int64_t>(std::floor(t + 1e-9)));
        os.utc = static_cast<double>(game::toLocalSeconds(tl.now) - epoch) + t;
    };
    setClock(0);
    // A store in memory gives each run a fresh state. The removal flag is written before the
    // facade is created, so it holds from the first frame.
    auto store = engine::Prefs::openInMemory();
    if (tl.removeAds) store->setInt(API::RemoveAdsKey, 1);
    game::Save::setStore(store.get());
    PrintingSink sink([&] { return os.utc; }, clock);
    API::setAnalytics(&sink);
    API::setServices(&os);
    API::resetPacing();

    int exit = ExitOk;
    {
        // The inner block destroys the engine and the simulation before the services, analytics
        // and store they were given are detached below.
        engine::Engine engine(engine::EngineConfig{assetRoot(), 1});
        engine.setServices(&os);
        platform::AdSimulation sim(tl.sim, 1);
        engine.setAdNetworks({&sim.admob(), &sim.lumo(), &sink});
        {
            engine::Engine::ConstructionScope scope(engine);
            engine::GameObject* layer = engine.createObject("AdNetworks");
            engine.dontDestroyOnLoad(layer);
            layer->addComponent<platform::AdSimulationDriver>()->attach(sim);
            API* api = engine.createObject("API")->addComponent<API>();
            api->isDebugMode = tl.debug;
            // Both platforms get the same ids, so a timeline need not say which one it means.
            api->androidConfig = tl.ids;
            api->iosConfig = tl.ids;
            api->adsActiveTime = tl.adsActiveTime;
            api->releaseDateInfo = tl.releaseDateInfo;
        }
        // The facade starts at 0.
        engine.frame(0);
        // Moves time to the target in whole frames, then uses one shorter frame to land on it
        // exactly, with the action posted just before that frame. To reach 0.04 from 0 it runs two
        // frames, to about 0.0333, and then one of about 0.0067.
        auto runTo = [&](double target, const std::function<void()>& then) {
            while (clock + Frame <= target + 1e-9) {
                setClock(clock + Frame);
                engine.frame(Frame);
            }
            // Taken before setClock moves the clock to the target; afterwards the difference would
            // be zero.
            double rest = target - clock;
            setClock(target);
            if (then) engine.post(then);
            // An action gets its frame even when no time is left, as with two steps at the same
            // moment. The tolerance in the loop can leave rest slightly below zero, hence the
            // clamp.
            if (then || rest > 1e-9) engine.frame(rest > 0 ? rest : 0);
        };
        for (const Step& s : tl.steps) {
            runTo(s.at, [&] {
                if (!s.call.empty()) {
                    std::function<void()> cb;
                    if (s.callback) {
                        std::string kind = callbackKind(s.call);
                        // The kind is copied because the callback may fire in a later frame, when
                        // this local is gone; print and clock live until runAds returns.
                        cb = [&print, &clock, kind] { print({{"at", shown(clock)}, {"callback", kind}}); };
                    }
                    // A callback that fires during the call prints its line before the call's own
                    // line.
                    ordered_json result = operations().at(s.call)(cb);
                    print({{"at", shown(clock)}, {"call", s.call}, {"result", result}});
                } else if (s.ad == "close") {
                    sim.close();
                } else if (s.ad == "finish") {
                    sim.finish();
                } else if (s.ad == "click") {
                    // An "ad" step acts on the simulated ad directly, as the player would, without
                    // going through the facade.
                    sim.click();
                } else if (s.focus) {
                    engine.setApplicationFocus(*s.focus);
                }
            });
        }
        // With no action to run, this adds a last frame only if some time is left over.
        runTo(tl.until, {});
        // Done while the simulation, the sinks and the store are still in place, so what the
        // objects do or log as they go still finds them.
        engine.scenes().unloadAll();
    }
    // These pointers refer to locals of this function and must be cleared before it returns.
    API::setAnalytics(nullptr);
    API::setServices(nullptr);
    game::Save::setStore(nullptr);
    // The sink installed above captures clock and print by reference, so it must not outlive this
    // call.
    engine::Log::setSink(previous);
    std::cout.flush();
    return exit;
}

} // namespace lab
