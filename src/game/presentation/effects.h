#pragma once
// The board scene's camera zoom, the background that covers the screen, the
// fireball that flies to a target, and the particle watcher.
#include <functional>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Camera;
class ParticleSystem;
class SpriteRenderer;
}

namespace game {

class CameraController : public engine::Component {
public:
    engine::Camera* camera = nullptr; // the object's own camera when null
    float defaultOrthographicSize = 0;
    engine::Vec3 defaultPosition;
    bool isZoom = false;
    engine::Vec3 zoomTowards;
    float amount = 0, time = 0, currentTime = 0;

    // Moves towards the point and narrows the view by `amount` at once (size kept in [1, 200]).
    void ZoomOrthoCamera(engine::Vec3 zoomTowards, float amount);
    // The same spread over `time` seconds.
    void ZoomOrthoCamera(engine::Vec3 zoomTowards, float amount, float time);
    void resetCamera();

    void start() override;
    void update() override;

private:
    engine::Camera* cam() const;
};

class BackgroundController : public engine::Component {
public:
    // Scales the sprite to cover the whole view, keeping its proportions.
    void start() override;
};

class FireBall : public engine::Component {
public:
    engine::GameObject* target = nullptr;
    std::function<void(bool)> _callback;
    void start() override;
    void hide();
};

class ParticleEvents : public engine::Component {
public:
    engine::ParticleSystem* _particle = nullptr;
    int _numberOfParticles = 0;
    void lateUpdate() override;
};

// The effect template "Prefab/ItemExploreEnemy": a short burst of sparks.
void registerEffectTemplates(engine::Engine& engine);

} // namespace game
