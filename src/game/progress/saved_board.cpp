#include "game/progress/saved_board.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>

namespace game {

namespace {
using nlohmann::json;

// A decimal integer written as a JSON number or a string of digits.
std::optional<int64_t> asInteger(const json& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (d == static_cast<double>(static_cast<int64_t>(d))) return static_cast<int64_t>(d);
        return std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > 18) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return n;
}

std::optional<int32_t> asIndex(const std::string& key) {
    if (key.empty() || key.size() > 4) return std::nullopt;
    for (char ch : key)
        if (ch < '0' || ch > '9') return std::nullopt;
    return std::stoi(key);
}
} // namespace

SavedBoardParse parseSavedBoard(const std::string& text, int32_t rows, int32_t cols, int32_t kinds) {
    SavedBoardParse out;
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        out.error = "not JSON";
        return out;
    }
    if (!root.is_object() || !root.contains("map_data") || !root["map_data"].is_object()) {
        out.error = "no \"map_data\" object";
        return out;
    }
    SavedBoard board{BoardGrid(rows, cols), std::nullopt};
    for (auto& [rowKey, rowValue] : root["map_data"].items()) {
        auto r = asIndex(rowKey);
        if (!r || *r < 1 || *r > rows - 1) {
            out.error = "row \"" + rowKey + "\" is not a board row (1 to " + std::to_string(rows - 1) + ")";
            return out;
        }
        if (!rowValue.is_object()) {
            out.error = "row " + rowKey + " is not an object";
            return out;
        }
        for (auto& [colKey, cell] : rowValue.items()) {
            auto c = asIndex(colKey);
            if (!c || *c < 1 || *c > cols - 1) {
                out.error = "column \"" + colKey + "\" of row " + rowKey + " is not a board column (1 to " +
                            std::to_string(cols - 1) + ")";
                return out;
            }
            auto kind = asInteger(cell);
            if (!kind || *kind < -1 || *kind >= kinds) {
                out.error = "cell (" + rowKey + ", " + colKey + ") holds " + cell.dump() + ", not a kind from -1 to " +
                            std::to_string(kinds - 1);
                return out;
            }
            if (*kind != BoardGrid::Empty && !board.grid.isInner(*r, *c)) {
                out.error = "cell (" + rowKey + ", " + colKey + ") is on the empty ring but holds a tile";
                return out;
            }
            board.grid.set(*r, *c, static_cast<int32_t>(*kind));
        }
    }
    if (root.contains("current_time")) {
        auto t = asInteger(root["current_time"]);
        if (!t || *t < INT32_MIN || *t > INT32_MAX) {
            out.error = "\"current_time\" is not a whole number";
            return out;
        }
        board.currentTime = static_cast<int32_t>(*t);
    }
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
