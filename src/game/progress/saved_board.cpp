/*
 * Turns a board in progress into JSON text and back. Reading parses the text within size and depth
 * bounds, then checks every key and cell before storing it, and the first bad one ends the read
 * with a reason in place of a board. Kinds and the time may be strings or numbers, but they fail
 * differently: a bad kind refuses the whole board, while a bad time falls back to the full level.
 * Writing builds the string by hand, with every value quoted.
 */
#include "game/progress/saved_board.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/outside_input.h"
#include "game/level/game_config.h"

namespace game {

namespace {
using nlohmann::json;

// Larger than any count the board holds, and exact in a double.
constexpr int64_t LargestInteger = 1'000'000'000'000'000;

// The four-digit limit keeps std::stoi from overflowing or throwing. Signs and spaces are refused,
// but leading zeros pass, so "01" and "1" name the same index.
std::optional<int32_t> asIndex(const std::string& key) {
    if (key.empty() || key.size() > 4) return std::nullopt;
    for (char ch : key)
        if (ch < '0' || ch > '9') return std::nullopt;
    return std::stoi(key);
}
} // namespace

std::optional<int64_t> savedInteger(const json& v) {
    std::optional<int64_t> n;
    // Tested first because is_number_integer() is also true for unsigned values: 2^64-1 read as
    // int64_t would become -1, which passes as a kind.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(LargestInteger)) n = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        n = v.get<int64_t>();
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        // The range is checked before the cast, since converting a double that int64_t can't hold
        // is undefined. 5.0 reads as 5; 5.5 reads as nothing.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= static_cast<double>(LargestInteger))
            n = static_cast<int64_t>(d);
    } else if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // Eighteen digits always fit a long long. The empty string needs its own test: strtoll
        // would stop at once on the terminator and give 0.
        if (s.empty() || s.size() > 18) return std::nullopt;
        char* end = nullptr;
        errno = 0;
        long long parsed = std::strtoll(s.c_str(), &end, 10);
        if (errno != 0 || *end != '\0') return std::nullopt;
        n = parsed;
    }
    if (n && (*n < -LargestInteger || *n > LargestInteger)) return std::nullopt;
    return n;
}

float savedTimeLeft(const json& root) {
    constexpr double whole = Const::TimeDead;
    if (!root.is_object() || !root.contains("current_time")) return Const::TimeDead;
    const json& t = root.at("current_time");
    double seconds = whole;
    if (t.is_number()) {
        seconds = t.get<double>();
    } else if (t.is_string()) {
        const std::string& s = t.get_ref<const std::string&>();
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // Without the empty test, "" would read as 0 seconds, a level already out of time.
        if (!s.empty() && *end == '\0') seconds = v;
    }
    // NaN fails both comparisons and counts as the whole level too.
    if (!(seconds >= 0 && seconds <= whole)) return Const::TimeDead;
    return static_cast<float>(seconds);
}

std::optional<json> parseSavedBoardJson(const std::string& text, std::string& error) {
    std::optional<json> root = engine::parseBoundedJson(text, error, SavedBoardMaxBytes, SavedBoardMaxDepth);
    // Cuts any detail after the "not JSON" prefix; the size and depth reasons pass through whole.
    if (!root && error.rfind("not JSON", 0) == 0) error = "not JSON";
    return root;
}

SavedBoardParse parseSavedBoard(const std::string& text, int32_t rows, int32_t cols, int32_t kinds) {
    SavedBoardParse out;
    std::optional<json> root = parseSavedBoardJson(text, out.error);
    if (!root) return out;
    return readSavedBoard(*root, rows, cols, kinds);
}

SavedBoardParse readSavedBoard(const json& root, int32_t rows, int32_t cols, int32_t kinds) {
    SavedBoardParse out;
    if (!root.is_object() || !root.contains("map_data") || !root.at("map_data").is_object()) {
        out.error = "no \"map_data\" object";
        return out;
    }
    // Filled locally and moved into the result only at the end, so a refusal never hands back a
    // half-read board.
    SavedBoard board{BoardGrid(rows, cols), std::nullopt};
    for (auto& [rowKey, rowValue] : root.at("map_data").items()) {
        auto r = asIndex(rowKey);
        if (!r || *r < 1 || *r > rows - 1) {
            // The key is still arbitrary text here, hence the escaping and clipping; once past
            // this check it is at most four digits and is quoted as it stands.
            out.error = "row \"" + engine::clipped(engine::escapeControlBytes(rowKey)) + "\" is not a board row (1 to " +
                        std::to_string(rows - 1) + ")";
            return out;
        }
        if (!rowValue.is_object()) {
            out.error = "row " + rowKey + " is not an object";
            return out;
        }
        for (auto& [colKey, cell] : rowValue.items()) {
            auto c = asIndex(colKey);
            if (!c || *c < 1 || *c > cols - 1) {
                out.error = "column \"" + engine::clipped(engine::escapeControlBytes(colKey)) + "\" of row " + rowKey +
                            " is not a board column (1 to " + std::to_string(cols - 1) + ")";
                return out;
            }
            auto kind = savedInteger(cell);
            // Compared as 64-bit, so the later narrowing to int32_t can't wrap. With 36 kinds, -1
            // to 35 pass.
            if (!kind || *kind < -1 || *kind >= kinds) {
                out.error = "cell (" + rowKey + ", " + colKey + ") holds " + engine::clipped(cell.dump()) +
                            ", not a kind from -1 to " + std::to_string(kinds - 1);
                return out;
            }
            // The accepted keys reach onto the ring because writeSavedBoard writes those cells
            // too; they must be empty.
            if (*kind != BoardGrid::Empty && !board.grid.isInner(*r, *c)) {
                out.error = "cell (" + rowKey + ", " + colKey + ") is on the empty ring but holds a tile";
                return out;
            }
            board.grid.set(*r, *c, static_cast<int32_t>(*kind));
        }
    }
    // Stays unset when the key is absent, so callers can tell that from a full level. Fractions
    // are dropped: 412.7 becomes 412.
    if (root.contains("current_time")) board.currentTime = static_cast<int32_t>(savedTimeLeft(root));
    out.board = std::move(board);
    return out;
}

std::string writeSavedBoard(const BoardGrid& grid, int32_t currentTime) {
    std::string s = "{\"map_data\":{";
    for (int32_t r = 1; r < grid.rows(); ++r) {
        if (r > 1) s += ", ";
        s += "\"" + std::to_string(r) + "\":{";
        for (int32_t c = 1; c < grid.cols(); ++c) {
            if (c > 1) s += ", ";
            s += "\"" + std::to_string(c) + "\":\"" + std::to_string(grid.at(r, c)) + "\"";
        }
        s += "}";
    }
    s += "}, \"current_time\":\"" + std::to_string(currentTime) + "\"}";
    return s;
}

} // namespace game
