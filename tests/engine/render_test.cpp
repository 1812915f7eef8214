#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/renderers.h"
#include "engine/ui.h"
#include "support/capture_device.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::CaptureDevice;
using testing_support::EngineTest;

namespace {

class RenderTest : public EngineTest {
protected:
    CaptureDevice device;
    Sprite picture{"c7", 11, 128, 128};
    Sprite stripe{"line", 12, 64, 8};
    void SetUp() override {
        engine.setRenderDevice(&device);
        Camera* cam = engine.createObject("Main Camera")->addComponent<Camera>();
        cam->orthographicSize = 5; // 96 pixels a unit on a 960-pixel-high screen
    }
};

TEST_F(RenderTest, SpritesDrawBySortingOrderAtTheirWorldSize) {
    Sprite a = picture, b = picture, c = picture;
    a.texture = 1; b.texture = 2; c.texture = 3;
    auto make = [&](Sprite* s, int order) {
        auto* r = engine.createObject("s")->addComponent<SpriteRenderer>();
        r->sprite = s;
        r->sortingOrder = order;
        return r;
    };
    make(&a, 5);
    make(&b, -1)->gameObject()->setPosition({1, 0, 0});
    SpriteRenderer* hidden = make(&c, 3);
    step();
    ASSERT_EQ(device.draws.size(), 3u);
    EXPECT_EQ(device.draws[0].texture, 2);
    EXPECT_EQ(device.draws[1].texture, 3);
    EXPECT_EQ(device.draws[2].texture, 1);
    // 128 pixels at 100 a unit is 1.28 units: 122.88 screen pixels, centred.
    const auto& d = device.draws[2];
    EXPECT_NEAR(d.maxX() - d.minX(), 122.88f, 0.01f);
    EXPECT_NEAR((d.maxX() + d.minX()) / 2, 270.f, 0.01f);
    EXPECT_NEAR((device.draws[0].maxX() + device.draws[0].minX()) / 2, 270.f + 96.f, 0.01f);

    hidden->gameObject()->setActive(false);
    step();
    EXPECT_EQ(device.draws.size(), 2u);
    // The order follows sorting orders changed and renderers added since.
    SpriteRenderer* late = make(&c, 0);
    step();
    EXPECT_EQ(device.draws.size(), 3u);
    late->sortingOrder = 9;
    step();
    ASSERT_EQ(device.draws.size(), 3u);
    EXPECT_EQ(device.draws[0].texture, 2);
    EXPECT_EQ(device.draws[2].texture, 3);
}

TEST_F(RenderTest, LineTextureOffsetSlidesTheTextureIn) {
    auto* line = engine.createObject("Line")->addComponent<LineRenderer>();
    line->setPositions({{0, 0, 0}, {2, 0, 0}}); // 192 pixels from the centre rightwards
    line->texture = &stripe;
    struct Case { float offset; float visibleFrom, visibleTo; };
    for (Case c : {Case{0.f, 0.f, 1.f}, Case{0.4f, 0.f, 0.6f}, Case{1.f, 0.f, 0.f}}) {
        line->textureOffset = {c.offset, 0};
        step();
        if (c.visibleTo <= c.visibleFrom) {
            EXPECT_TRUE(device.draws.empty()) << "offset " << c.offset;
            continue;
        }
        ASSERT_EQ(device.draws.size(), 1u) << "offset " << c.offset;
        const auto& d = device.draws[0];
        EXPECT_NEAR(d.minX(), 270.f + 192.f * c.visibleFrom, 0.01f);
        EXPECT_NEAR(d.maxX(), 270.f + 192.f * c.visibleTo, 0.01f);
        // The part shown is the end of the texture, the part that has slid in.
        float uMax = 0;
        for (auto& v : d.vertices) uMax = std::max(uMax, v.uv.x);
        EXPECT_NEAR(uMax, 1.f, 1e-4f);
    }
}

TEST_F(RenderTest, FilledImagesShowTheirShare) {
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    auto* rt = engine.createObject("bar", canvas)->addComponent<RectTransform>();
    rt->sizeDelta = {400, 40}; // 200 × 20 pixels in the screen's centre
    Image* bar = rt->gameObject()->addComponent<Image>();
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.25f;
    step();
    // The first draw after the world is the bar.
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_NEAR(device.draws[0].minX(), 170.f, 0.01f);
    EXPECT_NEAR(device.draws[0].maxX(), 220.f, 0.01f);

    bar->fillMethod = Image::FillMethod::Radial360;
    bar->fillAmount = 0.f;
    step();
    EXPECT_TRUE(device.draws.empty());
}

// Scale one: canvas units are device pixels, y flipped.
class UiDrawTest : public RenderTest {
protected:
    GameObject* canvas = nullptr;
    void SetUp() override {
        RenderTest::SetUp();
        canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>()->referenceResolution = {540, 960};
    }
    RectTransform* rect(const std::string& name, GameObject* parent, Vec2f size) {
        auto* rt = engine.createObject(name, parent)->addComponent<RectTransform>();
        rt->sizeDelta = size;
        return rt;
    }
    Image* image(RectTransform* rt, Sprite* sprite) {
        Image* img = rt->gameObject()->addComponent<Image>();
        img->sprite = sprite;
        return img;
    }
    std::vector<TextureId> drawnTextures() const {
        std::vector<TextureId> out;
        for (auto& d : device.draws) out.push_back(d.texture);
        return out;
    }
};

// Items of a scroll view that its viewport does not show are not drawn; once
// scrolled into view they are.
TEST_F(UiDrawTest, AScrollViewDrawsWhatItsViewportShows) {
    RectTransform* view = rect("View", canvas, {200, 100}); // device x 170 to 370
    ScrollRect* scroll = view->gameObject()->addComponent<ScrollRect>();
    RectTransform* content = rect("Content", view->gameObject(), {1000, 100});
    content->anchorMin = content->anchorMax = {0, 0.5f};
    content->pivot = {0, 0.5f};
    scroll->content = content;
    std::vector<Sprite> sprites(10, picture);
    for (int i = 0; i < 10; ++i) {
        sprites[static_cast<size_t>(i)].texture = static_cast<TextureId>(i + 1);
        RectTransform* item = rect("Item", content->gameObject(), {80, 100});
        item->anchorMin = item->anchorMax = {0, 0.5f};
        item->pivot = {0, 0.5f};
        item->anchoredPosition = {10.f + 100.f * static_cast<float>(i), 0}; // 80 wide, 20 apart
        image(item, &sprites[static_cast<size_t>(i)]);
    }
    step();
    EXPECT_EQ(drawnTextures(), (std::vector<TextureId>{1, 2})); // 180-260 and 280-360
    content->anchoredPosition.x = -250; // the items now start at -70
    step();
    // The third and fifth are cut by the viewport's edges, the fourth lies inside.
    EXPECT_EQ(drawnTextures(), (std::vector<TextureId>{3, 4, 5}));
}

// Drawn where the rectangle says it is, through anchors, pivots, scale and
// rotation, and again after the rectangle or one above it changes.
TEST_F(UiDrawTest, GraphicsDrawWhereTheirRectanglesAreFromFrameToFrame) {
    RectTransform* panel = rect("Panel", canvas, {300, 200});
    RectTransform* inner = rect("Inner", panel->gameObject(), {-40, -20}); // stretched, with margins
    inner->anchorMin = {0, 0};
    inner->anchorMax = {1, 1};
    RectTransform* badge = rect("Badge", inner->gameObject(), {50, 30});
    badge->anchorMin = badge->anchorMax = {1, 1};
    badge->pivot = {1, 1};
    image(inner, &picture);
    image(badge, &stripe);
    auto expectDrawnAt = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(device.draws.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            Rect r = (i == 0 ? inner : badge)->canvasRect();
            const auto& d = device.draws[i];
            EXPECT_NEAR(d.minX(), r.x, 0.01f);
            EXPECT_NEAR(d.maxX(), r.x + r.w, 0.01f);
            EXPECT_NEAR(d.minY(), 960 - (r.y + r.h), 0.01f);
            EXPECT_NEAR(d.maxY(), 960 - r.y, 0.01f);
        }
    };
    step();
    expectDrawnAt("as built");
    EXPECT_NEAR(device.draws[1].maxX(), 270 + 150 - 20, 0.01f); // the badge in the inner rectangle's corner
    panel->sizeDelta = {400, 300};
    panel->anchoredPosition = {-50, 100};
    step();
    expectDrawnAt("the panel resized and moved");
    EXPECT_NEAR(device.draws[1].maxX(), 270 - 50 + 200 - 20, 0.01f);
    panel->gameObject()->setLocalScale({0.5f, 2, 1});
    inner->gameObject()->setLocalRotation(90);
    step();
    expectDrawnAt("scaled and turned");
    badge->sizeDelta = {10, 10};
    inner->anchorMax = {0.5f, 1};
    step();
    expectDrawnAt("the badge and the inner anchors changed");
}

// A canvas switched on, off or added between frames is drawn as it now stands.
TEST_F(UiDrawTest, CanvasesComeAndGoBetweenFrames) {
    image(rect("Panel", canvas, {100, 100}), &picture);
    step();
    EXPECT_EQ(device.draws.size(), 1u);
    canvas->setActive(false);
    step();
    EXPECT_TRUE(device.draws.empty());
    canvas->setActive(true);
    GameObject* second = engine.createObject("Second");
    second->addComponent<Canvas>()->referenceResolution = {540, 960};
    image(rect("Band", second, {50, 50}), &stripe);
    step();
    EXPECT_EQ(drawnTextures(), (std::vector<TextureId>{picture.texture, stripe.texture}));
    second->getComponent<Canvas>()->sortingOrder = -1; // now behind the first
    step();
    EXPECT_EQ(drawnTextures(), (std::vector<TextureId>{stripe.texture, picture.texture}));
}

// Fades multiply, from the graphic's own object up to above its canvas.
TEST_F(UiDrawTest, CanvasGroupsFadeEverythingUnderThem) {
    GameObject* holder = engine.createObject("Holder");
    canvas->setParent(holder);
    holder->addComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* panel = rect("Panel", canvas, {100, 100});
    panel->gameObject()->addComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = rect("Inner", panel->gameObject(), {50, 50});
    inner->gameObject()->addComponent<CanvasGroup>()->alpha = 0.8f;
    image(panel, &picture);
    image(inner, &picture)->color = Color(1, 1, 1, 0.5f);
    RectTransform* beside = rect("Beside", canvas, {20, 20});
    image(beside, &picture);
    step();
    ASSERT_EQ(device.draws.size(), 3u);
    EXPECT_NEAR(device.draws[0].vertices[0].color.a, 0.25f, 1e-6f);
    EXPECT_NEAR(device.draws[1].vertices[0].color.a, 0.1f, 1e-6f);
    EXPECT_NEAR(device.draws[2].vertices[0].color.a, 0.5f, 1e-6f); // only the one above the canvas
    panel->gameObject()->getComponent<CanvasGroup>()->alpha = 0;
    step();
    EXPECT_EQ(device.draws.size(), 1u);
}

} // namespace

namespace {

// A strip kept at the bottom (a banner): the world and the canvases fit into
// the rest of the screen, and taps land where things are drawn.
TEST_F(RenderTest, ABottomStripShrinksTheViewAndNothingOfTheSceneIsUnderIt) {
    auto* sprite = engine.createObject("s")->addComponent<SpriteRenderer>();
    sprite->sprite = &picture;
    sprite->gameObject()->setPosition({0, -5, 0}); // the camera's bottom edge
    GameObject* canvasObj = engine.createObject("Canvas");
    canvasObj->addComponent<Canvas>()->referenceResolution = {540, 960};
    auto* panel = engine.createObject("Panel", canvasObj)->addComponent<RectTransform>();
    panel->stretchToParent();
    panel->gameObject()->addComponent<Image>();
    GameObject* stripObj = engine.createObject("Strip");
    Canvas* strip = stripObj->addComponent<Canvas>();
    strip->referenceResolution = {540, 960};
    strip->fullScreen = true;
    strip->sortingOrder = 10;
    auto* band = engine.createObject("Band", stripObj)->addComponent<RectTransform>();
    band->anchorMin = {0, 0};
    band->anchorMax = {1, 0};
    band->pivot = {0.5f, 0};
    band->sizeDelta = {0, 100};
    band->gameObject()->addComponent<Image>();

    engine.setScreenInsets(0, 100);
    step();
    ASSERT_EQ(device.draws.size(), 3u);
    // The world: 10 units high over 860 pixels; its bottom edge is the strip's top.
    const auto& world = device.draws[0];
    EXPECT_NEAR((world.minY() + world.maxY()) / 2, 860.f, 0.01f);
    EXPECT_NEAR(world.maxY() - world.minY(), 1.28f * 86.f, 0.01f);
    // The panel fills the view, not the screen; the strip's canvas lies under it.
    EXPECT_NEAR(device.draws[1].minY(), 0.f, 0.01f);
    EXPECT_NEAR(device.draws[1].maxY(), 860.f, 0.01f);
    EXPECT_NEAR(device.draws[2].minY(), 860.f, 0.01f);
    EXPECT_NEAR(device.draws[2].maxY(), 960.f, 0.01f);
    // A tap just above the strip is on the panel; one in the strip is on the band.
    EXPECT_EQ(engine.ui().raycast({270, 105}), panel->gameObject()->getComponent<Image>());
    EXPECT_EQ(engine.ui().raycast({270, 95}), band->gameObject()->getComponent<Image>());
    EXPECT_FALSE(panel->containsScreenPoint({270, 95}));
    Camera* cam = engine.mainCamera();
    EXPECT_NEAR(cam->screenToWorldPoint({270, 100, 0}).y, -5.f, 1e-4);
    EXPECT_NEAR(cam->worldToScreenPoint({0, 5, 0}).y, 960.f, 1e-3);

    engine.setScreenInsets(0, 0);
    step();
    EXPECT_NEAR(device.draws[1].maxY(), 960.f, 0.01f);
}

} // namespace
