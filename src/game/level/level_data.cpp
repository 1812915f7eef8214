#include "game/level/level_data.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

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
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt; // would read as a negative number
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 1e15) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > 10) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return n;
}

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

ConstraintData readRule(const json& rule) {
    int32_t direction = requireInteger(rule, StringUtils::Direction);
    return ConstraintData(direction, readCell(rule, StringUtils::Cell1), readCell(rule, StringUtils::Cell2));
}

// The inner cells, where tiles stand.
constexpr int32_t InnerRowMin = 1, InnerRowMax = 15, InnerColMin = 1, InnerColMax = 8;

// Keeps a rule that was read: clipped to the inner cells (logged), or dropped
// (logged) when nothing of it is inside.
void keepRule(const ConstraintData& read, const std::string& which, std::vector<ConstraintData>& rules) {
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

// A pack rule: five whole numbers (an optional minus sign and at most ten
// digits each) apart by blanks.
ConstraintData readPackRule(std::string_view text) {
    int32_t n[5];
    size_t count = 0, at = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (true) {
        while (at < text.size() && blank(text[at])) ++at;
        if (at == text.size()) break;
        size_t end = at;
        while (end < text.size() && !blank(text[end])) ++end;
        std::string token(text.substr(at, end - at));
        size_t digits = token.size() - (token[0] == '-');
        char* stop = nullptr;
        long long v = digits >= 1 && digits <= 10 ? std::strtoll(token.c_str(), &stop, 10) : 0;
        if (!stop || *stop != '\0' || token[token.size() - digits] < '0' || v < INT32_MIN || v > INT32_MAX)
            throw std::runtime_error("\"" + token + "\" is not an integer");
        if (count == 5) throw std::runtime_error("more than five numbers");
        n[count++] = static_cast<int32_t>(v);
        at = end;
    }
    if (count < 5) throw std::runtime_error("fewer than five numbers");
    return ConstraintData(n[0], Vec2(n[1], n[2]), Vec2(n[3], n[4]));
}
} // namespace

std::string LevelData::resourcePath(int32_t level) {
    return level > GameStatic::MaxLevel ? std::string("Level/max") : "Level/Data/" + std::to_string(level);
}

std::string LevelData::packKey(int32_t level) {
    return level > GameStatic::MaxLevel ? std::string("max") : std::to_string(level);
}

LevelData::LevelData(engine::Resources& resources, int32_t level) {
    API::Log(Tag, "level :: " + std::to_string(level) + " - maxLevel :: " + std::to_string(GameStatic::MaxLevel));
    if (auto rules = load(resources, level)) ListConstraint = std::move(*rules);
}

std::optional<std::vector<ConstraintData>> LevelData::load(engine::Resources& resources, int32_t level) {
    std::string path = resourcePath(level);
    auto pack = resources.loadText(PackPath);
    auto rules = pack ? packRules(*pack, packKey(level), path) : std::nullopt;
    if (!rules) engine::Log::error(Tag, "level rules \"" + path + "\" unreadable: the level has no shifting");
    return rules;
}

std::optional<std::vector<ConstraintData>> LevelData::packRules(const std::string& pack, const std::string& key,
                                                                const std::string& source) {
    const std::string head = key + ":";
    for (size_t at = 0; at < pack.size();) {
        size_t end = std::min(pack.find('\n', at), pack.size());
        if (pack.compare(at, head.size(), head) != 0) {
            at = end + 1;
            continue;
        }
        std::string_view line(pack.data() + at + head.size(), end - at - head.size());
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<ConstraintData> rules;
        if (line.find_first_not_of(" \t") == std::string_view::npos) return rules;
        for (size_t i = 0, from = 0; from <= line.size(); ++i) {
            size_t comma = std::min(line.find(',', from), line.size());
            // A rule that does not read costs only itself: the others are kept.
            try {
                keepRule(readPackRule(line.substr(from, comma - from)), source + " rule " + std::to_string(i + 1), rules);
            } catch (const std::exception& ex) {
                engine::Log::error(Tag, "level rules \"" + source + "\" do not read at rule " + std::to_string(i + 1) +
                                            ": " + ex.what() + "; that rule is dropped");
            }
            from = comma + 1;
        }
        return rules;
    }
    return std::nullopt;
}

std::vector<ConstraintData> LevelData::parse(const std::string& text, const std::string& source, std::string* error) {
    std::vector<ConstraintData> rules;
    try {
        json root = json::parse(text);
        if (!root.is_object()) throw std::runtime_error("not a JSON object");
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
        if (error) *error = ex.what();
    }
    return rules;
}

} // namespace game
