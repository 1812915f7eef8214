/*
 * Checks how ad simulation settings are read from JSON, both through `parse`, which works on text
 * and reports a problem through an error string, and through `load`, which takes a path and hands
 * back usable settings in every case tried here. Expected values come from `defaults()`, so most
 * checks compare a result with it instead of repeating its numbers. Tests that need real files use
 * a fixture with a temporary directory, and capture the log to check when `load` warns and when it
 * stays silent.
 */
#include "platform/ads/ad_sim_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/log.h"

namespace fs = std::filesystem;
using platform::AdSimSettings;

namespace {

// Compares field by field with exact equality, which suits doubles that should be untouched copies
// of the defaults. A field added to `Network` has to be added here too, or `isDefaults` will not
// notice when it changes.
bool sameNetwork(const AdSimSettings::Network& a, const AdSimSettings::Network& b) {
    return a.initDelay == b.initDelay && a.latency == b.latency && a.fill == b.fill && a.failToOpen == b.failToOpen &&
           a.failuresBeforeFill == b.failuresBeforeFill && a.paidMicros == b.paidMicros;
}
bool isDefaults(const AdSimSettings& s) {
    AdSimSettings d = AdSimSettings::defaults();
    return sameNetwork(s.admob, d.admob) && sameNetwork(s.lumo, d.lumo);
}

// Gives each test its own randomly named directory, so runs that overlap are unlikely to share
// files, and deletes it with its contents afterwards.
class AdSimSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        _dir = fs::temp_directory_path() / ("twinpath-adsim-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    std::string write(const std::string& text) {
        std::string path = (_dir / "ads.json").string();
        // Binary mode keeps the bytes as given on every platform. The temporary stream closes at
        // the end of this statement, so the text is flushed before a caller opens the path. A
        // second call replaces the earlier file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path _dir;
};

TEST(AdSimSettings, DefaultsFillEveryLoadAfterAboutASecondAndPayForEachFormat) {
    AdSimSettings d = AdSimSettings::defaults();
    for (const AdSimSettings::Network* n : {&d.admob, &d.lumo}) {
        EXPECT_EQ(n->fill, 1.0);
        EXPECT_EQ(n->failToOpen, 0.0);
        EXPECT_EQ(n->failuresBeforeFill, 0);
        // Accepts a latency from 0.5 to 1.5 seconds, so the default can be tuned a little without
        // breaking the test.
        EXPECT_NEAR(n->latency, 1.0, 0.5);
        for (const char* format : {"banner", "interstitial", "rewarded", "appOpen"}) {
            // An assertion, because the `at` calls below would throw on a missing format.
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
    // The overlay reaches inside `paidMicros`: naming only "banner" replaces that pair and leaves
    // "rewarded" at its default.
    EXPECT_EQ(s->admob.paidMicros.at("banner"), std::make_pair(int64_t{1}, int64_t{2}));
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
    struct Case { const char* json; const char* problem; };
    // `problem` is a fragment the error must contain, not the whole message. In the last two cases
    // the JSON escape decodes to a real newline inside a key, and the raw-string expectation wants
    // it shown as a backslash and an n again, which keeps the error on one line.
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
        // A fresh capture for each case makes the count of one below apply to this load alone.
        engine::LogCapture log;
        AdSimSettings s = AdSimSettings::load(path);
        EXPECT_TRUE(isDefaults(s)) << c.json;
        ASSERT_EQ(log.lines().size(), 1u) << c.json;
        // Ties the two entry points together: the warning must carry the very error `parse` gave
        // for the same text, after the path and before the fallback notice.
        EXPECT_EQ(log.lines()[0], "AdSim: ad settings \"" + path + "\": " + error + "; using the defaults");
    }
}

TEST_F(AdSimSettingsFile, AGoodFileIsReadAndAMissingOneIsQuietlyTheDefaults) {
    engine::LogCapture log;
    AdSimSettings s = AdSimSettings::load(write(R"({"lumo": {"fill": 0}})"));
    // An explicit 0 must win over the default of 1.0 and not be taken for an absent key.
    EXPECT_EQ(s.lumo.fill, 0.0);
    EXPECT_EQ(s.admob.fill, 1.0);
    EXPECT_TRUE(isDefaults(AdSimSettings::load((_dir / "none.json").string())));
    EXPECT_TRUE(log.lines().empty());

    // A directory exists but cannot be read as a file, so unlike a missing path it must warn. The
    // same capture is still in use, and it was empty until here, so the single line comes from
    // this load.
    AdSimSettings fromDir = AdSimSettings::load(_dir.string());
    EXPECT_TRUE(isDefaults(fromDir));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot be read"), std::string::npos);
}

} // namespace
