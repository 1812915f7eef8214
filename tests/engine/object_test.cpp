/*
 * Runs the engine's object tree, frame loop, scenes and cameras, and also the random source and
 * the pointer queue, through small scenarios. Most tests build objects in the fixture's engine,
 * hang lambdas on Probe components, advance frames with step and compare what the lambdas
 * recorded. The order of the recorded calls is often the point, so logs are cleared just before
 * the part under test. The lambdas mostly write to locals of the test through references.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/camera.h"
#include "engine/log.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::Probe;

namespace {

class ObjectTest : public EngineTest {};

TEST_F(ObjectTest, LifecycleCallsComeInOrderAndStartPrecedesTheFirstUpdate) {
    std::vector<std::string> log;
    // Gives one probe a full set of hooks that log under its name. The name is captured by copy,
    // since the string made from the literal is gone once the call returns.
    auto wire = [&](Probe* p, const std::string& n) {
        p->onAwake = [&log, n] { log.push_back(n + ".awake"); };
        p->onEnableFn = [&log, n] { log.push_back(n + ".enable"); };
        p->onStart = [&log, n] { log.push_back(n + ".start"); };
        p->onUpdate = [&log, n] { log.push_back(n + ".update"); };
        p->onDisableFn = [&log, n] { log.push_back(n + ".disable"); };
        p->onDestroyFn = [&log, n] { log.push_back(n + ".destroy"); };
    };
    GameObject* o = engine.createObject("o");
    {
        Engine::ConstructionScope scope(engine); // the hooks are wired before awake
        wire(o->addComponent<Probe>(), "a");
    }
    // Awake and enable have run by the time the scope closes, without a frame; start and the first
    // update need the step below.
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.enable"}));
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update"}));
    log.clear();
    o->setActive(false);
    // A frame passes while the object is off, and the log below shows no update between disable
    // and enable.
    step();
    o->setActive(true);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.disable", "a.enable", "a.update"})) << "start runs once";
    log.clear();
    engine.destroy(o);
    EXPECT_EQ(log, (std::vector<std::string>{"a.disable", "a.destroy"})) << "outside a frame it goes at once";
}

TEST_F(ObjectTest, ConstructionScopeHoldsAwakeUntilTheTreeIsComplete) {
    bool sawSibling = false;
    {
        Engine::ConstructionScope scope(engine);
        GameObject* o = engine.createObject("tile");
        // The probe is added before the camera on purpose: an awake run straight from addComponent
        // would find no Camera yet.
        auto* p = o->addComponent<Probe>();
        p->onAwake = [&sawSibling, p] { sawSibling = p->gameObject()->getComponent<Camera>() != nullptr; };
        o->addComponent<Camera>();
    }
    EXPECT_TRUE(sawSibling);
}

TEST_F(ObjectTest, DestroyWaitsForTheEndOfTheFrameButImmediateDoesNot) {
    GameObject* a = engine.createObject("a");
    GameObject* b = engine.createObject("b");
    // A Ref turns false once its object is gone, so it can still be asked after the destruction,
    // when the plain pointers a and b must not be used.
    Ref<GameObject> ra = a->ref(), rb = b->ref();
    bool aliveDuringFrame = false;
    auto* killer = engine.createObject("killer")->addComponent<Probe>();
    killer->onUpdate = [&] {
        // The reference is empty in any frame after the one that destroyed the object, and there
        // would be nothing left to pass on.
        if (!ra) return;
        engine.destroy(ra.get());
        aliveDuringFrame = ra.get() != nullptr;
        engine.destroyImmediate(rb.get());
    };
    step();
    EXPECT_TRUE(aliveDuringFrame);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
}

TEST_F(ObjectTest, TransformsComposeThroughParentsAndReparentingKeepsTheWorldPlace) {
    GameObject* parent = engine.createObject("parent");
    parent->setPosition({10, 5, 0});
    parent->setLocalScale({2, 2, 1});
    parent->setLocalRotation(90);
    GameObject* child = engine.createObject("child", parent);
    child->setLocalPosition({1, 0, 0});
    // The local (1, 0) is doubled to (2, 0), turned by 90 degrees to (0, 2) and moved by (10, 5),
    // which gives (10, 7).
    Vec3 w = child->position();
    EXPECT_NEAR(w.x, 10.f, 1e-4f);
    EXPECT_NEAR(w.y, 7.f, 1e-4f); // rotated a quarter turn, doubled

    // Without a second argument the world place is kept, so the parent's scale of 2 has to move
    // into the child's own local scale.
    child->setParent(nullptr);
    EXPECT_NEAR(child->position().x, 10.f, 1e-4f);
    EXPECT_NEAR(child->position().y, 7.f, 1e-4f);
    EXPECT_NEAR(child->localScale().x, 2.f, 1e-4f);

    // Passing false keeps the local numbers and lets the world place jump: the local (10, 7) is
    // doubled to (20, 14), turned to (-14, 20) and moved to (-4, 25).
    child->setParent(parent, false);
    EXPECT_NEAR(child->localPosition().x, 10.f, 1e-4f) << "local values kept as they were";
    EXPECT_EQ(parent->find("child"), child);
    // The position is given in world terms, so the local one must be worked back through the
    // parent's move, turn and scale.
    child->setPosition({0, 0, 0});
    EXPECT_NEAR(child->position().x, 0.f, 1e-4f);
    EXPECT_NEAR(child->position().y, 0.f, 1e-4f);
}

TEST_F(ObjectTest, InactiveParentsHideChildrenFromUpdatesAndFinds) {
    GameObject* parent = engine.createObject("popup");
    GameObject* child = engine.createObject("button", parent);
    int updates = 0;
    child->addComponent<Probe>()->onUpdate = [&] { ++updates; };
    step();
    parent->setActive(false);
    step(3);
    // The one update comes from the step before the parent was switched off; the three frames
    // after it add none.
    EXPECT_EQ(updates, 1);
    // The child's own switch stays on under an inactive parent. That is why switching the parent
    // back on is enough to make the child findable again.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(engine.find("button"), nullptr);
    parent->setActive(true);
    EXPECT_EQ(engine.find("button"), child);
}

TEST_F(ObjectTest, AnAsynchronousLoadReadsTheListAsItStandsWhenTheLoadBegins) {
    LogCapture capture; // the missing pictures are logged
    std::string wanted = "missing/first";
    // The list is a function that reads wanted by reference, so the name it returns tells when it
    // was called: first at registration, second at the load call, third after it.
    engine.scenes().registerScene("C", [&](Scene&) { engine.createObject("fromC"); },
                                  SceneManager::PreloadList([&] { return std::vector<std::string>{wanted}; }));
    wanted = "missing/second";
    auto op = engine.scenes().loadSceneAsync("C");
    ASSERT_TRUE(op);
    wanted = "missing/third"; // too late for this load
    step(6);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(engine.find("fromC"), nullptr);
    // The missing-resource report serves as a trace of which names were asked for, so none of the
    // three pictures may exist.
    EXPECT_FALSE(engine.resources().reportedMissing("missing/first"));
    EXPECT_TRUE(engine.resources().reportedMissing("missing/second"));
    EXPECT_FALSE(engine.resources().reportedMissing("missing/third"));
}

// Each frame's updates follow the tree as it stands, whatever changed in it
// between two frames.
TEST_F(ObjectTest, UpdatesFollowTheTreeAfterEveryKindOfChange) {
    struct Case {
        const char* change;
        // Gets the root and its three children, and changes the tree between two frames.
        std::function<void(Engine&, GameObject* root, GameObject* a, GameObject* b, GameObject* c)> apply;
        // The names expected from one full frame after the change, in the order of their updates.
        std::vector<std::string> updates;
    };
    std::vector<std::string> log;
    // Updates run parent first, then its children, siblings in order. So c moved under a gives a,
    // c, b, and d created under b comes before c. Once a is made a root it stands after the old
    // root, which puts it last.
    const std::vector<Case> cases = {
        {"nothing", [](Engine&, GameObject*, GameObject*, GameObject*, GameObject*) {}, {"a", "b", "c"}},
        {"moved last", [](Engine&, GameObject*, GameObject* a, GameObject*, GameObject*) { a->setAsLastSibling(); },
         {"b", "c", "a"}},
        {"reparented", [](Engine&, GameObject*, GameObject* a, GameObject*, GameObject* c) { c->setParent(a); },
         {"a", "c", "b"}},
        {"made a root", [](Engine&, GameObject*, GameObject* a, GameObject*, GameObject*) { a->setParent(nullptr); },
         {"b", "c", "a"}},
        {"object added",
         [&log](Engine& e, GameObject*, GameObject*, GameObject* b, GameObject*) {
             e.createObject("d", b)->addComponent<Probe>()->onUpdate = [&log] { log.push_back("d"); };
         },
         {"a", "b", "d", "c"}},
        {"component added",
         [&log](Engine&, GameObject*, GameObject* a, GameObject*, GameObject*) {
             a->addComponent<Probe>()->onUpdate = [&log] { log.push_back("a2"); };
         },
         {"a", "a2", "b", "c"}},
        {"deactivated", [](Engine&, GameObject*, GameObject*, GameObject* b, GameObject*) { b->setActive(false); },
         {"a", "c"}},
        {"root deactivated", [](Engine&, GameObject* root, GameObject*, GameObject*, GameObject*) { root->setActive(false); },
         {}},
        {"disabled",
         [](Engine&, GameObject*, GameObject*, GameObject* b, GameObject*) { b->getComponent<Probe>()->setEnabled(false); },
         {"a", "c"}},
        {"destroyed", [](Engine& e, GameObject*, GameObject* a, GameObject*, GameObject*) { e.destroy(a); }, {"b", "c"}},
        {"destroyed now", [](Engine& e, GameObject*, GameObject*, GameObject*, GameObject* c) { e.destroyImmediate(c); },
         {"a", "b"}},
        {"component removed",
         [](Engine& e, GameObject*, GameObject*, GameObject* b, GameObject*) { e.destroy(b->getComponent<Probe>()); },
         {"a", "c"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        GameObject* root = engine.createObject("root");
        log.clear();
        GameObject* objs[3];
        const char* names[3] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            objs[i] = engine.createObject(names[i], root);
            std::string n = names[i];
            objs[i]->addComponent<Probe>()->onUpdate = [&log, n] { log.push_back(n); };
        }
        // The change must meet a tree that has already been run, since an order remembered from
        // earlier frames is what could go stale.
        step(2); // a list of what runs is made and used
        log.clear();
        k.apply(engine, root, objs[0], objs[1], objs[2]);
        step();
        // Whatever was added or disabled the frame before plays from this one on.
        log.clear();
        step();
        EXPECT_EQ(log, k.updates);
        // The cases share one engine, so each tree is removed before the next, along with the
        // children still under it.
        engine.destroyImmediate(root);
        // In this case a has left the root and outlives it, and it would go on logging in the
        // cases that follow. The std::string makes this a comparison of text and not of pointers.
        if (k.change == std::string("made a root")) engine.destroyImmediate(objs[0]);
    }
}

// Something switched on in an update of one frame starts in the next, and a
// component added in an update runs its first update in the next frame too.
TEST_F(ObjectTest, WhatAnUpdateAddsOrSwitchesOnRunsFromTheNextFrame) {
    std::vector<std::string> log;
    GameObject* host = engine.createObject("host");
    GameObject* sleeper = engine.createObject("sleeper");
    sleeper->addComponent<Probe>()->onUpdate = [&log] { log.push_back("sleeper"); };
    // Switched off before any frame has run, so its first update can only come after the host
    // wakes it.
    sleeper->setActive(false);
    int frame = 0;
    host->addComponent<Probe>()->onUpdate = [&] {
        ++frame;
        log.push_back("host");
        // The sleeper stands after the host in the tree, so frame 2 could still have reached it;
        // the expected log has it only in frame 3.
        if (frame == 2) {
            sleeper->setActive(true);
            Probe* late = host->addComponent<Probe>();
            late->onStart = [&log] { log.push_back("late.start"); };
            late->onUpdate = [&log] { log.push_back("late"); };
        }
    };
    step(3);
    // Frame 1 gives the first host and frame 2 the second. Frame 3 gives host, late and sleeper,
    // and late.start falls between the last two host updates.
    EXPECT_EQ(log, (std::vector<std::string>{"host", "host", "late.start", "host", "late", "sleeper"}));
}

// Components that have only one of the per-frame calls.
struct LateOnly : Component {
    // Belongs to the test and must be set before the first lateUpdate, which uses it without a
    // check.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void lateUpdate() override { log->push_back(name + ".late"); }
};
struct FixedOnly : Component {
    // Counts the fixed steps, whose number need not match the number of frames; the test therefore
    // asks only for a minimum.
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

// Each per-frame call reaches the components that have it, frame after frame
// and as the tree changes, and what an update switches off is not called
// later in the same frame.
TEST_F(ObjectTest, PerFrameCallsReachWhoHasThemAndSkipWhatWasSwitchedOffOnTheWay) {
    std::vector<std::string> log;
    GameObject* root = engine.createObject("root");
    auto late = [&](GameObject* o, const std::string& name) {
        auto* l = o->addComponent<LateOnly>();
        l->log = &log;
        l->name = name;
    };
    auto probe = [&](GameObject* o, const std::string& name) {
        Probe* p = o->addComponent<Probe>();
        p->onUpdate = [&log, name] { log.push_back(name); };
        return p;
    };
    late(engine.createObject("x", root), "x");
    FixedOnly* fixed = engine.createObject("y", root)->addComponent<FixedOnly>();
    Probe* a = probe(engine.createObject("a", root), "a");
    GameObject* b = engine.createObject("b", root);
    probe(b, "b");
    late(b, "b");
    Probe* c = probe(engine.createObject("c", root), "c");
    int frame = 0;
    // Replaces the hook that probe gave to a. As a is updated before b and c, its third update can
    // switch them off while their turn in that frame is still to come.
    a->onUpdate = [&] {
        log.push_back("a");
        if (++frame == 3) {
            b->setActive(false);
            c->setEnabled(false);
        }
    };
    // All updates come before the late updates, so x.late follows c although x is the first child
    // of the root.
    std::vector<std::string> all{"a", "b", "c", "x.late", "b.late"};
    std::vector<std::string> cut{"a", "x.late"};
    // Two full frames, then the frame in which a switches the others off, then one more to show
    // that they stay off. The third frame already lacks b, c and b.late.
    for (auto& [frames, expected] : std::vector<std::pair<int, std::vector<std::string>>>{{2, all}, {1, cut}, {1, cut}}) {
        for (int i = 0; i < frames; ++i) {
            log.clear();
            step();
            EXPECT_EQ(log, expected) << "frame " << frame;
        }
    }
    // The counter in the hook is past 3 by now, so a does not switch them off a second time.
    b->setActive(true);
    c->setEnabled(true);
    int stepsBefore = fixed->steps;
    log.clear();
    step(3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.late"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "c"), 3);
    EXPECT_GE(fixed->steps, stepsBefore + 2) << "the fixed step still runs after the tree changed";
}

// The main camera is the first active one in the tree, as the tree changes.
TEST_F(ObjectTest, TheMainCameraFollowsCamerasSwitchedOnOffAndGone) {
    EXPECT_EQ(engine.mainCamera(), nullptr);
    GameObject* first = engine.createObject("first");
    Camera* a = first->addComponent<Camera>();
    Camera* b = engine.createObject("second")->addComponent<Camera>();
    EXPECT_EQ(engine.mainCamera(), a);
    // A camera drops out through its own switch here and through its inactive object further down;
    // both must pass the role to the second one.
    a->setEnabled(false);
    EXPECT_EQ(engine.mainCamera(), b);
    a->setEnabled(true);
    first->setActive(false);
    EXPECT_EQ(engine.mainCamera(), b);
    first->setActive(true);
    // The place in the tree decides and not the time of switching on, so the first camera takes
    // the role back from the second.
    EXPECT_EQ(engine.mainCamera(), a);
    engine.destroyImmediate(first);
    EXPECT_EQ(engine.mainCamera(), b);
    engine.destroyImmediate(b->gameObject());
    EXPECT_EQ(engine.mainCamera(), nullptr);
}

TEST_F(ObjectTest, ScenesReplaceTheirObjectsAndKeptObjectsSurvive) {
    int built = 0;
    // The function runs when the scene is loaded and not here, so the objects it creates belong to
    // that load.
    engine.scenes().registerScene("A", [&](Scene& s) {
        ++built;
        engine.createObject("fromA");
        s.setPath("MainPath", {{0, 0, 0}, {1, 1, 0}});
    });
    // The name in the preload list does not exist, so the load also has to get past a resource it
    // cannot find.
    engine.scenes().registerScene("B", [&](Scene&) { engine.createObject("fromB"); }, {"missing/thing"});
    LogCapture capture;
    ASSERT_TRUE(engine.scenes().loadScene("A"));
    GameObject* keeper = engine.createObject("keeper");
    // Without this call the keeper would go when scene B replaces A, as fromA does.
    engine.dontDestroyOnLoad(keeper);
    Ref<GameObject> fromA = engine.find("fromA")->ref();
    ASSERT_NE(engine.scenes().activeScene()->path("MainPath"), nullptr);

    auto op = engine.scenes().loadSceneAsync("B");
    ASSERT_TRUE(op);
    // Lets the loading run but holds back the switch of scenes, so the state in between can be
    // looked at.
    op->allowSceneActivation = false;
    // Starts below any real progress, so the first comparison holds even at 0.
    float last = -1;
    for (int i = 0; i < 10; ++i) {
        step();
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f) << "holds until activation is allowed";
    EXPECT_FALSE(op->isDone);
    // The old scene stays alive for as long as the new one waits for activation.
    EXPECT_TRUE(fromA);
    op->allowSceneActivation = true;
    step(2);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_FALSE(fromA);
    EXPECT_NE(engine.find("fromB"), nullptr);
    EXPECT_EQ(engine.find("keeper"), keeper);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "B");
    EXPECT_EQ(capture.count("missing/thing"), 1) << "a missing resource is logged once";

    // An unknown name is refused with false, or with a null operation in the asynchronous form, so
    // callers have to check the result before using it.
    EXPECT_FALSE(engine.scenes().loadScene("Nowhere"));
    EXPECT_EQ(engine.scenes().loadSceneAsync("Nowhere"), nullptr);
}

TEST_F(ObjectTest, FailuresInsideComponentsAreLoggedAndPlayGoesOn) {
    LogCapture capture;
    int others = 0;
    // Created before the good object and so updated before it. An exception that ended the round
    // of updates would keep the other count at 0.
    engine.createObject("bad")->addComponent<Probe>()->onUpdate = [] { throw std::runtime_error("kaput"); };
    engine.createObject("good")->addComponent<Probe>()->onUpdate = [&] { ++others; };
    step(3);
    EXPECT_EQ(others, 3);
    // One entry for each frame: the failing component is neither switched off nor silenced after
    // its first exception.
    EXPECT_EQ(capture.count("kaput"), 3);
}

TEST_F(ObjectTest, FocusReachesActiveComponents) {
    std::vector<bool> seen;
    engine.createObject("a")->addComponent<Probe>()->onFocus = [&](bool f) { seen.push_back(f); };
    GameObject* hidden = engine.createObject("b");
    // Records the opposite value, so a call that reached the hidden object would show up in the
    // list.
    hidden->addComponent<Probe>()->onFocus = [&](bool f) { seen.push_back(!f); };
    hidden->setActive(false);
    engine.setApplicationFocus(false);
    engine.setApplicationFocus(true);
    EXPECT_TRUE(seen.empty()) << "delivered inside the next frame";
    step();
    // Both changes arrive in the one frame and in order; they are not merged into the last state.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(engine.hasFocus());
}

TEST_F(ObjectTest, CameraMapsWorldAndScreenBothWays) {
    GameObject* o = engine.createObject("Main Camera");
    Camera* cam = o->addComponent<Camera>();
    // This is half the height of the view. With an aspect of 0.5 the half width is 4, so around
    // (1, 2) the top-right corner lies at (5, 10).
    cam->orthographicSize = 8;
    cam->setAspectOverride(0.5f);
    o->setPosition({1, 2, -10});
    EXPECT_EQ(engine.mainCamera(), cam);
    Vec3 v = cam->worldToViewportPoint({1, 2, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    v = cam->worldToViewportPoint({1 + 4, 2 + 8, 0}); // the top-right corner
    EXPECT_NEAR(v.x, 1.f, 1e-5f);
    EXPECT_NEAR(v.y, 1.f, 1e-5f);
    // Going to the screen and back needs no knowledge of the screen's size in pixels, only that
    // the two mappings undo each other.
    Vec3 s = cam->worldToScreenPoint({3, -1, 0});
    Vec3 back = cam->screenToWorldPoint(s);
    EXPECT_NEAR(back.x, 3.f, 1e-4f);
    EXPECT_NEAR(back.y, -1.f, 1e-4f);
}

TEST(RandomSource, IsSeededAndUniformInItsRanges) {
    // Two sources with the same seed must agree value by value, while a third with another seed
    // has to differ at least once in a hundred draws.
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float x = a.value();
        EXPECT_EQ(x, b.value());
        differs |= x != c.value();
        EXPECT_GE(x, 0.f);
        EXPECT_LE(x, 1.f);
    }
    EXPECT_TRUE(differs);
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) {
        // For integers the upper bound is left out, so this gives 0 to 5 and k is a valid index
        // into counts.
        int k = a.range(0, 6);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 6);
        ++counts[k];
    }
    // 60000 draws over six values make 10000 each. The standard deviation is about 91, so 500
    // leaves ample room, and the fixed seed makes each run the same.
    for (int n : counts) EXPECT_NEAR(n, 10000, 500);
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(a.range(5, 5), 5);
    float f = a.range(-2.f, 0.5f);
    EXPECT_GE(f, -2.f);
    EXPECT_LE(f, 0.5f);
}

TEST(InputState, APressAndReleaseInOneFrameAreSeenOnSeparateFrames) {
    Input in;
    in.pointerDown({10, 20});
    // Queued before any frame has begun. Taken in together, press and release would cancel out and
    // a quick tap could be lost to code that looks once a frame.
    in.pointerUp({10, 20});
    in.beginFrame();
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_FALSE(in.pointerReleasedThisFrame());
    in.beginFrame();
    EXPECT_FALSE(in.pointerPressedThisFrame());
    EXPECT_TRUE(in.pointerReleasedThisFrame());
    EXPECT_EQ(in.pointerPosition(), (Vec2f{10, 20}));
    in.beginFrame();
    EXPECT_FALSE(in.pointerReleasedThisFrame());

    // Two taps queued back to back: each release is seen where it happened.
    in.pointerDown({1, 1});
    in.pointerUp({1, 1});
    in.beginFrame();
    // The first tap's release is still waiting here. It must be reported at (1, 1), so this move
    // may not take effect ahead of it.
    in.pointerMove({300, 300});
    in.pointerDown({300, 300});
    in.pointerUp({300, 300});
    in.beginFrame();
    EXPECT_TRUE(in.pointerReleasedThisFrame());
    EXPECT_EQ(in.pointerPosition(), (Vec2f{1, 1}));
    // The move and the second press share this frame; only the release is put off to the next.
    in.beginFrame();
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_EQ(in.pointerPosition(), (Vec2f{300, 300}));
    in.beginFrame();
    EXPECT_TRUE(in.pointerReleasedThisFrame());
    in.beginFrame();

    in.keyDown("Escape");
    in.beginFrame();
    EXPECT_TRUE(in.keyPressed("Escape"));
    in.beginFrame();
    EXPECT_FALSE(in.keyPressed("Escape"));
    // The press lasts one frame, but the key counts as held because no keyUp has come.
    EXPECT_TRUE(in.keyHeld("Escape"));
}

} // namespace

namespace {

TEST_F(ObjectTest, UnderACoverOnlyTheCoverRunsAndTheGameTimeStandsStill) {
    auto* game = engine.createObject("Game")->addComponent<Probe>();
    GameObject* layer = engine.createObject("Cover");
    auto* cover = layer->addComponent<Probe>();
    int gameUpdates = 0, coverUpdates = 0, routineSteps = 0;
    std::vector<bool> focus;
    game->onUpdate = [&] { ++gameUpdates; };
    game->onFocus = [&](bool f) { focus.push_back(f); };
    cover->onUpdate = [&] { ++coverUpdates; };
    // Returning nextFrame asks to be run again in the following frame, so the counter rises by one
    // for each frame in which routines run.
    game->startRoutine([&] {
        ++routineSteps;
        return Wait::nextFrame();
    });
    step(2);
    // Taken after two normal frames, so that the checks below measure only what happens under the
    // cover and after it.
    int updatesBefore = gameUpdates, stepsBefore = routineSteps;
    double scaled = engine.time().time(), real = engine.time().realtimeSinceStartup();

    engine.setCover(layer);
    engine.setApplicationFocus(false);
    step(30);
    EXPECT_EQ(gameUpdates, updatesBefore);
    EXPECT_EQ(routineSteps, stepsBefore);
    // Two frames before the cover was set and 30 under it: the cover itself misses none.
    EXPECT_EQ(coverUpdates, 32);
    EXPECT_DOUBLE_EQ(engine.time().time(), scaled);
    // Real time goes on under the cover: 30 frames of a sixtieth of a second make 0.5.
    EXPECT_NEAR(engine.time().realtimeSinceStartup() - real, 0.5, 1e-6);
    EXPECT_EQ(focus, std::vector<bool>{false}); // focus still arrives

    engine.setCover(nullptr);
    step(1);
    EXPECT_EQ(gameUpdates, updatesBefore + 1);
    EXPECT_EQ(routineSteps, stepsBefore + 1);
    // Game time moves on by a single frame; the half second spent under the cover is not made up
    // for.
    EXPECT_NEAR(engine.time().time() - scaled, Frame, 1e-6);
}

TEST_F(ObjectTest, ADestroyedCoverLetsTheGameRunAgain) {
    auto* game = engine.createObject("Game")->addComponent<Probe>();
    int updates = 0;
    game->onUpdate = [&] { ++updates; };
    GameObject* layer = engine.createObject("Cover");
    // Set before the first frame, so the game has had no update at all when the cover goes.
    engine.setCover(layer);
    step(3);
    EXPECT_EQ(updates, 0);
    // The cover is destroyed without setCover(nullptr), and the engine has to let go of it by
    // itself.
    engine.destroy(layer);
    step(1);
    step(1);
    EXPECT_EQ(engine.cover(), nullptr);
    // Asks for at least one update in the two frames, which leaves open whether the game resumes
    // in the first or the second.
    EXPECT_GE(updates, 1);
}

} // namespace
