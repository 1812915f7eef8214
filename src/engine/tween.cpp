/*
 * Runs animations as records in one list, each addressed by an id. The creating methods append a
 * record and hand back a Tween, whose setters look that record up again by id. Each update counts
 * down a record's delay, captures the start value as the motion begins, eases the elapsed share
 * and applies it to the target or an update action. Cancelled, finished and orphaned records are
 * marked first and erased together after the loop, so actions may add or cancel tweens while it
 * runs.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

float easeRatio(Ease ease, float t) {
    t = clamp01(t);
    switch (ease) {
    case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = t - 1.f; return 1.f - u * u * u * u; }
    case Ease::InOutSine: return 0.5f * (1.f - std::cos(Pi * t));
    case Ease::Linear: return t;
    }
    return t;
}

// Null once the record has been erased. The setters below then do nothing, so a kept Tween may
// outlive its animation.
TweenManager::Record* TweenManager::find(TweenId id) {
    for (auto& r : _tweens)
        if (r->id == id) return r.get();
    return nullptr;
}

Tween& Tween::setDelay(float s) { if (auto* r = _manager->find(_id)) r->delay = s < 0 ? 0 : s; return *this; }
Tween& Tween::setEase(Ease e) { if (auto* r = _manager->find(_id)) r->ease = e; return *this; }
Tween& Tween::setLocal(bool b) { if (auto* r = _manager->find(_id)) r->local = b; return *this; }
Tween& Tween::setOnUpdate(std::function<void(float)> fn) { if (auto* r = _manager->find(_id)) r->onUpdate = std::move(fn); return *this; }
Tween& Tween::setOnUpdateVec3(std::function<void(Vec3)> fn) { if (auto* r = _manager->find(_id)) r->onUpdate3 = std::move(fn); return *this; }
Tween& Tween::setOnComplete(std::function<void()> fn) { if (auto* r = _manager->find(_id)) r->onComplete = std::move(fn); return *this; }

// The target is kept twice: the plain pointer is compared in cancel() and isTweening(), the
// reference tells whether the object still exists. Kinds added with `fromCaptured` false get their
// start from captureFrom().
Tween TweenManager::add(Kind kind, GameObject& target, Vec3 from, Vec3 to, float duration, bool fromCaptured) {
    auto r = std::make_unique<Record>();
    r->id = _nextId++;
    r->kind = kind;
    r->target = &target;
    r->targetRef = target.ref();
    r->from = from;
    r->to = to;
    r->fromCaptured = fromCaptured;
    r->duration = duration;
    TweenId id = r->id;
    _tweens.push_back(std::move(r));
    return Tween(this, id);
}

// The start stays empty here and is read when the delay has run out, so a delayed move leaves from
// wherever the target stands by then.
Tween TweenManager::move(GameObject& t, Vec3 to, float d) { return add(Kind::Move, t, {}, to, d, false); }
Tween TweenManager::moveX(GameObject& t, float to, float d) { return add(Kind::MoveX, t, {}, {to, 0, 0}, d, false); }
Tween TweenManager::moveY(GameObject& t, float to, float d) { return add(Kind::MoveY, t, {}, {0, to, 0}, d, false); }
Tween TweenManager::scale(GameObject& t, Vec3 to, float d) { return add(Kind::Scale, t, {}, to, d, false); }
Tween TweenManager::value(GameObject& o, float from, float to, float d) {
    return add(Kind::Value, o, {from, 0, 0}, {to, 0, 0}, d, true);
}
Tween TweenManager::value(GameObject& o, Vec3 from, Vec3 to, float d) { return add(Kind::Value3, o, from, to, d, true); }
// The motion follows `path`; apply() does not read `to` for this kind. With no points the captured
// start is the whole path, and the target stays there.
Tween TweenManager::movePath(GameObject& t, std::vector<Vec3> points, float d) {
    Tween tw = add(Kind::Path, t, {}, points.empty() ? t.position() : points.back(), d, false);
    find(tw.id())->path = std::move(points);
    return tw;
}

// With a missing path the tween still runs for its duration and calls its completion action, so
// whatever waits on it goes on.
Tween TweenManager::movePath(GameObject& t, const std::string& pathName, float d) {
    const std::vector<Vec3>* points = t.scene() ? t.scene()->path(pathName) : nullptr;
    if (!points) Log::warn("Tween", "no path named \"" + pathName + "\"");
    return movePath(t, points ? *points : std::vector<Vec3>{t.position()}, d);
}

// Marks without erasing, since an action may call this while update() walks the list.
void TweenManager::cancel(const GameObject& target) {
    for (auto& r : _tweens)
        if (r->target == &target) r->cancelled = true;
}

void TweenManager::cancel(TweenId id) {
    if (auto* r = find(id)) r->cancelled = true;
}

// A tween still waiting out its delay counts as well.
bool TweenManager::isTweening(const GameObject& target) const {
    for (auto& r : _tweens)
        if (r->target == &target && !r->cancelled && r->targetRef) return true;
    return false;
}

bool TweenManager::isTweening(TweenId id) const {
    for (auto& r : _tweens)
        if (r->id == id) return !r->cancelled && r->targetRef;
    return false;
}

size_t TweenManager::count() const {
    size_t n = 0;
    for (auto& r : _tweens)
        if (!r->cancelled && r->targetRef) ++n;
    return n;
}

// Runs once per tween, on its first frame after the delay. `local` is read here, so it has to be
// set before then.
void TweenManager::captureFrom(Record& r, GameObject& target) {
    if (r.fromCaptured) return;
    r.fromCaptured = true;
    switch (r.kind) {
    case Kind::Move:
    case Kind::MoveX:
    case Kind::MoveY: r.from = r.local ? target.localPosition() : target.position(); break;
    case Kind::Scale: r.from = target.localScale(); break;
    case Kind::Path:
        r.from = target.position();
        // The start becomes the first point, so the curve leaves from where the target is.
        r.path.insert(r.path.begin(), r.from);
        break;
    default: break;
    }
}

// Finds the segment by distance, then the point on its curve. With points at x = 0, 1 and 4 the
// lengths are 1 and 3; t = 0.5 is distance 2, which is one third into the second segment.
Vec3 TweenManager::pathPoint(const std::vector<Vec3>& pts, float t) {
    if (pts.empty()) return {};
    if (pts.size() == 1) return pts[0];
    // Catmull-Rom through the points, each segment given time by its length.
    std::vector<float> lengths(pts.size() - 1);
    float total = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) total += lengths[i] = (pts[i + 1] - pts[i]).length();
    t = clamp01(t);
    size_t seg = 0;
    float local = t;
    if (total > 0) {
        float dist = t * total;
        while (seg + 1 < lengths.size() && dist > lengths[seg]) dist -= lengths[seg++];
        local = lengths[seg] > 0 ? dist / lengths[seg] : 1.f;
    } else {
        // All points coincide, so time is shared evenly; the cap keeps t = 1 in the last segment.
        float f = t * static_cast<float>(lengths.size());
        seg = std::min(static_cast<size_t>(f), lengths.size() - 1);
        local = f - static_cast<float>(seg);
    }
    const Vec3& p1 = pts[seg];
    const Vec3& p2 = pts[seg + 1];
    // At the two ends the missing neighbour is replaced by the end point itself.
    const Vec3& p0 = seg > 0 ? pts[seg - 1] : p1;
    const Vec3& p3 = seg + 2 < pts.size() ? pts[seg + 2] : p2;
    float u = local, u2 = u * u, u3 = u2 * u;
    // Gives b at u = 0 and c at u = 1, so neighbouring segments meet exactly.
    auto cr = [&](float a, float b, float c, float d) {
        return 0.5f * ((2 * b) + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
    };
    return {cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y), cr(p0.z, p1.z, p2.z, p3.z)};
}

void TweenManager::apply(Record& r, GameObject& target, float ratio) {
    auto setPos = [&](Vec3 p) { r.local ? target.setLocalPosition(p) : target.setPosition(p); };
    auto current = [&] { return r.local ? target.localPosition() : target.position(); };
    switch (r.kind) {
    case Kind::Move: setPos(lerp(r.from, r.to, ratio)); break;
    // Changes x alone on the current position, so a moveX and a moveY can run on one target
    // together.
    case Kind::MoveX: { Vec3 p = current(); p.x = lerp(r.from.x, r.to.x, ratio); setPos(p); break; }
    case Kind::MoveY: { Vec3 p = current(); p.y = lerp(r.from.y, r.to.y, ratio); setPos(p); break; }
    case Kind::Scale: target.setLocalScale(lerp(r.from, r.to, ratio)); break;
    case Kind::Value: if (r.onUpdate) r.onUpdate(lerp(r.from.x, r.to.x, ratio)); break;
    case Kind::Value3: if (r.onUpdate3) r.onUpdate3(lerp(r.from, r.to, ratio)); break;
    case Kind::Path: target.setPosition(pathPoint(r.path, ratio)); break;
    }
    // Tweens that move or scale report the eased ratio, not a position.
    if (r.kind != Kind::Value && r.kind != Kind::Value3 && r.onUpdate) r.onUpdate(ratio);
}

double TweenManager::nextChangeIn() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& r : _tweens) {
        if (r->cancelled || !r->targetRef) continue;
        if (r->delay <= 0) return 0;
        // Delays run in scaled time: 0.5 s left at scale 2 is 0.25 real seconds. At scale 0 a
        // waiting tween never starts, so it adds nothing.
        float pace = _time.timeScale();
        if (pace > 0) next = std::min(next, static_cast<double>(r->delay) / pace);
    }
    return next;
}

void TweenManager::update() {
    // Counted beforehand: tweens added by an action start next frame. Growing the list does not
    // move the records, so `r` stays valid.
    size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = *_tweens[i];
        if (r.cancelled) continue;
        GameObject* target = r.targetRef.get();
        if (!target) { r.cancelled = true; continue; }
        float dt = _time.deltaTime();
        if (r.delay > 0) {
            r.delay -= dt;
            if (r.delay > 0) continue;
            // Time beyond the delay goes to the motion: 0.010 s left and a 0.016 s frame give it
            // 0.006 s.
            dt = -r.delay;
            r.delay = 0;
        }
        captureFrom(r, *target);
        r.elapsed += dt;
        bool finished = r.duration <= 0 || r.elapsed >= r.duration;
        // The curve is followed until the last frame, which lands on the end value.
        float ratio = finished ? 1.f : easeRatio(r.ease, r.elapsed / r.duration);
        try {
            apply(r, *target, ratio);
            if (finished) {
                // Marked before the action runs, so isTweening() already answers false inside it.
                r.cancelled = true;
                if (r.onComplete) {
                    auto done = std::move(r.onComplete);
                    done();
                }
            }
        } catch (const std::exception& ex) {
            Log::error("Tween", std::string("stopped by an exception: ") + ex.what());
            r.cancelled = true;
        }
    }
    std::erase_if(_tweens, [](const std::unique_ptr<Record>& r) { return r->cancelled; });
}

} // namespace engine
