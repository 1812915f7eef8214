/*
 * Writes events through the log into a temporary folder and reads the file back as one JSON object
 * per line. The tests cover the line's exact form, the move to a single older file at the size
 * bound, the byte count of a reopened log, and what is said when writing fails and recovers. Where
 * the finished file is examined, an inner scope often ends the log first.
 */
#include "engine/event_log.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/log.h"

namespace fs = std::filesystem;
using engine::EventLog;
using nlohmann::ordered_json;

namespace {

class EventLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // A random name gives each test a folder of its own, even when several run at once.
        dir = fs::temp_directory_path() / ("twinpath-events-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        path = (dir / EventLog::FileName).string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // Parsing throws on a line that is not whole JSON, which fails the test. The ordered type
    // keeps the keys as they stand in the file, so a dump can be compared as text.
    static std::vector<ordered_json> lines(const std::string& file) {
        std::vector<ordered_json> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(ordered_json::parse(line));
        return out;
    }
    fs::path dir;
    std::string path;
};

TEST_F(EventLogFile, EachEventIsOneLineWithItsUtcTimeAndEveryParametersType) {
    double now = 1'800'000'000.5; // 2027-01-15T08:00:00Z
    {
        EventLog log(path, [&] { return now; });
        // The C++ type of each value matters: it decides what the "types" object in the file must
        // say.
        log.logEvent("Ad_Impression_Revenue", {{"value_micro", int64_t{1'500'000}},
                                               {"value", 1.5},
                                               {"currency", std::string("USD")},
                                               {"precision", int64_t{1}}});
        // The log reads its clock through a reference to now. From 08:00:00.5 this leads to
        // 08:01:01.5, and the fraction is left out of the stamp.
        now += 61;
        log.logEvent("GameOver", {{"Score", int32_t{420}}});
    }
    auto got = lines(path);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].dump(),
              R"({"time":"2027-01-15T08:00:00Z","event":"Ad_Impression_Revenue",)"
              R"("params":{"value_micro":1500000,"value":1.5,"currency":"USD","precision":1},)"
              R"("types":{"value_micro":"int64","value":"double","currency":"string","precision":"int64"}})");
    EXPECT_EQ(got[1]["time"], "2027-01-15T08:01:01Z");
    EXPECT_EQ(got[1]["types"]["Score"], "int32");
}

TEST_F(EventLogFile, PastTheBoundTheFileMovesAsideAndOnlyOneOlderFileIsKept) {
    std::string big(4000, 'x');
    int written = 0;
    {
        EventLog log(path);
        // Enough for two and a half files.
        while (written * 4100 < 2.5 * EventLog::MaxBytes) log.logEvent("E", {{"n", int32_t{written++}}, {"pad", big}});
        EXPECT_LE(log.fileBytes(), EventLog::MaxBytes);
    }
    EXPECT_LE(fs::file_size(path), EventLog::MaxBytes);
    EXPECT_LE(fs::file_size(path + ".1"), EventLog::MaxBytes);
    EXPECT_FALSE(fs::exists(path + ".2"));
    auto current = lines(path), older = lines(path + ".1");
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(older.empty());
    // The newest event is last in the current file, and the older file ends right before it begins.
    EXPECT_EQ(current.back()["params"]["n"], written - 1);
    // Consecutive numbers across the two files show that no event was lost or written twice at the
    // move.
    EXPECT_EQ(older.back()["params"]["n"].get<int>() + 1, current.front()["params"]["n"].get<int>());
}

TEST_F(EventLogFile, AReopenedLogCountsTheBytesAlreadyThere) {
    std::string big(4000, 'x');
    {
        EventLog log(path);
        for (int i = 0; i < 200; ++i) log.logEvent("E", {{"pad", big}});
    }
    auto before = fs::file_size(path);
    EventLog again(path);
    // A count begun at zero would overlook the 200 lines already there and let the file outgrow
    // the bound.
    EXPECT_EQ(again.fileBytes(), before);
    for (int i = 0; i < 100; ++i) again.logEvent("E", {{"pad", big}});
    EXPECT_LE(fs::file_size(path), EventLog::MaxBytes);
    EXPECT_TRUE(fs::exists(path + ".1"));
}

// Events that cannot be written are said to be lost once, and the log says
// once more when writing works again; in between it keeps trying quietly.
TEST_F(EventLogFile, AFailedWriteAndTheRecoveryAreLoggedOnceEach) {
    struct WriteFailure {
        const char* name;
        std::string file;
        // The first makes the file impossible to write, the second puts that right while the same
        // log stays open.
        std::function<void(const std::string& file)> cause, mend;
    };
    std::vector<WriteFailure> cases;
#ifdef __linux__
    // On this device opening succeeds and writing fails for lack of space; the other case already
    // fails at opening. Mending removes the link, not the device.
    if (fs::exists("/dev/full"))
        cases.push_back({"a full disk", path,
                         [](const std::string& f) { fs::create_symlink("/dev/full", f); },
                         [](const std::string& f) { fs::remove(f); }});
#endif
    cases.push_back({"a folder not made yet", (dir / "later" / EventLog::FileName).string(),
                     [](const std::string&) {},
                     [](const std::string& f) { fs::create_directories(fs::path(f).parent_path()); }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.cause(c.file);
        // Captures from before the log exists, so a message from its constructor would be counted
        // too.
        engine::LogCapture captured;
        EventLog log(c.file);
        for (int32_t n = 1; n <= 3; ++n) log.logEvent("Lost", {{"n", n}});
        ASSERT_EQ(captured.lines().size(), 1u);
        EXPECT_EQ(captured.count(c.file), 1) << captured.lines()[0];

        c.mend(c.file);
        for (int32_t n = 4; n <= 6; ++n) log.logEvent("Kept", {{"n", n}});
        ASSERT_EQ(captured.lines().size(), 2u);
        EXPECT_EQ(captured.count(c.file), 2) << captured.lines()[1];
        // The events kept in memory include the three that never reached the file.
        EXPECT_EQ(log.recorded().size(), 6u);

        auto written = lines(c.file);
        ASSERT_EQ(written.size(), 3u);
        // Lost events are not written later: the file starts with the first event after the mend.
        EXPECT_EQ(written.front()["params"]["n"], 4);
        EXPECT_EQ(written.back()["params"]["n"], 6);
        // The failed writes must not have been added to the byte count.
        EXPECT_EQ(log.fileBytes(), fs::file_size(c.file));
    }
}

// The cases are the epoch itself, the leap day of a year divisible by 400, and a negative time,
// which has to count back into the day before.
TEST(EventLogTime, UtcTimestampsAcrossDaysAndBefore1970) {
    EXPECT_EQ(engine::utcTimestamp(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(engine::utcTimestamp(951782400), "2000-02-29T00:00:00Z");
    EXPECT_EQ(engine::utcTimestamp(-1), "1969-12-31T23:59:59Z");
}

} // namespace
