#include "game/ui/popup.h"

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/level/game_config.h"

namespace game {

void Popup::showPopup() {
    cancelInvoke("hideParent");
    if (engine::GameObject* container = gameObject()->parent()) container->setActive(true);
}

void Popup::hidePopup() { invoke("hideParent", 0.2f); }

void Popup::hideParent() {
    if (engine::GameObject* container = gameObject()->parent()) container->setActive(false);
}

void MessagePopup::awake() {
    if (Instance && Instance != this) {
        engine().destroy(gameObject());
        return;
    }
    Instance = this;
}

void MessagePopup::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MessagePopup::showPopup() {
    Popup::showPopup();
    if (no) no->setActive(true);
    std::string gift = "+" + std::to_string(GameConfig::ItemBonusReward());
    if (numHint) numHint->text = gift;
    if (numRandom) numRandom->text = gift;
}

void MessagePopup::showPopup(const std::string& mes) {
    Popup::showPopup();
    if (text) text->text = mes;
    if (no) no->setActive(false);
}

void MessagePopup::MoveGuiElement(engine::Vec2f position) {
    if (_rect) _rect->anchoredPosition = position;
}

} // namespace game
