#pragma once
// The beat the menu's lasting decorations move to.
#include <cmath>
#include <cstdint>

namespace game {

// Decorations that move all the time (the title's twinkling stars, the
// creatures walking across the menu) show a new pose only on the first frame
// of a beat, 30 beats a second of real time, the same beats for all of them.
// Each still moves by a pixel or so a step; a window, which draws only the
// frames that look different, then draws 30 frames a second for all of them
// together instead of one for every pixel step of each.
struct DecorationBeat {
    static constexpr double PerSecond = 30;
    // The beat that `realSeconds` since the start falls in.
    static int64_t at(double realSeconds) { return static_cast<int64_t>(std::floor(realSeconds * PerSecond + 1e-6)); }
};

} // namespace game
