// What the board shows so a player reads it at a glance: the hinted pair's
// rings, the cue on a pair that cannot go, and the time left as m:ss.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/renderers.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"

#include "support/board_scene.h"

using namespace engine;
using namespace game;

namespace {

// Fractions round up to a whole second before the split into minutes: 44.2 becomes 45 and reads
// 0:45, and 59.5 becomes 60 and carries over to 1:00. So 0.01 still reads 0:01, and a negative
// time is held at 0:00.
TEST(TimeLeftText, MinutesAndTwoDigitSeconds) {
    struct Case { float seconds; const char* text; };
    for (Case c : {Case{700, "11:40"}, Case{45, "0:45"}, Case{720, "12:00"}, Case{44.2f, "0:45"}, Case{59.5f, "1:00"},
                   Case{600, "10:00"}, Case{9, "0:09"}, Case{0.01f, "0:01"}, Case{0, "0:00"}, Case{-3, "0:00"}})
        EXPECT_EQ(timeLeftText(c.seconds), c.text) << c.seconds;
}

// The board scene in the given language: "vi" shows the classic pictures.
class BoardClarityTest : public testing_support::BoardScene<::testing::TestWithParam<const char*>> {
protected:
    BoardClarityTest() : BoardScene(13) {}
    void SetUp() override {
        // The language is set before the board opens, so that the tiles are built with the picture
        // set belonging to this run's parameter.
        services.language = GetParam();
        openBoard();
    }
    void TearDown() override { closeBoard(); }
    // The tiles wearing a hint ring, and how many rings each wears.
    std::vector<Vec2> ringed(int* most = nullptr) {
        std::vector<Vec2> cells;
        if (most) *most = 0;
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 8; ++c)
                if (Zorbit* z = map->getZorbitClass(r, c)) {
                    // Rings are counted by child name, shown or not, and on tiles that wear no
                    // active ring too. A ring left behind on some tile therefore raises `most`
                    // even when the returned list looks right.
                    int rings = 0;
                    for (size_t i = 0; i < z->gameObject()->childCount(); ++i)
                        rings += z->gameObject()->child(i)->name() == "HintRing";
                    if (z->hintRing() && z->hintRing()->activeInHierarchy()) cells.push_back(Vec2(r, c));
                    if (most && rings > *most) *most = rings;
                }
        return cells;
    }
    Text* timeLeft() { return engine.find("TimeLeft")->find("Text")->getComponent<Text>(); }
};

TEST_P(BoardClarityTest, BothHintedTilesWearARingUntilTheHintIsRemoved) {
    std::string set = std::string(GetParam()) == "vi" ? "c" : "h";
    EXPECT_EQ(map->getZorbitClass(1, 1)->gameObject()->getComponent<SpriteRenderer>()->sprite->name.substr(0, 1), set);
    ASSERT_TRUE(ringed().empty());

    map->Hint();
    step();
    // An ASSERT, because the next line dereferences both positions; with no hint set, the test
    // must end here.
    ASSERT_TRUE(map->HINT_POS1 && map->HINT_POS2);
    std::vector<Vec2> expected{*map->HINT_POS1, *map->HINT_POS2};
    if (expected[1].R > expected[0].R || (expected[1].R == expected[0].R && expected[1].C < expected[0].C))
        std::swap(expected[0], expected[1]); // in the order ringed() walks the board
    EXPECT_EQ(ringed(), expected);
    for (const Vec2& p : expected) {
        auto* ring = map->getZorbitClass(p.R, p.C)->hintRing()->getComponent<SpriteRenderer>();
        ASSERT_NE(ring, nullptr);
        EXPECT_NE(ring->sprite, nullptr);
        EXPECT_GT(ring->sortingOrder, 437) << "over every tile, neighbours included";
    }

    run(3); // the hint animation repeats several times
    int most = 0;
    EXPECT_EQ(ringed(&most), expected);
    EXPECT_EQ(most, 1) << "one ring per tile, however often the hint repeats";

    map->RemoveHint();
    step();
    // ringed() sets `most` back to 0 on entry, so the 1 from the call above cannot leak into this
    // check.
    EXPECT_TRUE(ringed(&most).empty());
    EXPECT_EQ(most, 0);
}

TEST_P(BoardClarityTest, APairThatCannotGoFlashesAndWobblesForUnderAThirdOfASecond) {
    // Two neighbours of different kinds.
    Vec2 a(8, 4), b(8, 5);
    // The right-hand tile gets the next kind up, with 35 wrapping to 0, so the two differ whatever
    // the deal put there.
    map->MAP.set(b.R, b.C, map->MAP.at(a) + 1 == 36 ? 0 : map->MAP.at(a) + 1);
    Zorbit* za = map->getZorbitClass(a.R, a.C);
    Zorbit* zb = map->getZorbitClass(b.R, b.C);
    Zorbit* other = map->getZorbitClass(3, 3);
    map->Select(a);
    map->Select(b);
    step(2);
    for (Zorbit* z : {za, zb}) {
        EXPECT_TRUE(z->missShowing());
        const Color& c = z->back->getComponent<SpriteRenderer>()->color;
        EXPECT_GT(c.r, 0.9f);
        EXPECT_LT(c.g, 0.6f) << "a red plate";
        EXPECT_LT(z->gameObject()->getComponent<SpriteRenderer>()->color.g, 0.9f) << "a red touch on the creature";
        // The sign is dropped because a wobble swings both ways.
        EXPECT_GT(std::fabs(z->gameObject()->localRotation()), 2.f) << "wobbling";
    }
    EXPECT_FALSE(other->missShowing());
    // The choice is cleared while the flash is still running, so the animation must not rely on
    // POS1 or POS2.
    EXPECT_FALSE(map->POS1 || map->POS2) << "the pair is let go at once";

    // Two steps of 1/60 s have already passed, so running 0.3 - 0.033 = 0.267 s more puts these
    // checks 0.3 s after the second choice.
    run(0.3 - 2.0 / 60);
    for (Zorbit* z : {za, zb}) {
        EXPECT_FALSE(z->missShowing());
        // Colours and rotation are compared exactly: the cue has to restore the resting values,
        // not merely come close to them.
        EXPECT_EQ(z->gameObject()->getComponent<SpriteRenderer>()->color, Color::white());
        EXPECT_EQ(z->back->getComponent<SpriteRenderer>()->color, Color::white());
        EXPECT_EQ(z->gameObject()->localRotation(), 0.f);
    }

    // Chosen again while it wobbles, the tile shows the selection at once.
    map->Select(a);
    map->Select(b);
    step(3);
    map->Select(a);
    step();
    EXPECT_FALSE(za->missShowing());
    EXPECT_EQ(za->gameObject()->localRotation(), 0.f);
    EXPECT_NE(za->selectParticle(), nullptr);
    EXPECT_LT(za->gameObject()->getComponent<SpriteRenderer>()->color.r, 0.8f) << "the green selection tint";
}

TEST_P(BoardClarityTest, TheTimerReadsTheTimeLeftInTheBarsColour) {
    TimeBar* timer = map->timeBar;
    Image* fill = engine.find("TimeBar")->find("Fill")->getComponent<Image>();
    struct Case { float left; const char* text; };
    Color seen[2];
    int i = 0;
    for (Case c : {Case{700, "11:40"}, Case{45, "0:45"}}) {
        timer->startBar(Const::TimeDead, c.left);
        step();
        EXPECT_EQ(timeLeft()->text, c.text);
        // The text is held against the fill's own colour, not a fixed one, so a new palette needs
        // no change here. The inequality after the loop keeps the check from passing with one
        // constant colour.
        EXPECT_EQ(timeLeft()->color, fill->color);
        seen[i++] = timeLeft()->color;
    }
    EXPECT_NE(seen[0], seen[1]) << "mint with time to spare, coral in the last minute";
}

// Each TEST_P above runs twice, once per language, and SetUp reads the value through GetParam().
INSTANTIATE_TEST_SUITE_P(PictureSets, BoardClarityTest, ::testing::Values("en", "vi"));

} // namespace
