#pragma once
// Keys and gamepads on the UI: one button at a time has the focus, shown by a
// ring while the player steers. Arrows move the focus to the nearest button
// in their direction, Tab and Shift+Tab through the buttons in reading order,
// and Confirm presses the focused button as a tap would.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {

class Engine;
class Input;

// Keeps the button on its object out of reach of keys and gamepads (an ad's
// tap-anywhere area, say); the pointer presses it as before.
class Unfocusable : public Component {};

// The ring around the focused button: a bright band between two dark edges,
// a little outside the button's edge, with rounded corners. A button that
// covers the whole canvas (a cover that takes any tap) has it just inside
// its edge, where it can be seen.
class FocusRing : public Graphic {
public:
    Color band = Color::white();
    Color edge = Color(0.1f, 0.08f, 0.2f, 0.9f);
    float outset = 10;       // canvas units from the button's edge to the band
    float bandWidth = 8;
    float edgeWidth = 3;
    float cornerRadius = 26; // of the button's own corners
    // Where the band lies inside a button as large as the canvas.
    float inset = 34;

    FocusRing() { raycastTarget = false; }
    void draw(UiDrawContext& ctx) override;
};

class FocusNavigator {
public:
    // The object that carries the ring, a child of the focused button.
    static constexpr const char* RingName = "FocusRing";
    // Canvas units kept between a focused button and the edge of its scroll view.
    static constexpr float ScrollMargin = 24;
    // A move stays among buttons at most this many times as far off its
    // direction as along it, unless the two lie side by side in a line.
    static constexpr float ConeSlope = 1.f;

    explicit FocusNavigator(Engine& engine) : _engine(engine) {}

    // Engine: once a frame, after the UI system has seen the pointer.
    void processInput();

    // Gives a button the focus (null takes it away). The button that had it
    // gets it back once the new one can no longer be reached, as when the
    // popup that holds it closes.
    void focus(Button* button);
    Button* focused() const { return _focused.get(); }
    // Where the focus goes when the focused button can no longer be reached
    // and no button that had it before can.
    void prefer(Button* button);
    Button* preferred() const { return _preferred.get(); }
    // While off, keys and gamepads do nothing here and no ring shows (while
    // another part of the program takes the keys, say). A focused text field
    // turns it off too.
    void setEnabled(bool enabled);
    bool enabled() const { return _enabled; }
    // Whether the ring shows this frame.
    bool ringShown() const { return _shown; }

    // Whether keys may reach a button: it is active and interactable, and a tap
    // at its centre would reach it; a button in a scroll view may also lie
    // out of the view, as long as the view itself can be reached.
    bool isFocusable(Button* button);
    // Every button keys may reach, in reading order: rows from the top (centres
    // within half a button's height share a row), left to right in a row.
    std::vector<Button*> focusables();
    // Scrolls the views around a button just enough to show all of it.
    void reveal(Button& button);

private:
    struct Hit; // what a tap at a point reaches, remembered for one question
    bool reachable(Button& button, std::vector<Hit>& asked);
    bool cheaplyFine(Button* button) const;
    void keepValid(bool steering);
    Button* fallback(bool steering);
    void remember(Button* button);
    void act(Input& input);
    // The active, interactable buttons, before asking whether a tap reaches them.
    std::vector<Button*> candidates() const;
    Button* nearest(Button& from, Vec2f direction);
    void showRing();
    void hideRing();

    Engine& _engine;
    Ref<Button> _focused, _preferred;
    // Buttons that had the focus before, the latest last.
    std::vector<Ref<Button>> _earlier;
    Ref<GameObject> _ring;
    Ref<Button> _shownOn; // the button the ring was last put on
    bool _enabled = true;
    bool _shown = false;
    bool _fieldWasFocused = false;
    bool _wasSteering = false;
    bool _stale = true; // the focused button must be asked again whether it can be reached
    uint64_t _treeVersion = 0;
};

} // namespace engine
