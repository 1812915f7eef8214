// Where a frame must be drawn anew over the one on screen: the bounds, old and
// new, of the calls that changed, or the whole screen when more than some
// calls' places, colours and pictures changed; and a replay over a kept frame
// draws only there.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/draw_list.h"
#include "support/capture_device.h"

using engine::Color;
using engine::DrawList;
using engine::Rect;

namespace {

struct Quad {
    engine::TextureId texture = 0;
    Rect at;
    Color color = Color::white();
};

struct Frame {
    Color clear{0.1f, 0.2f, 0.3f, 1};
    std::vector<Quad> quads{{0, {0, 0, 540, 960}, {0.2f, 0.2f, 0.2f, 1}},
                            {7, {100, 100, 40, 40}},
                            {8, {400, 800, 60, 30}, {1, 0, 0, 0.5f}},
                            {9, {520, 300, 40, 40}}};
    Rect clip{10, 10, 200, 200}; // around the second quad
};

void record(DrawList& list, testing_support::CaptureDevice& screen, const Frame& f) {
    list.setTarget(&screen);
    list.beginFrame(f.clear);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (size_t i = 0; i < f.quads.size(); ++i) {
        const Quad& q = f.quads[i];
        if (i == 1) list.setClip(f.clip);
        float x0 = q.at.x, y0 = q.at.y, x1 = q.at.x + q.at.w, y1 = q.at.y + q.at.h;
        engine::Vertex v[4] = {{{x0, y1}, q.color, {0, 1}}, {{x1, y1}, q.color, {1, 1}},
                               {{x1, y0}, q.color, {1, 0}}, {{x0, y0}, q.color, {0, 0}}};
        list.drawTriangles(q.texture, v, 4, indices, 6);
        if (i == 1) list.setClip({0, 0, -1, -1});
    }
    list.endFrame();
}

const Rect Screen{0, 0, 540, 960};

TEST(DrawListRegion, IsTheOldAndNewBoundsOfWhatChangedOrTheWholeScreen) {
    struct Case {
        const char* what;
        std::function<void(Frame&, testing_support::CaptureDevice&)> change;
        std::vector<Rect> region;
    };
    const Case cases[] = {
        {"nothing", [](Frame&, auto&) {}, {}},
        {"a picture moved far", [](Frame& f, auto&) { f.quads[1].at = {300, 500, 40, 40}; },
         {{99, 99, 42, 42}, {299, 499, 42, 42}}},
        // Corners between pixels round out, and the old and new bounds,
        // overlapping, are one rectangle.
        {"a picture moved by parts of a pixel", [](Frame& f, auto&) { f.quads[1].at = {100.75f, 100.25f, 40, 40}; },
         {{99, 99, 43, 43}}},
        {"a colour a step less red", [](Frame& f, auto&) { f.quads[2].color.r -= 1 / 255.f; }, {{399, 799, 62, 32}}},
        {"another picture", [](Frame& f, auto&) { f.quads[2].texture = 21; }, {{399, 799, 62, 32}}},
        {"a picture past the screen's edge moved", [](Frame& f, auto&) { f.quads[3].at.y = 340; },
         {{519, 299, 21, 82}}},
        {"a call more", [](Frame& f, auto&) { f.quads.push_back({7, {0, 0, 10, 10}}); }, {Screen}},
        {"a clip moved", [](Frame& f, auto&) { f.clip.x = 11; }, {Screen}},
        {"the clear colour", [](Frame& f, auto&) { f.clear.g += 0.1f; }, {Screen}},
        {"the screen a pixel wider", [](Frame&, auto& screen) { screen.w = 541; }, {{0, 0, 541, 960}}},
        {"more than half the screen", [](Frame& f, auto&) { f.quads[2].at = {0, 0, 400, 700}; }, {Screen}},
    };
    for (const Case& c : cases) {
        testing_support::CaptureDevice screen;
        DrawList shown, now;
        Frame f;
        record(shown, screen, f);
        c.change(f, screen);
        record(now, screen, f);
        EXPECT_EQ(now.changedRegion(shown), c.region) << c.what;
    }
}

// Changes all over the screen: a few rectangles that do not overlap and hold
// every changed call's old and new bounds.
TEST(DrawListRegion, ManyScatteredChangesBecomeAFewRectanglesHoldingThemAll) {
    testing_support::CaptureDevice screen;
    Frame before, after;
    for (int i = 0; i < 20; ++i) {
        Rect at{static_cast<float>(20 + (i * 97) % 480), static_cast<float>(30 + (i * 181) % 880), 6, 6};
        before.quads.push_back({5, at, {1, 1, 0.5f, 1}});
        at.x += 2; // a twinkle that moves, so old and new bounds differ
        after.quads.push_back({5, at, {1, 1, i % 2 ? 0.9f : 0.5f, 1}});
    }
    DrawList shown, now;
    record(shown, screen, before);
    record(now, screen, after);
    std::vector<Rect> region = now.changedRegion(shown);
    ASSERT_FALSE(region.empty());
    EXPECT_LE(region.size(), DrawList::MaxRegionRects);
    for (size_t i = 0; i < region.size(); ++i)
        for (size_t j = i + 1; j < region.size(); ++j) EXPECT_FALSE(region[i].overlaps(region[j])) << i << " and " << j;
    auto inside = [&](const Rect& r) {
        for (const Rect& k : region)
            if (r.x >= k.x && r.y >= k.y && r.x + r.w <= k.x + k.w && r.y + r.h <= k.y + k.h) return true;
        return false;
    };
    float area = 0;
    for (const Rect& k : region) area += k.w * k.h;
    EXPECT_LT(area, Screen.w * Screen.h / 2) << "not the whole screen";
    for (size_t i = 4; i < after.quads.size(); ++i)
        for (const Rect& r : {before.quads[i].at, after.quads[i].at})
            EXPECT_TRUE(inside({r.x - 1, r.y - 1, r.w + 2, r.h + 2})) << "change " << i - 4 << " at " << r.x << ", " << r.y;
}

// A device that keeps its frame, and says what it was asked to draw where.
class KeepingDevice : public testing_support::CaptureDevice {
public:
    bool keeps = true;
    std::vector<Rect> regions;
    std::vector<std::vector<engine::TextureId>> drawnInRegion;
    int wholeFrames = 0;
    bool beginPartialFrame(Color, Rect region) override {
        if (!keeps) return false;
        regions.push_back(region);
        drawnInRegion.emplace_back();
        return true;
    }
    void beginFrame(Color c) override {
        ++wholeFrames;
        CaptureDevice::beginFrame(c);
    }
    void drawTriangles(engine::TextureId t, const engine::Vertex* v, int n, const int* i, int ni) override {
        if (!drawnInRegion.empty()) drawnInRegion.back().push_back(t);
        CaptureDevice::drawTriangles(t, v, n, i, ni);
    }
};

TEST(DrawListRegion, AReplayOverAKeptFrameDrawsInEachRectangleTheCallsThatReachIt) {
    KeepingDevice device;
    Frame f;
    DrawList shown, now;
    record(shown, device, f);
    f.quads[1].at = {300, 500, 40, 40};
    record(now, device, f);
    std::vector<Rect> region = now.changedRegion(shown);
    ASSERT_EQ(region.size(), 2u);
    now.replay(device, region);
    EXPECT_EQ(device.wholeFrames, 0);
    EXPECT_EQ(device.regions, region);
    // The backdrop reaches both; the moved picture the new place only, the
    // others neither.
    using Drawn = std::vector<engine::TextureId>;
    EXPECT_EQ(device.drawnInRegion, (std::vector<Drawn>{Drawn{0}, Drawn{0, 7}}));
    EXPECT_EQ(device.frames, 1);

    KeepingDevice fresh;
    fresh.keeps = false;
    now.replay(fresh, region);
    EXPECT_EQ(fresh.wholeFrames, 1);
    EXPECT_EQ(fresh.draws.size(), f.quads.size()) << "a device that keeps no frame gets it whole";
}

} // namespace
