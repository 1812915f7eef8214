/*
 * Simulates and draws short-lived sprites. play starts the clock and emits a burst, update moves
 * and expires particles before adding new ones, and draw derives size and colour from age alone.
 * Living particles keep moving after playing ends, because update handles them before it looks at
 * the playing flag.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    _playing = true;
    _time = 0;
    _emitCarry = 0;
    emit(burstCount);
}

void ParticleSystem::stop(bool clear) {
    _playing = false;
    if (clear) _particles.clear();
}

void ParticleSystem::emit(int count) {
    Random& rnd = engine().cosmeticRandom();
    Vec2f origin = gameObject()->position().xy();
    // Particles beyond maxParticles are dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        Particle p;
        float a = (direction + rnd.range(-spreadDegrees / 2, spreadDegrees / 2)) * Pi / 180.f;
        Vec2f dir{std::cos(a), std::sin(a)};
        // The offset lies along the flight direction, so particles start away from the centre and
        // move outwards.
        p.position = origin + dir * rnd.range(0.f, shapeRadius);
        p.velocity = dir * rnd.range(speedMin, speedMax);
        // The lower bound keeps draw from dividing by zero.
        p.lifetime = std::max(0.01f, rnd.range(lifetimeMin, lifetimeMax));
        p.size = rnd.range(sizeMin, sizeMax);
        _particles.push_back(p);
    }
}

void ParticleSystem::update() {
    float dt = time().deltaTime();
    for (auto& p : _particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!_playing) return;
    _time += dt;
    if (emissionRate > 0) {
        // The fraction is carried between frames: a rate of 30 and a dt of 0.05 give 1.5, so one
        // is emitted and 0.5 stays; the next frame emits two.
        _emitCarry += emissionRate * dt;
        int n = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(n);
        emit(n);
    }
    if (_time >= duration) {
        if (looping) {
            // Keeps the excess so loops don't drift: with duration 1, a time of 1.25 becomes 0.25.
            // The minimum avoids fmod by zero.
            _time = std::fmod(_time, std::max(0.001f, duration));
            if (burstCount > 0) emit(burstCount);
        } else {
            _playing = false;
        }
    }
}

void ParticleSystem::draw(DrawContext& ctx) {
    TextureId tex = sprite ? sprite->texture : 0;
    Rect uv = sprite ? sprite->uv : Rect{0, 0, 1, 1};
    for (auto& p : _particles) {
        float t = clamp01(p.age / p.lifetime);
        // Half the side length, as the corners are offset from the centre.
        float s = p.size * lerp(1.f, endSizeFactor, t) / 2;
        Color c{lerp(startColor.r, endColor.r, t), lerp(startColor.g, endColor.g, t), lerp(startColor.b, endColor.b, t),
                lerp(startColor.a, endColor.a, t)};
        Vec2f q[4] = {p.position + Vec2f{-s, -s}, p.position + Vec2f{s, -s}, p.position + Vec2f{s, s},
                      p.position + Vec2f{-s, s}};
        ctx.quad(tex, q, uv, c);
    }
}

} // namespace engine
