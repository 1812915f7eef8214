#pragma once
// "Turn your phone upright": a card over the whole screen while a phone is
// held on its side and the board's tiles would be too small to touch. On the
// board scene the level pauses under it, and turning back resumes it as the
// pause popup's Resume does.
#include "engine/catalogue.h"
#include "engine/component.h"

namespace engine {
class Engine;
class RectTransform;
}

namespace game {

class PauseBar;

class TurnUpright : public engine::Component {
public:
    static constexpr const char* Title = engine::trMark("Turn your phone upright");
    // The cover with the card, shown and hidden here.
    engine::GameObject* card = nullptr;
    // The level's pause, on the board scene; none on the menu.
    PauseBar* pause = nullptr;
    // The scenes' camera half-height, in world units: what the board is laid out for.
    float halfHeight = 160;

    bool asking() const;
    void update() override;

private:
    bool _pausedLevel = false;
};

// The card, hidden, as the last thing on the canvas, and its watcher on the canvas.
TurnUpright* turnUprightCard(engine::Engine& e, engine::GameObject* canvas, PauseBar* pause);

} // namespace game
