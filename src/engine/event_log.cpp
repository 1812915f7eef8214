#include "engine/event_log.h"

#include "engine/log.h"

namespace engine {

EventLog::EventLog(std::string filePath) : _path(std::move(filePath)) {
    if (_path.empty()) return;
    _out.open(_path, std::ios::app | std::ios::binary);
    if (!_out) Log::warn("Events", "cannot open \"" + _path + "\": events are kept in memory only");
}

void EventLog::record(const nlohmann::ordered_json& event) {
    _recorded.push_back(event);
    if (_out) {
        _out << event.dump() << "\n";
        _out.flush();
    }
}

} // namespace engine
