#pragma once
#include <cstdint>
// A looping move, turn and scale for decorative images. The swing follows
// |sin(2 s)| of the real time since start, so it peaks every π/2 seconds.
#include "engine/component.h"
#include "engine/math.h"

namespace game {

class ImageUIAnimation : public engine::Component {
public:
    // Offset from the start position reached at the top of the swing.
    engine::Vec3 moveTo{0, 0, 0};
    // Degrees added on every frame (not scaled by the frame's length).
    float rotationSpeed = 0;
    // Local scale reached at the top of the swing.
    engine::Vec3 scaleTo{1, 1, 1};
    // The turning axis in the object's own space. Objects turn in the
    // screen's plane only, so the axis's z share of a unit axis sets how
    // much of rotationSpeed is applied, and in which sense.
    engine::Vec3 rotateAround{0, 0, 1};
    bool isMove = false;
    bool isRotate = false;
    bool isScale = false;
    // Shows its pose only on the first frame of each decoration beat (see
    // DecorationBeat); the turn made in the frames between is kept for it.
    bool onBeat = false;

    // The pose at start, given back whenever the component is switched off.
    engine::Vec3 _basePos{0, 0, 0};
    engine::Vec3 _baseScale{1, 1, 1};

    // Switches the component off, which puts the image back in its start pose.
    void DisableAnimation() { setEnabled(false); }

    void start() override;
    void update() override;
    void onDisable() override;

private:
    float _turn = 0;        // degrees turned and not yet shown
    int64_t _beat = -1;     // the beat last shown
};

} // namespace game
