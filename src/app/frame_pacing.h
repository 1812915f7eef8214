#pragma once
// When the loop looks at the game next. While something moves, or the player
// has just done something, every frame runs; once the screen has been still
// for a moment, the loop sleeps until the engine's next scheduled change, and
// at most a tick, since a component may change what it draws in any frame
// without the engine knowing ahead (a clock that counts down, say).
#include <limits>

namespace app {

class FramePacing {
public:
    // The longest sleep: a change nobody scheduled shows at most this late.
    static constexpr double Tick = 0.1;
    // After a change on screen or the player's input, every frame runs for
    // this long, so that a slow motion (a pixel every few frames) is followed
    // frame by frame.
    static constexpr double Hold = 0.25;
    // How close to its time a frame counts as due (the sleep is in milliseconds).
    static constexpr double Slack = 0.001;

    // A frame ran at real time `now` (seconds): whether it showed a change,
    // whether the player's input came or is still held, and the real seconds
    // until the engine's next scheduled change (see Engine::nextChangeIn).
    void ran(double now, bool changed, bool input, double engineNext) {
        if (changed || input) _active = now;
        bool still = now - _active >= Hold && engineNext > 0;
        _due = still ? now + (engineNext < Tick ? engineNext : Tick) : now;
    }
    // When the next frame is due: no later than the frame after `now` when it is `now`.
    double dueAt() const { return _due; }
    // Whether a frame at `now` is due, events aside.
    bool due(double now) const { return now + Slack >= _due; }
    // Whether the loop may sleep past the next frame.
    bool idle(double now) const { return _due > now + Slack; }

private:
    double _active = -std::numeric_limits<double>::infinity(); // the last change or input
    double _due = 0;
};

} // namespace app
