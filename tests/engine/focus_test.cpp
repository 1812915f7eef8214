// Keys and gamepads on the UI's buttons: which buttons can take the focus,
// the order Tab walks, where arrows go, Confirm as a tap, the ring, and
// scroll views that follow the focus.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/focus.h"
#include "engine/ui.h"
#include "support/capture_device.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Without a render device the canvas is 1080 x 1920 units on a 540 x 960 screen.
class FocusTest : public EngineTest {
protected:
    GameObject* canvas = nullptr;
    // Presses counted by button name, so buttons in one test need names of their own. Reading a
    // name with [] adds it with a count of 0, so a test that ends on clicks.empty() must not look
    // up a name before that.
    std::map<std::string, int> clicks;

    void SetUp() override {
        canvas = engine.createObject("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>();
    }
    FocusNavigator& nav() { return engine.navigator(); }

    // A button whose centre is `at` units from its parent's centre.
    Button* button(const std::string& name, Vec2f at, Vec2f size = {200, 120}, GameObject* parent = nullptr) {
        // Without a parent the button goes straight on the canvas. Creation order matters: what a
        // test creates later under the same parent lies over what came before and can take its
        // taps.
        GameObject* o = engine.createObject(name, parent ? parent : canvas);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        o->addComponent<Image>();
        Button* b = o->addComponent<Button>();
        // The name is captured by copy because the parameter is gone by the time the button is
        // pressed; the fixture itself is captured by pointer and holds the counts.
        b->addListener([this, name] { ++clicks[name]; });
        return b;
    }
    // A full-screen layer that takes every tap, as a popup's dimmed cover does.
    GameObject* cover(const std::string& name) {
        // Only what was created on the canvas before the cover ends up under it. Buttons that
        // should stay within reach are made as its children.
        GameObject* o = engine.createObject(name, canvas);
        o->addComponent<RectTransform>()->stretchToParent();
        o->addComponent<Image>();
        return o;
    }
    void key(const std::string& name) {
        // The key is still down while the one frame runs and is released only after it, so
        // whatever a test expects of a press has to happen within that single frame.
        engine.input().keyDown(name);
        step();
        engine.input().keyUp(name);
    }
    void shiftTab() {
        // Shift goes down before Tab and comes up after it, so the frame that handles Tab sees
        // both held.
        engine.input().keyDown("Left Shift");
        key("Tab");
        engine.input().keyUp("Left Shift");
    }
    // A key the navigator leaves alone, so the ring shows where the focus is.
    void startSteering() { key("Escape"); }
    std::string focusedName() {
        Button* b = nav().focused();
        return b ? b->gameObject()->name() : "";
    }
    void tap(Vec2f screen) {
        // Move, press and release all come before the next frame, so this is a tap shorter than a
        // frame.
        engine.input().pointerMove(screen);
        engine.input().pointerDown(screen);
        engine.input().pointerUp(screen);
        step(2);
    }
    // Halving turns canvas units into pixels, 1080 x 1920 to 540 x 960. A button at {0, 600} has
    // its centre at {540, 1560} on the canvas and so at {270, 780} on the screen.
    Vec2f screenCentre(Button* b) { return b->gameObject()->rectTransform()->canvasRect().center() * 0.5f; }
    GameObject* ring() {
        Button* b = nav().focused();
        // Null means either that nothing has the focus or that the focused button carries no ring.
        return b ? b->gameObject()->find(FocusNavigator::RingName) : nullptr;
    }
};

// The buttons are made out of reading order, so creation order cannot pass for it. With buttons
// 120 high, centres less than 60 apart share a row: Middle at 450 and Left at 400 differ by 50, so
// the top row reads Left, Middle, Right although Middle is the highest. LowerLeft and LowerRight,
// 30 apart, form the last row.
TEST_F(FocusTest, TabWalksRowsFromTheTopLeftToRightAndWrapsBothWays) {
    // Centres less than half a button's height apart share a row.
    button("Right", {300, 420});
    button("Left", {-300, 400});
    button("Middle", {0, 450});
    button("Low", {0, 100});
    button("LowerLeft", {-300, -200});
    button("LowerRight", {300, -170});
    const std::vector<std::string> order{"Left", "Middle", "Right", "Low", "LowerLeft", "LowerRight"};

    key("Tab"); // the first press shows where the focus starts
    EXPECT_EQ(focusedName(), order[0]);
    // The loop runs one step past the last name: at i = 6 the index 6 % 6 is 0, which checks the
    // wrap forward to Left.
    for (size_t i = 1; i <= order.size(); ++i) {
        key("Tab");
        EXPECT_EQ(focusedName(), order[i % order.size()]) << "after " << i << " more";
    }
    shiftTab();
    EXPECT_EQ(focusedName(), order.back()) << "back across the wrap";
    shiftTab();
    EXPECT_EQ(focusedName(), order[order.size() - 2]);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, KeysPressedBetweenTwoFramesEachMoveOrPressInOrder) {
    button("A", {-300, 400});
    button("B", {0, 400});
    button("C", {300, 400});
    button("D", {0, 0});
    key("Tab"); // shows the focus on A
    ASSERT_EQ(focusedName(), "A");
    // From A the two Tabs reach C, Return presses it, Left goes to B, Down to D, and Return
    // presses that. Each Return has to act on the focus as the keys before it left it; if the
    // moves were applied first or presses were merged, the counts for C and D would differ.
    for (const char* k : {"Tab", "Tab", "Return", "Left", "Down", "Return"}) {
        engine.input().keyDown(k);
        engine.input().keyUp(k);
    }
    // Six presses were made without a frame between them; eight frames leave room for handling
    // them one per frame.
    step(8);
    EXPECT_EQ(clicks["C"], 1) << "two Tabs, then Enter";
    EXPECT_EQ(focusedName(), "D") << "then left to B and down to D";
    EXPECT_EQ(clicks["D"], 1);
    EXPECT_EQ(clicks["A"] + clicks["B"], 0);
}

TEST_F(FocusTest, ArrowsGoToTheNearestButtonThatWayAndStayAtTheEdge) {
    //   A     B     C
    //   D           E
    //         F
    std::map<std::string, Button*> b{{"A", button("A", {-300, 400})}, {"B", button("B", {0, 400})},
                                     {"C", button("C", {300, 400})},  {"D", button("D", {-300, 100})},
                                     {"E", button("E", {300, 150})},  {"F", button("F", {0, -300})}};
    // Positions behind the less plain cases: B to F is 700 straight down, while D is only 300 down
    // but also 300 aside. D and E differ by 50 in height, so Left and Right still join them. From
    // F, D is 300 to the left but 400 up, so Left finds nothing and the focus stays.
    struct Case {
        const char *from, *key, *to;
    } cases[] = {
        {"A", "Right", "B"}, {"B", "Right", "C"}, {"C", "Right", "C"}, // the edge
        {"A", "Up", "A"},    {"A", "Left", "A"},  {"A", "Down", "D"},
        {"B", "Down", "F"},                                            // straight below beats nearer ones aside
        {"D", "Right", "E"},                                           // a little out of line, still in its row
        {"E", "Left", "D"},  {"F", "Up", "B"},    {"F", "Down", "F"},  {"C", "Down", "E"},
        {"F", "Left", "F"},                                            // D lies far more up than left
        {"D", "Up", "A"},
    };
    // Steering starts before the loop because the first navigation key otherwise only shows the
    // focus, and the first case would not move.
    startSteering();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.key);
        // Each case sets its own starting button, so a wrong move in one does not spill over into
        // the next.
        nav().focus(b[c.from]);
        step();
        key(c.key);
        EXPECT_EQ(focusedName(), c.to);
    }
    EXPECT_TRUE(clicks.empty()) << "moving presses nothing";
}

TEST_F(FocusTest, ConfirmPressesOnlyWhatATapCouldReachAndPressesItAsATapDoes) {
    Button* open = button("Open", {0, 600});
    Button* greyed = button("Greyed", {0, 300});
    greyed->interactable = false;
    Button* marked = button("Marked", {0, 0});
    marked->gameObject()->addComponent<Unfocusable>();
    Button* underCard = button("UnderCard", {0, -300});
    GameObject* card = engine.createObject("Card", canvas); // an image over the last one, later in the tree
    auto* cardRt = card->addComponent<RectTransform>();
    // The card spans -200..200 by -450..-150 and the button under it -100..100 by -360..-240, so
    // no part of the button is left to tap.
    cardRt->anchoredPosition = {0, -300};
    cardRt->sizeDelta = {400, 300};
    card->addComponent<Image>();

    tap(screenCentre(open));
    EXPECT_EQ(clicks["Open"], 1) << "the tap";
    // Three different reasons to be out of reach: not interactable, marked Unfocusable, and
    // covered by a later image. In each case the focus must end up on Open, not on the button
    // asked for.
    for (Button* b : {greyed, marked, underCard}) {
        nav().focus(b); // asked for, still out of reach
        key("Tab");
        EXPECT_EQ(nav().focused(), open) << b->gameObject()->name();
    }
    for (const char* k : {"Tab", "Down", "Tab", "Down"}) {
        key(k);
        EXPECT_EQ(nav().focused(), open) << "the only one keys reach, by " << k;
    }
    key("Return");
    EXPECT_EQ(clicks["Open"], 2) << "Enter is one more tap";
    engine.input().buttonDown("A");
    step();
    engine.input().buttonUp("A");
    EXPECT_EQ(clicks["Open"], 3) << "and so is the gamepad's A";
    // Marked is not tapped here, so its count of 0 tells only that no key or gamepad button
    // pressed it.
    tap(screenCentre(greyed));
    tap(screenCentre(underCard));
    EXPECT_EQ(clicks["Greyed"] + clicks["Marked"] + clicks["UnderCard"], 0);
}

TEST_F(FocusTest, FocusLeavesWhatCanNoLongerBeReachedAndComesBackToIt) {
    Button* first = button("First", {-300, 600});
    Button* chosen = button("Chosen", {0, 0});
    Button* preferred = button("Preferred", {300, -600});
    // Chosen is focused although another button is preferred, so the returns to it below come from
    // remembering the earlier focus and not from the preference.
    nav().prefer(preferred);
    nav().focus(chosen);
    startSteering();
    ASSERT_EQ(nav().focused(), chosen);

    // A popup over everything, opened with its own button focused.
    GameObject* popup = cover("Popup");
    Button* ok = button("Ok", {0, 0}, {300, 120}, popup);
    nav().focus(ok);
    step();
    EXPECT_EQ(nav().focused(), ok);
    key("Tab");
    EXPECT_EQ(nav().focused(), ok) << "the popup's cover keeps the buttons under it out of reach";
    popup->setActive(false);
    step();
    EXPECT_EQ(nav().focused(), chosen) << "back to what had the focus before the popup";

    // A cover that nobody focuses into still takes the focus away, and gives it back.
    GameObject* wall = cover("Wall");
    // No focus call follows, unlike with the popup: the navigator has to notice by itself that
    // Chosen is covered and move to the one button above the cover.
    Button* inWall = button("InWall", {0, -500}, {300, 120}, wall);
    step();
    EXPECT_EQ(nav().focused(), inWall) << "the first one keys can reach";
    engine.destroy(wall);
    step(2);
    EXPECT_EQ(nav().focused(), chosen);

    chosen->gameObject()->setActive(false);
    step();
    EXPECT_EQ(nav().focused(), preferred) << "hidden: the preferred button takes over";
    engine.destroy(preferred->gameObject());
    step(2);
    // Chosen is still hidden and the popup inactive, so First is the one button left.
    EXPECT_EQ(nav().focused(), first) << "gone, and nothing preferred: the first in reading order";
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, TheRingShowsAroundTheFocusedButtonOnlyWhileThePlayerSteers) {
    testing_support::CaptureDevice device;
    engine.setRenderDevice(&device);
    Button* b = button("Play", {0, 0}, {400, 200});
    button("Other", {0, -500});
    nav().focus(b);
    step();
    EXPECT_FALSE(nav().ringShown()) << "no keys yet: the pointer's player never sees it";
    EXPECT_EQ(ring(), nullptr);

    // Ring pixels lie outside the button's own: the band and its edges.
    auto ringBounds = [&] {
        // A frame is drawn first, then the ring is picked out as an untextured draw with more than
        // the four vertices of a plain quad. The last match wins, and with no match the rectangle
        // is empty, which is how the check after the tap sees that the ring is gone.
        step();
        Rect r{};
        bool any = false;
        for (auto& d : device.draws)
            if (d.texture == 0 && d.vertices.size() > 4) {
                r = {d.minX(), d.minY(), d.maxX() - d.minX(), d.maxY() - d.minY()};
                any = true;
            }
        return any ? r : Rect{};
    };
    startSteering();
    ASSERT_TRUE(nav().ringShown());
    ASSERT_NE(ring(), nullptr);
    EXPECT_EQ(b->gameObject()->child(b->gameObject()->childCount() - 1), ring()) << "drawn over the button's own parts";
    FocusRing* look = ring()->getComponent<FocusRing>();
    // The ring's sizes are in canvas units, so their sum is halved to get pixels.
    const float reach = (look->outset + look->bandWidth + look->edgeWidth) * 0.5f; // pixels beyond the edge
    Rect r = ringBounds();
    // The button spans 170..370 x 430..530 on the screen.
    EXPECT_NEAR(r.x, 170 - reach, 1.5f);
    EXPECT_NEAR(r.x + r.w, 370 + reach, 1.5f);
    EXPECT_NEAR(r.y, 430 - reach, 1.5f);
    EXPECT_NEAR(r.y + r.h, 530 + reach, 1.5f);

    // At half scale the button is 100 pixels wide around the centre at 270, hence 220..320, and
    // the ring's reach halves as well.
    b->gameObject()->setLocalScale({0.5f, 0.5f, 1}); // a popup growing in
    r = ringBounds();
    EXPECT_NEAR(r.x, 220 - reach * 0.5f, 1.5f) << "the ring scales with its button";
    EXPECT_NEAR(r.x + r.w, 320 + reach * 0.5f, 1.5f);

    // This point lies on neither button, so the tap hides the ring without pressing anything or
    // moving the focus.
    tap({10, 10});
    EXPECT_FALSE(nav().ringShown()) << "the pointer takes over";
    EXPECT_EQ(ringBounds().w, 0.f);
    EXPECT_EQ(nav().focused(), b) << "the focus stays for the next key";
    // The device is a local of this test while the engine belongs to the fixture, so the engine
    // must let go of it before it is destroyed.
    engine.setRenderDevice(nullptr);
}

TEST_F(FocusTest, KeysDoNothingHereWhileTheNavigatorIsOffOrATextFieldTakesThem) {
    Button* a = button("A", {0, 300});
    GameObject* entry = engine.createObject("Entry", canvas);
    auto* entryRt = entry->addComponent<RectTransform>();
    entryRt->anchoredPosition = {0, -300};
    entryRt->sizeDelta = {600, 120};
    entry->addComponent<Image>();
    InputField* input = entry->addComponent<InputField>();
    nav().focus(a);
    startSteering();

    nav().setEnabled(false);
    key("Tab");
    key("Return");
    EXPECT_FALSE(nav().ringShown());
    EXPECT_EQ(clicks["A"], 0);
    nav().setEnabled(true);
    step();
    EXPECT_TRUE(nav().ringShown()) << "on again where it was";
    key("Return");
    EXPECT_EQ(clicks["A"], 1);

    // The field's centre is 300 units below the canvas centre, which is 150 pixels below 480;
    // screen y grows upwards.
    tap({270, 480 - 150}); // into the field
    ASSERT_TRUE(input->isFocused());
    startSteering();
    EXPECT_FALSE(nav().ringShown());
    key("Return");
    EXPECT_FALSE(input->isFocused()) << "Enter ends the entry";
    EXPECT_EQ(clicks["A"], 1) << "and presses nothing else";
    // Two presses give one click: the tap into the field hid the ring, so the first Return only
    // shows the focus again and the second presses A.
    key("Return");
    key("Return");
    EXPECT_EQ(clicks["A"], 2) << "once the field is done, keys are the buttons' again";
}

TEST_F(FocusTest, AButtonFocusedOutOfItsScrollViewIsScrolledJustIntoIt) {
    // A strip 600 units wide over a row of 20 buttons 180 apart, with room
    // for the margin at both ends.
    GameObject* view = engine.createObject("View", canvas);
    auto* viewRt = view->addComponent<RectTransform>();
    viewRt->sizeDelta = {600, 300};
    view->addComponent<Image>(); // takes the taps between the buttons
    ScrollRect* scroll = view->addComponent<ScrollRect>();
    GameObject* content = engine.createObject("Content", view);
    auto* contentRt = content->addComponent<RectTransform>();
    // Anchor and pivot sit at the left edge, so anchoredPosition.x is the scroll offset: 0 shows
    // the start of the strip, and it falls below 0 as later buttons come into view.
    contentRt->anchorMin = contentRt->anchorMax = {0, 0.5f};
    contentRt->pivot = {0, 0.5f};
    contentRt->sizeDelta = {20 * 180 + 60, 300};
    scroll->content = contentRt;
    std::vector<Button*> row;
    for (int i = 0; i < 20; ++i) {
        Button* b = button("B" + std::to_string(i), {0, 0}, {150, 150}, content);
        auto* rt = b->gameObject()->rectTransform();
        // The helper placed the button from its parent's centre; from here on its position counts
        // from the strip's left edge. B0 spans 45..195 and B19 3465..3615 of 3660, which leaves 45
        // units at both ends.
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        rt->anchoredPosition = {120.f + 180.f * static_cast<float>(i), 0};
        row.push_back(b);
    }
    auto inside = [&](Button* b) {
        Rect v = viewRt->canvasRect(), r = b->gameObject()->rectTransform()->canvasRect();
        // The button must clear the view's edges by the margin on both sides; the half unit allows
        // for rounding.
        return r.x >= v.x + FocusNavigator::ScrollMargin - 0.5f && r.x + r.w <= v.x + v.w - FocusNavigator::ScrollMargin + 0.5f;
    };
    EXPECT_TRUE(nav().isFocusable(row[19])) << "out of view, but the view can be reached";
    nav().focus(row[0]);
    startSteering();
    for (int i = 1; i < 20; ++i) {
        float before = contentRt->anchoredPosition.x;
        key("Right");
        ASSERT_EQ(nav().focused(), row[static_cast<size_t>(i)]);
        EXPECT_TRUE(inside(row[static_cast<size_t>(i)])) << "button " << i;
        // B2 spans 405..555 and fits the 600 units of the view with the strip at its start. B3
        // begins at 585 and crosses the edge, so it is the first that needs scrolling.
        if (i <= 2) {
            EXPECT_EQ(contentRt->anchoredPosition.x, before) << "already in view: the strip stays";
        }
    }
    key("Right");
    EXPECT_EQ(nav().focused(), row[19]) << "the strip's end";
    key("Tab");
    EXPECT_EQ(nav().focused(), row[0]) << "round to the first";
    EXPECT_TRUE(inside(row[0]));

    GameObject* popup = cover("Popup");
    // No frame runs between making the cover and asking, so the answer has to come from the
    // objects as they stand now and not from the last frame.
    EXPECT_FALSE(nav().isFocusable(row[19])) << "a cover over the view keeps out what lies beyond it too";
    EXPECT_FALSE(nav().isFocusable(row[0]));
    popup->setActive(false);
    EXPECT_TRUE(clicks.empty());
}

} // namespace
