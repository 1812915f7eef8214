/*
 * Checks that a RectTransform asked for its place gives the same geometry that the frame uses for
 * drawing. Each case builds a small tree of rectangles in a fresh engine, runs one frame, and
 * compares two things. One chosen rectangle must lie where hand-worked figures put it, within a
 * small tolerance, and each active probe must have been handed exactly the rectangle and matrix
 * that its RectTransform reports. Places are in canvas units, counted from the canvas's lower left
 * corner with y upwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "support/capture_device.h"

using namespace engine;
using testing_support::CaptureDevice;

namespace {

// Keeps what the frame hands it when it is drawn: the rectangle and the
// matrix the frame worked out for its object.
struct LayoutProbe : Graphic {
    // Lets the test tell a real result from the zeroed defaults below, which would remain if the
    // object were not drawn.
    int draws = 0;
    Rect local{};
    Affine2 matrix{};
    void draw(UiDrawContext& ctx) override {
        // The figures are taken from the draw context and not from the RectTransform's own
        // methods, since those are what they are later compared with.
        const RectTransform* rt = ctx.rectOf(*this);
        ++draws;
        local = ctx.localRect(*rt);
        matrix = ctx.canvasMatrix(*rt);
    }
};

// A tree of rectangles under a root canvas, each with a probe.
class Tree {
public:
    // The call to canvas() uses _e and probes, which are both initialised before the constructor
    // body runs, though they are declared after root.
    explicit Tree(Engine& e) : _e(e) { root = canvas("Canvas", nullptr); }
    GameObject* root;
    std::vector<LayoutProbe*> probes;

    // Also serves for nested canvases: with a parent given, the new canvas hangs below that
    // object.
    GameObject* canvas(const std::string& name, GameObject* parent) {
        GameObject* o = _e.createObject(name, parent);
        o->addComponent<RectTransform>();
        o->addComponent<Canvas>();
        probes.push_back(o->addComponent<LayoutProbe>());
        return o;
    }
    RectTransform* rect(const std::string& name, GameObject* parent) {
        GameObject* o = _e.createObject(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        probes.push_back(o->addComponent<LayoutProbe>());
        return rt;
    }
    // A plain object, without a rectangle of its own.
    GameObject* plain(const std::string& name, GameObject* parent) { return _e.createObject(name, parent); }

private:
    Engine& _e;
};

// One tree, the screen it is shown on and the answer expected. For a turned rectangle the expected
// bounds are the upright box around it.
struct LayoutCase {
    const char* name;
    int width, height; // of the screen
    // Builds the tree and gives the rectangle whose place is known.
    std::function<RectTransform*(Tree&)> build;
    Rect expected; // that rectangle's canvas bounds
};

// The root canvas has a 1080 × 1920 reference resolution and expands: on a
// 540 × 960 screen a canvas unit is half a pixel, on a wide screen the
// canvas grows sideways.
const std::vector<LayoutCase>& layoutCases() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<LayoutCase> cases = {
        {"a point anchor in the middle", 540, 960, [](Tree& t) {
             // The centre is at (540, 960); half of 200 × 100 taken off gives (440, 910).
             RectTransform* r = t.rect("Box", t.root);
             r->sizeDelta = {200, 100};
             return r;
         }, {440, 910, 200, 100}},
        {"a corner anchor and pivot, moved in", 540, 960, [](Tree& t) {
             // The box's upper right corner sits 20 left of and 30 below the canvas's: 1080 - 20 -
             // 100 = 960 and 1920 - 30 - 50 = 1840.
             RectTransform* r = t.rect("Badge", t.root);
             r->setAnchors({1, 1}, {1, 1});
             r->pivot = {1, 1};
             r->sizeDelta = {100, 50};
             r->anchoredPosition = {-20, -30};
             return r;
         }, {960, 1840, 100, 50}},
        {"stretched with margins, moved", 540, 960, [](Tree& t) {
             // With stretched anchors sizeDelta is added to the parent's size: 1080 - 40 = 1040
             // wide, which leaves 20 on each side, and the move of 10 makes the left one 30.
             RectTransform* r = t.rect("Panel", t.root);
             r->setAnchors({0, 0}, {1, 1});
             r->sizeDelta = {-40, -60};
             r->anchoredPosition = {10, 0};
             return r;
         }, {30, 30, 1040, 1860}},
        {"stretched across the top", 540, 960, [](Tree& t) {
             RectTransform* r = t.rect("Bar", t.root);
             r->setAnchors({0, 1}, {1, 1});
             r->pivot = {0.5f, 1};
             r->sizeDelta = {-40, 100};
             return r;
         }, {20, 1820, 1040, 100}},
        {"scaled about a corner pivot", 540, 960, [](Tree& t) {
             // The pivot stays at the centre (540, 960) while the box grows right and up from it,
             // to 400 × 50.
             RectTransform* r = t.rect("Box", t.root);
             r->pivot = {0, 0};
             r->sizeDelta = {200, 100};
             r->gameObject()->setLocalScale({2, 0.5f, 1});
             return r;
         }, {540, 960, 400, 50}},
        {"turned a quarter", 540, 960, [](Tree& t) {
             RectTransform* r = t.rect("Box", t.root);
             r->sizeDelta = {200, 100};
             r->gameObject()->setLocalRotation(90);
             return r;
         }, {490, 860, 100, 200}},
        {"half of a scaled, moved panel", 540, 960, [](Tree& t) {
             // The panel's centre is (640, 760) and its scaled size 200 × 150, so its lower left
             // corner is (540, 685) and its left half is 100 wide.
             RectTransform* panel = t.rect("Panel", t.root);
             panel->sizeDelta = {400, 300};
             panel->anchoredPosition = {100, -200};
             panel->gameObject()->setLocalScale({0.5f, 0.5f, 1});
             RectTransform* r = t.rect("Left", panel->gameObject());
             r->setAnchors({0, 0}, {0.5f, 1});
             r->pivot = {0, 0};
             r->sizeDelta = {0, 0};
             RectTransform* icon = t.rect("Icon", r->gameObject()); // turned inside it
             icon->sizeDelta = {40, 80};
             icon->gameObject()->setLocalRotation(30);
             return r;
         }, {540, 685, 100, 150}},
        {"a corner of a turned, stretched panel", 540, 960, [](Tree& t) {
             // Inner is 500 × 300, so the corner box spans x 200 to 250 and y 120 to 150 from the
             // shared centre. The turn by -90 maps (x, y) to (y, -x), giving x 120 to 150 and y
             // -250 to -200; adding (540, 960) gives (660, 710).
             RectTransform* panel = t.rect("Panel", t.root);
             panel->sizeDelta = {600, 400};
             panel->gameObject()->setLocalRotation(-90);
             RectTransform* inner = t.rect("Inner", panel->gameObject());
             inner->stretchToParent();
             inner->sizeDelta = {-100, -100};
             RectTransform* r = t.rect("Corner", inner->gameObject());
             r->setAnchors({1, 1}, {1, 1});
             r->pivot = {1, 1};
             r->sizeDelta = {50, 30};
             return r;
         }, {660, 710, 30, 50}},
        {"under an object without a rectangle", 540, 960, [](Tree& t) {
             // With no parent rectangle to anchor to, the position counts from the canvas's
             // corner, not its middle: 300 + 10 - 50 = 260 and 400 - 20 - 50 = 330.
             GameObject* holder = t.plain("Holder", t.root);
             RectTransform* r = t.rect("Loose", holder);
             r->sizeDelta = {100, 100};
             r->anchoredPosition = {300, 400};
             r->gameObject()->setLocalPosition({10, -20, 0}); // adds to the anchored position
             RectTransform* child = t.rect("Child", r->gameObject());
             child->stretchToParent();
             return r;
         }, {260, 330, 100, 100}},
        {"the canvas grown sideways on a wide screen", 1000, 700, [](Tree& t) {
             // The smaller ratio, 700 / 1920, sets the scale, so the height stays 1920 and the
             // width becomes about 2742.9.
             RectTransform* r = t.rect("Panel", t.root);
             r->stretchToParent();
             RectTransform* right = t.rect("Right", r->gameObject());
             right->setAnchors({1, 0}, {1, 1});
             right->pivot = {1, 0.5f};
             right->sizeDelta = {200, 0};
             return r;
         }, {0, 0, 1920.f * 1000.f / 700.f, 1920}},
        {"a canvas in a canvas, matched to its width", 540, 960, [](Tree& t) {
             // The inner canvas takes its size from the screen, not from the canvas around it, and
             // the expected bounds are in its own units.
             GameObject* inner = t.canvas("Inner", t.root);
             Canvas* c = inner->getComponent<Canvas>();
             c->referenceResolution = {800, 480};
             c->screenMatch = Canvas::ScreenMatch::MatchWidthOrHeight;
             c->matchWidthOrHeight = 0; // 540 / 800 pixels a unit: 800 × 1422.2
             RectTransform* r = t.rect("Badge", inner);
             r->setAnchors({1, 1}, {1, 1});
             r->pivot = {1, 1};
             r->sizeDelta = {100, 100};
             return r;
         }, {700, 960.f / 0.675f - 100, 100, 100}},
        {"a canvas in a canvas, between width and height", 1920, 1080, [](Tree& t) {
             GameObject* holder = t.rect("Holder", t.root)->gameObject();
             GameObject* inner = t.canvas("Inner", holder);
             Canvas* c = inner->getComponent<Canvas>();
             c->referenceResolution = {1920, 1080 * 4};
             c->screenMatch = Canvas::ScreenMatch::MatchWidthOrHeight;
             // The width ratio is 1 and the height ratio 0.25. Halfway is their geometric mean,
             // 0.5, where a plain average would give 0.625.
             c->matchWidthOrHeight = 0.5f; // half a pixel a unit: 3840 × 2160
             RectTransform* r = t.rect("Strip", inner);
             r->setAnchors({0, 0}, {1, 0});
             r->pivot = {0.5f, 0};
             r->sizeDelta = {-40, 300};
             return r;
         }, {20, 0, 3800, 300}},
        {"a canvas held by a plain rectangle", 540, 960, [](Tree& t) {
             // The inactive root leaves "Held" as the only canvas drawn. The holder's offset of
             // (123, 45) must not show in the result.
             t.root->setActive(false);
             GameObject* holder = t.plain("Holder", nullptr); // lies on no canvas
             holder->addComponent<RectTransform>()->anchoredPosition = {123, 45};
             GameObject* canvas = t.canvas("Held", holder);
             RectTransform* r = t.rect("Box", canvas);
             r->setAnchors({0, 0}, {0, 0});
             r->pivot = {0, 0};
             r->sizeDelta = {10, 20};
             r->anchoredPosition = {5, 5};
             return r;
         }, {5, 5, 10, 20}},
    };
    return cases;
}

// Compares without a tolerance: both sides must come out as identical floats. Each entry is
// checked by itself, so a failure shows which one differs.
void expectSameMatrix(const Affine2& a, const Affine2& b) {
    EXPECT_EQ(a.a, b.a);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.c, b.c);
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.tx, b.tx);
    EXPECT_EQ(a.ty, b.ty);
}

// A rectangle asked where it lies answers with the very figures the frame
// draws it with, through anchors, pivots, margins, scale, turns, objects
// without rectangles, wide screens and canvases inside canvases.
TEST(UiLayoutTest, ARectangleLiesWhereTheFrameDrawsIt) {
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        Engine engine{EngineConfig{"assets", 7}};
        CaptureDevice device;
        device.w = c.width;
        device.h = c.height;
        engine.setRenderDevice(&device);
        Tree tree(engine);
        // The whole tree has to stand before the frame runs, as the probes record only what that
        // frame draws.
        RectTransform* known = c.build(tree);
        engine.frame(1.0 / 60.0);

        Rect r = known->canvasRect();
        // The tolerance is for the expected figures, some of which are rounded float quotients;
        // the probe checks below are exact.
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.w, c.expected.w, 0.01f);
        EXPECT_NEAR(r.h, c.expected.h, 0.01f);
        for (LayoutProbe* p : tree.probes) {
            // Objects under an inactive parent are not drawn, so their count of 0 would fail the
            // check below.
            if (!p->gameObject()->activeInHierarchy()) continue;
            SCOPED_TRACE(p->gameObject()->name());
            // A failure here ends the whole test, including the cases still to come, because
            // comparing figures that were never recorded would mean nothing.
            ASSERT_EQ(p->draws, 1);
            const RectTransform* rt = p->rectTransform();
            EXPECT_EQ(p->local, rt->localRect());
            EXPECT_EQ((Vec2f{p->local.w, p->local.h}), rt->size());
            expectSameMatrix(p->matrix, rt->canvasMatrix());
        }
    }
}

} // namespace
