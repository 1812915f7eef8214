// The "How to play" card at every window shape: the card stays on screen,
// and its parts, the row of keys among them, stay inside it and apart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/scene_flow.h"
#include "support/capture_device.h"
#include "support/window_shapes.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

using testing_support::Shape;
using testing_support::Shapes;
using testing_support::screenRect;

bool within(const Rect& r, const Rect& outer) {
    return r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f && r.x + r.w <= outer.x + outer.w + 0.5f &&
           r.y + r.h <= outer.y + outer.h + 0.5f;
}

// Appends the whole subtree depth first, each parent before its children. The starting object
// itself is left out, and `out` is added to, not cleared.
void descendants(GameObject* o, std::vector<GameObject*>& out) {
    for (size_t i = 0; i < o->childCount(); ++i) {
        out.push_back(o->child(i));
        descendants(o->child(i), out);
    }
}

class HowToPlayCard : public testing_support::GameFixture<::testing::TestWithParam<Shape>> {
protected:
    testing_support::CaptureDevice device;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Prefs> store = Prefs::openInMemory(); // a first start: the card comes up

    void SetUp() override {
        device.w = GetParam().w;
        device.h = GetParam().h;
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 3});
        startGame(*engine, store.get());
        engine->setRenderDevice(&device);
        registerGamePlayScene(*engine);
        registerMainScene(*engine);
        engine->scenes().loadScene(MainSceneName);
        step(30); // the card has grown in
    }
    void TearDown() override {
        stopGame();
        engine.reset();
    }
};

TEST_P(HowToPlayCard, EveryPartAndTheKeysLieInsideTheCardApart) {
    GameObject* card = engine->find("HowToPlayPopup");
    ASSERT_NE(card, nullptr) << "the card greets a first start";
    Rect cardRect = screenRect(*card->rectTransform());
    EXPECT_TRUE(within(cardRect, {0, 0, static_cast<float>(device.w), static_cast<float>(device.h)}))
        << "the card is cut off";
    ASSERT_NE(card->findInDescendants("Keys"), nullptr);
    std::vector<GameObject*> all;
    descendants(card, all);
    for (GameObject* o : all) {
        if (!o->rectTransform()) continue;
        EXPECT_TRUE(within(screenRect(*o->rectTransform()), cardRect)) << o->name() << " sticks out";
    }
    // The card's own parts (title, text, boards and their captions, keys, lines) do not overlap.
    for (size_t i = 0; i < card->childCount(); ++i)
        for (size_t j = i + 1; j < card->childCount(); ++j) {
            GameObject *a = card->child(i), *b = card->child(j);
            if (!a->rectTransform() || !b->rectTransform()) continue;
            EXPECT_FALSE(screenRect(*a->rectTransform()).overlaps(screenRect(*b->rectTransform())))
                << a->name() << " and " << b->name();
        }
    // Each key cap and its caption, apart from the next key's; each touch likewise.
    for (const char* rowName : {"Keys", "Touches"}) {
        GameObject* row = card->findInDescendants(rowName);
        ASSERT_NE(row, nullptr) << rowName;
        for (size_t i = 0; i < row->childCount(); ++i)
            for (size_t j = i + 1; j < row->childCount(); ++j)
                EXPECT_FALSE(screenRect(*row->child(i)->rectTransform()).overlaps(screenRect(*row->child(j)->rectTransform())))
                    << row->child(i)->name() << " and " << row->child(j)->name();
    }
    // The line under each row keeps clear of the row.
    for (auto [rowName, lineName] : {std::pair{"Keys", "Gamepad"}, std::pair{"Touches", "TapAgain"}})
        EXPECT_FALSE(screenRect(*card->findInDescendants(rowName)->rectTransform())
                         .overlaps(screenRect(*card->findInDescendants(lineName)->rectTransform())))
            << rowName << " and " << lineName;
}

// Runs the test once for each entry in Shapes, with the shape's name as the suffix, so a failure
// tells which window broke.
INSTANTIATE_TEST_SUITE_P(Sizes, HowToPlayCard, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return testing_support::shapeName(info.param); });

} // namespace
