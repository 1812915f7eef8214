#pragma once
// A small particle system: bursts and a steady rate of sprites that fly,
// fall, shrink and fade. Its randomness is the engine's cosmetic source.
#include <vector>

#include "engine/renderers.h"

namespace engine {

class ParticleSystem : public Renderer {
public:
    const Sprite* sprite = nullptr; // a plain square when null
    float duration = 1.f;
    bool looping = false;
    bool playOnAwake = true;
    float lifetimeMin = 0.5f, lifetimeMax = 1.f;
    float speedMin = 1.f, speedMax = 3.f;
    float sizeMin = 0.2f, sizeMax = 0.4f;     // world units
    float endSizeFactor = 0.2f;               // size at the end of life, times the start size
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0);
    Vec2f gravity{0, -4};
    float emissionRate = 0;                   // particles per second while playing
    int burstCount = 10;                      // emitted when playing starts
    float spreadDegrees = 360.f;              // cone around `direction`
    float direction = 90.f;                   // degrees, 0 = +x
    float shapeRadius = 0.f;
    int maxParticles = 200;

    void play();
    void stop(bool clear = false);
    void emit(int count);
    bool isPlaying() const { return _playing; }
    int particleCount() const { return static_cast<int>(_particles.size()); }

    void awake() override;
    void update() override;
    void draw(DrawContext& ctx) override;

private:
    struct Particle {
        Vec2f position, velocity;
        float age = 0, lifetime = 1, size = 0.3f;
    };
    std::vector<Particle> _particles;
    bool _playing = false;
    float _time = 0;
    float _emitCarry = 0;
};

} // namespace engine
