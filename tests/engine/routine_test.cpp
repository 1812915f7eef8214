/*
 * Drives a component's routines and delayed calls through frames and checks when they resume and
 * what ends them. A routine is a function that returns the wait until its next run; its first run
 * happens inside startRoutine, and later ones as the test steps the engine. Tests that change the
 * time scale set it before they start the routine or call it applies to.
 */
#include <gtest/gtest.h>

#include "engine/log.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::Probe;

namespace {

class RoutineTest : public EngineTest {
protected:
    // Belongs to the object created in SetUp, so it must not be used once a test has destroyed
    // that object.
    Probe* probe = nullptr;
    void SetUp() override { probe = engine.createObject("owner")->addComponent<Probe>(); }
};

// Counts how often a repeating one-second routine fired over a stretch of play.
TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScale) {
    struct Case { float scale; double realSeconds; int expectedTicks; };
    // Scaled time is the product of the first two numbers: 5 × 1.05 gives 5.25 seconds and five
    // ticks, 0.5 × 4.05 gives 2.025 and two. The extra 0.05 leaves room for waits that end between
    // frames. At scale 0 no wait ends.
    for (Case c : {Case{1.f, 3.05, 3}, Case{5.f, 1.05, 5}, Case{0.5f, 4.05, 2}, Case{0.f, 2.0, 0}}) {
        int ticks = 0;
        engine.time().setTimeScale(c.scale);
        // The first step runs at once; count the resumptions after it.
        RoutineHandle h = probe->startRoutine([&, first = true]() mutable -> Wait {
            if (!first) ++ticks;
            first = false;
            return Wait::seconds(1.0);
        });
        run(c.realSeconds);
        EXPECT_EQ(ticks, c.expectedTicks) << "time scale " << c.scale;
        // The routine refers to this pass's ticks, so it must be gone before the loop moves on.
        probe->stopRoutine(h);
    }
}

TEST_F(RoutineTest, RealSecondWaitsIgnoreTheTimeScale) {
    engine.time().setTimeScale(5.f);
    bool done = false;
    probe->startRoutine(Sequence().waitReal(1.0).then([&] { done = true; }).build());
    // At scale 5 this is 4.5 scaled seconds, so a scaled wait would be over by now.
    run(0.9);
    EXPECT_FALSE(done);
    run(0.2);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, SequenceRunsStepsInOrderAcrossFramesAndFixedSteps) {
    std::vector<std::string> log;
    probe->startRoutine(Sequence()
                            .then([&] { log.push_back("start@" + std::to_string(engine.time().frameCount())); })
                            .nextFrame()
                            .then([&] { log.push_back("frame@" + std::to_string(engine.time().frameCount())); })
                            .fixedStep()
                            .then([&] { log.push_back("fixed"); })
                            .endOfFrame()
                            .then([&] { log.push_back("end"); })
                            .build());
    ASSERT_EQ(log.size(), 1u); // the first step runs at once
    EXPECT_EQ(log[0], "start@0");
    step(1);
    // At least two, since a fixed step may already have come within this frame.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "frame@1");
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "frame@1", "fixed", "end"}));
}

TEST_F(RoutineTest, DestroyingOrDeactivatingTheOwnerStopsItsRoutines) {
    int ticks = 0;
    // Builds a fresh routine on each call; all of them count into the same ticks.
    auto every = [&] { return [&]() -> Wait { ++ticks; return Wait::nextFrame(); }; };

    probe->startRoutine(every());
    step(3);
    int before = ticks;
    engine.destroy(probe->gameObject());
    step(3);
    EXPECT_EQ(ticks, before + 0) << "a destroyed owner's routine must not run again";
    // The routine has left the scheduler and is not merely skipped.
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);

    auto* other = engine.createObject("other")->addComponent<Probe>();
    ticks = 0;
    other->startRoutine(every());
    step(2);
    other->gameObject()->setActive(false);
    // Read after the switch-off and before the next frame, so a single further run would show.
    int atDeactivation = ticks;
    step(3);
    EXPECT_EQ(ticks, atDeactivation);
    other->gameObject()->setActive(true); // routines do not come back by themselves
    step(2);
    EXPECT_EQ(ticks, atDeactivation);

    // An inactive object cannot start one.
    other->gameObject()->setActive(false);
    // A handle of 0 means that nothing was started.
    EXPECT_EQ(other->startRoutine(every()), 0u);
}

TEST_F(RoutineTest, DelayedCallsByName) {
    int hides = 0, shows = 0;
    // Ties the name to its function once; later calls by that name give just the delay.
    probe->registerCall("hide", [&] { ++hides; });
    probe->invoke("hide", 0.2f);
    EXPECT_TRUE(probe->isInvoking("hide"));
    EXPECT_FALSE(probe->isInvoking("show"));
    run(0.15);
    EXPECT_EQ(hides, 0);
    run(0.1);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(probe->isInvoking("hide"));

    // Cancelling by name leaves other calls alone.
    probe->invoke("hide", 0.2f);
    // Brings its own function, so it needs no registerCall beforehand.
    probe->invoke("show", 0.2f, [&] { ++shows; });
    probe->cancelInvoke("hide");
    run(0.3);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 1);

    // Repeating calls, on scaled time.
    engine.time().setTimeScale(2.f);
    probe->invokeRepeating("hide", 0.f, 1.f);
    run(2.02); // four scaled seconds: at 0, 1, 2, 3 and 4
    probe->cancelInvoke();
    // One from the single call earlier, five from the repeating one.
    EXPECT_EQ(hides, 1 + 5);

    // An unknown name is logged, not run.
    LogCapture capture;
    probe->invoke("nothing", 0.f);
    // No frame has passed since the call, so the name is looked up in invoke itself and not when
    // the delay ends.
    EXPECT_TRUE(capture.contains("no call named \"nothing\""));
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    LogCapture capture;
    int good = 0;
    probe->startRoutine([&]() -> Wait { ++good; return Wait::nextFrame(); });
    probe->startRoutine([first = true]() mutable -> Wait {
        // Throws on its second run, so the exception arises while the engine steps and not inside
        // startRoutine.
        if (!first) throw std::runtime_error("boom");
        first = false;
        return Wait::nextFrame();
    });
    step(3);
    // One run at the start and one in each of three frames, the frame of the exception included.
    EXPECT_EQ(good, 4);
    EXPECT_TRUE(capture.contains("boom"));
    EXPECT_EQ(engine.scheduler().routineCount(), 1u);
}

} // namespace
