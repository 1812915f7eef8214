// twinpath-lab prefs: the whole prefs store of a data directory as JSON.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/data_dir.h"
#include "engine/prefs.h"
#include "lab/commands.h"

namespace fs = std::filesystem;

namespace lab {

namespace {

// The double with the shortest decimal form that still reads back as f, so a
// stored 0.1f prints as 0.1 rather than 0.10000000149011612.
double shortestDouble(float f) {
    char buf[32];
    // Nine significant digits are enough to tell any two floats apart, so the loop ends early for
    // every number. 0.1f matches at one digit; a third, stored as 0.333333343, first matches at
    // eight digits with 0.33333334.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        double d = std::strtod(buf, nullptr);
        if (static_cast<float>(d) == f) return d;
    }
    // Reached for NaN, which never equals itself. The JSON writer prints it as null.
    return f;
}

nlohmann::ordered_json toJson(const engine::PrefValue& v) {
    if (auto i = std::get_if<int32_t>(&v)) return *i;
    if (auto f = std::get_if<float>(&v)) return shortestDouble(*f);
    return std::get<std::string>(v);
}

} // namespace

int runPrefs(const std::vector<std::string>& args) {
    std::string dataDir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--data-dir") {
            if (i + 1 == args.size()) return usageError("--data-dir needs a directory");
            dataDir = args[++i];
        } else if (a.rfind("--data-dir=", 0) == 0) {
            // Cuts off the 11 characters of "--data-dir=". If the option is repeated, the last
            // directory counts.
            dataDir = a.substr(11);
        } else {
            return usageError("prefs: unknown option \"" + a + "\"");
        }
        // Checked inside the loop, so that an empty value is an error here and an empty dataDir
        // after the loop can only mean that the option was not given.
        if (dataDir.empty()) return usageError("--data-dir needs a directory");
    }
    if (dataDir.empty()) dataDir = engine::defaultDataDir();

    std::string file = (fs::path(dataDir) / engine::Prefs::FileName).string();
    engine::PrefsSnapshot snap = engine::Prefs::readFile(file);
    using Status = engine::PrefsSnapshot::Status;
    if (snap.status == Status::Corrupt) {
        std::cerr << "twinpath-lab: " << file << " is corrupt, not a readable store (" << snap.error << ")\n";
        return ExitFailed;
    }
    if (snap.status == Status::Unreadable) {
        std::cerr << "twinpath-lab: cannot read " << file << " (" << snap.error << ")\n";
        return ExitFailed;
    }
    // Starts as an object because a default JSON value is null: a store without entries prints {}
    // this way. Keys keep the order of the entries.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto& e : snap.entries) out[e.key] = toJson(e.value);
    // The replace handler puts a substitute character where a string is not valid UTF-8; the
    // default handler would throw and print nothing.
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return ExitOk;
}

} // namespace lab
