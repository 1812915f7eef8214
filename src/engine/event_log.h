#pragma once
// The local analytics sink: an append-only log of events, one JSON object a
// line, each with its UTC time and every parameter's type kept. The file is
// bounded: past MaxBytes it is moved aside as FILE.1 (one older file is kept)
// and a new one begins. Events hold only what the game sends: no personal data.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/ad_networks.h"

namespace engine {

class EventLog : public Analytics {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    static constexpr std::uintmax_t MaxBytes = 1024 * 1024;

    // Appends to the file; an empty path keeps the events in memory only. An
    // event that cannot be written (the file cannot be opened, a full disk)
    // is kept in memory only; the next event tries the file again. The first
    // failure and the first write that works after it are logged.
    // A link, a pipe or a device in the file's place, or a link in the older
    // file's place, is never written through: that counts as a file that
    // cannot be opened. Before the first event of a run is appended, a last
    // line that a crash left unfinished or padded with NUL bytes is cut off,
    // so the new event starts a line of its own.
    // `utcNow` gives seconds since 1970 UTC for each event's time (none: no time).
    explicit EventLog(std::string filePath = {}, std::function<double()> utcNow = {});
    ~EventLog() override;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // {"time": "2027-01-15T12:00:00Z", "event": name, "params": {name: value, ...},
    //  "types": {name: "int32" | "int64" | "double" | "string", ...}}
    void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    // What this log recorded since it opened.
    const std::vector<nlohmann::ordered_json>& recorded() const { return _recorded; }
    // Bytes in the current file.
    std::uintmax_t fileBytes() const { return _bytes; }

private:
    void write(const nlohmann::ordered_json& event);
    // Opens the file to append (or emptied), refusing what is not a regular
    // file; false, with why it failed, when it cannot.
    bool open(bool empty, std::string& why);
    void close();
    // Moves the file aside as FILE.1 and begins a new one; false, with why, when no new one is open.
    bool rotate(std::string& why);
    void cutUnfinishedLastLine();
    void failed(const std::string& why);
    std::string _path;
    std::function<double()> _utcNow;
    int _fd = -1;
    bool _tailChecked = false;    // the file's last line was looked at this run
    std::string _lineBreakFirst;  // "\n" when an unfinished last line could not be cut
    std::uintmax_t _bytes = 0;
    bool _failing = false;        // the last write failed (and that was logged)
    std::uintmax_t _unsaved = 0;  // events not written since then
    std::vector<nlohmann::ordered_json> _recorded;
};

// Seconds since 1970 UTC as "YYYY-MM-DDTHH:MM:SSZ".
std::string utcTimestamp(double utcSeconds);

} // namespace engine
