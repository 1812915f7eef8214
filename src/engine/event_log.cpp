#include "engine/event_log.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/calendar.h"
#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;


std::string utcTimestamp(double utcSeconds) {
    int64_t t = static_cast<int64_t>(std::floor(utcSeconds));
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
    if (fs::exists(_path, ec)) _bytes = fs::file_size(_path, ec);
    _out.open(_path, std::ios::app | std::ios::binary);
    if (!_out) Log::warn("Events", "cannot open \"" + _path + "\": events are kept in memory only");
}

void EventLog::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json e;
    if (_utcNow) e["time"] = utcTimestamp(_utcNow());
    e["event"] = name;
    e["params"] = nlohmann::ordered_json::object();
    e["types"] = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& p : parameters) {
        std::visit([&](const auto& v) { e["params"][p.name] = v; }, p.value);
        static const char* const TypeNames[] = {"int32", "int64", "double", "string"};
        e["types"][p.name] = TypeNames[p.value.index()];
    }
    write(e);
}

void EventLog::write(const nlohmann::ordered_json& event) {
    _recorded.push_back(event);
    if (!_out) return;
    std::string line = event.dump() + "\n";
    if (_bytes > 0 && _bytes + line.size() > MaxBytes) {
        // The older file makes way: one file before the current one is kept.
        _out.close();
        std::error_code ec;
        fs::rename(_path, _path + ".1", ec);
        if (ec) Log::warn("Events", "cannot move \"" + _path + "\" aside: " + ec.message());
        _out.open(_path, std::ios::trunc | std::ios::binary);
        _bytes = 0;
        if (!_out) {
            Log::warn("Events", "cannot open \"" + _path + "\": events are kept in memory only");
            return;
        }
    }
    _out << line;
    _out.flush();
    _bytes += line.size();
}

} // namespace engine
