#include "platform/ads/ad_sim_settings.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/outside_input.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// These spellings are the keys of paidMicros. defaultPaidMicros(), the error text in readNetwork()
// and the simulation's lookups use the same ones, so a change has to be made in all of them.
const char* const Formats[] = {"banner", "interstitial", "rewarded", "appOpen"};

// The file's bounds: far more than any settings need, far less than could
// hold up the start.
constexpr std::size_t MaxBytes = 1024 * 1024;
constexpr int MaxDepth = 16;

// A name from the file, quoted and escaped as JSON writes it: a line break in a
// key cannot split the one warning line, and a long one is cut short.
std::string quoted(const std::string& name) {
    return engine::clipped(Json(name).dump(-1, ' ', false, Json::error_handler_t::replace));
}
// A value from the file as JSON writes it, cut short.
std::string shown(const Json& value) { return engine::clipped(value.dump()); }

bool isFormat(const std::string& name) {
    for (const char* f : Formats)
        if (name == f) return true;
    return false;
}

// A finite number within [low, high]; otherwise *error names the key and what it held.
bool readNumber(const Json& value, const std::string& key, double low, double high, const char* expected,
                double& out, std::string* error) {
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < low ||
        value.get<double>() > high) {
        *error = quoted(key) + " must be " + expected + ", not " + shown(value);
        return false;
    }
    out = value.get<double>();
    return true;
}

bool readMicros(const Json& value, const std::string& key, std::pair<int64_t, int64_t>& out, std::string* error) {
    auto isMicros = [](const Json& v) {
        return v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0);
    };
    if (!value.is_array() || value.size() != 2 || !isMicros(value[0]) || !isMicros(value[1]) ||
        value[0].get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ||
        value[1].get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        *error = quoted(key) + " must be [low, high] in whole micros of 0 or more, not " + shown(value);
        return false;
    }
    int64_t low = value[0].get<int64_t>(), high = value[1].get<int64_t>();
    if (low > high) {
        *error = quoted(key) + " has its low above its high: " + shown(value);
        return false;
    }
    out = {low, high};
    return true;
}

bool readNetwork(const Json& object, const std::string& name, AdSimSettings::Network& network, std::string* error) {
    if (!object.is_object()) {
        *error = quoted(name) + " must be an object, not " + shown(object);
        return false;
    }
    for (const auto& [key, value] : object.items()) {
        const std::string path = name + "." + key;
        if (key == "initDelay") {
            if (!readNumber(value, path, 0, 1e9, "a number of seconds, 0 or more", network.initDelay, error))
                return false;
        } else if (key == "latency") {
            if (!readNumber(value, path, 0, 1e9, "a number of seconds, 0 or more", network.latency, error))
                return false;
        } else if (key == "fill") {
            if (!readNumber(value, path, 0, 1, "a number from 0 to 1", network.fill, error)) return false;
        } else if (key == "failToOpen") {
            if (!readNumber(value, path, 0, 1, "a number from 0 to 1", network.failToOpen, error)) return false;
        } else if (key == "failuresBeforeFill") {
            bool whole = value.is_number_unsigned() || value.is_number_integer();
            if (!whole || value.get<int64_t>() < 0 || value.get<int64_t>() > std::numeric_limits<int>::max()) {
                *error = quoted(path) + " must be a whole number, 0 or more, not " + shown(value);
                return false;
            }
            network.failuresBeforeFill = value.get<int>();
        } else if (key == "paidMicros") {
            if (!value.is_object()) {
                *error = quoted(path) + " must be an object, not " + shown(value);
                return false;
            }
            for (const auto& [format, range] : value.items()) {
                if (!isFormat(format)) {
                    *error = quoted(path) + " has an unknown format " + quoted(format) +
                             " (known: banner, interstitial, rewarded, appOpen)";
                    return false;
                }
                if (!readMicros(range, path + "." + format, network.paidMicros[format], error)) return false;
            }
        } else {
            *error = "unknown key " + quoted(path);
            return false;
        }
    }
    return true;
}

} // namespace

// Has an entry for each name in Formats. The simulation's paid() falls back on this table when a
// format is absent from the settings, and its at() would throw if the format were absent here as
// well.
std::map<std::string, std::pair<int64_t, int64_t>> AdSimSettings::Network::defaultPaidMicros() {
    // Roughly what one impression of each format pays, in millionths of a dollar.
    return {{"banner", {200, 2000}},
            {"interstitial", {2000, 15000}},
            {"rewarded", {5000, 30000}},
            {"appOpen", {1000, 10000}}};
}

AdSimSettings AdSimSettings::defaults() { return AdSimSettings{}; }

std::optional<AdSimSettings> AdSimSettings::parse(const std::string& json, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    std::optional<Json> parsed = engine::parseBoundedJson(json, *error, MaxBytes, MaxDepth);
    if (!parsed) return std::nullopt;
    const Json& root = *parsed;
    if (!root.is_object()) {
        *error = "must be an object {\"admob\": {...}, \"lumo\": {...}}, not " + shown(root);
        return std::nullopt;
    }
    AdSimSettings settings = defaults();
    for (const auto& [key, value] : root.items()) {
        AdSimSettings::Network* network = key == "admob" ? &settings.admob : key == "lumo" ? &settings.lumo : nullptr;
        if (!network) {
            *error = "unknown key " + quoted(key) + " (known: admob, lumo)";
            return std::nullopt;
        }
        if (!readNetwork(value, key, *network, error)) return std::nullopt;
    }
    return settings;
}

AdSimSettings AdSimSettings::load(const std::string& path) {
    std::error_code ec;
    // No file at all is the usual case: the defaults, quietly.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return defaults();
    auto warn = [&](const std::string& problem) {
        engine::Log::warn("AdSim", "ad settings \"" + path + "\": " + problem + "; using the defaults");
        return defaults();
    };
    // Only a regular file of a sane size is read: a pipe, a device or a link
    // that loops is one warning, not a start that hangs or fails.
    std::string why;
    std::optional<std::string> text = engine::readTextFile(path, why, MaxBytes);
    if (!text) return warn(why.rfind("cannot be read", 0) == 0 ? why : "cannot be read (" + why + ")");
    std::string error;
    std::optional<AdSimSettings> settings = parse(*text, &error);
    return settings ? *settings : warn(error);
}

} // namespace platform
