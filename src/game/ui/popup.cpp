/*
 * Opens and closes popups through one openness value from 0 to 1, stored as the alpha of the
 * container's canvas group and mirrored in the card's scale. Showing and hiding read that value
 * back and pass it to animate(), which replaces the running routine. Hiding also schedules
 * hideParent() to switch the container off, and showing cancels that call. The message popup adds
 * a single shared instance and two ways to fill the same card.
 */
#include "game/ui/popup.h"

#include <algorithm>
#include <memory>

#include "engine/engine.h"
#include "engine/focus.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/level/game_config.h"

namespace game {

void Popup::showPopup() {
    cancelInvoke("hideParent");
    engine::GameObject* container = gameObject()->parent();
    if (!container) return;
    bool wasShown = container->activeSelf();
    container->setActive(true);
    if (wasShown && !_animation) return; // already open and still
    engine().navigator().focus(mainButton);
    // hideParent() leaves the alpha at 1, so a container that was hidden must start from 0 and not
    // from its stored value.
    animate(true, wasShown ? openness() : 0.f);
}

void Popup::hidePopup() {
    invoke("hideParent", 0.2f);
    if (engine::GameObject* container = gameObject()->parent(); container && container->activeInHierarchy())
        animate(false, openness());
}

void Popup::hideParent() {
    stopRoutine(_animation);
    _animation = 0;
    if (engine::GameObject* container = gameObject()->parent()) container->setActive(false);
    look(1); // ready to open again from its own size
}

// At openness 0.5 the card has scale 0.96 and alpha 0.5. The canvas group is added on first use,
// so a container needs no setup for fading.
void Popup::look(float openness) {
    float s = engine::lerp(SmallScale, 1.f, openness);
    gameObject()->setLocalScale({s, s, 1});
    if (engine::GameObject* container = gameObject()->parent()) {
        auto* group = container->getComponent<engine::CanvasGroup>();
        if (!group) group = container->addComponent<engine::CanvasGroup>();
        group->alpha = openness;
    }
}

float Popup::openness() const {
    engine::GameObject* container = gameObject()->parent();
    auto* group = container ? container->getComponent<engine::CanvasGroup>() : nullptr;
    return group ? group->alpha : 1.f;
}

void Popup::animate(bool opening, float from) {
    stopRoutine(_animation);
    _animation = 0;
    // An interrupted animation turns back from where it was.
    const float duration = opening ? OpenTime : CloseTime;
    // A partly open popup skips part of the time: closing from 0.5 starts with 0.09 s of the 0.18
    // s already spent.
    auto elapsed = std::make_shared<float>(opening ? from * duration : (1 - from) * duration);
    look(from);
    _animation = startRoutine([this, opening, duration, elapsed]() -> engine::Wait {
        *elapsed = std::min(duration, *elapsed + time().deltaTime());
        float t = *elapsed / duration;
        look(opening ? engine::easeRatio(engine::Ease::OutQuart, t) : 1 - engine::easeRatio(engine::Ease::InOutSine, t));
        if (t >= 1) {
            // Zero is how showPopup() knows that nothing is moving.
            _animation = 0;
            return engine::Wait::done();
        }
        return engine::Wait::nextFrame();
    });
}

void MessagePopup::awake() {
    if (Instance && Instance != this) {
        engine().destroy(gameObject());
        return;
    }
    Instance = this;
}

void MessagePopup::onDestroy() {
    // A destroyed duplicate must not clear the pointer to the instance that stays.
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
