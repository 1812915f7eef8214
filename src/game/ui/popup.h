#pragma once
// Popups: a component on a child of a full-screen container. Showing
// activates the container; hiding deactivates it 0.2 s later.
#include "engine/component.h"

namespace engine {
class Text;
class RectTransform;
}

namespace game {

class Popup : public engine::Component {
public:
    Popup() { registerCall("hideParent", [this] { hideParent(); }); }
    virtual void showPopup();
    virtual void hidePopup();
    void hideParent();
};

class MessagePopup : public Popup {
public:
    static inline MessagePopup* Instance = nullptr;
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
