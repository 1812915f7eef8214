#pragma once
// How the simulated ad networks behave: start-up delay, load latency, fill,
// failures, and what an impression pays. Defaults fill every load after about
// a second; a JSON file {"admob": {...}, "lumo": {...}} can change any of it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace platform {

struct AdSimSettings {
    // The settings file in the data directory.
    static constexpr const char* FileName = "ads-sim.json";
    struct Network {
        double initDelay = 0.5;      // seconds after initialize() until it completes
        double latency = 1.0;        // seconds per load
        double fill = 1.0;           // 0..1 chance a load fills
        double failToOpen = 0.0;     // 0..1 chance a show fails to open
        int failuresBeforeFill = 0;  // that many loads fail first (then `fill` applies)
        // [low, high] micros per format: "banner", "interstitial", "rewarded", "appOpen"
        std::map<std::string, std::pair<int64_t, int64_t>> paidMicros = defaultPaidMicros();

        static std::map<std::string, std::pair<int64_t, int64_t>> defaultPaidMicros();
    };
    Network admob, lumo;

    static AdSimSettings defaults();
    // Overlays the JSON text onto the defaults; nothing (and *error set) for a bad text.
    static std::optional<AdSimSettings> parse(const std::string& json, std::string* error);
    // Reads a file: missing -> defaults silently; bad -> one warning line, defaults.
    // Only a regular file is opened (a pipe or device is refused unopened), of
    // at most 1 MB and nested at most 16 deep.
    static AdSimSettings load(const std::string& path);
};

} // namespace platform
