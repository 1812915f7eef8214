// Walks through the built program with the simulated AdMob filling every
// load, by taps at screen positions of a 540 x 960 window: a level won
// and the interstitial after it, the hints spent and a rewarded video watched
// for more, ads removed in the settings. Each step is a run of its own, so the
// store and analytics.jsonl are read after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/ads/ad_simulation.h"
#include "support/app_run.h"

using namespace testing_support;
using nlohmann::ordered_json;

namespace {

// While the banner shows, a scene is drawn into the screen above its strip,
// shrunk about the top centre. Where a point of the full screen then lies.
const double Squeeze = (960.0 - platform::AdSimulation::adaptiveBannerHeight(540)) / 960.0;

std::string tap(double x, double y) {
    return "tap " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)) + "\n";
}
std::string tapAboveBanner(double x, double y) { return tap(270 + (x - 270) * Squeeze, y * Squeeze); }

// A cell's tile on the full screen: cells are 54 pixels, column 1 is centred
// at x 81 and row 15 (the top row) at y 102.
std::string tapOnCellAboveBanner(const nlohmann::json& cell) {
    int r = cell[0].get<int>(), c = cell[1].get<int>();
    return tapAboveBanner(81 + 54 * (c - 1), 102 + 54 * (15 - r));
}

// The overlay's close button, top right over the whole screen (never squeezed).
const std::string CloseAd = tap(495, 35);

// Screen colours: the banner strip, and the backdrop of a full-screen ad.
constexpr uint32_t BannerStrip = 0xFAF4E2, AdBackdrop = 0x181E34;
bool bannerShows(const Picture& p) { return p.at(8, 955) == BannerStrip; }
bool adCovers(const Picture& p) { return p.at(8, 480) == AdBackdrop; }
bool cream(uint32_t px) { return ((px >> 16) & 0xFF) > 240 && ((px >> 8) & 0xFF) > 235 && (px & 0xFF) > 215; }

class AdsWalk : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        // Only AdMob fills, quickly, and every impression pays one and a half million micros.
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "ads-sim.json") << R"({"admob": {"initDelay": 0.2, "latency": 0.3, "paidMicros": {
            "banner": [1500000, 1500000], "interstitial": [1500000, 1500000],
            "rewarded": [1500000, 1500000], "appOpen": [1500000, 1500000]}}, "lumo": {"fill": 0}})";
    }

    // Plays a script in a run of the program.
    void play(const std::string& name, const std::string& script) {
        RunResult r = runApp("--headless --seed " + std::to_string(seed) + " --script \"" + file(name + ".txt", script) +
                             "\" " + dataDir());
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    std::string shot(const std::string& name) const { return "screenshot " + path(name + ".png") + "\n"; }

    // The analytics events written since the last call, each as written.
    std::vector<ordered_json> newEvents() {
        std::ifstream in(dir / "data" / "analytics.jsonl");
        std::vector<ordered_json> all;
        for (std::string line; std::getline(in, line);) all.push_back(ordered_json::parse(line, nullptr, false));
        std::vector<ordered_json> fresh(all.begin() + static_cast<long>(std::min(_eventsSeen, all.size())), all.end());
        _eventsSeen = all.size();
        return fresh;
    }

    // The pairs, in turn order, that clear the first board of `seed` when
    // every turn takes the first pair the lab lists; empty when that gets stuck.
    std::vector<nlohmann::json> clearingPairs() {
        nlohmann::json board = labJson("deal --level 1 --seed " + std::to_string(seed));
        std::vector<nlohmann::json> pairs;
        for (;;) {
            std::string boardFile = file("board.json", board.dump());
            nlohmann::json moves = labJson("moves \"" + boardFile + "\"");
            if (!moves.is_object()) return {};
            if (moves["remain"] == 0) return pairs;
            if (moves["pairs"].empty()) return {};
            nlohmann::json pair = moves["pairs"][0];
            pairs.push_back(pair);
            std::ostringstream cells;
            for (const auto& cell : pair) cells << " " << cell[0] << " " << cell[1];
            board = labJson("shift \"" + boardFile + "\" 1" + cells.str());
        }
    }

    int seed = 1;

private:
    size_t _eventsSeen = 0;
};

// An event in short: its name and what tells it apart.
std::string summary(const ordered_json& e) {
    if (e["event"] == "Ad_Impression_Revenue") return "Ad_Impression_Revenue " + e["params"]["ad_unit_id"].get<std::string>();
    std::string s = e["event"].get<std::string>();
    for (const auto& [k, v] : e["params"].items()) s += " " + k + "=" + v.dump();
    return s;
}
std::vector<std::string> summaries(const std::vector<ordered_json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(summary(e));
    return out;
}

// Every line has its time, name, parameters and their types; a paid
// impression has its six parameters, typed, in their order.
void expectWellFormed(const std::vector<ordered_json>& events) {
    const ordered_json paidTypes = ordered_json::parse(R"({"value_micro": "int64", "value": "double", "currency": "string",
        "precision": "int64", "ad_unit_id": "string", "network": "string"})");
    for (const auto& e : events) {
        ASSERT_TRUE(e.is_object()) << e;
        std::vector<std::string> keys;
        for (const auto& [k, v] : e.items()) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"time", "event", "params", "types"})) << e;
        if (e["event"] != "Ad_Impression_Revenue") continue;
        EXPECT_EQ(e["types"], paidTypes) << e;
        std::vector<std::string> order;
        for (const auto& [k, v] : e["params"].items()) order.push_back(k);
        std::vector<std::string> typeOrder;
        for (const auto& [k, v] : paidTypes.items()) typeOrder.push_back(k);
        EXPECT_EQ(order, typeOrder) << e;
        EXPECT_EQ(e["params"]["value_micro"], 1500000) << e;
        EXPECT_EQ(e["params"]["value"], 1.5) << e;
        EXPECT_EQ(e["params"]["currency"], "USD") << e;
        EXPECT_EQ(e["params"]["network"], "admob") << e;
    }
}

TEST_F(AdsWalk, WinAndTheInterstitialThenHintsForAVideoThenRemoveAds) {
    // A board that the lab's first listed pair, turn after turn, clears.
    std::vector<nlohmann::json> pairs;
    for (int s = 1; s <= 10 && pairs.empty(); ++s) {
        seed = s;
        pairs = clearingPairs();
    }
    ASSERT_EQ(pairs.size(), 60u) << "no seed up to 10 deals a board cleared that way";

    // 1. The banner comes up over the menu, which moves up above it. Level 1
    // from the strip and its popup's Play; the board keeps above the banner
    // too. Every pair, each turn over before the next; then the cleared
    // popup's Next, the interstitial, and its close button once the countdown
    // has run.
    std::string win = "wait 1\n" + std::string(PastHowToPlay) + tapAboveBanner(52, 505) +
                      "wait 0.5\n" + tapAboveBanner(270, 495) + "wait 3\n" + shot("board");
    for (const auto& pair : pairs)
        win += tapOnCellAboveBanner(pair[0]) + "wait 0.1\n" + tapOnCellAboveBanner(pair[1]) + "wait 0.8\n";
    win += "wait 1\n" + shot("cleared") + tapAboveBanner(348, 587) + "wait 0.5\n" + shot("interstitial") + "wait 5\n" +
           CloseAd + "wait 0.5\n" + shot("level2") + "quit\n";
    play("win", win);
    {
        Picture board(dir / "board.png"), cleared(dir / "cleared.png"), ad(dir / "interstitial.png"), next(dir / "level2.png");
        ASSERT_TRUE(board.s && cleared.s && ad.s && next.s);
        EXPECT_TRUE(bannerShows(board)) << std::hex << board.at(8, 955);
        EXPECT_FALSE(adCovers(cleared));
        EXPECT_TRUE(adCovers(ad)) << "Next brings the interstitial: " << std::hex << ad.at(8, 480);
        EXPECT_FALSE(adCovers(next)) << "and its close button takes it away";
        EXPECT_TRUE(bannerShows(next));
    }
    nlohmann::json store = storeOf(dir / "data");
    ASSERT_TRUE(store.is_object());
    EXPECT_EQ(store["current_level"], 2);
    EXPECT_EQ(store["number_level_pass"], 1);
    EXPECT_GT(store["best_score1"].get<int>(), 600) << "60 pairs and the time bonus";
    EXPECT_EQ(store["current_score"], store["best_score1"]);
    EXPECT_EQ(store["num_item_type_0"], 5);
    EXPECT_FALSE(store.contains("Game_Remove_Ads"));
    std::vector<ordered_json> events = newEvents();
    expectWellFormed(events);
    // A cleared board ends the level without "GameOver": that marks a lost level.
    EXPECT_EQ(summaries(events), (std::vector<std::string>{"Ad_Impression_Revenue twinpath/banner",
                                                            "GamePlay Start=\"NewGame\"",
                                                            "Ad_Impression_Revenue twinpath/interstitial"}));

    // 2. Continue from the menu, level 2. Five hints, each ended by picking a
    // tile and dropping it again; the sixth finds none and offers the video.
    // Watched to its end, then closed: two more hints and two more shuffles.
    std::string hints = "wait 1\n" + tapAboveBanner(270, 780) + "wait 3\n";
    const std::string pickAndDrop = tapOnCellAboveBanner(nlohmann::json::array({8, 4})) + "wait 0.3\n" +
                                    tapOnCellAboveBanner(nlohmann::json::array({8, 4})) + "wait 0.3\n";
    for (int i = 0; i < 5; ++i) hints += tapAboveBanner(112, 920) + "wait 0.3\n" + pickAndDrop;
    hints += tapAboveBanner(112, 920) + "wait 0.5\n" + shot("offer") + tapAboveBanner(270, 542) +
             "wait 0.5\n" + shot("video") + "wait 5\n" + CloseAd + "wait 0.5\n" + shot("rewarded") + "quit\n";
    play("hints", hints);
    {
        Picture offer(dir / "offer.png"), video(dir / "video.png"), rewarded(dir / "rewarded.png");
        ASSERT_TRUE(offer.s && video.s && rewarded.s);
        EXPECT_FALSE(adCovers(offer));
        EXPECT_TRUE(adCovers(video)) << "Watch video plays it: " << std::hex << video.at(8, 480);
        EXPECT_FALSE(adCovers(rewarded));
    }
    store = storeOf(dir / "data");
    EXPECT_EQ(store["current_level"], 2);
    EXPECT_EQ(store["num_item_type_0"], 2) << "five spent, two earned";
    EXPECT_EQ(store["num_item_type_1"], 7) << "none spent, two earned";
    events = newEvents();
    expectWellFormed(events);
    EXPECT_EQ(summaries(events), (std::vector<std::string>{"Ad_Impression_Revenue twinpath/banner",
                                                            "GamePlay Start=\"OldGame\"",
                                                            "Ad_Impression_Revenue twinpath/rewarded"}));

    // 3. Continue; pause, which brings an interstitial first; closed, the
    // settings drawer's Remove ads and its confirmation: the banner goes and
    // the board takes the whole screen again.
    std::string remove = "wait 1\n" + tapAboveBanner(270, 780) + "wait 3\n" + tapAboveBanner(270, 922) + "wait 0.5\n" + shot("paused") +
                         "wait 5\n" + CloseAd + "wait 0.5\n" + tapAboveBanner(432, 296) + "wait 0.6\n" +
                         tapAboveBanner(163, 834) + "wait 0.5\n" + shot("asked") + tapAboveBanner(369, 553) + "wait 0.5\n" +
                         shot("removed") + "quit\n";
    play("remove", remove);
    {
        Picture paused(dir / "paused.png"), asked(dir / "asked.png"), removed(dir / "removed.png");
        ASSERT_TRUE(paused.s && asked.s && removed.s);
        EXPECT_TRUE(adCovers(paused)) << std::hex << paused.at(8, 480);
        EXPECT_TRUE(bannerShows(asked)) << std::hex << asked.at(8, 955);
        EXPECT_FALSE(bannerShows(removed)) << "the banner goes at once";
    }
    store = storeOf(dir / "data");
    EXPECT_EQ(store["Game_Remove_Ads"], 1);
    EXPECT_EQ(store["num_item_type_0"], 2);
    events = newEvents();
    expectWellFormed(events);
    EXPECT_EQ(summaries(events), (std::vector<std::string>{"Ad_Impression_Revenue twinpath/banner",
                                                            "GamePlay Start=\"OldGame\"",
                                                            "Ad_Impression_Revenue twinpath/interstitial"}));

    // 4. The next run keeps them removed: no banner, and pause brings no
    // interstitial (full-screen positions now).
    play("after", "wait 0.5\ntap 270 780\nwait 3\n" + shot("clear") + "tap 270 922\nwait 0.5\n" + shot("pausedClear") +
                      "quit\n");
    {
        Picture clear(dir / "clear.png"), paused(dir / "pausedClear.png");
        ASSERT_TRUE(clear.s && paused.s);
        EXPECT_FALSE(bannerShows(clear));
        EXPECT_TRUE(cream(paused.at(110, 300))) << "the pause card: " << std::hex << paused.at(110, 300);
        EXPECT_FALSE(adCovers(paused));
    }
    EXPECT_EQ(storeOf(dir / "data")["Game_Remove_Ads"], 1);
    EXPECT_EQ(summaries(newEvents()), (std::vector<std::string>{"GamePlay Start=\"OldGame\""})) << "no ad was seen";
}

TEST_F(AdsWalk, AFreshStartsMenuShowsTheBannerBeforeAnyLevel) {
    // The first run: the menu alone, and the program quit again.
    play("menu", "wait 0.5\n" + std::string(PastHowToPlay) + "wait 2\n" + shot("menu") + "quit\n");
    Picture menu(dir / "menu.png");
    ASSERT_TRUE(menu.s);
    EXPECT_TRUE(bannerShows(menu)) << std::hex << menu.at(8, 955);
    EXPECT_FALSE(cream(menu.at(8, 955 - platform::AdSimulation::adaptiveBannerHeight(540) - 4)))
        << "the menu keeps above the strip";
    std::vector<ordered_json> events = newEvents();
    expectWellFormed(events);
    EXPECT_EQ(summaries(events), (std::vector<std::string>{"Ad_Impression_Revenue twinpath/banner"}));
}

} // namespace
