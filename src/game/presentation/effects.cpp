/*
 * Moves the camera and runs the short visual effects around the board. A camera zoom is either
 * applied at once or spread over frames by update(). A fireball flies from above to its target,
 * then leaves a burst of sparks, reports through its callback and destroys itself. The burst comes
 * from a template that registerEffectTemplates() must have registered before the fireball lands.
 */
#include "game/presentation/effects.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/renderers.h"
#include "game/board/map.h"
#include "game/presentation/path_system.h"
#include "game/ui/sound_system.h"

namespace game {

using engine::Vec3;

// An explicitly assigned camera wins over one on the same object; the result can be null, so
// callers check it.
engine::Camera* CameraController::cam() const {
    return camera ? camera : gameObject()->getComponent<engine::Camera>();
}

// Records the view that resetCamera() restores, so a reset before this has run would use the
// fields' initial values.
void CameraController::start() {
    if (engine::Camera* c = cam()) defaultOrthographicSize = c->orthographicSize;
    defaultPosition = gameObject()->position();
}

namespace {
// Sizes stay within [1, 200]; a camera already wider than 200 is not snapped
// in by a small zoom, it only narrows by the amount asked for.
float clampSize(float current, float next) { return std::clamp(next, 1.f, std::max(200.f, current)); }
} // namespace

// Moves the same fraction of the way as the size shrinks, which keeps the point `towards` at the
// same place on screen. With size 100 and `by` 20, the camera covers a fifth of the distance and
// the size becomes 80. Once the size is clamped, that balance no longer holds. The size must not
// be zero, as it is the divisor.
void CameraController::ZoomOrthoCamera(Vec3 towards, float by) {
    engine::Camera* c = cam();
    if (!c) return;
    float S = c->orthographicSize, m = by / S;
    Vec3 p = gameObject()->position();
    gameObject()->setPosition(p + (towards - p) * m);
    c->orthographicSize = clampSize(S, S - by);
}

// Only stores the request; update() carries it out over the coming frames.
void CameraController::ZoomOrthoCamera(Vec3 towards, float by, float seconds) {
    zoomTowards = towards;
    amount = by;
    time = seconds;
    isZoom = true;
}

void CameraController::resetCamera() {
    if (engine::Camera* c = cam()) c->orthographicSize = defaultOrthographicSize;
    gameObject()->setPosition(defaultPosition);
}

void CameraController::update() {
    if (!isZoom) return;
    engine::Camera* c = cam();
    if (!c) return;
    // Qualified because this class has its own `time`, the zoom's duration, which hides the
    // engine's clock.
    float dt = engine::Component::time().deltaTime();
    currentTime += dt;
    if (currentTime < time) {
        // Each frame takes its share dt / time of the amount. The ratio m is recomputed from the
        // current size, so the shift stays in proportion to the shrinking view.
        float S = c->orthographicSize, m = amount / S, f = dt / time;
        Vec3 p = gameObject()->position();
        gameObject()->setPosition(p + (zoomTowards - p) * (m * f));
        c->orthographicSize = clampSize(S, S - amount * f);
    } else {
        currentTime = 0;
        isZoom = false;
    }
}

void BackgroundController::start() {
    engine::Camera* c = engine().mainCamera();
    auto* r = gameObject()->getComponent<engine::SpriteRenderer>();
    if (!c || !r || !r->sprite) return;
    float h = 2 * c->orthographicSize, w = h * c->aspect();
    engine::Vec2f b = r->sprite->bounds();
    // The larger ratio covers the whole view and lets the other side overflow. A view 50 wide and
    // 100 high with a 40 by 50 picture gives 1.25 and 2, so the scale is 2; the smaller one would
    // leave bars.
    float k = std::max(w / b.x, h / b.y);
    gameObject()->setLocalScale({k, k, 1});
}

void FireBall::start() {
    engine::Camera* c = engine().mainCamera();
    if (!c) return;
    gameObject()->setPosition({0, c->orthographicSize, 0});
    // The target's position is read once, so the flight does not follow a target that moves later.
    // Without a target the ball flies to the origin.
    Vec3 to = target ? target->position() : Vec3{};
    engine()
        .tweens()
        .value(*gameObject(), gameObject()->position(), to, 0.5f)
        .setEase(engine::Ease::InQuart)
        .setOnUpdateVec3([this](Vec3 v) { gameObject()->setPosition(v); })
        .setOnComplete([this] { hide(); });
}

// The burst is an object of its own, parented to the board when there is one, so it is not
// destroyed with the fireball. The callback runs before the destroy request, while this object's
// members can still be used.
void FireBall::hide() {
    engine::GameObject* burst = engine().resources().instantiate("Prefab/ItemExploreEnemy");
    if (burst) {
        burst->setPosition(gameObject()->position());
        if (Map::ins) burst->setParent(Map::ins->gameObject(), true);
        if (auto* item = burst->getComponent<PathItem>()) item->live(0.5f);
    }
    if (_callback) _callback(false);
    engine().destroy(gameObject());
}

void ParticleEvents::lateUpdate() {
    if (!_particle) _particle = gameObject()->getComponent<engine::ParticleSystem>();
    if (!_particle) return;
    int n = _particle->particleCount();
    // A falling count means that particles have died since the last frame. If as many are born as
    // die, the count does not fall and there is no sound.
    if (n < _numberOfParticles && sound()) sound()->playFireFX();
    _numberOfParticles = n;
}

void registerEffectTemplates(engine::Engine& engine) {
    engine.resources().registerTemplate("Prefab/ItemExploreEnemy", [](engine::Engine& e, engine::GameObject* parent) {
        engine::GameObject* o = e.createObject("ItemExploreEnemy", parent);
        auto* sparks = o->addComponent<engine::ParticleSystem>();
        sparks->sprite = e.resources().loadSprite("Images/ui/glow");
        sparks->burstCount = 24;
        sparks->speedMin = 20;
        sparks->speedMax = 60;
        sparks->sizeMin = 3;
        sparks->sizeMax = 7;
        sparks->gravity = {0, -60};
        // Both lifetimes stay under the 0.5 that hide() passes to live() for this object.
        sparks->lifetimeMin = 0.25f;
        sparks->lifetimeMax = 0.45f;
        sparks->startColor = engine::Color(1.f, 0.85f, 0.35f, 1.f);
        sparks->endColor = engine::Color(1.f, 0.35f, 0.2f, 0.f);
        sparks->sortingOrder = 1100;
        o->addComponent<ParticleEvents>();
        // hide() looks this component up on the new burst to start its lifetime; without it, that
        // call is skipped.
        o->addComponent<PathItem>();
        return o;
    });
}

} // namespace game
