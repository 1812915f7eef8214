// The built program from the menu into level 1 with keys or gamepad buttons
// alone, as a player without a mouse gets there: no tap, no press by name.
#include <gtest/gtest.h>

#include "support/app_run.h"

using namespace testing_support;

namespace {

class KeysWalk : public AppRunTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        adsWithoutFill();
    }
};

TEST_P(KeysWalk, FromTheFirstStartsCardThroughLevelOnesPopupOntoTheBoard) {
    const std::string confirm = GetParam(); // "key Return" or "button A"
    // A new store opens on the "How to play" card: the first press shows the
    // focus on it, the next closes it and the focus goes to level 1, the
    // newest open level; then its popup, and Play on it.
    std::string walk = file("walk.txt", "wait 0.5\n" + confirm + "\n" + confirm + "\nwait 0.5\n" + confirm +
                                            "\nwait 0.5\n" + confirm + "\nwait 4\nquit\n");
    RunResult r = runApp("--headless --script \"" + walk + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Scene: loaded \"GamePlay\""), std::string::npos) << r.output;
    nlohmann::json store = storeOf(dir / "data");
    EXPECT_EQ(store["current_level"], 1);
    EXPECT_EQ(store["can_continue"], 1) << "a game in progress";
    EXPECT_FALSE(store["map_data"].get<std::string>().empty()) << "its board, saved as it is played";
}

INSTANTIATE_TEST_SUITE_P(KeyboardAndGamepad, KeysWalk, ::testing::Values("key Return", "button A"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Keyboard" : "Gamepad"); });

} // namespace
