/*
 * Drives an animator's state machine and a particle system through the engine's frames and checks
 * the states and counts they report. The fixture's controller has a rest state, a hint and a
 * vanishing state, whose samplers note their name or shrink the object. Triggers and booleans are
 * set between frames, and the tests let a frame pass before they look for the change of state.
 */
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/particles.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class AnimatorTest : public EngineTest {
protected:
    Animator* animator = nullptr;
    // State names in the order they were sampled. A name is added only when it differs from the
    // last, so a state that plays for many frames appears once per visit.
    std::vector<std::string> sampled;
    void SetUp() override {
        auto c = std::make_shared<AnimatorController>();
        c->entryState = "ItemDefault";
        auto track = [this](const std::string& n) {
            return [this, n](GameObject&, float) {
                if (sampled.empty() || sampled.back() != n) sampled.push_back(n);
            };
        };
        c->states = {{"ItemDefault", 1.f, true, track("ItemDefault")},
                     {"Hint", 0.5f, false, track("Hint")},
                     {"Gone", 0.4f, false, [](GameObject& o, float t) { o.setLocalScale({1 - t, 1 - t, 1}); }}};
        using T = AnimatorTransition;
        // The hint has two ways back to rest: RemoveHint cuts it short, and the exit transition
        // ends it after its full 0.5 s.
        c->transitions = {T::onTrigger("", "Hint", "Hint"), T::onTrigger("Hint", "ItemDefault", "RemoveHint"),
                          T::atExit("Hint", "ItemDefault", 1.f), T::onTrigger("", "Gone", "Dissapear")};
        animator = engine.createObject("tile")->addComponent<Animator>();
        animator->setController(c);
    }
};

TEST_F(AnimatorTest, TriggersMoveBetweenStatesAndExitTimesReturnToRest) {
    EXPECT_EQ(animator->currentStateName(0), "ItemDefault");
    animator->setTrigger("Hint");
    step();
    EXPECT_EQ(animator->currentStateName(), "Hint");
    EXPECT_FALSE(animator->isTriggerSet("Hint")) << "a trigger is used up";
    // Longer than the hint's 0.5 s, so the exit transition has fired without any trigger.
    run(0.6);
    EXPECT_EQ(animator->currentStateName(), "ItemDefault") << "back at rest once the hint has played";

    animator->setTrigger("Hint");
    step();
    animator->setTrigger("RemoveHint");
    step();
    EXPECT_TRUE(animator->isInState("ItemDefault"));

    animator->setTrigger("RemoveHint"); // nothing leaves the rest state on it: it waits
    // Several frames, so that a trigger dropped unused after the first would be noticed.
    step(3);
    EXPECT_TRUE(animator->isTriggerSet("RemoveHint"));

    animator->setTrigger("Dissapear");
    run(0.5);
    EXPECT_EQ(animator->currentStateName(), "Gone");
    // Gone lasts 0.4 and its sampler sets the scale to 1 - t. Though 0.5 s were run, t stops at
    // 0.4 and leaves 0.6.
    EXPECT_NEAR(animator->gameObject()->localScale().x, 0.6f, 1e-4f) << "the state holds its last pose";
    // Two visits to Hint, one ended by time and one by trigger. Gone's sampler notes no name, so
    // the list ends at rest.
    EXPECT_EQ(sampled, (std::vector<std::string>{"ItemDefault", "Hint", "ItemDefault", "Hint", "ItemDefault"}));
}

TEST_F(EngineTest, BooleansHoldAStateWhileTheyAreSet) {
    auto c = std::make_shared<AnimatorController>();
    c->entryState = "Idle";
    c->states = {{"Idle", 1.f, true, nullptr}, {"ThreeStar", 0.5f, false, nullptr}};
    c->transitions = {AnimatorTransition::onBool("Idle", "ThreeStar", "ThreeStar", true),
                      AnimatorTransition::onBool("ThreeStar", "Idle", "ThreeStar", false)};
    auto* a = engine.createObject("stars")->addComponent<Animator>();
    a->setController(c);
    step();
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->setBool("ThreeStar", true);
    // A value used up like a trigger would read false on the next frame and send the state back to
    // Idle.
    step(3);
    EXPECT_EQ(a->currentStateName(), "ThreeStar");
    EXPECT_TRUE(a->getBool("ThreeStar"));
    a->setBool("ThreeStar", false);
    step();
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(EngineTest, ParticleCountRisesWithBurstsAndFallsAsTheyDie) {
    ParticleSystem* ps = nullptr;
    {
        Engine::ConstructionScope scope(engine); // set up before it wakes
        ps = engine.createObject("fx")->addComponent<ParticleSystem>();
        ps->burstCount = 12;
        ps->lifetimeMin = 0.3f;
        ps->lifetimeMax = 0.6f;
        ps->duration = 0.5f;
    }
    // No frame has run yet: leaving the construction scope alone wakes the system and fires its
    // burst.
    EXPECT_EQ(ps->particleCount(), 12) << "plays on awake";
    int last = ps->particleCount();
    bool fell = false;
    for (int i = 0; i < 45; ++i) {
        step();
        EXPECT_LE(ps->particleCount(), last);
        fell |= ps->particleCount() < last;
        last = ps->particleCount();
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    // Now a steady stream: 30 a second for 0.5 s makes 15, give or take one for frame rounding,
    // and lifetimes of 5 s keep any from dying meanwhile.
    ps->burstCount = 0;
    ps->emissionRate = 30;
    ps->duration = 1;
    ps->lifetimeMin = ps->lifetimeMax = 5;
    ps->play();
    run(0.5);
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    // These particles had seconds left to live, so the zero below shows that passing true removes
    // them at once.
    ps->stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

} // namespace
