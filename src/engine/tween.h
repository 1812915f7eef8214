#pragma once
// Tweens: animate a position, a scale or a value of an object over time.
// Defaults: 1 s, no delay, exponential ease-out.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class GameObject;
class Time;

enum class Ease { OutExpo, InQuart, OutQuart, InOutSine, Linear };

// The curve at t in [0, 1], as the share of the way from start to end.
float easeRatio(Ease ease, float t);
// The tweened value for start s, end e at t in [0, 1].
inline float easeValue(Ease ease, float s, float e, float t) { return s + (e - s) * easeRatio(ease, t); }

using TweenId = uint64_t;

class TweenManager;

// Returned by every tween constructor to set its options fluently.
class Tween {
public:
    Tween(TweenManager* manager, TweenId id) : _manager(manager), _id(id) {}
    Tween& setDelay(float seconds);
    Tween& setEase(Ease ease);
    // For move tweens: move the local position instead of the world position.
    Tween& setLocal(bool local = true);
    Tween& setOnUpdate(std::function<void(float)> fn);
    Tween& setOnUpdateVec3(std::function<void(Vec3)> fn);
    Tween& setOnComplete(std::function<void()> fn);
    TweenId id() const { return _id; }

private:
    TweenManager* _manager;
    TweenId _id;
};

class TweenManager {
public:
    explicit TweenManager(const Time& time) : _time(time) {}

    Tween move(GameObject& target, Vec3 to, float duration = 1.f);
    Tween moveX(GameObject& target, float to, float duration = 1.f);
    Tween moveY(GameObject& target, float to, float duration = 1.f);
    Tween scale(GameObject& target, Vec3 to, float duration = 1.f);
    // A float from `from` to `to`, handed to the update action every frame.
    Tween value(GameObject& owner, float from, float to, float duration = 1.f);
    // A vector value, handed to the Vec3 update action every frame.
    Tween value(GameObject& owner, Vec3 from, Vec3 to, float duration = 1.f);
    // Moves the target along a smooth curve through the points (world space).
    Tween movePath(GameObject& target, std::vector<Vec3> points, float duration = 1.f);
    // Along the path of that name in the target's scene; a missing path is
    // logged and leaves the target where it is.
    Tween movePath(GameObject& target, const std::string& pathName, float duration = 1.f);

    // Stops every tween on the target without completing it.
    void cancel(const GameObject& target);
    void cancel(TweenId id);
    bool isTweening(const GameObject& target) const;
    bool isTweening(TweenId id) const;
    size_t count() const;
    // Real seconds until a tween moves: 0 while one is under way, the time
    // to the first one that waits out its delay, infinity for none.
    double nextChangeIn() const;

    void update();
    void clear() { _tweens.clear(); }

    static Vec3 pathPoint(const std::vector<Vec3>& points, float t);

private:
    friend class Tween;
    enum class Kind { Move, MoveX, MoveY, Scale, Value, Value3, Path };
    struct Record {
        TweenId id;
        Kind kind;
        const GameObject* target;
        Ref<GameObject> targetRef;
        Vec3 from, to;
        bool fromCaptured = false;
        std::vector<Vec3> path;
        float duration = 1;
        float delay = 0;
        float elapsed = 0;
        Ease ease = Ease::OutExpo;
        bool local = false;
        bool cancelled = false;
        std::function<void(float)> onUpdate;
        std::function<void(Vec3)> onUpdate3;
        std::function<void()> onComplete;
    };
    Record* find(TweenId id);
    Tween add(Kind kind, GameObject& target, Vec3 from, Vec3 to, float duration, bool fromCaptured);
    void captureFrom(Record& r, GameObject& target);
    void apply(Record& r, GameObject& target, float ratio);

    const Time& _time;
    std::vector<std::unique_ptr<Record>> _tweens;
    TweenId _nextId = 1;
};

} // namespace engine
