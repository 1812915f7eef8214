/*
 * Drives step functions and delayed calls from the engine's phases. A routine's first step runs
 * inside start; after that advance stores what the step asked to wait for, and resumeWhere calls
 * it again in the pass for that kind of wait. Steps and calls may start, stop or cancel others
 * while a pass is looping, so stopping only sets a flag and sweep erases the flagged entries once
 * the pass is over. Entries and invocations are held by pointer, so a reference to one survives
 * the vector growing under it.
 */
#include "engine/routine.h"

#include <algorithm>
#include <limits>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/time.h"

namespace engine {

Sequence& Sequence::then(std::function<void()> action) {
    _items.push_back({std::move(action), {}});
    return *this;
}
Sequence& Sequence::wait(double s) { _items.push_back({{}, Wait::seconds(s)}); return *this; }
Sequence& Sequence::waitReal(double s) { _items.push_back({{}, Wait::realSeconds(s)}); return *this; }
Sequence& Sequence::nextFrame() { _items.push_back({{}, Wait::nextFrame()}); return *this; }
Sequence& Sequence::fixedStep() { _items.push_back({{}, Wait::fixedStep()}); return *this; }
Sequence& Sequence::endOfFrame() { _items.push_back({{}, Wait::endOfFrame()}); return *this; }

RoutineStep Sequence::build() const {
    // The routine gets its own copy of the items, so later changes to the Sequence do not reach
    // it. The position is shared by all copies of the returned function, while another build
    // starts from the beginning.
    auto items = std::make_shared<std::vector<Item>>(_items);
    auto index = std::make_shared<size_t>(0);
    return [items, index]() -> Wait {
        while (*index < items->size()) {
            // Runs actions until the next wait. For wait(0.4).then(A).nextFrame().then(B), the
            // first call returns the 0.4 seconds, the second runs A and returns the next-frame
            // wait, and the third runs B and returns done.
            Item& item = (*items)[(*index)++];
            if (!item.action) return item.wait;
            item.action();
        }
        return Wait::done();
    };
}

RoutineHandle Scheduler::start(Component& owner, RoutineStep step) {
    if (!step) return 0;
    auto e = std::make_unique<Entry>();
    e->id = _nextId++;
    e->owner = &owner;
    e->ownerRef = owner.ref();
    e->step = std::move(step);
    Entry* raw = e.get();
    // Stored before its first step runs, so a stopAll for the owner from inside that step finds
    // it.
    _entries.push_back(std::move(e));
    advance(*raw); // the first step runs at once
    // A routine that ended in its first step gives 0, the same as an empty step.
    return raw->stopped ? 0 : raw->id;
}

void Scheduler::advance(Entry& e) {
    if (e.stopped) return;
    if (!e.ownerRef) { e.stopped = true; return; }
    Wait w;
    try {
        w = e.step();
    } catch (const std::exception& ex) {
        Log::error("Routine", std::string("stopped by an exception: ") + ex.what());
        // A step that throws ends its own routine; the others in the pass go on.
        w = Wait::done();
    }
    if (e.stopped) return; // stopped from inside its own step
    e.wait = w;
    switch (w.kind) {
    case Wait::Kind::Done: e.stopped = true; break;
    // Counted from now, not from the previous target. A 0.4 second wait resumed late at 10.45 and
    // followed by another 0.4 ends at 10.85, so lateness adds up along a chain.
    case Wait::Kind::Seconds: e.target = _time.time() + w.amount; break;
    case Wait::Kind::RealSeconds: e.target = _time.realtimeSinceStartup() + w.amount; break;
    // The frame number keeps a routine started before this frame's pass from resuming in that same
    // pass.
    case Wait::Kind::NextFrame: e.readyFrame = _time.frameCount() + 1; break;
    case Wait::Kind::FixedStep:
    case Wait::Kind::EndOfFrame: break;
    }
}

void Scheduler::stop(RoutineHandle handle) {
    for (auto& e : _entries)
        if (e->id == handle) e->stopped = true;
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& e : _entries)
        if (e->owner == &owner) e->stopped = true;
}

bool Scheduler::isRunning(RoutineHandle handle) const {
    for (auto& e : _entries)
        if (e->id == handle) return !e->stopped && e->ownerRef;
    return false;
}

size_t Scheduler::routineCount() const {
    size_t n = 0;
    for (auto& e : _entries)
        if (!e->stopped && e->ownerRef) ++n;
    return n;
}

void Scheduler::resumeWhere(Wait::Kind kind) {
    // Routines started during this pass wait for the next one.
    size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *_entries[i];
        if (e.stopped || e.wait.kind != kind) continue;
        if (!e.ownerRef) { e.stopped = true; continue; }
        bool ready = false;
        switch (kind) {
        // The small slack absorbs rounding: ten steps of 0.1 add up to just under 1.0 in doubles,
        // and without it a one second wait would take an eleventh.
        case Wait::Kind::Seconds: ready = _time.time() + 1e-6 >= e.target; break;
        case Wait::Kind::RealSeconds: ready = _time.realtimeSinceStartup() + 1e-6 >= e.target; break;
        case Wait::Kind::NextFrame: ready = _time.frameCount() >= e.readyFrame; break;
        default: ready = true; break;
        }
        if (ready) advance(e);
    }
}

double Scheduler::nextChangeIn() const {
    constexpr double Never = std::numeric_limits<double>::infinity();
    // Scaled seconds pass at the time scale's pace; with time standing still they never end.
    auto scaled = [this](double target) {
        double left = std::max(0.0, target - _time.time());
        // With 3 scaled seconds left and a time scale of 2 this gives 1.5 real seconds. At scale 0
        // a wait already due still gives 0.
        return _time.timeScale() > 0 ? left / _time.timeScale() : (left > 0 ? Never : 0.0);
    };
    double next = Never;
    for (const auto& e : _entries) {
        if (e->stopped || !e->ownerRef) continue;
        switch (e->wait.kind) {
        case Wait::Kind::Seconds: next = std::min(next, scaled(e->target)); break;
        case Wait::Kind::RealSeconds: next = std::min(next, std::max(0.0, e->target - _time.realtimeSinceStartup())); break;
        // A routine whose first step is still running has this default kind.
        case Wait::Kind::Done: break;
        default: return 0;
        }
    }
    for (const auto& inv : _invocations)
        if (!inv->cancelled && inv->ownerRef) next = std::min(next, scaled(inv->due));
    return next;
}

void Scheduler::runFixedStep() {
    resumeWhere(Wait::Kind::FixedStep);
    sweep();
}

void Scheduler::runFrame() {
    // The order lets a routine move on within one frame: after its next-frame wait it may ask for
    // zero seconds and be resumed by the pass below. Each pass visits a routine once, so two zero
    // waits of the same kind take two frames.
    resumeWhere(Wait::Kind::NextFrame);
    resumeWhere(Wait::Kind::Seconds);
    resumeWhere(Wait::Kind::RealSeconds);

    size_t count = _invocations.size();
    for (size_t i = 0; i < count; ++i) {
        Invocation& inv = *_invocations[i];
        if (inv.cancelled) continue;
        if (!inv.ownerRef) { inv.cancelled = true; continue; }
        if (_time.time() + 1e-6 < inv.due) continue;
        // Advanced from the due time, so a repeat keeps its rhythm: due at 1.0 with a repeat of
        // 0.5 and run at 1.2, it is next due at 1.5. It is called at most once a frame, so overdue
        // repeats catch up one frame at a time. Doing this before the call also keeps a repeat
        // alive when the call throws.
        if (inv.repeat > 0) inv.due += inv.repeat;
        else inv.cancelled = true;
        auto call = inv.call; // the call may cancel or add invocations
        try {
            call();
        } catch (const std::exception& ex) {
            Log::error("Invoke", inv.name + " failed: " + ex.what());
        }
    }
    sweep();
}

void Scheduler::runEndOfFrame() {
    resumeWhere(Wait::Kind::EndOfFrame);
    sweep();
}

void Scheduler::sweep() {
    std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return e->stopped || !e->ownerRef; });
    std::erase_if(_invocations, [](const std::unique_ptr<Invocation>& i) { return i->cancelled || !i->ownerRef; });
}

// Erases at once instead of flagging, so it must not be called from inside a step or a delayed
// call, whose entry is still in use. _nextId is not reset, so an old handle cannot match a new
// routine.
void Scheduler::clear() {
    _entries.clear();
    _invocations.clear();
}

void Scheduler::invoke(Component& owner, const std::string& name, double delay, double repeat,
                       std::function<void()> call) {
    auto inv = std::make_unique<Invocation>();
    inv->owner = &owner;
    inv->ownerRef = owner.ref();
    inv->name = name;
    // A negative delay counts as zero. Even then the call waits for a runFrame pass, and one added
    // during such a pass waits for the next.
    inv->due = _time.time() + (delay < 0 ? 0 : delay);
    inv->repeat = repeat;
    inv->call = std::move(call);
    _invocations.push_back(std::move(inv));
}

void Scheduler::cancelInvoke(const Component& owner, const std::string* name) {
    for (auto& inv : _invocations)
        if (inv->owner == &owner && (!name || inv->name == *name)) inv->cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, const std::string* name) const {
    // A single call is flagged before it runs, so it no longer counts from inside itself, while a
    // repeating one still does.
    for (auto& inv : _invocations)
        if (!inv->cancelled && inv->owner == &owner && inv->ownerRef && (!name || inv->name == *name)) return true;
    return false;
}

} // namespace engine
