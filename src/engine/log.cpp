/*
 * Turns each logging call into one line and passes it to a single process-wide sink, or to stderr
 * while that sink is empty. LogCapture borrows the same slot for its lifetime, so captured lines
 * do not reach the sink it replaced.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {

namespace {
Log::Sink& sink() {
    // Built on first use, so a log call made while other globals are still being constructed finds
    // a ready sink.
    static Log::Sink s;
    return s;
}
} // namespace

std::string Log::format(const std::string& tag, const std::string& text) {
    return tag.empty() ? text : tag + ": " + text;
}

void Log::info(const std::string& tag, const std::string& text) { write(LogLevel::Info, format(tag, text)); }
void Log::warn(const std::string& tag, const std::string& text) { write(LogLevel::Warn, format(tag, text)); }
void Log::error(const std::string& tag, const std::string& text) { write(LogLevel::Error, format(tag, text)); }
void Log::debug(const std::string& text) { write(LogLevel::Debug, text); }

Log::Sink Log::setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

LogLevel Log::setThreshold(LogLevel lowest) {
    LogLevel old = _threshold;
    _threshold = lowest;
    return old;
}

void Log::write(LogLevel level, const std::string& line) {
    if (!enabled(level)) return;
    if (sink()) {
        sink()(level, line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

LogCapture::LogCapture() {
    _previous = Log::setSink([this](LogLevel, const std::string& line) { _lines.push_back(line); });
}

// Nested captures must end in reverse order of creation, since each puts back the sink it found
// and that sink may point into an older capture.
LogCapture::~LogCapture() { Log::setSink(std::move(_previous)); }

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

int LogCapture::count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : _lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace engine
