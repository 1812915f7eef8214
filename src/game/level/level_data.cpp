/*
 * Finds one level's shifting rules in the shared pack and turns them into checked rectangles. load
 * builds the level's resource path, fileText fetches the pack, packedText cuts out that level's
 * line, and parse reads its JSON rule by rule. Each rule goes through readRule, which throws on a
 * bad field, and then keepRule, which fits it to the inner cells. Nothing is cached here, so each
 * load asks the resources for the pack again. A bad text or rule is logged and yields fewer rules
 * or none.
 */
#include "game/level/level_data.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/log.h"
#include "game/ads/api.h"
#include "engine/resources.h"
#include "game/level/string_utils.h"
#include "game/progress/game_static.h"

namespace game {

using nlohmann::json;

namespace {
// An integer written as a JSON number or as a string of decimal digits. A
// number with a point reads when it is whole (3.0); 3.5 does not. A string
// stays digits only: "3.0" does not read.
std::optional<int64_t> readInteger(const json& v) {
    // Tested first because nlohmann::json also answers true to is_number_integer for unsigned
    // numbers, and the signed read below has no range check.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt; // would read as a negative number
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Up to 1e15 a double holds whole numbers exactly, so the cast loses nothing and stays
        // inside int64_t. The finite test turns away infinities and NaN.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 1e15) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    // Ten characters are enough for the largest int32_t, 2147483647, and cannot overflow strtoll.
    // An empty string has to stop here: strtoll would leave end on the terminator and it would
    // pass as 0.
    if (s.empty() || s.size() > 10) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(s.c_str(), &end, 10);
    // end rests on the first character that was not used, so "12a" fails on the a.
    if (errno != 0 || *end != '\0') return std::nullopt;
    return n;
}

// Throws with the key's name when the key is absent or its value does not fit 32 bits; parse
// catches this and drops the one rule. The string "3000000000" gets through readInteger and is
// refused here.
int32_t requireInteger(const json& parent, const char* key) {
    if (!parent.is_object() || !parent.contains(key)) throw std::runtime_error(std::string("no \"") + key + "\"");
    auto v = readInteger(parent.at(key));
    if (!v || *v < INT32_MIN || *v > INT32_MAX) throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
    return static_cast<int32_t>(*v);
}

Vec2 readCell(const json& rule, const char* key) {
    if (!rule.contains(key)) throw std::runtime_error(std::string("no \"") + key + "\"");
    const json& cell = rule.at(key);
    return Vec2(requireInteger(cell, StringUtils::Row), requireInteger(cell, StringUtils::Col));
}

// The direction is not checked against the four known ones: a rule with another number is kept,
// and LogicLevel::handleLogic does nothing for it.
ConstraintData readRule(const json& rule) {
    int32_t direction = requireInteger(rule, StringUtils::Direction);
    return ConstraintData(direction, readCell(rule, StringUtils::Cell1), readCell(rule, StringUtils::Cell2));
}

// The inner cells, where tiles stand.
constexpr int32_t InnerRowMin = 1, InnerRowMax = 15, InnerColMin = 1, InnerColMax = 8;

// Keeps a rule that was read: clipped to the inner cells (logged), or dropped
// (logged) when nothing of it is inside.
void keepRule(const ConstraintData& read, const std::string& which, std::vector<ConstraintData>& rules) {
    // Intersects the rule with the inner cells. Rows 0 to 20 become 1 to 15; columns 9 to 10 give
    // c0 = 9 and c1 = 8, and a start past its end means nothing is left.
    int32_t r0 = std::max(read.rmin(), InnerRowMin), r1 = std::min(read.rmax(), InnerRowMax);
    int32_t c0 = std::max(read.cmin(), InnerColMin), c1 = std::min(read.cmax(), InnerColMax);
    if (r0 > r1 || c0 > c1) {
        engine::Log::warn(LevelData::Tag, which + " lies outside the board's tiles: dropped");
        return;
    }
    if (r0 != read.rmin() || r1 != read.rmax() || c0 != read.cmin() || c1 != read.cmax()) {
        engine::Log::warn(LevelData::Tag, which + " reaches outside the board's tiles: clipped to rows " +
                                              std::to_string(r0) + "-" + std::to_string(r1) + ", columns " +
                                              std::to_string(c0) + "-" + std::to_string(c1));
        rules.emplace_back(read.direction, Vec2(r0, c0), Vec2(r1, c1));
    } else {
        rules.push_back(read);
    }
}

} // namespace

std::string LevelData::resourcePath(int32_t level) {
    return level > GameStatic::MaxLevel ? std::string("Level/max") : "Level/Data/" + std::to_string(level);
}

LevelData::LevelData(engine::Resources& resources, int32_t level) {
    API::Log(Tag, "level :: " + std::to_string(level) + " - maxLevel :: " + std::to_string(GameStatic::MaxLevel));
    // When load gives nullopt the list stays empty, so the level plays without shifting.
    if (auto rules = load(resources, level)) ListConstraint = std::move(*rules);
}

std::optional<std::vector<ConstraintData>> LevelData::load(engine::Resources& resources, int32_t level) {
    std::string path = resourcePath(level);
    auto text = fileText(resources, path);
    if (!text) {
        engine::Log::error(Tag, "level rules \"" + path + "\" unreadable: the level has no shifting");
        return std::nullopt;
    }
    return parse(*text, path);
}

std::optional<std::string> LevelData::fileText(engine::Resources& resources, const std::string& path) {
    auto pack = resources.loadText(PackPath);
    return pack ? packedText(*pack, path) : std::nullopt;
}

std::optional<std::string> LevelData::packedText(const std::string& pack, const std::string& path) {
    // The blank after the path keeps "Level/Data/1" from matching the line of "Level/Data/17".
    const std::string head = path + " ";
    for (size_t at = 0; at < pack.size();) {
        // The last line may lack a newline: find then gives npos, which min turns into the pack's
        // end.
        size_t end = std::min(pack.find('\n', at), pack.size());
        if (pack[at] != '#' && pack.compare(at, head.size(), head) == 0) {
            // For "Level/max {}" at 0 the head is 10 characters and end is 12, which leaves the 2
            // characters "{}".
            std::string text = pack.substr(at + head.size(), end - at - head.size());
            // A pack with CRLF line ends would otherwise leave the carriage return on the text.
            if (!text.empty() && text.back() == '\r') text.pop_back();
            return text;
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::vector<ConstraintData> LevelData::parse(const std::string& text, const std::string& source, std::string* error) {
    std::vector<ConstraintData> rules;
    try {
        json root = json::parse(text);
        if (!root.is_object()) throw std::runtime_error("not a JSON object");
        // A level without this key is valid and has no shifting, so error is left alone.
        if (!root.contains(StringUtils::Constraint)) return rules;
        const json& info = root.at(StringUtils::Constraint);
        if (!info.is_array()) throw std::runtime_error("\"info\" is not an array");
        for (size_t i = 0; i < info.size(); ++i) {
            const json& rule = info[i];
            std::string which = source + " rule " + std::to_string(i + 1);
            // A rule that does not read costs only itself: the others are kept.
            std::optional<ConstraintData> parsed;
            try {
                parsed = readRule(rule);
            } catch (const std::exception& ex) {
                engine::Log::error(LevelData::Tag, "level rules \"" + source + "\" do not read at rule " +
                                                       std::to_string(i + 1) + ": " + ex.what() + "; that rule is dropped");
                continue;
            }
            keepRule(*parsed, which, rules);
        }
    } catch (const std::exception& ex) {
        engine::Log::error(LevelData::Tag, "level rules \"" + source + "\" do not read: " + ex.what());
        // Written only on failure, so a caller who tests it should pass in an empty string.
        if (error) *error = ex.what();
    }
    return rules;
}

} // namespace game
