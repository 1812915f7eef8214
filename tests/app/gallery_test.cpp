// The creature gallery in-process, on the headless backend.
#include <gtest/gtest.h>

#include "app/gallery_scene.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "platform/backend.h"
#include "platform/headless/recording_audio_device.h"

using namespace engine;

namespace {

// Starts every test on a new headless backend and an engine that renders and plays sound through
// that backend's devices, with the gallery already loaded and one frame run.
class GalleryTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Backend> backend;
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        platform::BackendOptions o;
        o.headless = true;
        backend = platform::Backend::create(o);
        ASSERT_TRUE(backend);
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 1});
        engine->setRenderDevice(backend->renderDevice());
        engine->setAudioDevice(backend->audioDevice());
        app::registerGalleryScene(*engine);
        engine->scenes().loadScene(app::GallerySceneName);
        engine->frame(platform::Backend::HeadlessFrame);
    }
    void TearDown() override {
        // The engine goes first: it was handed devices that belong to the backend, so the backend
        // must outlast it.
        engine.reset();
        backend.reset();
    }
    // The rect is in canvas units and pointer events are in window pixels, so the centre is
    // multiplied by the canvas scale: at a scale of 2, a centre of (100, 50) is tapped at (200,
    // 100). Press and release are queued together but seen a frame apart, hence several frames
    // before the caller checks anything. A missing object ends only this helper; the calling test
    // records the failure and goes on.
    void tapObject(const std::string& name) {
        GameObject* o = engine->find(name);
        ASSERT_NE(o, nullptr) << name;
        Rect r = o->rectTransform()->canvasRect();
        float k = o->rectTransform()->canvas()->scaleFactor();
        Vec2f centre = r.center() * k;
        engine->input().pointerDown(centre);
        engine->input().pointerUp(centre);
        for (int i = 0; i < 3; ++i) engine->frame(platform::Backend::HeadlessFrame);
    }
};

// Tiles are named by set and index, c0 to c35 and h0 to h35, which makes 2 x 36 = 72. The sprite
// must carry its tile's own name, so a picture on the wrong tile fails as well.
TEST_F(GalleryTest, ShowsAllSeventyTwoCreaturesWithTheirPictures) {
    for (const char* set : {"c", "h"})
        for (int k = 0; k < 36; ++k) {
            std::string name = std::string(set) + std::to_string(k);
            GameObject* tile = engine->find(name);
            ASSERT_NE(tile, nullptr) << name;
            const Sprite* sprite = tile->find("Picture")->getComponent<Image>()->sprite;
            ASSERT_NE(sprite, nullptr) << name;
            EXPECT_EQ(sprite->name, name);
            EXPECT_EQ(sprite->pixelWidth, 128);
            EXPECT_FALSE(tile->find("Name")->getComponent<Text>()->text.empty());
        }
}

TEST_F(GalleryTest, TappingACreatureTintsItAndPlaysTheSound) {
    auto* audio = backend->recordingAudio();
    ASSERT_NE(audio, nullptr);
    Image* picture = engine->find("h7")->find("Picture")->getComponent<Image>();
    EXPECT_EQ(picture->color, Color::white());
    tapObject("h7");
    EXPECT_EQ(audio->startedClips(), std::vector<std::string>{"pop"});
    EXPECT_NE(picture->color, Color::white());
    tapObject("h7");
    EXPECT_EQ(picture->color, Color::white()) << "a second tap takes the tint away";
    // The list of started clips grows over the whole test, so 2 means that the tap removing the
    // tint played a clip too.
    EXPECT_EQ(audio->startedClips().size(), 2u);
}

} // namespace
