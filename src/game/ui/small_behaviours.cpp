/*
 * Gives scene objects small behaviours: timed removal, ornamental motion, spawning, input hooks
 * and texts that follow stored values. The components do not call one another. Delays and the
 * curved flight run as engine routines begun in start(), while the others work per frame or on an
 * event. Pointers set by a scene or looked up on the object may be null, so they are tested before
 * use.
 */
#include "game/ui/small_behaviours.h"

#include <cmath>
#include <memory>

#include "engine/catalogue.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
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
    // The counter is an angle in radians: at speed 3 one turn takes about 2.1 seconds. At angle 0
    // the place is `width` to the right of _def, so the first update already moves the rectangle
    // off its starting point.
    _timeCounter += time().deltaTime() * speed;
    _trans->anchoredPosition = {std::cos(_timeCounter) * width + _def.x, std::sin(_timeCounter) * height + _def.y};
}

void SpawnMachine::update() {
    auto draw = [this] { return engine().cosmeticRandom().range(time_min, time_max); };
    // last_time holds the length of the current wait, not a moment; a negative value means none
    // has been drawn yet.
    if (last_time < 0) last_time = draw();
    curTime += time().deltaTime();
    if (curTime <= last_time) return;
    // Restarted before the checks below, so a missing element or template costs one whole wait
    // instead of a new attempt each frame.
    curTime = 0;
    last_time = draw();
    if (!element) return;
    GameObject* clone = engine().resources().instantiate(elementPath, element->parent());
    if (!clone) return;
    clone->setActive(true);
    clone->setLocalScale({1, 1, 1});
    clone->setLocalPosition(element->localPosition());
    float r1 = engine().cosmeticRandom().value();
    float r2 = engine().cosmeticRandom().value();
    float fy = force_min + (force_max - force_min) * r1;
    // Sideways force spreads evenly over -force_min to force_min: with 10000, r2 = 0.25 gives
    // -5000. The upward force lies between force_min and force_max, so r1 = 0.5 gives 12500 with
    // the defaults.
    float fx = 2 * force_min * r2 - force_min;
    if (auto* body = clone->getComponent<Rigidbody2D>()) body->AddForce({fx, fy});
}

void ItemMoveRandomTo::start() {
    // Shared by the two routines below: the first fills it in after the delay, the second reads it
    // at each physics step. The shared pointer keeps it alive for as long as either closure
    // exists.
    struct Flight {
        AnimationCurve x, y;
        double start = 0;
        float speed = 0;
        bool done = false;
    };
    auto flight = std::make_shared<Flight>();
    startRoutine(Sequence()
                     .wait(timeDelay)
                     .then([this, flight] {
                         Vec3 p0 = gameObject()->position();
                         Vec3 p1 = targetObj ? targetObj->position() : p0;
                         // x arrives at curve time 0.4 and y at 0.5, so the last stretch is
                         // vertical. The extra key at 0.2 bends the path, mostly downwards.
                         flight->x = AnimationCurve({0, p0.x}, {0.4f, p1.x});
                         flight->y = AnimationCurve({0, p0.y}, {0.5f, p1.y});
                         flight->y.addSmoothKey(0.2f, p0.y + engine().cosmeticRandom().range(-2.f, 0.5f));
                         flight->start = time().time();
                         // Set last, and never 0, because the second routine takes a speed of 0 to
                         // mean that the curves are not ready. Half a unit of curve time thus
                         // lasts about 0.83 to 1.25 seconds.
                         flight->speed = engine().cosmeticRandom().range(0.4f, 0.6f);
                     })
                     .build());
    // The flight itself runs at the physics steps, once the curves exist.
    startRoutine([this, flight]() -> Wait {
        if (flight->speed == 0) return Wait::fixedStep();
        // Tested one step after `done` is set, so the object stands at its final place for a step
        // before it goes.
        if (flight->done) {
            engine().destroy(gameObject());
            return Wait::done();
        }
        float d = static_cast<float>(time().time() - flight->start) * flight->speed;
        gameObject()->setPosition({flight->x.Evaluate(d), flight->y.Evaluate(d), 0});
        gameObject()->rotate(-time().fixedDeltaTime() * 1000); // about (0, 0, -1)
        if (d >= 0.5f) flight->done = true;
        return Wait::fixedStep();
    });
}

void AnimationController::onEnable() {
    if (!anim) anim = gameObject()->getComponent<Animator>();
    if (anim && playOnEnable && anim->controller()) anim->play(anim->controller()->entryState);
}

void ButtonController::start() {
    _btn = gameObject()->getComponent<Button>();
    if (_btn)
        _btn->addListener([] {
            // Looked up at each click rather than captured, so the button may start before the
            // player exists or outlive it.
            if (SoundSystem* s = sound()) s->playButtonClick();
        });
}

// The value doubles as the index into listIcon: cry, 2, takes the third sprite. For text,
// text_index must be set beforehand. An index out of range leaves the old picture or wording in
// place, though `type` has changed.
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
        ToastManager::ShowToast(engine(), engine::tr(StringUtils::Error), false, 2.5f);
}

void InputName::hide() { gameObject()->setActive(false); }
void InputName::show() { gameObject()->setActive(true); }

void SaveInfoAttribute::awake() {
    if (!_text) _text = gameObject()->getComponent<Text>();
}

void SaveInfoAttribute::update() {
    // Several version changes between two frames cost a single refresh.
    if (_updateVersion < Version) {
        _updateVersion = Version;
        updateInfo();
    }
}

void SaveInfoAttribute::updateInfo() {
    // Until the key is stored, the text keeps what the scene gave it; an empty string value leaves
    // it alone too.
    if (attribueName.empty() || !Save::hasKey(attribueName)) return;
    std::string value = type == user_type::str ? Save::getString(attribueName, "")
                                               : std::to_string(Save::getInt(attribueName, 0));
    if (!value.empty() && _text) _text->text = value;
    Log::debug("Save attr " + attribueName + value);
}

void KeyAction::update() {
    if (!action) return;
    Input& in = engine().input();
    // One condition for both sources, so a key and an input action arriving in the same frame run
    // the action once.
    if ((!key.empty() && in.keyPressed(key)) || (inputAction && in.actionPressed(*inputAction))) action();
}

void ui::StringUtils::start() {
    for (Text* t : translateText)
        if (t) t->text = t->gameObject()->name();
}

void ToScreenEdges::fit() {
    engine::RectTransform* rt = gameObject()->rectTransform();
    engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    float k = canvas ? canvas->scaleFactor() : 0;
    // k is also 0 without a canvas, so this test must come before canvas->fullScreen is read.
    if (k <= 0 || canvas->fullScreen) return;
    float left = engine().insetLeft() / k, right = engine().insetRight() / k;
    float top = engine().insetTop() / k, bottom = engine().insetBottom() / k;
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 0.5f};
    // Insets are pixels, divided by k into canvas units. With k = 1.5, a top of 90 and a bottom of
    // 30 become 60 and 20: the height grows by 80 and the centre rises by 20, which reaches 60
    // past the top and 20 past the bottom.
    rt->sizeDelta = {left + right, top + bottom};
    rt->anchoredPosition = {(right - left) / 2, (top - bottom) / 2};
}

} // namespace game
