// Where toasts show over a full board: never on a tile or a button, and a
// second toast never over the first, on the real board scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/ui/toast.h"
#include "support/capture_device.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {


// std::to_string() writes six decimals, so a rectangle at 1.5, 2 of size 3 by 4 reads
// "1.500000,2.000000 3.000000x4.000000".
std::string describe(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// Holds the board scene at a chosen window size and turns tiles, buttons and toasts into
// rectangles in the same canvas units, so they can be compared directly. start() and TearDown()
// come in pairs, one pair for each window size a test goes through.
class ToastPlacementTest : public testing_support::GameFixture<> {
protected:
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    FixedServices os;
    testing_support::CaptureDevice screen;
    std::unique_ptr<Engine> engine;

    void start(int w, int h) {
        startGame(store.get());
        GameStatic::LoadNewGameRegular();
        screen.w = w;
        screen.h = h;
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 3});
        setRunning(engine.get());
        engine->setServices(&os);
        engine->setRenderDevice(&screen);
        registerGamePlayScene(*engine);
        engine->scenes().loadScene(GamePlaySceneName);
        step(30);
    }
    // The two-toast test calls this after each case and gtest calls it once more at the end, so a
    // second run must do no harm.
    void TearDown() override {
        stopGame();
        engine.reset();
    }
    Canvas* canvas() { return engine->find("Canvas")->getComponent<Canvas>(); }

    // Each tile's cell on the canvas, from where its view stands.
    std::vector<Rect> tiles() {
        std::vector<Rect> out;
        Map* map = Map::ins;
        Camera* cam = engine->mainCamera();
        // Goes from world to screen pixels to canvas units: toasts and buttons report
        // canvasRect(), and tiles must be in the same units.
        auto at = [&](Vec3 world) {
            Vec3 p = cam->worldToScreenPoint(world);
            return canvas()->screenToCanvas({p.x, p.y});
        };
        float half = static_cast<float>(Map::CELL_WIDH) / 2;
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 8; ++c)
                if (Zorbit* z = map->getZorbitClass(r, c)) {
                    Vec3 p = z->gameObject()->position();
                    // Two opposite corners of the cell. Taking the minimum and the absolute
                    // difference below works whichever corner lands lower: corners (10, 50) and
                    // (30, 20) give x 10, y 20, width 20, height 30.
                    Vec2f a = at({p.x - half, p.y - half, p.z}), b = at({p.x + half, p.y + half, p.z});
                    out.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
                }
        return out;
    }
    std::vector<Rect> buttons() {
        std::vector<Rect> out;
        for (const char* name : {"HintButton", "ShuffleButton", "PauseButton"})
            out.push_back(engine->find(name)->rectTransform()->canvasRect());
        return out;
    }
    // A child of the pool counts only while it is active, so a finished toast left there is
    // skipped.
    std::vector<Rect> toastsUp() {
        std::vector<Rect> out;
        GameObject* container = GameStatic::ToastPool.get();
        for (size_t i = 0; i < container->childCount(); ++i)
            if (Toast* t = container->child(i)->getComponent<Toast>(); t && t->gameObject()->activeSelf())
                out.push_back(t->_rect->canvasRect());
        return out;
    }
};

TEST_F(ToastPlacementTest, TwoToastsInARowCoverNoTileNoButtonAndNotEachOther) {
    struct Case {
        int w, h;
        int framesBetween;
    } cases[] = {{540, 960, 0}, {540, 960, 40}, {450, 1000, 20}, {360, 640, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", " + std::to_string(c.framesBetween) + " frames apart");
        start(c.w, c.h);
        std::vector<Rect> tileRects = tiles();
        // 15 rows of 8 cells. A short list would let the overlap checks below pass without testing
        // much.
        ASSERT_EQ(tileRects.size(), 120u) << "a full board";
        std::vector<Rect> keepOff = tileRects;
        for (const Rect& b : buttons()) keepOff.push_back(b);
        Rect screenArea{0, 0, canvas()->size().x, canvas()->size().y};

        ToastManager::ShowToast(*engine, "You don't have enough item! Please wait or using reward video.", false, 2.5f);
        step(c.framesBetween);
        ToastManager::ShowToast(*engine, "Something went wrong! Please try again later!", false, 2.5f);
        // The check that toasts keep off each other means nothing unless both were up in the same
        // sample, so that is noted here and required at the end.
        bool bothUp = false;
        // 41 samples, four frames apart, cover 164 frames. That must be enough for both toasts to
        // finish, as none may be left afterwards.
        for (int frame = 0; frame <= 160; frame += 4) {
            std::vector<Rect> up = toastsUp();
            bothUp = bothUp || up.size() == 2;
            for (size_t i = 0; i < up.size(); ++i) {
                EXPECT_GE(up[i].x, screenArea.x);
                EXPECT_LE(up[i].x + up[i].w, screenArea.x + screenArea.w);
                EXPECT_GE(up[i].y, screenArea.y);
                EXPECT_LE(up[i].y + up[i].h, screenArea.y + screenArea.h) << "on the screen";
                for (const Rect& k : keepOff) ASSERT_FALSE(up[i].overlaps(k)) << "toast " << describe(up[i]) << " on " << describe(k);
                for (size_t j = i + 1; j < up.size(); ++j)
                    ASSERT_FALSE(up[i].overlaps(up[j])) << describe(up[i]) << " and " << describe(up[j]);
            }
            step(4);
        }
        EXPECT_TRUE(bothUp) << "the first toast kept rising while the second showed";
        EXPECT_TRUE(toastsUp().empty()) << "both gone after their 2.5 s";
        TearDown();
    }
}

TEST_F(ToastPlacementTest, TheSameTextAgainRestartsItsToastInPlace) {
    start(540, 960);
    ToastManager::ShowToast(*engine, "Something went wrong! Please try again later!", false, 2.5f);
    Toast* first = ToastManager::instance.get();
    Rect startRect = first->_rect->canvasRect();
    step(60);
    EXPECT_GT(first->_rect->canvasRect().y, startRect.y) << "it rises";
    ToastManager::ShowToast(*engine, "Something went wrong! Please try again later!", false, 2.5f);
    EXPECT_EQ(ToastManager::instance.get(), first);
    // Compared exactly, with no frame stepped since the second call, as the next frame could move
    // the toast on.
    EXPECT_EQ(first->_rect->canvasRect(), startRect) << "back at its start, in its own lane";
    EXPECT_EQ(toastsUp().size(), 1u);
}

} // namespace

namespace {

TEST(ToastPlace, TheLowestClearBandThatHoldsTheLanesWithTheirRise) {
    const Rect screen{0, 0, 1080, 1920};
    const Vec2f panel{1000, 40};
    // The free bands are y 130 to 300 and 1700 to 1920. With lanes 40 high, 4 apart and a rise of
    // 50, two lanes need 134 and three need 178, too much for the 170 below the board but not for
    // the 220 above it. Five need 266 and fit neither. The margin comes on top of these.
    const std::vector<Rect> bars{{0, 0, 1080, 130}, {0, 300, 1080, 1400}}; // buttons at the foot, a board above them
    struct Case {
        int32_t lanes;
        std::optional<float> centreY; // lane 0's start
    } cases[] = {
        {1, 130 + ToastMargin + 20},             // 170 units between the bars: one lane and its rise
        {2, 130 + ToastMargin + 40 + 4 + 20},    // two lanes still fit there, the second under the first
        {3, 1700 + ToastMargin + 2 * (40 + 4) + 20}, // three only above the board, standing on it
        {5, std::nullopt},                        // five nowhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lanes);
        std::optional<Vec2f> at = toastPlace(screen, bars, panel, 50, 4, c.lanes);
        ASSERT_EQ(at.has_value(), c.centreY.has_value());
        if (!at) continue;
        EXPECT_FLOAT_EQ(at->x, 540);
        // Lane 0 is the top one, so its centre lies one lane and one gap higher for each lane
        // under it: 44 for two lanes, 88 for three.
        EXPECT_FLOAT_EQ(at->y, *c.centreY);
    }
    // A panel wider than a narrow window is made to fit it.
    std::optional<Vec2f> narrow = toastPlace({0, 0, 600, 400}, {}, panel, 50, 4, 1);
    ASSERT_TRUE(narrow);
    // Half of 600: the panel of 1000 is centred in the window instead of being turned down for its
    // width.
    EXPECT_FLOAT_EQ(narrow->x, 300);
}

} // namespace
