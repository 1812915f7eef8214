#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

// Composing a frame draws nothing; it tells whether the frame would look
// different from the one presented last. Every case starts from the same
// frame, presented, and changes one thing.
TEST_F(RenderTest, AFrameDiffersFromThePresentedOneOnlyByWhatOneCouldSee) {
    Camera* cam = engine.mainCamera();
    ASSERT_NE(cam, nullptr);
    const Color background = cam->backgroundColor;
    auto* r = engine.createObject("s")->addComponent<SpriteRenderer>();
    Sprite other = picture;
    other.texture = 21;
    // 96 pixels a unit; the sprite's corners lie at 208.56 and 331.44 (and
    // 418.56, 541.44): a twentieth of a pixel moves no corner to another pixel.
    constexpr float Pixel = 1.f / 96.f;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool differs;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a twentieth of a pixel to the right", [&] { r->gameObject()->setPosition({Pixel / 20, 0, 0}); }, false},
        {"a pixel to the right", [&] { r->gameObject()->setPosition({Pixel, 0, 0}); }, true},
        {"a pixel up", [&] { r->gameObject()->setPosition({0, Pixel, 0}); }, true},
        {"turned a degree", [&] { r->gameObject()->setRotation(1.f); }, true},
        {"alpha less by a thousandth", [&] { r->color = Color(1, 1, 1, 0.999f); }, false},
        {"alpha less by two steps", [&] { r->color = Color(1, 1, 1, 1 - 2 / 255.f); }, true},
        {"red less by a step", [&] { r->color = Color(1 - 1 / 255.f, 1, 1, 1); }, true},
        {"another picture", [&] { r->sprite = &other; }, true},
        {"hidden", [&] { r->gameObject()->setActive(false); }, true},
        {"the background a step bluer", [&] { cam->backgroundColor.b += 1 / 255.f; }, true},
        {"the screen a pixel wider", [&] { device.w = 541; }, true},
        {"a strip at the bottom, which clips the scene", [&] { engine.setScreenInsets(0, 50); }, true},
    };
    for (const Case& c : cases) {
        r->sprite = &picture;
        r->color = Color::white();
        r->gameObject()->setActive(true);
        r->gameObject()->setPosition({0, 0, 0});
        r->gameObject()->setRotation(0.f);
        cam->backgroundColor = background;
        device.w = 540;
        engine.setScreenInsets(0, 0);
        step();
        int drawn = device.frames;
        c.change();
        engine.update(Frame);
        EXPECT_EQ(engine.composeFrame(), c.differs) << c.what;
        EXPECT_EQ(device.frames, drawn) << c.what << ": composing drew";
        engine.presentFrame();
        EXPECT_EQ(device.frames, drawn + 1) << c.what;
        EXPECT_FALSE(engine.composeFrame()) << c.what << ": the frame presented is the one to compare with";
        engine.finishFrame();
    }
    // Another device of the same size has shown nothing yet.
    CaptureDevice second;
    engine.setRenderDevice(&second);
    engine.update(Frame);
    EXPECT_TRUE(engine.composeFrame()) << "the same frame for another device";
    engine.finishFrame();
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

// A graphic that draws nothing but counts how often it is asked to, and
// says it draws over its whole rectangle.
struct Marker : Graphic {
    int draws = 0;
    void draw(UiDrawContext&) override { ++draws; }
    DrawnExtent drawnExtent(UiDrawContext& ctx) override {
        return DrawnExtent::inside(ctx.localRect(*ctx.rectOf(*this)));
    }
};

// An item of a scroll view that lies outside its viewport is passed over
// whole, but shows as soon as any piece of it reaches into view, whatever
// changed between frames: a piece moved, switched on or off, or added.
TEST_F(UiDrawTest, AScrollViewItemShowsWheneverAPieceOfItReachesIntoView) {
    RectTransform* view = rect("View", canvas, {200, 100}); // device x 170 to 370
    ScrollRect* scroll = view->gameObject()->addComponent<ScrollRect>();
    RectTransform* content = rect("Content", view->gameObject(), {1000, 100});
    content->anchorMin = content->anchorMax = content->pivot = {0, 0.5f};
    scroll->content = content;
    std::vector<Sprite> sprites(10, picture);
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i].texture = static_cast<TextureId>(i + 1);
    auto item = [&](GameObject* parent, float x, Sprite& sprite) {
        RectTransform* r = rect("Item", parent, {80, 100});
        r->anchorMin = r->anchorMax = r->pivot = {0, 0.5f};
        r->anchoredPosition = {x, 0};
        image(r, &sprite);
        return r;
    };
    item(content->gameObject(), 10, sprites[0]); // in view
    RectTransform* far = item(content->gameObject(), 600, sprites[1]);
    Marker* marker = far->gameObject()->addComponent<Marker>();
    RectTransform* badge = item(far->gameObject(), 0, sprites[2]); // on the far item
    RectTransform* hidden = item(far->gameObject(), -500, sprites[3]); // in view, switched off
    hidden->gameObject()->setActive(false);
    struct Step {
        const char* change;
        std::function<void()> apply;
        std::vector<TextureId> drawn;
    };
    const std::vector<Step> steps = {
        {"as built", [] {}, {1}},
        {"a piece moved into view", [&] { badge->anchoredPosition.x = -450; }, {1, 3}},
        {"a piece switched on in view", [&] { hidden->gameObject()->setActive(true); }, {1, 3, 4}},
        {"a piece switched off", [&] { badge->gameObject()->setActive(false); }, {1, 4}},
        {"a piece added in view", [&] { item(far->gameObject(), -550, sprites[4]); }, {1, 4, 5}},
        {"the item's parent moved", [&] { content->anchoredPosition.x = -2000; }, {}},
        {"the item moved into view", [&] {
             content->anchoredPosition.x = 0;
             far->anchoredPosition.x = 100; // its pieces now lie left of the view
         }, {1, 2}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.change);
        int before = marker->draws;
        st.apply();
        step();
        EXPECT_EQ(drawnTextures(), st.drawn);
        bool farInView = std::find(st.drawn.begin(), st.drawn.end(), 2) != st.drawn.end();
        EXPECT_EQ(marker->draws - before, farInView ? 1 : 0) << "the far item's own graphics are asked only in view";
    }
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

// Text on a device whose letters are half as wide as the pixel size (0.6 in
// the bold font), each text its own picture; it notes what it was asked.
class TextDevice : public CaptureDevice {
public:
    struct Asked {
        FontId font;
        int px;
        std::string text;
    };
    std::vector<Asked> asked; // textures, this frame
    int measured = 0;         // measurements, this frame

    FontId loadFont(const std::string& file) override { return file.find("Bold") != std::string::npos ? 2 : 1; }
    Vec2f measureText(FontId font, int px, const std::string& text) override {
        newFrame();
        ++measured;
        return {static_cast<float>(text.size()) * static_cast<float>(px) * (font == 2 ? 0.6f : 0.5f), static_cast<float>(px)};
    }
    TextureInfo textTexture(FontId font, int px, const std::string& text) override {
        newFrame();
        asked.push_back({font, px, text});
        Vec2f size = measureText(font, px, text);
        --measured;
        auto id = static_cast<TextureId>(1000 + std::hash<std::string>{}(text) % 1000);
        return {id, static_cast<int>(size.x), static_cast<int>(size.y)};
    }
    void endFrame() override {
        CaptureDevice::endFrame();
        _ended = true;
    }

private:
    // A frame is composed (its texts asked for) before it is drawn: what a
    // frame asks for starts with its first question after the last frame drawn.
    void newFrame() {
        if (!_ended) return;
        _ended = false;
        asked.clear();
        measured = 0;
    }
    bool _ended = true;
};

class UiTextTest : public ::testing::Test {
protected:
    Engine engine{EngineConfig{TWINPATH_ASSET_DIR, 7}}; // for its fonts
    TextDevice device;
    GameObject* canvas = nullptr;
    void SetUp() override {
        engine.setRenderDevice(&device);
        canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>()->referenceResolution = {540, 960}; // canvas units are pixels
    }
    Text* text(GameObject* parent, Vec2f size, const std::string& s) {
        auto* rt = engine.createObject("Text", parent)->addComponent<RectTransform>();
        rt->sizeDelta = size;
        Text* t = rt->gameObject()->addComponent<Text>();
        t->text = s;
        t->fontSize = 20;
        return t;
    }
    void step() { engine.frame(1.0 / 60.0); }
    std::vector<std::string> askedLines() const {
        std::vector<std::string> out;
        for (auto& a : device.asked) out.push_back(a.text);
        return out;
    }
};

// A text's lines are worked out again when what they depend on changes, and
// only then: the text, the font, its size on the screen, the width, the wrapping.
TEST_F(UiTextTest, ATextIsLaidOutAgainWhenWhatItsLinesDependOnChanges) {
    Text* t = text(canvas, {60, 100}, "aa bb cc");
    RectTransform* rt = t->gameObject()->rectTransform();
    struct Step {
        const char* change;
        std::function<void()> apply;
        std::vector<std::string> lines;
        int px;
        FontId font;
    };
    const std::vector<Step> steps = {
        {"as built", [] {}, {"aa", "bb cc"}, 20, 1},
        {"nothing", [] {}, {"aa", "bb cc"}, 20, 1},
        {"the text edited", [&] { t->text = "aa bb cc dd"; }, {"aa bb", "cc dd"}, 20, 1},
        {"the rectangle widened", [&] { rt->sizeDelta.x = 110; }, {"aa bb cc dd"}, 20, 1},
        {"the bold font", [&] { t->font = "Fonts/DejaVuSans-Bold"; }, {"aa bb", "cc dd"}, 20, 2},
        {"the object scaled up", [&] { t->gameObject()->setLocalScale({2, 2, 1}); }, {"aa bb", "cc dd"}, 40, 2},
        {"a smaller size", [&] { t->fontSize = 10; }, {"aa bb cc dd"}, 20, 2},
        // One line 264 pixels wide at 40 in a box of 220: set at 33, the largest size that fits.
        {"no wrapping", [&] {
             t->fontSize = 20;
             t->wrap = false;
         }, {"aa bb cc dd"}, 33, 2},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.change);
        st.apply();
        step();
        EXPECT_EQ(askedLines(), st.lines);
        for (auto& a : device.asked) {
            EXPECT_EQ(a.px, st.px);
            EXPECT_EQ(a.font, st.font);
        }
        // Lines lie one line height (the pixel size here) apart.
        ASSERT_EQ(device.draws.size(), st.lines.size());
        for (size_t i = 1; i < device.draws.size(); ++i)
            EXPECT_NEAR(device.draws[i].minY() - device.draws[i - 1].minY(), static_cast<float>(st.px), 0.01f);
        if (st.change == std::string("nothing")) {
            EXPECT_EQ(device.measured, 0) << "nothing is measured again";
        }
    }
}

// A text that runs out of its rectangle, or whose shadow does, is drawn where
// it reaches into view, though its rectangle lies outside, frame after frame.
TEST_F(UiTextTest, ATextReachingIntoViewFromOutsideIsDrawn) {
    auto* viewRect = engine.createObject("View", canvas)->addComponent<RectTransform>();
    viewRect->sizeDelta = {200, 100}; // device x 170 to 370
    viewRect->gameObject()->addComponent<ScrollRect>();
    Text* t = text(viewRect->gameObject(), {80, 40}, std::string(30, 'x')); // 300 pixels wide
    t->wrap = false;
    t->gameObject()->rectTransform()->anchoredPosition = {190, 0}; // device x 420 to 500
    auto drawnInView = [&] {
        int n = 0;
        for (auto& d : device.draws) n += d.minX() < 370 && d.maxX() > 170;
        return n;
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        int inView; // quads
    };
    const std::vector<Step> steps = {
        {"as built", [] {}, 1},
        {"the next frame", [] {}, 1},
        {"a short text", [&] { t->text = "x"; }, 0},
        {"the next frame", [] {}, 0},
        {"a shadow far to the left", [&] {
             t->shadowColor = Color::black();
             t->shadowOffset = {-200, 0};
         }, 1},
        {"the next frame", [] {}, 1},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.change);
        st.apply();
        step();
        EXPECT_EQ(drawnInView(), st.inView);
    }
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

namespace {

// A phone's unsafe edges and a banner together: the world and the scene's
// canvases keep to the safe area less the banner's strip, the strip's own
// layer to the safe area, a backdrop to the whole screen; taps follow.
TEST_F(RenderTest, SafeInsetsKeepTheSceneAndTheBannerInsideTheSafeArea) {
    auto* sprite = engine.createObject("s")->addComponent<SpriteRenderer>();
    sprite->sprite = &picture;
    sprite->gameObject()->setPosition({0, -5, 0}); // the camera's bottom edge
    auto canvasOf = [&](const char* name, int order) {
        GameObject* o = engine.createObject(name);
        Canvas* c = o->addComponent<Canvas>();
        c->referenceResolution = {540, 960};
        c->sortingOrder = order;
        auto* rt = engine.createObject("Panel", o)->addComponent<RectTransform>();
        rt->stretchToParent();
        rt->gameObject()->addComponent<Image>();
        return c;
    };
    canvasOf("Backdrop", -5)->fullScreen = true;
    Canvas* scene = canvasOf("Scene", 0);
    Canvas* banner = canvasOf("Banner", 10);
    banner->overStrips = true;

    engine.setSafeInsets({40, 30, 20, 10});
    engine.setScreenInsets(0, 100);
    step();
    EXPECT_EQ(engine.viewport(), (Rect{10, 40, 500, 800}));
    EXPECT_EQ(engine.safeArea(), (Rect{10, 40, 500, 900}));
    EXPECT_FLOAT_EQ(engine.insetLeft(), 10);
    EXPECT_FLOAT_EQ(engine.insetRight(), 30);
    EXPECT_FLOAT_EQ(engine.insetBottom(), 120);
    ASSERT_EQ(device.draws.size(), 4u);
    const auto& back = device.draws[0];
    EXPECT_NEAR(back.minX(), 0.f, 0.01f);
    EXPECT_NEAR(back.maxY(), 960.f, 0.01f);
    // The world: its bottom edge on the strip's top, centred in the safe width.
    const auto& world = device.draws[1];
    EXPECT_NEAR((world.minX() + world.maxX()) / 2, 260.f, 0.01f);
    EXPECT_NEAR((world.minY() + world.maxY()) / 2, 840.f, 0.01f);
    EXPECT_EQ(scene->screenArea(), (Rect{10, 120, 500, 800}));
    EXPECT_NEAR(device.draws[2].minX(), 10.f, 0.01f);
    EXPECT_NEAR(device.draws[2].maxX(), 510.f, 0.01f);
    EXPECT_NEAR(device.draws[2].minY(), 40.f, 0.01f);
    EXPECT_NEAR(device.draws[2].maxY(), 840.f, 0.01f);
    EXPECT_NEAR(device.draws[3].minY(), 40.f, 0.01f);
    EXPECT_NEAR(device.draws[3].maxY(), 940.f, 0.01f);
    Camera* cam = engine.mainCamera();
    Vec3 bottomMiddle = cam->worldToScreenPoint({0, -5, 0});
    EXPECT_NEAR(bottomMiddle.x, 260.f, 1e-3);
    EXPECT_NEAR(bottomMiddle.y, 120.f, 1e-3);
    EXPECT_NEAR(cam->screenToWorldPoint({260, 120, 0}).x, 0.f, 1e-4);
    EXPECT_NEAR(cam->screenToWorldPoint({260, 120, 0}).y, -5.f, 1e-4);
    // A tap in the notch's band or the home bar's reaches neither the scene nor the banner.
    EXPECT_EQ(engine.ui().raycast({270, 950}), engine.find("Backdrop")->find("Panel")->getComponent<Image>());
    EXPECT_EQ(engine.ui().raycast({270, 10}), engine.find("Backdrop")->find("Panel")->getComponent<Image>());
    EXPECT_EQ(engine.ui().raycast({270, 60}), banner->gameObject()->find("Panel")->getComponent<Image>());

    // A change of the insets (the phone turned) is followed at the next frame.
    engine.setSafeInsets({});
    engine.setScreenInsets(0, 0);
    step();
    EXPECT_EQ(engine.viewport(), (Rect{0, 0, 540, 960}));
    EXPECT_NEAR(device.draws[2].maxY(), 960.f, 0.01f);
}

} // namespace
