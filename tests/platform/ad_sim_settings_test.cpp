/*
 * Tests how simulated ad settings are parsed and loaded, from the built-in defaults through
 * partial overlays to files that are malformed or hostile to a reader. Parsing is exercised
 * directly on JSON text, which yields either settings or an error message; loading goes through
 * real files, where a failure has to end in the defaults plus a single captured log line. The
 * fixture gives each test its own scratch directory. Inputs that might block, exhaust memory or
 * overflow the stack are loaded in a forked child, which sends its verdict and log lines back
 * through a pipe, so such a failure shows up as a failed expectation rather than a dead test run.
 */
#include "platform/ads/ad_sim_settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/log.h"
#include "engine/outside_input.h"

// The address sanitizer reserves more address space than any bound on it allows.
#if defined(__SANITIZE_ADDRESS__)
#define TWINPATH_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWINPATH_ADDRESS_SANITIZER
#endif
#endif

namespace fs = std::filesystem;
using platform::AdSimSettings;

namespace {

// Numbers are compared exactly, with no tolerance, so a setting that is merely close to its
// default counts as changed.
bool sameNetwork(const AdSimSettings::Network& a, const AdSimSettings::Network& b) {
    return a.initDelay == b.initDelay && a.latency == b.latency && a.fill == b.fill && a.failToOpen == b.failToOpen &&
           a.failuresBeforeFill == b.failuresBeforeFill && a.paidMicros == b.paidMicros;
}
bool isDefaults(const AdSimSettings& s) {
    AdSimSettings d = AdSimSettings::defaults();
    return sameNetwork(s.admob, d.admob) && sameNetwork(s.lumo, d.lumo);
}

class AdSimSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep test processes running at the same time out of each
        // other's directory.
        _dir = fs::temp_directory_path() / ("twinpath-adsim-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(_dir);
    }
    // remove_all deletes a symbolic link itself instead of following it and unlinks a pipe without
    // opening it, so the odd files made below don't disturb the cleanup.
    void TearDown() override { fs::remove_all(_dir); }
    // Replaces the contents of the same ads.json on each call, so only the latest text can be
    // loaded. The temporary stream closes at the end of its statement, which puts the whole text
    // on disk before the path is returned.
    std::string write(const std::string& text) {
        std::string path = (_dir / "ads.json").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path _dir;
};

// What AdSimSettings::load did with a file, found in a child process: a reader
// that waits on a pipe, reads a device for ever or runs out of stack ends
// there (the alarm and the memory bound stop it), not in the test.
struct LoadOutcome {
    bool returned = false; // the child came back from load() and exited
    // Stays false as well when the child ended before it could report.
    bool defaults = false;
    std::vector<std::string> lines;
};

// The child's report is plain text: a first line of "defaults" or "changed", then one line for
// each captured log line. The child leaves through _exit on every path, because a normal exit
// would run the exit handlers and flush the output buffers it inherited from the test process.
LoadOutcome loadInChild(const std::string& path) {
    int out[2];
    // The empty outcome has returned == false, so the caller's expectation fails.
    if (::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        ::alarm(30);
#ifndef TWINPATH_ADDRESS_SANITIZER
        // Both the soft and the hard limit are 2 GiB. The rlim_t operand matters, as 2 << 30 is
        // 2^31, one more than a 32-bit int holds. An allocation refused under this limit typically
        // surfaces as bad_alloc, which the catch below turns into exit code 4.
        rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        std::string text;
        try {
            engine::LogCapture log;
            text = isDefaults(AdSimSettings::load(path)) ? "defaults\n" : "changed\n";
            for (const std::string& line : log.lines()) text += line + "\n";
        } catch (...) {
            ::_exit(4); // thrown out of load(): not one of the test's own failures
        }
        // A pipe may accept only part of the text in one write, so the loop carries on from the
        // first unsent byte.
        for (size_t at = 0; at < text.size();) {
            ssize_t n = ::write(out[1], text.data() + at, text.size() - at);
            if (n <= 0) ::_exit(3);
            at += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[65536];
    // Reading ends when no write end is left open, which is why the parent closes its own copy
    // first. The pipe is drained before waitpid because a child with more text than the pipe holds
    // would block in write and never exit.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    LoadOutcome outcome;
    // A child killed by a signal, such as the alarm or a stack overflow, fails WIFEXITED; codes 3
    // and 4 fail the second half.
    outcome.returned = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::istringstream in(text);
    std::string first;
    std::getline(in, first);
    outcome.defaults = first == "defaults";
    // A log message with a line break inside would arrive here as two entries, so the caller's
    // check for one line also catches that.
    for (std::string line; std::getline(in, line);) outcome.lines.push_back(line);
    return outcome;
}

// The longest run of characters of `filler` in `line`.
size_t longestRun(const std::string& line, const std::string& filler) {
    size_t longest = 0, run = 0;
    for (char c : line) {
        // `filler` is a set of characters, not a sequence: with "1,", the line "ab11,1x" has a
        // longest run of 4.
        run = filler.find(c) != std::string::npos ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(AdSimSettings, DefaultsFillEveryLoadAfterAboutASecondAndPayForEachFormat) {
    AdSimSettings d = AdSimSettings::defaults();
    for (const AdSimSettings::Network* n : {&d.admob, &d.lumo}) {
        EXPECT_EQ(n->fill, 1.0);
        EXPECT_EQ(n->failToOpen, 0.0);
        EXPECT_EQ(n->failuresBeforeFill, 0);
        // Accepts 0.5 to 1.5 seconds.
        EXPECT_NEAR(n->latency, 1.0, 0.5);
        for (const char* format : {"banner", "interstitial", "rewarded", "appOpen"}) {
            // Has to be an ASSERT, since at() below throws for a format that is absent.
            ASSERT_TRUE(n->paidMicros.count(format)) << format;
            EXPECT_GT(n->paidMicros.at(format).first, 0) << format;
            EXPECT_LE(n->paidMicros.at(format).first, n->paidMicros.at(format).second) << format;
        }
    }
}

TEST(AdSimSettings, AFileOverlaysOnlyTheKeysItNames) {
    std::string error;
    auto s = AdSimSettings::parse(R"({"admob": {"fill": 0.25, "failuresBeforeFill": 3, "latency": 2,
                                                "paidMicros": {"banner": [1, 2]}},
                                      "lumo": {"initDelay": 0, "failToOpen": 1}})",
                                  &error);
    ASSERT_TRUE(s) << error;
    AdSimSettings d = AdSimSettings::defaults();
    EXPECT_EQ(s->admob.fill, 0.25);
    EXPECT_EQ(s->admob.failuresBeforeFill, 3);
    EXPECT_EQ(s->admob.latency, 2.0);
    EXPECT_EQ(s->admob.paidMicros.at("banner"), std::make_pair(int64_t{1}, int64_t{2}));
    // The overlay also works inside paidMicros: naming only "banner" leaves the other formats at
    // their defaults.
    EXPECT_EQ(s->admob.paidMicros.at("rewarded"), d.admob.paidMicros.at("rewarded"));
    EXPECT_EQ(s->admob.initDelay, d.admob.initDelay);
    EXPECT_EQ(s->admob.failToOpen, d.admob.failToOpen);
    EXPECT_EQ(s->lumo.initDelay, 0.0);
    EXPECT_EQ(s->lumo.failToOpen, 1.0);
    EXPECT_EQ(s->lumo.latency, d.lumo.latency);
    EXPECT_EQ(s->lumo.paidMicros, d.lumo.paidMicros);

    auto empty = AdSimSettings::parse("{}", &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(isDefaults(*empty));
}

TEST_F(AdSimSettingsFile, ABadFileIsOneWarningNamingFileAndProblemAndTheDefaults) {
    // `problem` is a piece of the expected message, not all of it.
    struct Case { const char* json; const char* problem; };
    // In the last two cases the raw strings hold a backslash and an n, which JSON decodes into a
    // real line break in the key. The expected text has the two characters again, so the message
    // must escape what it quotes.
    const Case cases[] = {
        {R"({"admob": {"fill": 0.5)", "not JSON"},
        {"", "not JSON"},
        {R"({"admob": {"latency": 9e400}})", "not JSON: number overflow parsing '9e400'"},
        {R"([1, 2])", "must be an object"},
        {R"({"admob": 3})", "\"admob\" must be an object"},
        {R"({"admob": {"fill": 1.5}})", "\"admob.fill\" must be a number from 0 to 1, not 1.5"},
        {R"({"lumo": {"failToOpen": -0.1}})", "\"lumo.failToOpen\""},
        {R"({"lumo": {"failToOpen": true}})", "\"lumo.failToOpen\""},
        {R"({"admob": {"latency": -1}})", "\"admob.latency\" must be a number of seconds, 0 or more, not -1"},
        {R"({"lumo": {"initDelay": "1"}})", "\"lumo.initDelay\""},
        {R"({"admob": {"failuresBeforeFill": 1.5}})", "\"admob.failuresBeforeFill\" must be a whole number"},
        {R"({"admob": {"failuresBeforeFill": -2}})", "\"admob.failuresBeforeFill\""},
        {R"({"admob": {"paidMicros": {"banner": [5, 1]}}})", "\"admob.paidMicros.banner\" has its low above its high"},
        {R"({"admob": {"paidMicros": {"banner": [1]}}})", "\"admob.paidMicros.banner\" must be [low, high]"},
        {R"({"admob": {"paidMicros": {"banner": [-1, 4]}}})", "\"admob.paidMicros.banner\""},
        {R"({"admob": {"paidMicros": {"banner": [1.5, 4]}}})", "\"admob.paidMicros.banner\""},
        {R"({"admob": {"paidMicros": {"video": [1, 2]}}})", "unknown format \"video\""},
        {R"({"admob": {"paidMicros": [1, 2]}})", "\"admob.paidMicros\" must be an object"},
        {R"({"admob": {"fil": 0.5}})", "unknown key \"admob.fil\""},
        {R"({"admob": {}, "unity": {}})", "unknown key \"unity\""},
        {R"({"admob": {"fi\nll": 1}})", R"(unknown key "admob.fi\nll")"},
        {R"({"lumo": {"paidMicros": {"vi\ndeo": [1, 2]}}})", R"(unknown format "vi\ndeo")"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AdSimSettings::parse(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;

        std::string path = write(c.json);
        engine::LogCapture log;
        AdSimSettings s = AdSimSettings::load(path);
        EXPECT_TRUE(isDefaults(s)) << c.json;
        ASSERT_EQ(log.lines().size(), 1u) << c.json;
        // Ties both entry points together: load has to log exactly the error that parse gave for
        // the same text, wrapped in the file's path and the fallback note.
        EXPECT_EQ(log.lines()[0], "AdSim: ad settings \"" + path + "\": " + error + "; using the defaults");
    }
}

// Files that once hung the start, filled memory, threw or ran out of stack,
// and files whose warning once quoted all of them: each comes back with the
// defaults and one warning line quoting at most a short stretch of the file.
TEST_F(AdSimSettingsFile, AFileThatCouldHangOrOverflowIsOneShortWarning) {
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    const std::string fifo = (_dir / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = (_dir / "loop.json").string();
    // The relative target is resolved from the link's own directory, so the link leads back to
    // itself.
    fs::create_symlink("loop.json", loop);
    auto fileOf = [&](const std::string& name, const std::string& text) {
        std::string path = (_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    // Opening and closing brackets together come to about 200 KB, below the 1 MB limit, so it is
    // the nesting that gets refused and not the size.
    const size_t deep = 100000;
    // 921,600 characters, kept under 1 MB so that these files get past the size check and reach
    // the parser.
    const std::string x(900 * 1024, 'x');
    std::string ones = "[1";
    // Each round adds two bytes: 2 + 2 * 31,457,279 + 1 makes 62,914,561 bytes, just over 60 MiB.
    for (size_t i = 0; i < 30 * 1024 * 1024 - 1; ++i) ones += ",1";
    ones += "]";
    struct Case {
        std::string name, path, problem;
        std::string filler; // what the file is made of, of which little may be quoted
    };
    const Case cases[] = {
        {"a pipe with no writer", fifo, "cannot be read (not a regular file)", ""},
        {"an endless device", "/dev/zero", "cannot be read (not a regular file)", ""},
        {"a link to itself", loop, "cannot be read (", ""},
        {"nested 100,000 deep", fileOf("deep.json", "{\"admob\": " + std::string(deep, '[') + std::string(deep, ']') + "}"),
         "nested deeper than", "[]"},
        {"a 60 MB array", fileOf("huge.json", ones), "larger than 1 MB", "1,"},
        {"a long array", fileOf("long.json", "[\"" + x + "\"]"), "must be an object", "x"},
        {"a long key", fileOf("key.json", "{\"admob\": {\"" + x + "\": 1}}"), "unknown key", "x"},
        {"a long value", fileOf("value.json", "{\"lumo\": {\"fill\": \"" + x + "\"}}"), "must be a number", "x"},
        {"a string left open", fileOf("open.json", "{\"admob\": \"" + x), "not JSON", "x"},
        {"a long number", fileOf("number.json", "{\"admob\": {\"latency\": 1" + std::string(400000, '0') + "}}"),
         "number overflow", "0"},
    };
    ones.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOutcome got = loadInChild(c.path);
        EXPECT_TRUE(got.returned);
        EXPECT_TRUE(got.defaults);
        EXPECT_EQ(got.lines.size(), 1u);
        // The size check above doesn't stop the test, so this guards the access to the first line
        // and lets the remaining cases run.
        if (got.lines.empty()) continue;
        const std::string& line = got.lines[0];
        // rfind from position 0 can only match at the very start, which makes this a prefix test.
        EXPECT_EQ(line.rfind("AdSim: ad settings \"" + c.path + "\": ", 0), 0u) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        if (!c.filler.empty()) {
            EXPECT_LE(longestRun(line, c.filler), engine::QuoteCharacters) << line.substr(0, 300);
        }
    }
}

// One capture spans all the loads: it must still be empty after the good and the missing file, so
// the single line found later belongs to the directory. A path that exists but can't be read as a
// file does warn, unlike a missing one.
TEST_F(AdSimSettingsFile, AGoodFileIsReadAndAMissingOneIsQuietlyTheDefaults) {
    engine::LogCapture log;
    AdSimSettings s = AdSimSettings::load(write(R"({"lumo": {"fill": 0}})"));
    EXPECT_EQ(s.lumo.fill, 0.0);
    EXPECT_EQ(s.admob.fill, 1.0);
    EXPECT_TRUE(isDefaults(AdSimSettings::load((_dir / "none.json").string())));
    EXPECT_TRUE(log.lines().empty());

    AdSimSettings fromDir = AdSimSettings::load(_dir.string());
    EXPECT_TRUE(isDefaults(fromDir));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot be read"), std::string::npos);
}

} // namespace
