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
    // focus on it, the next closes it and the focus goes to Play, the menu's
    // main action with no game saved; then level 1's popup, and Play on it.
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

TEST_P(KeysWalk, BackToTheMenuFromThePauseTheNextConfirmContinuesTheLevel) {
    const std::string confirm = GetParam();
    const bool keyboard = confirm == "key Return";
    const std::string back = keyboard ? "key Escape" : "button B", down = keyboard ? "key Down" : "button Down";
    // Onto level 1 as above; Back pauses it, the arrows go from Resume past
    // Replay to Menu, and on the menu the focus is on Continue.
    std::string walk = file("walk.txt", "wait 0.5\n" + confirm + "\n" + confirm + "\nwait 0.5\n" + confirm +
                                            "\nwait 0.5\n" + confirm + "\nwait 4\n" + back + "\nwait 0.5\n" +
                                            down + "\n" + down + "\n" + confirm + "\nwait 3\n" + confirm +
                                            "\nwait 4\nquit\n");
    RunResult r = runApp("--headless --script \"" + walk + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string board = "Scene: loaded \"GamePlay\"", menu = "Scene: loaded \"Main\"";
    size_t firstBoard = r.output.find(board);
    ASSERT_NE(firstBoard, std::string::npos) << r.output;
    size_t backOnMenu = r.output.find(menu, firstBoard);
    ASSERT_NE(backOnMenu, std::string::npos) << "the pause's Menu, by keys: " << r.output;
    EXPECT_NE(r.output.find(board, backOnMenu), std::string::npos) << "the confirm on the menu continues: " << r.output;
    nlohmann::json store = storeOf(dir / "data");
    EXPECT_EQ(store["sound"], 1) << "the sound switch was not pressed";
    EXPECT_EQ(store["current_level"], 1);
    EXPECT_EQ(store["can_continue"], 1);
}

INSTANTIATE_TEST_SUITE_P(KeyboardAndGamepad, KeysWalk, ::testing::Values("key Return", "button A"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Keyboard" : "Gamepad"); });

} // namespace
