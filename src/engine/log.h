#pragma once
// The engine's log: one line per call, "tag: text" at information level.
// The platform installs a sink (SDL's log natively); tests install a capture.
// Lines below the threshold are dropped before they reach the sink; a line
// that costs something to build asks enabled() first, or is given as a
// function that builds it only when it is wanted.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string& line)>;

    // A tagged line, e.g. Log::info("Map", "generated") -> "Map: generated".
    static void info(const std::string& tag, const std::string& text);
    static void warn(const std::string& tag, const std::string& text);
    static void error(const std::string& tag, const std::string& text);
    // A plain debug line without a tag.
    static void debug(const std::string& text);
    // A debug line built by `build` only when debug lines are wanted.
    template <class Build, std::enable_if_t<std::is_invocable_r_v<std::string, Build&>, int> = 0>
    static void debug(Build&& build) {
        if (enabled(LogLevel::Debug)) write(LogLevel::Debug, build());
    }

    static std::string format(const std::string& tag, const std::string& text);

    // Replaces the sink; returns the previous one. A null sink writes to stderr.
    static Sink setSink(Sink sink);
    // The lowest level written (Debug, every line, unless set); returns the previous one.
    static LogLevel setThreshold(LogLevel lowest);
    // Whether a line at `level` would be written.
    static bool enabled(LogLevel level) { return level >= _threshold; }

private:
    static void write(LogLevel level, const std::string& line);
    static inline LogLevel _threshold = LogLevel::Debug;
};

// Collects log lines while alive, for tests and tools; restores the old sink after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    bool contains(const std::string& fragment) const;
    int count(const std::string& fragment) const;
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    Log::Sink _previous;
};

} // namespace engine
