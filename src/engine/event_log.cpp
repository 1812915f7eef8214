/*
 * Keeps events in memory and, given a path, appends each to a file as one line of JSON. logEvent()
 * builds the event, write() stores and flushes it, and failed() closes the stream, which makes the
 * next write() try to open it again. _bytes follows the size of the whole lines in the file: it
 * decides when the file is moved aside and where a half-written line is cut off.
 */
#include "engine/event_log.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/calendar.h"
#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;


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
    std::error_code ec;
    if (fs::is_regular_file(_path, ec)) _bytes = fs::file_size(_path, ec);
    // A failed file_size() returns a huge value, which would move the file aside at the first
    // write.
    if (ec) _bytes = 0;
    // The stream gives no reason for a failure, so errno is cleared first and read afterwards; if
    // it is still 0, the message leaves the reason out.
    errno = 0;
    _out.open(_path, std::ios::app | std::ios::binary);
    if (!_out) failed("cannot open", errno);
}

// The first failure to write is logged; later events are not written either
// (they stay in recorded()), quietly, until a write works again.
void EventLog::failed(const std::string& doing, int error) {
    _out.close();
    _out.clear();
    if (_failing) return;
    _failing = true;
    Log::warn("Events", doing + " \"" + _path + "\"" + (error ? std::string(" (") + std::strerror(error) + ")" : "") +
                            ": events are not saved until it works again");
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
    // Recorded before the file is touched, so a failed write loses nothing in memory.
    _recorded.push_back(event);
    if (_path.empty()) return;
    std::string line = event.dump() + "\n";
    errno = 0;
    // An empty file is never moved aside, so a single line longer than MaxBytes is still written.
    // A line that brings the file to exactly MaxBytes still fits.
    if (_bytes > 0 && _bytes + line.size() > MaxBytes) {
        // The older file makes way: one file before the current one is kept.
        _out.close();
        std::error_code ec;
        fs::rename(_path, _path + ".1", ec);
        if (ec) Log::warn("Events", "cannot move \"" + _path + "\" aside: " + ec.message());
        errno = 0;
        _out.clear();
        _out.open(_path, std::ios::trunc | std::ios::binary);
        _bytes = 0;
    } else if (!_out.is_open()) {
        // Opening failed before: try again.
        _out.clear();
        _out.open(_path, std::ios::app | std::ios::binary);
        // Saved because the file checks below may overwrite it. The size is read anew, since the
        // file may have changed while it was closed.
        int error = errno;
        std::error_code ec;
        _bytes = fs::is_regular_file(_path, ec) ? fs::file_size(_path, ec) : 0;
        if (ec) _bytes = 0;
        errno = error;
    }
    if (!_out) {
        ++_unsaved;
        return failed("cannot open", errno);
    }
    errno = 0;
    _out << line;
    _out.flush();
    if (!_out) {
        int error = errno;
        _out.close();
        // A full disk may have taken part of the line: the file keeps whole lines only.
        std::error_code ec;
        // _bytes does not yet include this line. If 25 bytes of a 40-byte line reached a file of
        // 1000, it is cut from 1025 back to 1000.
        if (fs::is_regular_file(_path, ec) && fs::file_size(_path, ec) > _bytes) fs::resize_file(_path, _bytes, ec);
        ++_unsaved;
        return failed("cannot write", error);
    }
    _bytes += line.size();
    // The first write that works ends the failure and resets the count, so a later failure is
    // logged and counted afresh.
    if (_failing) {
        _failing = false;
        Log::info("Events", "writing \"" + _path + "\" works again; " + std::to_string(_unsaved) +
                                (_unsaved == 1 ? " event was" : " events were") + " not saved");
        _unsaved = 0;
    }
}

} // namespace engine
