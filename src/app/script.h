#pragma once
// Scripts drive the game like a player: one command a line, '#' comments.
//   wait SECONDS | tap X Y | press NAME | key NAME | focus gained|lost
//   screenshot FILE | quit
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct ScriptCommand {
    enum class Kind { Wait, Tap, Press, Key, Focus, Screenshot, Quit };
    Kind kind;
    int line = 0;
    double seconds = 0;
    float x = 0, y = 0;
    std::string text; // button or key name, file, "gained"/"lost"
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
    bool finished() const { return _next >= _script.commands.size() && _waiting <= 0; }
    bool quitRequested() const { return _quit; }
    const std::string& error() const { return _error; }

private:
    bool run(const ScriptCommand& c, engine::Engine& engine);
    Script _script;
    size_t _next = 0;
    double _waiting = 0;
    bool _quit = false;
    std::string _error;
    std::vector<std::string> _keysToRelease;
};

} // namespace app
