/*
 * Advances a body one fixed step at a time, and samples a cubic curve whose keys are inserted in
 * time order.
 */
#include "engine/physics.h"

#include <algorithm>

#include "engine/time.h"

namespace engine {

void Rigidbody2D::fixedUpdate() {
    const float dt = time().fixedDeltaTime();
    // With zero or negative mass, forces are ignored but gravity still acts. Force 10 on mass 2
    // over 0.02 s adds 0.1.
    if (mass > 0) velocity = velocity + _force * (dt / mass);
    velocity.y += Gravity * gravityScale * dt;
    _force = {0, 0};
    Vec3 p = gameObject()->position();
    // Uses the velocity just updated above (semi-implicit Euler); moving first would change the
    // trajectory.
    gameObject()->setPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
}

void AnimationCurve::addSmoothKey(float time, float value) {
    // At an equal time, the new key goes before the existing one.
    auto at = std::lower_bound(_keys.begin(), _keys.end(), time, [](const CurveKey& k, float t) { return k.time < t; });
    at = _keys.insert(at, CurveKey{time, value, 0, 0});
    if (at != _keys.begin() && at + 1 != _keys.end()) {
        const CurveKey& prev = *(at - 1);
        const CurveKey& next = *(at + 1);
        float slope = next.time > prev.time ? (next.value - prev.value) / (next.time - prev.time) : 0;
        at->inTangent = at->outTangent = slope;
    }
}

float AnimationCurve::Evaluate(float t) const {
    if (_keys.empty()) return 0;
    if (t <= _keys.front().time) return _keys.front().value;
    if (t >= _keys.back().time) return _keys.back().value;
    // Here t lies strictly between the end keys, so the search stops by the last.
    size_t i = 1;
    while (_keys[i].time < t) ++i;
    const CurveKey& a = _keys[i - 1];
    const CurveKey& b = _keys[i];
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float u = (t - a.time) / span;
    const float u2 = u * u, u3 = u2 * u;
    // Slopes are per unit time, hence the factor span.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * a.outTangent + (-2 * u3 + 3 * u2) * b.value +
           (u3 - u2) * span * b.inTangent;
}

} // namespace engine
