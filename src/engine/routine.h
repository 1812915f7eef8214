#pragma once
// Timed routines without coroutines: a routine is a step function that does
// some work and returns what to wait for before it is called again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Component;
class Time;

struct Wait {
    enum class Kind { Done, Seconds, RealSeconds, NextFrame, FixedStep, EndOfFrame };
    Kind kind = Kind::Done;
    double amount = 0;

    static Wait done() { return {}; }
    // Scaled seconds: a time scale of 5 makes the wait five times shorter.
    static Wait seconds(double s) { return {Kind::Seconds, s}; }
    // Real seconds, unaffected by the time scale.
    static Wait realSeconds(double s) { return {Kind::RealSeconds, s}; }
    static Wait nextFrame() { return {Kind::NextFrame, 0}; }
    static Wait fixedStep() { return {Kind::FixedStep, 0}; }
    static Wait endOfFrame() { return {Kind::EndOfFrame, 0}; }
};

using RoutineStep = std::function<Wait()>;
using RoutineHandle = uint64_t; // 0 is no routine

// Builds a straight-line routine: waits and actions in order.
//   Sequence().wait(0.4).then([&] { remove(); }).nextFrame().then(...).build()
class Sequence {
public:
    Sequence& then(std::function<void()> action);
    Sequence& wait(double scaledSeconds);
    Sequence& waitReal(double realSeconds);
    Sequence& nextFrame();
    Sequence& fixedStep();
    Sequence& endOfFrame();
    RoutineStep build() const;

private:
    struct Item {
        std::function<void()> action; // set for actions
        Wait wait;                     // used when action is empty
    };
    std::vector<Item> _items;
};

// Runs the routines and delayed calls of every component; owned by the engine.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : _time(time) {}

    RoutineHandle start(Component& owner, RoutineStep step);
    void stop(RoutineHandle handle);
    void stopAll(const Component& owner);
    bool isRunning(RoutineHandle handle) const;
    size_t routineCount() const;

    void invoke(Component& owner, const std::string& name, double delay, double repeat, std::function<void()> call);
    void cancelInvoke(const Component& owner, const std::string* name);
    bool isInvoking(const Component& owner, const std::string* name) const;

    // Real seconds until a routine or delayed call is due: 0 for one waiting
    // for a frame, a fixed step or the end of a frame; infinity for none.
    double nextChangeIn() const;

    // Engine phases.
    void runFixedStep();
    void runFrame();      // scaled/real second waits, next-frame waits, delayed calls
    void runEndOfFrame();
    void clear();

private:
    struct Entry {
        RoutineHandle id;
        const Component* owner;
        Ref<Component> ownerRef;
        RoutineStep step;
        Wait wait;
        double target = 0;        // time at which a seconds wait ends
        int64_t readyFrame = 0;   // first frame a next-frame wait may resume in
        bool stopped = false;
    };
    struct Invocation {
        const Component* owner;
        Ref<Component> ownerRef;
        std::string name;
        double due;
        double repeat; // < 0 for a single call
        std::function<void()> call;
        bool cancelled = false;
    };
    void advance(Entry& e);
    void resumeWhere(Wait::Kind kind);
    void sweep();

    const Time& _time;
    std::vector<std::unique_ptr<Entry>> _entries;
    std::vector<std::unique_ptr<Invocation>> _invocations;
    RoutineHandle _nextId = 1;
};

} // namespace engine
