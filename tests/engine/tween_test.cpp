/*
 * Checks the easing curves as pure functions, then runs real tweens through the engine and reads
 * the outcome off the target objects. A tween is started on engine.tweens(), which returns
 * something to chain delay, curve and callbacks on, and it advances as the fixture's run() lets
 * time pass. Callbacks write into locals captured by reference, so those locals have to outlive
 * the run() calls that can fire them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

TEST(TweenCurves, MatchTheirFormulas) {
    struct Case { Ease ease; float t; float expected; };
    const float pi = 3.14159265f;
    // OutExpo is 1 - 2^(-10t), so at t = 1 it gives 1 - 1/1024, about 0.999, and not 1.
    const Case cases[] = {
        {Ease::OutExpo, 0.f, 0.f},
        {Ease::OutExpo, 0.1f, 1 - std::pow(2.f, -1.f)},
        {Ease::OutExpo, 0.4f, 1 - std::pow(2.f, -4.f)}, // about 94%: where a 1 s tween stands at 0.4 s
        {Ease::OutExpo, 1.f, 1 - std::pow(2.f, -10.f)},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuart, 0.8f, 0.4096f},
        {Ease::OutQuart, 0.5f, 1 - 0.0625f},
        {Ease::OutQuart, 0.2f, 1 - 0.4096f},
        {Ease::InOutSine, 0.25f, 0.5f * (1 - std::cos(pi * 0.25f))},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 1.f, 1.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(easeRatio(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " t " << c.t;
    // Start and end values: s + (e - s) * curve.
    EXPECT_NEAR(easeValue(Ease::InQuart, 10.f, 30.f, 0.5f), 10.f + 20.f * 0.0625f, 1e-5f);
}

class TweenTest : public EngineTest {};

TEST_F(TweenTest, MoveFollowsTheDefaultCurveAndLandsOnTheEnd) {
    GameObject* o = engine.createObject("mover");
    o->setPosition({0, 0, 0});
    bool done = false;
    engine.tweens().move(*o, {10, 0, 0}).setOnComplete([&] { done = true; }); // 1 s, ease-out expo
    run(0.4);
    // 1 - 2^-4 is 0.9375, so x should be near 9.375; it moves there at about 4.3 units a second,
    // so 0.05 allows roughly 0.01 s of timing error.
    EXPECT_NEAR(o->position().x, 10.f * (1 - std::pow(2.f, -4.f)), 0.05f);
    EXPECT_FALSE(done);
    run(0.7);
    EXPECT_TRUE(done);
    // The curve alone would stop at about 9.99, so this needs the exact end value to be set on
    // completion.
    EXPECT_FLOAT_EQ(o->position().x, 10.f);
    EXPECT_FALSE(engine.tweens().isTweening(*o));
}

TEST_F(TweenTest, DelayDurationCurveAndTimeScale) {
    GameObject* o = engine.createObject("o");
    // -1 lies outside the tween's range of 0 to 100, so it shows that no update has run.
    float seen = -1;
    engine.tweens().value(*o, 0.f, 100.f, 0.5f).setDelay(0.5f).setEase(Ease::Linear).setOnUpdate([&](float v) { seen = v; });
    run(0.4);
    EXPECT_EQ(seen, -1.f) << "nothing before the delay";
    run(0.35); // 0.25 s into the tween
    EXPECT_NEAR(seen, 50.f, 2.f);

    // At time scale 5 a one-second scale tween is over in 0.2 real seconds.
    engine.time().setTimeScale(5.f);
    engine.tweens().scale(*o, {2, 2, 1}, 1.f);
    run(0.25);
    EXPECT_FLOAT_EQ(o->localScale().x, 2.f);
}

TEST_F(TweenTest, CancelStopsEveryTweenOnTheTargetAndDestroyedTargetsAreDropped) {
    GameObject* a = engine.createObject("a");
    GameObject* b = engine.createObject("b");
    bool aDone = false;
    engine.tweens().moveX(*a, 5.f).setOnComplete([&] { aDone = true; });
    engine.tweens().scale(*a, {3, 3, 1});
    engine.tweens().moveY(*b, 5.f, 0.5f);
    run(0.1);
    engine.tweens().cancel(*a);
    float stoppedAt = a->position().x;
    run(1.5);
    EXPECT_FALSE(aDone);
    EXPECT_FLOAT_EQ(a->position().x, stoppedAt);
    EXPECT_FLOAT_EQ(b->position().y, 5.f);

    engine.tweens().moveX(*b, 9.f);
    engine.destroy(b);
    run(0.2);
    // The first tween on b is over and those on a are cancelled, so zero means that the tween of
    // the destroyed b is gone as well.
    EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST_F(TweenTest, PathPassesThroughItsPointsAndEndsAtTheLast) {
    std::vector<Vec3> pts{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
    EXPECT_EQ(TweenManager::pathPoint(pts, 0.f), pts[0]);
    // Both segments are 4 long, so half the path is exactly the corner (4, 0).
    Vec3 mid = TweenManager::pathPoint(pts, 0.5f);
    EXPECT_NEAR(mid.x, 4.f, 1e-4f);
    EXPECT_NEAR(mid.y, 0.f, 1e-4f);
    EXPECT_EQ(TweenManager::pathPoint(pts, 1.f), pts[2]);

    engine.scenes().registerScene("Menu", [](Scene& s) { s.setPath("MainPath", {{2, 0, 0}, {2, 2, 0}}); });
    engine.scenes().loadScene("Menu");
    GameObject* o = engine.createObject("walker");
    engine.tweens().movePath(*o, "MainPath", 1.f).setEase(Ease::InOutSine);
    run(0.5);
    EXPECT_NEAR(o->position().x, 2.f, 0.1f) << "halfway along: at the corner";
    run(0.6);
    EXPECT_NEAR(o->position().x, 2.f, 1e-4f);
    EXPECT_NEAR(o->position().y, 2.f, 1e-4f);

    LogCapture capture;
    GameObject* still = engine.createObject("still");
    still->setPosition({5, 5, 0});
    engine.tweens().movePath(*still, "NoSuchPath", 1.f);
    run(1.1);
    // The extra parentheses keep the preprocessor from splitting the braces into several macro
    // arguments.
    EXPECT_EQ(still->position(), (Vec3{5, 5, 0}));
    EXPECT_TRUE(capture.contains("no path named \"NoSuchPath\""));
}

} // namespace
