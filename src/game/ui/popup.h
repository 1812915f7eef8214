#pragma once
// Popups: a component on a child of a full-screen container. Showing
// activates the container; hiding deactivates it 0.2 s later.
#include "engine/component.h"

namespace engine {
class Button;
class Text;
class RectTransform;
}

namespace game {

// The popup grows in and fades in as it opens, and shrinks and fades out in
// the 0.2 s before its container goes.
class Popup : public engine::Component {
public:
    static constexpr float OpenTime = 0.15f;
    static constexpr float CloseTime = 0.18f; // done before the container is deactivated
    static constexpr float SmallScale = 0.92f; // the card's scale when fully faded

    // The button that has the focus when the popup opens, for keys and
    // gamepads; when it closes, the focus goes back to what had it before.
    engine::Button* mainButton = nullptr;

    Popup() { registerCall("hideParent", [this] { hideParent(); }); }
    virtual void showPopup();
    virtual void hidePopup();
    void hideParent();

private:
    // Eases the card and its container from closed (0) to open (1) or back.
    void animate(bool opening, float from);
    void look(float openness);
    float openness() const;
    engine::RoutineHandle _animation = 0;
};

class MessagePopup : public Popup {
public:
    static MessagePopup*& Instance;
    engine::Text* text = nullptr;
    engine::GameObject* no = nullptr; // shown only with the item offer
    engine::Text* numHint = nullptr;
    engine::Text* numRandom = nullptr;
    engine::RectTransform* _rect = nullptr;

    // The offer of items for a rewarded video.
    void showPopup() override;
    // A plain message.
    void showPopup(const std::string& mes);
    void MoveGuiElement(engine::Vec2f position);

    void awake() override;
    void onDestroy() override;
};

} // namespace game
