#include "game/ui/small_behaviours.h"

#include <cmath>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/level/string_utils.h"
#include "game/ui/sound_system.h"
#include "game/ui/toast.h"

namespace game {

using namespace engine;

void Timeout::start() {
    startRoutine(Sequence().wait(TIME_OUT).then([this] { engine().destroy(gameObject()); }).build());
}

void TimeoutDisable::start() {
    // Hidden early, the wait is dropped with it; start() never runs again.
    startRoutine(Sequence().wait(TIME_OUT).then([this] { gameObject()->setActive(false); }).build());
}

void TurnAroundUI::start() {
    _trans = gameObject()->rectTransform();
    if (_trans) _def = _trans->anchoredPosition;
}

void TurnAroundUI::update() {
    if (!_trans) return;
    _timeCounter += time().deltaTime() * speed;
    _trans->anchoredPosition = {std::cos(_timeCounter) * width + _def.x, std::sin(_timeCounter) * height + _def.y};
}

void AnimationController::onEnable() {
    if (!anim) anim = gameObject()->getComponent<Animator>();
    if (anim && playOnEnable && anim->controller()) anim->play(anim->controller()->entryState);
}

void ButtonController::start() {
    _btn = gameObject()->getComponent<Button>();
    if (_btn)
        _btn->addListener([] {
            if (SoundSystem* s = sound()) s->playButtonClick();
        });
}

void EmotionItem::setType(EmotionType value) {
    type = value;
    if (value == EmotionType::text) {
        if (text && text_index >= 0 && text_index < static_cast<int32_t>(text_emo.size()))
            text->text = text_emo[static_cast<size_t>(text_index)];
        return;
    }
    auto k = static_cast<size_t>(value);
    if (image && k < listIcon.size()) image->sprite = listIcon[k];
}

void InputName::awake() {
    if (!userName) userName = gameObject()->getComponentInChildren<InputField>(true);
}

void InputName::updateName() {
    if (userName && !userName->text().empty())
        hide();
    else
        ToastManager::ShowToast(engine(), StringUtils::Error, false, 2.5f);
}

void InputName::hide() { gameObject()->setActive(false); }
void InputName::show() { gameObject()->setActive(true); }

void SaveInfoAttribute::awake() {
    if (!_text) _text = gameObject()->getComponent<Text>();
}

void SaveInfoAttribute::update() {
    if (_updateVersion < Version) {
        _updateVersion = Version;
        updateInfo();
    }
}

void SaveInfoAttribute::updateInfo() {
    if (attribueName.empty() || !Save::hasKey(attribueName)) return;
    std::string value = type == user_type::str ? Save::getString(attribueName, "")
                                               : std::to_string(Save::getInt(attribueName, 0));
    if (!value.empty() && _text) _text->text = value;
    Log::debug("Save attr " + attribueName + value);
}

void KeyAction::update() {
    if (action && !key.empty() && engine().input().keyPressed(key)) action();
}

void ui::StringUtils::start() {
    for (Text* t : translateText)
        if (t) t->text = t->gameObject()->name();
}

} // namespace game
