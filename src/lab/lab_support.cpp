// Small helpers the lab's commands share.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>

#include "engine/asset_root.h"
#include "engine/outside_input.h"
#include "lab/commands.h"

namespace lab {

// Turns command line words and input sources into checked values, and finds the assets folder for
// the commands. The parsers return nothing on bad input and leave it to the caller to report it.
std::optional<int64_t> wholeNumber(const std::string& s) {
    bool negative = !s.empty() && s[0] == '-';
    auto n = engine::parseWholeNumber(negative ? s.substr(1) : s, std::numeric_limits<int64_t>::max());
    if (!n) return std::nullopt;
    // The digits are capped at the largest int64_t, so the negation can't overflow.
    return negative ? -static_cast<int64_t>(*n) : static_cast<int64_t>(*n);
}

std::optional<uint64_t> seedNumber(const std::string& option, const std::string& text, std::string& error) {
    auto seed = engine::parseSeed(text);
    if (!seed) error = option + " needs a whole number from 0 to 18446744073709551615, not \"" + text + "\"";
    return seed;
}

std::optional<std::string> readInput(const std::string& source, const std::string& what, std::string& error) {
    std::string why;
    // Both readers explain a failure in why, which ends the message.
    auto text = source == "-" ? engine::readTextStream(std::cin, why) : engine::readTextFile(source, why);
    if (!text) error = "cannot read " + what + " \"" + source + "\": " + why;
    return text;
}

std::string assetRoot() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Beside the lab (the build tree) or in ../share/twinpath (an installed tree).
    auto places = engine::assetRootPlaces(ec ? std::string() : exe.parent_path().string(), "twinpath");
    std::string found = engine::findAssetRoot(places);
    // When no place has the assets, the first one is returned, so later messages can name a
    // folder.
    return found.empty() ? places.front() : found;
}

} // namespace lab
