#pragma once
// Scripts drive the game like a player: one command a line, '#' comments.
//   wait SECONDS | tap X Y | drag X1 Y1 X2 Y2 [SECONDS] | wheel X Y N
//   press NAME | key NAME | focus gained|lost | screenshot FILE | quit
// Points are window pixels from the top-left corner. A drag presses at the
// first point, moves to the second over SECONDS (0.25 when not given), one
// step a frame, and lets go there. A wheel turns N notches with the pointer
// at the point: positive away from the user (up), negative towards.
// Every number is bounded: waits and drags at most a day, points within the
// largest window (and, as they run, inside the actual one), at most 100
// notches a turn. Key names are SDL's, in any case. Files are regular and
// at most 1 MB; a bad line is quoted with its control bytes escaped.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct ScriptCommand {
    enum class Kind { Wait, Tap, Drag, Wheel, Press, Key, Button, Focus, Screenshot, Quit };
    Kind kind;
    int line = 0;
    double seconds = 0; // a wait, or how long a drag takes
    float x = 0, y = 0;
    float x2 = 0, y2 = 0; // where a drag ends
    float notches = 0;    // of a wheel
    std::string text; // object, key or gamepad button name, file, "gained"/"lost"
    std::vector<std::string> modifiers; // keys held with a key (Shift+Tab)
};

struct Script {
    std::vector<ScriptCommand> commands;
    std::string error; // non-empty: the first bad line, as "FILE:LINE: reason"
};

Script parseScript(const std::string& text, const std::string& fileName);
Script loadScript(const std::string& filePath);

// Plays a script frame by frame, before each engine update.
class ScriptRunner {
public:
    explicit ScriptRunner(Script script) : _script(std::move(script)) {}
    // Runs what is due; `dt` is the frame's real time. Returns false on a
    // failing command (the reason is in error()).
    bool beforeFrame(engine::Engine& engine, double dt);
    bool finished() const { return _next >= _script.commands.size() && _waiting <= 0 && !_drag.active; }
    bool quitRequested() const { return _quit; }
    const std::string& error() const { return _error; }

private:
    bool run(const ScriptCommand& c, engine::Engine& engine);
    Script _script;
    size_t _next = 0;
    double _waiting = 0;
    bool _quit = false;
    std::string _error;
    std::vector<std::string> _keysToRelease, _buttonsToRelease;
    // The drag under way: pressed at `from`, let go at `to`.
    struct Drag {
        bool active = false;
        float fromX = 0, fromY = 0, toX = 0, toY = 0;
        double seconds = 0, elapsed = 0;
    } _drag;
};

} // namespace app
