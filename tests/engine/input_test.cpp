/*
 * Drives engine::Input the way a game loop would: key, button, text and pointer events are queued,
 * beginFrame turns them into the state of one frame, and queries such as actionPressed and
 * steering are then read. What a query returns therefore belongs to the latest beginFrame, and a
 * test that wants the next state has to call it again. The cases cover the mapping from keys and
 * gamepad buttons to actions, system and timed repeats, the switch between steering and pointer
 * use, and the order of presses that arrive within one frame.
 */
#include <gtest/gtest.h>

#include "engine/input.h"

using engine::Action;
using engine::Input;

namespace {

// Collects the fired actions in the order of their numbers by asking about each value below
// ActionCount. Comparing the whole list, rather than asking about one action, also catches an
// extra action that fired by mistake.
std::vector<Action> firedActions(const Input& in) {
    std::vector<Action> out;
    for (int a = 0; a < engine::ActionCount; ++a)
        if (in.actionPressed(static_cast<Action>(a))) out.push_back(static_cast<Action>(a));
    return out;
}

} // namespace

// Each case plays three frames: the modifiers go down, then the key or button under test, then
// nothing. The same name can mean different things by source: key "A" is Left, while button "A" is
// Confirm.
TEST(InputActionTest, KeysAndButtonsAskForTheSameActions) {
    struct Case {
        bool button;
        const char* name;
        std::vector<const char*> held; // keys held before
        std::vector<Action> expected;
    };
    const Case cases[] = {
        {false, "Up", {}, {Action::Up}},
        {false, "W", {}, {Action::Up}},
        {false, "S", {}, {Action::Down}},
        {false, "A", {}, {Action::Left}},
        {false, "Right", {}, {Action::Right}},
        {false, "Return", {}, {Action::Confirm}},
        {false, "Space", {}, {Action::Confirm}},
        {false, "Return", {"Left Alt"}, {Action::ToggleFullscreen}},
        {false, "F11", {}, {Action::ToggleFullscreen}},
        {false, "Tab", {}, {Action::Next}},
        {false, "Tab", {"Right Shift"}, {Action::Previous}},
        {false, "Escape", {}, {Action::Back}},
        {false, "H", {}, {Action::Hint}},
        {false, "R", {}, {Action::Shuffle}},
        {false, "P", {}, {Action::Pause}},
        {false, "Q", {}, {}},
        {true, "A", {}, {Action::Confirm}},
        {true, "B", {}, {Action::Back}},
        {true, "X", {}, {Action::Hint}},
        {true, "Y", {}, {Action::Shuffle}},
        {true, "Start", {}, {Action::Pause}},
        {true, "Left", {}, {Action::Left}},
    };
    for (const Case& c : cases) {
        // A new Input for each case, so that a key left down by one case cannot change the next;
        // nothing here is released.
        Input in;
        for (const char* k : c.held) in.keyDown(k);
        // Takes in the modifiers on a frame of their own, so the next frame shows just what the
        // tested press does while they are held.
        in.beginFrame(0.016);
        if (c.button) in.buttonDown(c.name);
        else in.keyDown(c.name);
        in.beginFrame(0.016);
        EXPECT_EQ(firedActions(in), c.expected) << (c.button ? "button " : "key ") << c.name;
        // No new event comes before this frame, though the key is still down. The action must be
        // gone after 16 ms of holding.
        in.beginFrame(0.016);
        EXPECT_TRUE(firedActions(in).empty()) << "an action lasts one frame: " << c.name;
    }
}

TEST(InputActionTest, SystemKeyRepeatsMoveButNeverConfirmOrGoBack) {
    Input in;
    in.keyDown("Down");
    in.beginFrame(0.016);
    EXPECT_TRUE(in.keyPressed("Down"));
    // The second argument marks a repeat sent by the system. Queued together with Return, it takes
    // this frame for itself: Down fires now and Confirm waits for the next beginFrame.
    in.keyDown("Down", true);
    in.keyDown("Return");
    in.beginFrame(0.016);
    EXPECT_TRUE(in.actionPressed(Action::Down));
    EXPECT_FALSE(in.keyPressed("Down")) << "a repeat is not a new press of the key";
    in.beginFrame(0.016);
    EXPECT_EQ(firedActions(in), std::vector<Action>{Action::Confirm}) << "the press after the repeat, on its own frame";
    // Return and Escape are mapped to Confirm and Back, yet as repeats they must fire nothing;
    // otherwise a key held too long would confirm or leave twice.
    in.keyDown("Return", true);
    in.keyDown("Escape", true);
    in.beginFrame(0.016);
    EXPECT_TRUE(firedActions(in).empty());
}

TEST(InputActionTest, AHeldGamepadDirectionRepeatsAfterADelay) {
    Input in;
    in.buttonDown("Right");
    in.beginFrame(0.016);
    ASSERT_TRUE(in.actionPressed(Action::Right));
    // Count the frames that move while the button stays down for one second.
    int moves = 0;
    // Time is counted from after the frame of the first press, whose own move is asserted above
    // and not included in moves.
    double t = 0;
    std::vector<double> at;
    for (int frame = 0; frame < 60; ++frame) {
        in.beginFrame(1.0 / 60);
        t += 1.0 / 60;
        if (in.actionPressed(Action::Right)) {
            ++moves;
            at.push_back(t);
        }
    }
    ASSERT_FALSE(at.empty());
    // A repeat can show only on a frame boundary, so its time may be off by up to one frame of
    // 1/60 s; 1e-9 absorbs the rounding of the summed times.
    EXPECT_NEAR(at.front(), Input::RepeatDelay, 1.0 / 60 + 1e-9);
    // One move for the first repeat, then one for each full interval left in the second. With a
    // first repeat at 0.4 s and an interval of 0.1 s, that would be 1 + 6 = 7. The 1e-6 keeps a
    // quotient just under a whole number from being cut down by the cast.
    EXPECT_EQ(moves, 1 + static_cast<int>((1.0 - at.front()) / Input::RepeatInterval + 1e-6));
    in.buttonUp("Right");
    // Lets the release take effect before the frames without repeats are counted.
    in.beginFrame(1.0 / 60);
    for (int frame = 0; frame < 60; ++frame) {
        in.beginFrame(1.0 / 60);
        EXPECT_FALSE(in.actionPressed(Action::Right)) << "no repeat once released";
    }
    // A second press while held does not count twice; a fresh press after a release does.
    in.buttonDown("A");
    // No release lies between the two downs, so they make one press: the second frame below must
    // show the button held but no further Confirm.
    in.buttonDown("A");
    in.beginFrame(0.016);
    EXPECT_TRUE(in.buttonPressed("A"));
    in.beginFrame(0.016);
    EXPECT_FALSE(in.actionPressed(Action::Confirm));
    EXPECT_TRUE(in.buttonHeld("A"));
}

// One Input goes through the whole sequence, so each expectation also depends on the state the
// earlier steps left. Steering turns on with an action, from a button or a key alike, and off with
// a pointer press or the wheel.
TEST(InputActionTest, SteeringStartsWithAnActionAndEndsWithThePointer) {
    Input in;
    EXPECT_FALSE(in.steering());
    in.keyDown("Left Shift"); // no action of its own
    in.beginFrame(0.016);
    EXPECT_FALSE(in.steering());
    in.buttonDown("Down");
    in.beginFrame(0.016);
    EXPECT_TRUE(in.steering());
    in.pointerMove({10, 10}); // a mouse drifting by is not a use of the pointer
    in.beginFrame(0.016);
    EXPECT_TRUE(in.steering());
    in.pointerDown({10, 10});
    in.beginFrame(0.016);
    EXPECT_FALSE(in.steering());
    in.keyDown("Tab");
    in.beginFrame(0.016);
    EXPECT_TRUE(in.steering());
    in.wheel({10, 10}, {0, 1});
    in.beginFrame(0.016);
    EXPECT_FALSE(in.steering());
}

// Presses that come faster than frames (a quick double tap of an arrow, a
// burst from a key macro) all act, one a frame, in the order they came.
TEST(InputActionTest, PressesQueuedForOneFrameActOneAFrameInOrder) {
    struct Event {
        char type; // k: key down and up, d: key down only, u: key up, b: button down and up, t: text
        const char* name;
    };
    struct Case {
        const char* what;
        std::vector<Event> events; // all queued before one frame
        std::vector<std::vector<Action>> frames;
        std::vector<std::string> typed; // per frame, when the case types
    };
    // The lists of fired actions end with an empty frame, which proves that nothing is left over
    // or fired twice. In the Shift case the release is queued between the second and third Tab, so
    // it must take effect there: two Previous, then Next.
    const Case cases[] = {
        {"four quick Rights", {{'k', "Right"}, {'k', "Right"}, {'k', "Right"}, {'k', "Right"}},
         {{Action::Right}, {Action::Right}, {Action::Right}, {Action::Right}, {}}, {}},
        {"a move then Enter", {{'k', "Down"}, {'k', "Return"}}, {{Action::Down}, {Action::Confirm}, {}}, {}},
        {"Enter then a move", {{'k', "Return"}, {'k', "Down"}}, {{Action::Confirm}, {Action::Down}, {}}, {}},
        {"Shift held over two Tabs",
         {{'d', "Left Shift"}, {'k', "Tab"}, {'k', "Tab"}, {'u', "Left Shift"}, {'k', "Tab"}},
         {{Action::Previous}, {Action::Previous}, {Action::Next}, {}}, {}},
        {"gamepad buttons", {{'b', "A"}, {'b', "B"}, {'b', "A"}}, {{Action::Confirm}, {Action::Back}, {Action::Confirm}, {}}, {}},
        {"a key and a button", {{'b', "Start"}, {'k', "H"}}, {{Action::Pause}, {Action::Hint}, {}}, {}},
        {"typing keeps its letters with their keys",
         {{'d', "X"}, {'t', "x"}, {'u', "X"}, {'d', "Y"}, {'t', "y"}, {'u', "Y"}},
         {{}, {}, {}}, {"x", "y", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input in;
        // Queues the whole case without a beginFrame in between; spreading the presses over frames
        // is left to Input.
        for (const Event& e : c.events) {
            switch (e.type) {
            case 'k': in.keyDown(e.name); in.keyUp(e.name); break;
            case 'd': in.keyDown(e.name); break;
            case 'u': in.keyUp(e.name); break;
            case 'b': in.buttonDown(e.name); in.buttonUp(e.name); break;
            case 't': in.text(e.name); break;
            }
        }
        for (size_t f = 0; f < c.frames.size(); ++f) {
            in.beginFrame(0.016);
            EXPECT_EQ(firedActions(in), c.frames[f]) << "frame " << f;
            // Cases that type nothing leave the list empty and skip this check. In the typing case
            // "x" must come on the frame of key X and "y" on that of key Y, not "xy" at once.
            if (f < c.typed.size()) {
                EXPECT_EQ(in.typedText(), c.typed[f]) << "frame " << f;
            }
        }
        // Releases have to be worked off too, not just presses: the queue is empty and Shift is up
        // after the listed frames.
        EXPECT_FALSE(in.hasQueuedEvents());
        EXPECT_FALSE(in.keyHeld("Left Shift"));
    }
    // Two presses of one key in a frame are two presses of it.
    Input in;
    for (int i = 0; i < 2; ++i) {
        in.keyDown("Backspace");
        in.keyUp("Backspace");
    }
    int pressed = 0;
    // Three frames for two presses, so a press counted once too often would show as well as one
    // that was merged.
    for (int f = 0; f < 3; ++f) {
        in.beginFrame(0.016);
        pressed += in.keyPressed("Backspace") ? 1 : 0;
    }
    EXPECT_EQ(pressed, 2);
}
