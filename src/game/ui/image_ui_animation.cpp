/*
 * Works out each pose from the position and scale remembered at start, so moves and scales never
 * pile up from frame to frame. Only the turn accumulates, and showing it empties the store.
 */
#include "game/ui/image_ui_animation.h"

#include <cmath>
#include <utility>

#include "engine/time.h"
#include "game/ui/decoration_beat.h"

namespace game {

void ImageUIAnimation::start() {
    _basePos = gameObject()->position();
    _baseScale = gameObject()->localScale();
}

void ImageUIAnimation::update() {
    engine::GameObject* o = gameObject();
    double now = time().realtimeSinceStartup();
    // Runs before the beat check, so frames that return early still add their turn. An axis of (0,
    // 3, 4) has length 5 and adds 0.8 of rotationSpeed; a zero axis adds nothing.
    if (isRotate) {
        float length = rotateAround.length();
        if (length > 0) _turn += rotationSpeed * rotateAround.z / length;
    }
    if (onBeat) {
        int64_t beat = DecorationBeat::at(now);
        if (beat == _beat) return; // the pose holds until the next beat
        _beat = beat;
    }
    float t = static_cast<float>(std::fabs(std::sin(2.0 * now)));
    if (isMove) o->setPosition(_basePos + moveTo * t);
    if (_turn != 0) o->rotate(std::exchange(_turn, 0.f));
    if (isScale) o->setLocalScale(_baseScale + (scaleTo - _baseScale) * t);
}

void ImageUIAnimation::onDisable() {
    // Nothing was remembered before the first frame, so there is nothing to give back.
    if (!started()) return;
    engine::GameObject* o = gameObject();
    o->setPosition(_basePos);
    o->setRotation(0);
    o->setLocalScale(_baseScale);
    _turn = 0;
    _beat = -1;
}

} // namespace game
