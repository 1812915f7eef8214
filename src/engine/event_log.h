#pragma once
// An append-only log of JSON events, one object a line (the local analytics
// sink). Each event is written and flushed at once.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class EventLog {
public:
    // Appends to the file; an empty path keeps the events in memory only.
    explicit EventLog(std::string filePath = {});
    void record(const nlohmann::ordered_json& event);
    // What this log recorded since it opened.
    const std::vector<nlohmann::ordered_json>& recorded() const { return _recorded; }

    static constexpr const char* FileName = "analytics.jsonl";

private:
    std::string _path;
    std::ofstream _out;
    std::vector<nlohmann::ordered_json> _recorded;
};

} // namespace engine
