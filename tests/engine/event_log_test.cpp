#include "engine/event_log.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace fs = std::filesystem;
using engine::EventLog;
using nlohmann::ordered_json;

namespace {

class EventLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("twinpath-events-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        path = (dir / EventLog::FileName).string();
    }
    void TearDown() override {
        limitFileSize(RLIM_INFINITY);
        fs::remove_all(dir);
    }
    // Writes that would make a file larger than `bytes` fail, as on a full
    // disk, with "File too large" (and no signal).
    static void limitFileSize(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = std::min(bytes, limit.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    static std::string text(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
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
        std::function<void(const std::string& file)> cause, mend;
    };
    std::vector<WriteFailure> cases;
    cases.push_back({"a full disk", (dir / "full-disk.jsonl").string(), [](const std::string&) { limitFileSize(10); },
                     [](const std::string&) { limitFileSize(RLIM_INFINITY); }});
#ifdef __linux__
    if (fs::exists("/dev/full"))
        cases.push_back({"a link to a full device", path,
                         [](const std::string& f) { fs::create_symlink("/dev/full", f); },
                         [](const std::string& f) { fs::remove(f); }});
#endif
    cases.push_back({"a folder not made yet", (dir / "later" / EventLog::FileName).string(),
                     [](const std::string&) {},
                     [](const std::string& f) { fs::create_directories(fs::path(f).parent_path()); }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.cause(c.file);
        engine::LogCapture captured;
        EventLog log(c.file);
        for (int32_t n = 1; n <= 3; ++n) log.logEvent("Lost", {{"n", n}});
        ASSERT_EQ(captured.lines().size(), 1u);
        EXPECT_EQ(captured.count(c.file), 1) << captured.lines()[0];

        c.mend(c.file);
        for (int32_t n = 4; n <= 6; ++n) log.logEvent("Kept", {{"n", n}});
        ASSERT_EQ(captured.lines().size(), 2u);
        EXPECT_EQ(captured.count(c.file), 2) << captured.lines()[1];
        EXPECT_EQ(log.recorded().size(), 6u);

        auto written = lines(c.file);
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(written.front()["params"]["n"], 4);
        EXPECT_EQ(written.back()["params"]["n"], 6);
        EXPECT_EQ(log.fileBytes(), fs::file_size(c.file));
    }
}

// Nothing is written through a link, into a pipe or over a link where the
// older file goes: each is one line, the events stay in memory, and the file
// is written again once what stood in its place is gone.
TEST_F(EventLogFile, ALinkOrPipeInPlaceOfTheFileOrTheOlderFileIsNeverWrittenThrough) {
    const std::string target = (dir / "elsewhere.txt").string();
    const std::string older = path + ".1";
    // Whole lines just short of the bound: the next event moves the file aside.
    auto oldLine = [](size_t pad) { return R"({"event":"Old","params":{"pad":")" + std::string(pad, 'o') + "\"}}\n"; };
    const size_t fullSize = EventLog::MaxBytes - 20;
    std::string full;
    while (full.size() + oldLine(150).size() + oldLine(0).size() < fullSize) full += oldLine(150);
    full += oldLine(fullSize - full.size() - oldLine(0).size());
    int reader = -1;
    struct Case {
        const char* name;
        std::function<void()> cause;
        std::string place, reason; // what stands in the way, and what the warning says of it
    };
    const Case cases[] = {
        {"a link to a file", [&] { std::ofstream(target) << "kept\n"; fs::create_symlink(target, path); }, path,
         "it is a link, which is not followed"},
        {"a link to no file yet", [&] { fs::create_symlink(target, path); }, path, "it is a link, which is not followed"},
        // The test holds the pipe's reading end, so that opening it to write does not wait.
        {"a pipe", [&] { ::mkfifo(path.c_str(), 0600); reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK); }, path,
         "it is not a regular file"},
        {"a link where the older file goes",
         [&] {
             std::ofstream(target) << "kept\n";
             fs::create_symlink(target, older);
             std::ofstream(path) << full;
         },
         older, "is a link, which is not replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.cause();
        const std::string before = fs::exists(target) ? text(target) : "";
        engine::LogCapture captured;
        {
            EventLog log(path);
            for (int32_t n = 1; n <= 3; ++n) log.logEvent("Lost", {{"n", n}});
            EXPECT_EQ(log.recorded().size(), 3u);
            ASSERT_EQ(captured.lines().size(), 1u);
            EXPECT_EQ(captured.count("\"" + c.place + "\""), 1) << captured.lines()[0];
            EXPECT_TRUE(captured.contains(c.reason)) << captured.lines()[0];
            EXPECT_EQ(fs::exists(target) ? text(target) : "", before) << "written through the link";
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(c.place))) << "the link or pipe was replaced";
            if (reader >= 0) {
                char buffer[64];
                EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "written into the pipe";
                ::close(reader);
                reader = -1;
            }

            fs::remove(c.place);
            log.logEvent("Kept", {{"n", int32_t{4}}});
            ASSERT_EQ(captured.lines().size(), 2u);
            EXPECT_NE(captured.lines()[1].find("works again"), std::string::npos) << captured.lines()[1];
        }
        auto written = lines(path);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written.back()["event"], "Kept");
        EXPECT_EQ(fs::exists(target) ? text(target) : "", before);
        if (c.place == older) {
            EXPECT_TRUE(text(older) == full) << "the full file moved aside whole: " << text(older).size() << " bytes, not "
                                             << full.size();
        }
    }
}

// A run that ended in the middle of a line, or a file system that kept the
// file's length but not its last bytes, leaves an unfinished last line: the
// next run cuts it off before its first event, which reads whole on a line
// of its own; whole lines before it stay as they were.
TEST_F(EventLogFile, AnUnfinishedOrNulPaddedLastLineIsCutOffBeforeTheFirstEvent) {
    const std::string whole = "{\"event\":\"A\",\"params\":{},\"types\":{}}\n{\"event\":\"B\",\"params\":{},\"types\":{}}\n";
    struct Case { const char* name; std::string before, kept; };
    const Case cases[] = {
        {"cut in the middle of a line", whole + "{\"time\":\"2027-01-15T08:0", whole},
        {"padded with NUL bytes", whole + std::string(4096, '\0'), whole},
        {"cut, then padded", whole + "{\"event\":\"C\",\"par" + std::string(600, '\0'), whole},
        {"a finished line of NUL bytes", whole + std::string(300, '\0') + "\n", whole},
        {"a line broken off, its end in NUL bytes", whole + "{\"event\":\"C\"" + std::string(20, '\0') + "}\n", whole},
        {"nothing but NUL bytes", std::string(8192, '\0'), ""},
        {"no line finished", "{\"event\":\"A\",\"par", ""},
        {"whole lines only", whole, whole},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
        engine::LogCapture captured;
        {
            EventLog log(path);
            log.logEvent("First", {{"n", int32_t{1}}});
            log.logEvent("Second", {{"n", int32_t{2}}});
            EXPECT_EQ(log.fileBytes(), fs::file_size(path));
        }
        std::string after = text(path);
        ASSERT_EQ(after.substr(0, c.kept.size()), c.kept);
        auto read = lines(path); // every line is JSON
        ASSERT_GE(read.size(), 2u);
        EXPECT_EQ(read[read.size() - 2]["event"], "First");
        EXPECT_EQ(read.back()["event"], "Second");
        EXPECT_EQ(after.size(), c.kept.size() + read[read.size() - 2].dump().size() + read.back().dump().size() + 2)
            << "nothing but the whole lines and the two events";
        EXPECT_EQ(captured.count("cut an unfinished last line"), c.before == c.kept ? 0 : 1);
        EXPECT_EQ(captured.lines().size(), c.before == c.kept ? 0u : 1u);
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
