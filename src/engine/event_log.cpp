#include "engine/event_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/calendar.h"
#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string errorText(int error) { return std::strerror(error); }

// The part of a file's end that is looked at for an unfinished line: far more
// than one event takes.
constexpr std::uintmax_t TailBytes = 4 * 1024 * 1024;
} // namespace

std::string utcTimestamp(double utcSeconds) {
    int64_t t = static_cast<int64_t>(std::floor(utcSeconds));
    // Rounds down for times before the epoch too, where plain division would round towards zero.
    // For t = -1 this gives day -1 and a rest of 86399, that is 23:59:59.
    int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    int64_t rest = t - days * 86400;
    int y, m, d;
    civilFromDays(days, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, m, d, static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return buf;
}

EventLog::EventLog(std::string filePath, std::function<double()> utcNow) : _path(std::move(filePath)), _utcNow(std::move(utcNow)) {
    if (_path.empty()) return;
    std::string why;
    if (!open(false, why)) failed(why);
}

EventLog::~EventLog() { close(); }

void EventLog::close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

bool EventLog::open(bool empty, std::string& why) {
    close();
    // Read too, for a look at the last line. Not through a link (O_NOFOLLOW),
    // and not held up by a pipe with no reader (O_NONBLOCK): what is not a
    // plain file is refused below.
    int flags = O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (empty ? O_TRUNC : 0);
    errno = 0;
    int fd = ::open(_path.c_str(), flags, 0644);
    if (fd < 0) {
        int error = errno;
        std::error_code ec;
        fs::file_status there = fs::symlink_status(_path, ec);
        std::string reason = fs::is_symlink(there)                          ? "it is a link, which is not followed"
                             : fs::exists(there) && !fs::is_regular_file(there) ? "it is not a regular file"
                                                                                  : errorText(error);
        why = "cannot open \"" + _path + "\" (" + reason + ")";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "cannot open \"" + _path + "\" (it is not a regular file)";
        return false;
    }
    _fd = fd;
    _bytes = static_cast<std::uintmax_t>(st.st_size);
    return true;
}

bool EventLog::rotate(std::string& why) {
    const std::string older = _path + ".1";
    std::error_code ec;
    close();
    // The older file's place is written by the move: a link there is left alone.
    if (fs::is_symlink(fs::symlink_status(older, ec))) {
        why = "cannot move \"" + _path + "\" aside (\"" + older + "\" is a link, which is not replaced)";
        return false;
    }
    fs::rename(_path, older, ec);
    if (ec) Log::warn("Events", "cannot move \"" + _path + "\" aside: " + ec.message());
    return open(true, why);
}

// A crash in the middle of a line, or a file system that gave the file its
// new length before its bytes, leaves a last line that is cut short or padded
// with NUL bytes. It is cut off, so that the next event is not glued to it.
void EventLog::cutUnfinishedLastLine() {
    if (_fd < 0 || _bytes == 0) return;
    std::uintmax_t from = _bytes > TailBytes ? _bytes - TailBytes : 0;
    std::string tail(static_cast<size_t>(_bytes - from), '\0');
    size_t got = 0;
    while (got < tail.size()) {
        ssize_t n = ::pread(_fd, tail.data() + got, tail.size() - got, static_cast<off_t>(from + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    tail.resize(got);
    // Whole lines are kept: back to the end of the last finished line, and
    // past that line too while it holds a NUL byte.
    size_t keep = tail.size();
    while (keep > 0) {
        size_t end = tail.rfind('\n', keep - 1);
        keep = end == std::string::npos ? 0 : end + 1;
        if (keep == 0) break;
        size_t start = keep == 1 ? std::string::npos : tail.rfind('\n', keep - 2);
        start = start == std::string::npos ? 0 : start + 1;
        if (tail.find('\0', start) >= keep - 1) break;
        keep = start;
    }
    if (keep == tail.size()) return;
    // All of a long tail unfinished, or a file that cannot be shortened: the
    // next event begins on a line of its own instead.
    if ((keep == 0 && from > 0) || ::ftruncate(_fd, static_cast<off_t>(from + keep)) != 0) {
        _lineBreakFirst = "\n";
        Log::warn("Events", "\"" + _path + "\" ends in an unfinished line that cannot be cut off");
        return;
    }
    Log::info("Events", "cut an unfinished last line of " + std::to_string(tail.size() - keep) + " bytes off \"" +
                            _path + "\"");
    _bytes = from + keep;
}

// The first failure to write is logged; later events are not written either
// (they stay in recorded()), quietly, until a write works again.
void EventLog::failed(const std::string& why) {
    close();
    if (_failing) return;
    _failing = true;
    Log::warn("Events", why + ": events are not saved until it works again");
}

void EventLog::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json e;
    if (_utcNow) e["time"] = utcTimestamp(_utcNow());
    e["event"] = name;
    e["params"] = nlohmann::ordered_json::object();
    e["types"] = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& p : parameters) {
        std::visit([&](const auto& v) { e["params"][p.name] = v; }, p.value);
        // The order has to match the alternatives of the parameter's variant, since index() picks
        // the name: index 2 gives "double".
        static const char* const TypeNames[] = {"int32", "int64", "double", "string"};
        e["types"][p.name] = TypeNames[p.value.index()];
    }
    write(e);
}

void EventLog::write(const nlohmann::ordered_json& event) {
    _recorded.push_back(event);
    if (_path.empty()) return;
    std::string why;
    // Opening failed before: try again.
    if (_fd < 0 && !open(false, why)) {
        ++_unsaved;
        return failed(why);
    }
    if (!_tailChecked) {
        _tailChecked = true;
        cutUnfinishedLastLine();
    }
    std::string line = _lineBreakFirst + event.dump() + "\n";
    if (_bytes > 0 && _bytes + line.size() > MaxBytes) {
        // The older file makes way: one file before the current one is kept.
        if (!rotate(why)) {
            ++_unsaved;
            return failed(why);
        }
        line = event.dump() + "\n";
    }
    // Where this line starts: the file may have grown or shrunk since it was opened.
    struct stat st {};
    std::uintmax_t start = ::fstat(_fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : _bytes;
    size_t written = 0;
    int error = 0;
    while (written < line.size()) {
        ssize_t n = ::write(_fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (written < line.size()) {
        // A full disk may have taken part of the line: the file keeps whole lines only.
        // Should that fail too, the next write looks at the file's end again first.
        if (written > 0 && ::ftruncate(_fd, static_cast<off_t>(start)) != 0) _tailChecked = false;
        ++_unsaved;
        return failed("cannot write \"" + _path + "\" (" + errorText(error) + ")");
    }
    _lineBreakFirst.clear();
    _bytes = start + line.size();
    if (_failing) {
        _failing = false;
        Log::info("Events", "writing \"" + _path + "\" works again; " + std::to_string(_unsaved) +
                                (_unsaved == 1 ? " event was" : " events were") + " not saved");
        _unsaved = 0;
    }
}

} // namespace engine
