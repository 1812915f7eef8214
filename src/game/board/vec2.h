#pragma once
// A cell of the board: row R (0 at the bottom, growing upwards) and column C
// (0 at the left). Never changed once made; "none" is an empty optional.
#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct Vec2 {
    int32_t R = 0;
    int32_t C = 0;
    constexpr Vec2(int32_t r, int32_t c) : R(r), C(c) {}
    constexpr bool operator==(const Vec2& o) const { return R == o.R && C == o.C; }
    // "R_C", the key of a cell in a recorded path.
    std::string key() const { return std::to_string(R) + "_" + std::to_string(C); }
};

using Cell = std::optional<Vec2>;

} // namespace game
