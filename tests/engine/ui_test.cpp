#include <gtest/gtest.h>

#include "engine/ui.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Without a render device the canvas works on a 540 × 960 screen, so a
// 1080 × 1920 reference resolution gives a scale of one half.
class UiTest : public EngineTest {
protected:
    GameObject* canvas = nullptr;
    void SetUp() override {
        canvas = engine.createObject("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>();
    }
    RectTransform* rect(const std::string& name, GameObject* parent) {
        return engine.createObject(name, parent)->addComponent<RectTransform>();
    }
    // Screen pixels with a top-left origin, as a player sees them.
    void tap(float x, float y) {
        Vec2f p{x, 960 - y};
        engine.input().pointerMove(p);
        engine.input().pointerDown(p);
        engine.input().pointerUp(p);
        step(2);
    }
    void drag(Vec2f fromTopLeft, Vec2f toTopLeft, int frames) {
        auto screen = [](Vec2f v) { return Vec2f{v.x, 960 - v.y}; };
        engine.input().pointerDown(screen(fromTopLeft));
        step();
        for (int i = 1; i <= frames; ++i) {
            Vec2f p = fromTopLeft + (toTopLeft - fromTopLeft) * (static_cast<float>(i) / static_cast<float>(frames));
            engine.input().pointerMove(screen(p));
            step();
        }
        engine.input().pointerUp(screen(toTopLeft));
        step();
    }
};

TEST_F(UiTest, AnchorsPivotsAndScalePlaceRectangles) {
    Canvas* c = canvas->getComponent<Canvas>();
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
    EXPECT_EQ(c->size(), (Vec2f{1080, 1920}));

    RectTransform* bar = rect("bar", canvas); // a strip across the top, 100 high
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    bar->sizeDelta = {-40, 100};
    EXPECT_EQ(bar->canvasRect(), (Rect{20, 1820, 1040, 100}));

    RectTransform* icon = rect("icon", bar->gameObject()); // right-middle of the bar
    icon->anchorMin = icon->anchorMax = {1, 0.5f};
    icon->pivot = {1, 0.5f};
    icon->sizeDelta = {80, 60};
    icon->anchoredPosition = {-10, 0};
    EXPECT_EQ(icon->canvasRect(), (Rect{970, 1840, 80, 60}));

    icon->gameObject()->setLocalScale({0.5f, 0.5f, 1}); // scaled about its pivot
    EXPECT_EQ(icon->canvasRect(), (Rect{1010, 1855, 40, 30}));
    EXPECT_TRUE(icon->containsScreenPoint({1030 * 0.5f, 1870 * 0.5f}));
    EXPECT_FALSE(icon->containsScreenPoint({990 * 0.5f, 1870 * 0.5f}));
}

TEST_F(UiTest, TapsClickTheTopmostInteractableButton) {
    RectTransform* back = rect("back", canvas);
    back->sizeDelta = {400, 400};
    back->gameObject()->addComponent<Image>();
    int backClicks = 0, frontClicks = 0;
    back->gameObject()->addComponent<Button>()->addListener([&] { ++backClicks; });
    RectTransform* front = rect("front", canvas); // drawn later, so on top
    front->sizeDelta = {100, 100};
    front->gameObject()->addComponent<Image>();
    Button* frontButton = front->gameObject()->addComponent<Button>();
    frontButton->addListener([&] { ++frontClicks; });

    // The canvas centre is the screen centre (270, 480).
    tap(270, 480);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    EXPECT_TRUE(engine.ui().pointerOverUi());
    tap(270 + 80, 480); // outside the front button, inside the back one
    EXPECT_EQ(backClicks, 1);

    frontButton->interactable = false; // a disabled button still swallows the tap
    tap(270, 480);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 1);

    tap(10, 10); // nothing there
    EXPECT_FALSE(engine.ui().pointerOverUi());

    front->gameObject()->setActive(false);
    tap(270, 480);
    EXPECT_EQ(backClicks, 2);
}

// A button tints the first image on its object as the object now stands:
// once that one is gone, the next.
TEST_F(UiTest, AButtonTintsTheImageNowOnItsObject) {
    RectTransform* r = rect("button", canvas);
    r->sizeDelta = {200, 200};
    Image* first = r->gameObject()->addComponent<Image>();
    Image* second = r->gameObject()->addComponent<Image>();
    Button* b = r->gameObject()->addComponent<Button>();
    auto press = [&] {
        engine.input().pointerMove({270, 480});
        engine.input().pointerDown({270, 480});
        step();
    };
    auto release = [&] {
        engine.input().pointerUp({270, 480});
        step();
    };
    press();
    EXPECT_EQ(first->stateTint, b->pressedColor);
    EXPECT_EQ(second->stateTint, b->normalColor);
    release();
    EXPECT_EQ(first->stateTint, b->normalColor);
    engine.destroy(first);
    step();
    press();
    EXPECT_EQ(second->stateTint, b->pressedColor);
    release();
    b->interactable = false;
    step();
    EXPECT_EQ(second->stateTint, b->disabledColor);
}

TEST_F(UiTest, DraggingAScrollViewMovesItsContentInsteadOfClicking) {
    RectTransform* view = rect("view", canvas);
    view->sizeDelta = {1000, 300};
    view->gameObject()->addComponent<Image>();
    ScrollRect* scroll = view->gameObject()->addComponent<ScrollRect>();
    RectTransform* content = rect("content", view->gameObject());
    content->anchorMin = content->anchorMax = {0, 0.5f};
    content->pivot = {0, 0.5f};
    content->sizeDelta = {3000, 300};
    scroll->content = content;
    int clicks = 0;
    RectTransform* item = rect("item", content->gameObject());
    item->anchorMin = item->anchorMax = {0, 0.5f};
    item->pivot = {0, 0.5f};
    item->sizeDelta = {500, 300};
    item->gameObject()->addComponent<Image>();
    item->gameObject()->addComponent<Button>()->addListener([&] { ++clicks; });

    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.f, 1e-4f);
    drag({200, 480}, {100, 480}, 5); // 100 px left = 200 canvas units
    EXPECT_EQ(clicks, 0);
    run(1.0); // inertia settles
    float moved = -content->anchoredPosition.x;
    EXPECT_GT(moved, 190.f);
    EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.f);

    // Pulled past the start, it springs back.
    drag({100, 480}, {400, 480}, 5);
    run(1.5);
    EXPECT_NEAR(content->anchoredPosition.x, 0.f, 1.f);

    scroll->setHorizontalNormalizedPosition(1.f);
    EXPECT_NEAR(content->anchoredPosition.x, -2000.f, 1e-2f);
    scroll->setHorizontalNormalizedPosition(0.f);
    tap(100, 480); // a still tap on the item clicks it
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TheWheelScrollsTheViewUnderThePointerWithinItsBounds) {
    RectTransform* view = rect("view", canvas);
    view->sizeDelta = {1000, 300};
    view->gameObject()->addComponent<Image>();
    ScrollRect* scroll = view->gameObject()->addComponent<ScrollRect>();
    RectTransform* content = rect("content", view->gameObject());
    content->anchorMin = content->anchorMax = content->pivot = {0, 0};
    content->sizeDelta = {3000, 900}; // it may move 2000 left and 600 down
    scroll->content = content;
    scroll->scrollSensitivity = 100;
    RectTransform* item = rect("item", content->gameObject()); // under the screen's centre
    item->sizeDelta = {3000, 900};
    item->gameObject()->addComponent<Image>();
    item->gameObject()->addComponent<Button>();
    const Vec2f middle{-1000, -300};
    struct Case {
        bool horizontal, vertical;
        Vec2f notches;
        Vec2f moved;
    } cases[] = {
        {true, false, {0, 1}, {100, 0}},     // up shows what lies to the left
        {true, false, {0, -1}, {-100, 0}},   // down, to the right
        {true, false, {1, 0}, {-100, 0}},    // tilted right
        {false, true, {0, 1}, {0, -100}},    // up shows what lies above
        {false, true, {1, 0}, {0, 0}},       // a view that only scrolls up and down ignores the tilt
        {true, true, {1, 1}, {-100, -100}},
        {true, false, {0, -50}, {-1000, 0}}, // stops at the content's right edge
        {false, true, {0, 5.5f}, {0, -300}}, // and at its top
    };
    for (const Case& c : cases) {
        scroll->horizontal = c.horizontal;
        scroll->vertical = c.vertical;
        content->anchoredPosition = middle;
        engine.input().wheel({270, 480}, c.notches);
        step();
        EXPECT_EQ(content->anchoredPosition - middle, c.moved)
            << c.horizontal << c.vertical << " " << c.notches.x << "," << c.notches.y;
    }
    content->anchoredPosition = middle;
    engine.input().wheel({270, 700}, {0, 1}); // above the view
    step();
    EXPECT_EQ(content->anchoredPosition, middle);
}

TEST_F(UiTest, InputFieldTakesTypedTextWhileFocused) {
    RectTransform* fieldRt = rect("name", canvas);
    fieldRt->sizeDelta = {600, 120};
    fieldRt->gameObject()->addComponent<Image>();
    InputField* field = fieldRt->gameObject()->addComponent<InputField>();
    field->characterLimit = 5;
    std::string ended;
    field->onEndEdit = [&](const std::string& t) { ended = t; };
    engine.input().text("ignored");
    step();
    EXPECT_EQ(field->text(), "");
    tap(270, 480);
    EXPECT_TRUE(field->isFocused());
    engine.input().text("Zo\xC3\xAB");
    step();
    engine.input().text("bee");
    step();
    EXPECT_EQ(field->text(), "Zo\xC3\xAB" "be") << "five characters at most";
    engine.input().keyDown("Backspace");
    step();
    EXPECT_EQ(field->text(), "Zo\xC3\xAB" "b");
    engine.input().keyDown("Return");
    step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "Zo\xC3\xAB" "b");
}

} // namespace
