#pragma once
// A small 2D body: gravity and forces, integrated at every fixed step.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Rigidbody2D : public Component {
public:
    static constexpr float Gravity = -9.81f;
    float mass = 1;
    float gravityScale = 1;
    Vec2f velocity{0, 0};

    // A force over the next fixed step (its impulse is force × step).
    void AddForce(Vec2f force) { _force = _force + force; }
    void fixedUpdate() override;

private:
    Vec2f _force{0, 0};
};

// A curve through keys, Hermite between them, held flat beyond the ends.
struct CurveKey {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Two keys with zero slope.
    AnimationCurve(CurveKey a, CurveKey b) : _keys{a, b} {}
    // Adds a key whose slopes follow its neighbours (the end keys keep theirs).
    void addSmoothKey(float time, float value);
    float Evaluate(float t) const;
    const std::vector<CurveKey>& keys() const { return _keys; }

private:
    std::vector<CurveKey> _keys;
};

} // namespace engine
