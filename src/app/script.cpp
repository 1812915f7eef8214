#include "app/script.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/outside_input.h"
#include "engine/ui.h"

namespace app {

namespace {
// Bounds of a script's numbers: every one fits what it drives.
constexpr double MaxSeconds = 24 * 60 * 60; // a wait or a drag, at most a day
constexpr double MaxPixel = 8192;           // the largest window; the window's own size is checked as the line runs
constexpr double MaxNotches = 100;          // a wheel turn, either way
constexpr size_t MaxQuotedLine = 80;

// A decimal number, such as 2, -1.5 or 1e-3: no hex, infinities or NaN.
bool toNumber(const std::string& s, double& out) {
    if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    if (s[0] != '-' && s[0] != '.' && (s[0] < '0' || s[0] > '9')) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Reads words [first, first + n) as numbers; the first `pixels` are pixel
// coordinates, from 0 to MaxPixel.
bool numbers(const std::vector<std::string>& w, size_t first, size_t n, double* out, size_t pixels) {
    for (size_t i = 0; i < n; ++i)
        if (first + i >= w.size() || !toNumber(w[first + i], out[i]) || (i < pixels && (out[i] < 0 || out[i] > MaxPixel)))
            return false;
    return true;
}

constexpr double DefaultDragSeconds = 0.25;

// The rest of the line after the first word, trimmed (file and object names may hold spaces).
std::string restAfterCommand(const std::string& line) {
    size_t start = line.find_first_not_of(" \t");
    size_t gap = line.find_first_of(" \t", start);
    if (gap == std::string::npos) return {};
    size_t b = line.find_first_not_of(" \t", gap);
    size_t e = line.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : line.substr(b, e - b + 1);
}

std::string lowerCase(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// "Shift+Tab" as its keys; a name that itself holds a "+" ("Keypad +") stays whole.
std::vector<std::string> splitCombination(const std::string& text) {
    if (SDL_GetKeyFromName(text.c_str()) != SDLK_UNKNOWN) return {text};
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t plus; (plus = text.find('+', from)) != std::string::npos; from = plus + 1)
        parts.push_back(text.substr(from, plus - from));
    parts.push_back(text.substr(from));
    for (const std::string& p : parts)
        if (p.empty()) return {text};
    return parts;
}

// Shift, Ctrl, Alt and Gui mean their left-hand keys.
std::string modifierKeyName(const std::string& name) {
    std::string lower = lowerCase(name);
    if (lower == "shift" || lower == "ctrl" || lower == "alt" || lower == "gui") return "Left " + name;
    return name;
}

// A bad line as the message quotes it: trimmed, and cut short (at a character's start) when long.
std::string quotedLine(const std::string& line) {
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) return "\"\"";
    std::string text = line.substr(b, line.find_last_not_of(" \t\r") - b + 1);
    if (text.size() > MaxQuotedLine) {
        size_t cut = MaxQuotedLine;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    return "\"" + text + "\"";
}

std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

const std::string& secondsRange() {
    static const std::string text = "seconds from 0 to " + number(MaxSeconds);
    return text;
}

const std::string& pixelRange() {
    static const std::string text = "in pixels from the window's top-left (0 to " + number(MaxPixel) + ")";
    return text;
}

// Each reader fills the command from its line's words (the rest of the line
// after the command, for names) and says why the line is bad, or nothing.
using Words = std::vector<std::string>;

std::string readWait(const Words& w, const std::string&, ScriptCommand& c) {
    if (w.size() != 2 || !toNumber(w[1], c.seconds) || c.seconds < 0 || c.seconds > MaxSeconds)
        return "wait needs one number of " + secondsRange();
    c.kind = ScriptCommand::Kind::Wait;
    return {};
}

std::string readTap(const Words& w, const std::string&, ScriptCommand& c) {
    double v[2] = {0, 0};
    if (w.size() != 3 || !numbers(w, 1, 2, v, 2)) return "tap needs two coordinates X Y " + pixelRange();
    c.kind = ScriptCommand::Kind::Tap;
    c.x = static_cast<float>(v[0]);
    c.y = static_cast<float>(v[1]);
    return {};
}

std::string readDrag(const Words& w, const std::string&, ScriptCommand& c) {
    double v[5] = {0, 0, 0, 0, DefaultDragSeconds};
    if ((w.size() != 5 && w.size() != 6) || !numbers(w, 1, w.size() - 1, v, 4) || v[4] <= 0 || v[4] > MaxSeconds)
        return "drag needs X1 Y1 X2 Y2 " + pixelRange() + " and, if given, " + secondsRange() + ", above 0";
    c.kind = ScriptCommand::Kind::Drag;
    c.x = static_cast<float>(v[0]);
    c.y = static_cast<float>(v[1]);
    c.x2 = static_cast<float>(v[2]);
    c.y2 = static_cast<float>(v[3]);
    c.seconds = v[4];
    return {};
}

std::string readWheel(const Words& w, const std::string&, ScriptCommand& c) {
    double v[3] = {0, 0, 0};
    if (w.size() != 4 || !numbers(w, 1, 3, v, 2) || v[2] == 0 || std::fabs(v[2]) > MaxNotches)
        return "wheel needs X Y " + pixelRange() + " and a number of notches other than 0, from -" + number(MaxNotches) +
               " to " + number(MaxNotches);
    c.kind = ScriptCommand::Kind::Wheel;
    c.x = static_cast<float>(v[0]);
    c.y = static_cast<float>(v[1]);
    c.notches = static_cast<float>(v[2]);
    return {};
}

// A name that runs to the end of the line: an object, a key or a file.
std::string readName(const std::string& cmd, const std::string& line, ScriptCommand& c, ScriptCommand::Kind kind) {
    c.text = restAfterCommand(line);
    if (c.text.empty()) return cmd + " needs a name";
    c.kind = kind;
    return {};
}

std::string readPress(const Words&, const std::string& line, ScriptCommand& c) {
    return readName("press", line, c, ScriptCommand::Kind::Press);
}

std::string readScreenshot(const Words&, const std::string& line, ScriptCommand& c) {
    return readName("screenshot", line, c, ScriptCommand::Kind::Screenshot);
}

std::string readKey(const Words&, const std::string& line, ScriptCommand& c) {
    if (std::string why = readName("key", line, c, ScriptCommand::Kind::Key); !why.empty()) return why;
    // Pressed as the keyboard would: under the name a real key of it sends.
    // Keys held with it come first, joined by "+" (Shift+Tab, Alt+Return).
    std::vector<std::string> parts = splitCombination(c.text);
    c.text.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        if (i + 1 < parts.size()) name = modifierKeyName(name);
        SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
        if (key == SDLK_UNKNOWN) return "unknown key name \"" + parts[i] + "\"";
        if (i + 1 < parts.size()) c.modifiers.push_back(SDL_GetKeyName(key));
        else c.text = SDL_GetKeyName(key);
    }
    return {};
}

std::string readButton(const Words&, const std::string& line, ScriptCommand& c) {
    c.kind = ScriptCommand::Kind::Button;
    c.text = restAfterCommand(line);
    std::string known;
    for (const std::string& b : engine::Input::gamepadButtons()) {
        known += (known.empty() ? "" : ", ") + b;
        if (lowerCase(b) == lowerCase(c.text)) c.text = b;
    }
    const auto& names = engine::Input::gamepadButtons();
    if (std::find(names.begin(), names.end(), c.text) == names.end())
        return c.text.empty() ? "button needs a gamepad button name (" + known + ")"
                              : "unknown gamepad button \"" + c.text + "\" (" + known + ")";
    return {};
}

std::string readFocus(const Words& w, const std::string&, ScriptCommand& c) {
    if (w.size() != 2 || (w[1] != "gained" && w[1] != "lost")) return "focus needs \"gained\" or \"lost\"";
    c.kind = ScriptCommand::Kind::Focus;
    c.text = w[1];
    return {};
}

std::string readQuit(const Words& w, const std::string&, ScriptCommand& c) {
    if (w.size() != 1) return "quit takes nothing after it";
    c.kind = ScriptCommand::Kind::Quit;
    return {};
}

using Reader = std::string (*)(const Words&, const std::string&, ScriptCommand&);

// The reader of a command, null for a word that is none.
Reader readerOf(const std::string& cmd) {
    static const std::pair<const char*, Reader> Readers[] = {
        {"wait", readWait},   {"tap", readTap},       {"drag", readDrag},   {"wheel", readWheel},
        {"press", readPress}, {"key", readKey},       {"button", readButton}, {"focus", readFocus},
        {"screenshot", readScreenshot}, {"quit", readQuit},
    };
    for (const auto& [name, reader] : Readers)
        if (cmd == name) return reader;
    return nullptr;
}
} // namespace

Script parseScript(const std::string& text, const std::string& fileName) {
    Script s;
    std::istringstream in(text);
    std::string raw;
    for (int n = 1; std::getline(in, raw); ++n) {
        std::string line = raw;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto w = words(line);
        if (w.empty()) continue;
        ScriptCommand c{};
        c.line = n;
        Reader reader = readerOf(w[0]);
        std::string why = reader ? reader(w, line, c) : "unknown command \"" + w[0] + "\"";
        if (!why.empty()) {
            std::string where = fileName + ":" + std::to_string(n) + ": ";
            s.error = engine::escapeControlBytes(where + why + ": " + quotedLine(raw));
            s.commands.clear();
            return s;
        }
        s.commands.push_back(std::move(c));
    }
    return s;
}

Script loadScript(const std::string& filePath) {
    std::string why;
    std::optional<std::string> text = engine::readTextFile(filePath, why);
    if (!text) {
        Script s;
        s.error = engine::escapeControlBytes(filePath + ": cannot read the script: " + why);
        return s;
    }
    return parseScript(*text, filePath);
}

namespace {
// Window pixels from the top-left to the engine's screen points (bottom-left origin).
engine::Vec2f screenPoint(engine::Engine& engine, float x, float y) {
    float h = engine.renderDevice() ? static_cast<float>(engine.renderDevice()->height()) : 960.f;
    return {x, h - y};
}
} // namespace

bool ScriptRunner::beforeFrame(engine::Engine& engine, double dt) {
    // Input the engine has not yet seen from frames before (a tap's release
    // comes a frame after its press).
    const bool behind = engine.input().hasQueuedEvents();
    for (auto& k : _keysToRelease) engine.input().keyUp(k);
    _keysToRelease.clear();
    for (auto& b : _buttonsToRelease) engine.input().buttonUp(b);
    _buttonsToRelease.clear();
    if (_drag.active) {
        // One step a frame; the last one lets go, and the script goes on.
        _drag.elapsed += dt;
        bool last = _drag.elapsed >= _drag.seconds - 1e-6;
        double t = last ? 1.0 : _drag.elapsed / _drag.seconds;
        auto along = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
        engine::Vec2f p = screenPoint(engine, along(_drag.fromX, _drag.toX), along(_drag.fromY, _drag.toY));
        engine.input().pointerMove(p);
        if (!last) return true;
        engine.input().pointerUp(p);
        _drag.active = false;
    }
    if (_waiting > 0) {
        _waiting -= dt;
        if (_waiting > 1e-6) return true;
        _waiting = 0;
    }
    // The next command waits for that, so taps back to back neither pile up
    // nor fall behind the script.
    if (behind) return true;
    while (_next < _script.commands.size() && !_quit) {
        const ScriptCommand& c = _script.commands[_next++];
        if (c.kind == ScriptCommand::Kind::Wait) {
            _waiting = c.seconds;
            if (_waiting > 0) break;
            continue;
        }
        if (!run(c, engine)) return false;
        // A tap, drag, wheel or key needs its own frame to be seen, and a
        // picture shows the frame as the commands before it left it.
        if (c.kind == ScriptCommand::Kind::Tap || c.kind == ScriptCommand::Kind::Drag ||
            c.kind == ScriptCommand::Kind::Wheel || c.kind == ScriptCommand::Kind::Key ||
            c.kind == ScriptCommand::Kind::Button || c.kind == ScriptCommand::Kind::Screenshot)
            break;
    }
    return true;
}

bool ScriptRunner::run(const ScriptCommand& c, engine::Engine& engine) {
    auto fail = [&](const std::string& why) {
        _error = engine::escapeControlBytes("script line " + std::to_string(c.line) + ": " + why);
        return false;
    };
    // Points outside the window reach nothing a player could touch.
    bool pointed = c.kind == ScriptCommand::Kind::Tap || c.kind == ScriptCommand::Kind::Drag ||
                   c.kind == ScriptCommand::Kind::Wheel;
    if (engine::RenderDevice* device = engine.renderDevice(); device && pointed) {
        float w = static_cast<float>(device->width()), h = static_cast<float>(device->height());
        bool startOutside = c.x >= w || c.y >= h;
        if (startOutside || (c.kind == ScriptCommand::Kind::Drag && (c.x2 >= w || c.y2 >= h)))
            return fail("the point (" + number(startOutside ? c.x : c.x2) + ", " + number(startOutside ? c.y : c.y2) +
                        ") is outside the " + std::to_string(device->width()) + "x" + std::to_string(device->height()) +
                        " window");
    }
    switch (c.kind) {
    case ScriptCommand::Kind::Tap: {
        engine::Vec2f p = screenPoint(engine, c.x, c.y);
        engine.input().pointerMove(p);
        engine.input().pointerDown(p);
        engine.input().pointerUp(p);
        return true;
    }
    case ScriptCommand::Kind::Drag: {
        engine::Vec2f p = screenPoint(engine, c.x, c.y);
        engine.input().pointerMove(p);
        engine.input().pointerDown(p);
        _drag = {true, c.x, c.y, c.x2, c.y2, c.seconds, 0};
        return true;
    }
    case ScriptCommand::Kind::Wheel:
        engine.input().wheel(screenPoint(engine, c.x, c.y), {0, c.notches});
        return true;
    case ScriptCommand::Kind::Press: {
        engine::GameObject* o = engine.find(c.text);
        engine::Button* b = o ? o->getComponent<engine::Button>() : nullptr;
        if (!b || !b->isActiveAndEnabled()) return fail("no active button on an object named \"" + c.text + "\"");
        if (!b->interactable) return fail("the button \"" + c.text + "\" cannot be pressed now");
        // Clicked inside the next frame, like a tap, so its action may change scenes.
        engine.post([button = b->refAs<engine::Button>()] {
            if (engine::Button* live = button.get()) live->click();
        });
        return true;
    }
    case ScriptCommand::Kind::Key:
        for (const std::string& m : c.modifiers) engine.input().keyDown(m);
        engine.input().keyDown(c.text);
        _keysToRelease.push_back(c.text);
        for (auto m = c.modifiers.rbegin(); m != c.modifiers.rend(); ++m) _keysToRelease.push_back(*m);
        return true;
    case ScriptCommand::Kind::Button:
        engine.input().buttonDown(c.text);
        _buttonsToRelease.push_back(c.text);
        return true;
    case ScriptCommand::Kind::Focus: engine.setApplicationFocus(c.text == "gained"); return true;
    case ScriptCommand::Kind::Screenshot:
        if (!engine.renderDevice() || !engine.renderDevice()->saveScreenshot(c.text))
            return fail("cannot write the screenshot \"" + c.text + "\"");
        return true;
    case ScriptCommand::Kind::Quit: _quit = true; return true;
    case ScriptCommand::Kind::Wait: return true;
    }
    return true;
}

} // namespace app
