/*
 * Checks the camera zoom, the background fit, the fireball and the sparks' sounds by what they
 * leave behind after a number of frames or seconds. Each test builds its objects on the fixture's
 * engine, moves time on with step or run, then reads sizes, positions, names or started clips. The
 * camera made in SetUp sets the view that the expected numbers of the zoom, background and
 * fireball tests come from.
 */
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/renderers.h"
#include "game/presentation/effects.h"
#include "game/presentation/path_system.h"
#include "game/ui/sound_system.h"
#include "platform/headless/recording_audio_device.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace game;

namespace {

class EffectsTest : public testing_support::EngineTest {
protected:
    Camera* cam = nullptr;
    CameraController* zoom = nullptr;
    void SetUp() override {
        GameObject* o = engine.createObject("Main Camera");
        cam = o->addComponent<Camera>();
        // This is half the height of the view: 2 × 320 = 640 units high, and the aspect of 0.5
        // makes it 320 wide.
        cam->orthographicSize = 320;
        cam->setAspectOverride(0.5f);
        zoom = o->addComponent<CameraController>();
        step();
    }
};

TEST_F(EffectsTest, ZoomMovesTowardsThePointAndNarrowsTheView) {
    // The camera goes 10/320 = 1/32 of the way: 64/32 = 2 across and 32/32 = 1 up.
    zoom->ZoomOrthoCamera({64, 32, 0}, 10);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 310);
    EXPECT_NEAR(cam->gameObject()->position().x, 2.f, 1e-4f) << "a 10/320 share of the way";
    EXPECT_NEAR(cam->gameObject()->position().y, 1.f, 1e-4f);
    // 310 - 400 would be -90, so the lower limit decides the size.
    zoom->ZoomOrthoCamera({0, 0, 0}, 400);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 1) << "never below 1";
    zoom->resetCamera();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 320);
    EXPECT_EQ(cam->gameObject()->position(), (Vec3{0, 0, 0}));
    // Halfway through, 320 - 50 = 270 is left; the second run ends at 1.1 s, past the zoom's end
    // at 220.
    zoom->ZoomOrthoCamera({0, 0, 0}, 100, 1.f); // over a second
    run(0.5);
    EXPECT_NEAR(cam->orthographicSize, 270, 2);
    run(0.6);
    EXPECT_FALSE(zoom->isZoom);
    EXPECT_NEAR(cam->orthographicSize, 220, 3);
}

TEST_F(EffectsTest, TheBackgroundCoversTheViewKeepingItsShape) {
    Sprite picture{"background", 0, 270, 540};
    GameObject* bg = engine.createObject("Background");
    bg->addComponent<SpriteRenderer>()->sprite = &picture;
    bg->addComponent<BackgroundController>();
    step();
    // The view is 320 × 640 units, the picture 2.7 × 5.4: the larger ratio wins.
    float k = std::max(320.f / 2.7f, 640.f / 5.4f);
    // The picture and the view share the 1:2 shape, so both ratios come to about 118.52.
    EXPECT_FLOAT_EQ(bg->localScale().x, k);
    EXPECT_FLOAT_EQ(bg->localScale().y, k);
}

TEST_F(EffectsTest, AFireballFliesDownToItsTargetAndBursts) {
    registerEffectTemplates(engine);
    GameObject* target = engine.createObject("Target");
    target->setPosition({40, -100, 0});
    Engine::ConstructionScope* scope = new Engine::ConstructionScope(engine);
    GameObject* ball = engine.createObject("FireBall");
    FireBall* fb = ball->addComponent<FireBall>();
    fb->target = target;
    bool called = false;
    // Only a call with false sets the flag, so the check covers the argument too.
    fb->_callback = [&](bool v) { called = !v; };
    delete scope;
    // The ball is destroyed on impact, so its end is read through a Ref and not the raw pointer.
    Ref<GameObject> ref = ball->ref();
    step();
    EXPECT_NEAR(ball->position().y, 320, 5) << "from the top of the screen";
    run(0.6);
    EXPECT_TRUE(called);
    EXPECT_FALSE(ref);
    GameObject* burst = engine.find("ItemExploreEnemy");
    ASSERT_NE(burst, nullptr);
    EXPECT_NEAR(burst->position().x, 40, 0.5f);
    run(0.6);
    EXPECT_EQ(engine.find("ItemExploreEnemy"), nullptr) << "the burst lives half a second";
}

TEST_F(EffectsTest, DyingSparksPlayTheFireSound) {
    // The device lives on this test's stack, so the engine must let go of it before the body ends.
    platform::RecordingAudioDevice audio;
    engine.setAudioDevice(&audio);
    GameObject* soundObj = engine.createObject("Sound");
    SoundSystem* player = nullptr;
    {
        Engine::ConstructionScope scope(engine);
        player = soundObj->addComponent<SoundSystem>();
        player->audioSouceSound = soundObj->addComponent<AudioSource>();
        player->audioSouceMusic = engine.createObject("Music", soundObj)->addComponent<AudioSource>();
    }
    AudioClip fire{"sound_fire_fx", audio.loadClip(TWINPATH_ASSET_DIR "/Sounds/sound_fire_fx.ogg")};
    player->sound_fire_fx = &fire;
    GameObject* fx = engine.createObject("Sparks");
    {
        Engine::ConstructionScope scope(engine);
        auto* ps = fx->addComponent<ParticleSystem>();
        // Eight sparks living at most 0.4 s are all gone within the 0.6 s run, and eight is the
        // upper limit for the sounds.
        ps->burstCount = 8;
        ps->lifetimeMin = 0.2f;
        ps->lifetimeMax = 0.4f;
        fx->addComponent<ParticleEvents>();
    }
    run(0.6);
    int fires = 0;
    for (auto& c : audio.startedClips()) fires += c == "sound_fire_fx";
    EXPECT_GE(fires, 1);
    EXPECT_LE(fires, 8);
    engine.destroyImmediate(soundObj);
    engine.destroyImmediate(fx);
    engine.setAudioDevice(nullptr);
}

} // namespace
