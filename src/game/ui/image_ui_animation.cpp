/*
 * Swings an image between its start pose and a set offset and scale, computed anew each frame from
 * the remembered pose so that errors do not build up.
 */
#include "game/ui/image_ui_animation.h"

#include <cmath>

#include "engine/time.h"

namespace game {

void ImageUIAnimation::start() {
    _basePos = gameObject()->position();
    _baseScale = gameObject()->localScale();
}

void ImageUIAnimation::update() {
    engine::GameObject* o = gameObject();
    float t = static_cast<float>(std::fabs(std::sin(2.0 * time().realtimeSinceStartup())));
    if (isMove) o->setPosition(_basePos + moveTo * t);
    if (isRotate) {
        float length = rotateAround.length();
        // A zero axis is skipped, as it would divide by zero; (0, 0, -2) gives -1 and reverses the
        // turn.
        if (length > 0) o->rotate(rotationSpeed * rotateAround.z / length);
    }
    if (isScale) o->setLocalScale(_baseScale + (scaleTo - _baseScale) * t);
}

void ImageUIAnimation::onDisable() {
    // Nothing was remembered before the first frame, so there is nothing to give back.
    if (!started()) return;
    engine::GameObject* o = gameObject();
    o->setPosition(_basePos);
    o->setRotation(0);
    o->setLocalScale(_baseScale);
}

} // namespace game
