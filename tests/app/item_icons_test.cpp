// The board's item buttons on the headless backend, from a phone to a wide
// desktop window: each shows its icon left of its label, and the label keeps
// clear of the icon and of the count badge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/ui/scene_flow.h"
#include "platform/backend.h"
#include "support/app_run.h"
#include "support/drawn_game.h"
#include "support/window_shapes.h"

using namespace engine;
using namespace game;
using testing_support::Picture;
using testing_support::Shape;
using testing_support::screenRect;

namespace {

class ItemIcons : public ::testing::TestWithParam<Shape>, protected testing_support::DrawnGame {
protected:
    std::filesystem::path shot;

    void SetUp() override {
        shot = std::filesystem::temp_directory_path() /
               ("twinpath-item-icons-" + testing_support::shapeName(GetParam()) + "-" + std::to_string(::getpid()) + ".png");
        openDrawn(GetParam().w, GetParam().h, 4, GamePlaySceneName, true);
        run(1);
    }
    void TearDown() override {
        closeDrawn();
        std::error_code ec;
        std::filesystem::remove(shot, ec);
    }
};

// How many pixels inside a screen rectangle (bottom-left origin) have the
// labels' ink colour.
int inkPixels(const Picture& p, const Rect& r) {
    int n = 0;
    const int h = p.s->h;
    for (int y = std::max(0, static_cast<int>(h - r.y - r.h)); y < std::min(h, static_cast<int>(h - r.y)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(p.s->w, static_cast<int>(r.x + r.w)); ++x) {
            uint32_t c = p.at(x, y);
            int red = static_cast<int>(c >> 16 & 0xFF), green = static_cast<int>(c >> 8 & 0xFF), blue = static_cast<int>(c & 0xFF);
            n += red < 110 && green < 110 && blue < 140;
        }
    return n;
}

TEST_P(ItemIcons, EachItemButtonShowsItsIconBesideAReadableLabel) {
    RenderDevice* device = backend->renderDevice();
    ASSERT_TRUE(device->saveScreenshot(shot.string()));
    engine->frame(platform::Backend::HeadlessFrame);
    Picture picture(shot);
    ASSERT_TRUE(picture.s);

    struct Item {
        const char* button;
        const char* sprite;
    };
    for (const Item& item : {Item{"HintButton", "hint"}, Item{"ShuffleButton", "shuffle"}}) {
        SCOPED_TRACE(item.button);
        GameObject* button = engine->find(item.button);
        ASSERT_NE(button, nullptr);
        GameObject* iconObj = button->find("Icon");
        ASSERT_NE(iconObj, nullptr) << "the button has an icon";
        auto* icon = iconObj->getComponent<Image>();
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(icon->sprite, nullptr);
        EXPECT_EQ(icon->sprite->name, item.sprite);
        EXPECT_GT(icon->sprite->pixelWidth, 0) << "its picture was loaded";

        const Rect b = screenRect(*button->rectTransform());
        const Rect i = screenRect(*iconObj->rectTransform());
        // The label's capitals, as its font sets them on this screen.
        Text* label = button->find("Label")->getComponent<Text>();
        const Rect labelRect = screenRect(*label->gameObject()->rectTransform());
        const float k = label->gameObject()->rectTransform()->canvas()->scaleFactor();
        const int px = static_cast<int>(std::lround(label->fontSize * k));
        const float w = device->measureText(engine->ui().font(label->font), px, label->text).x;
        const Vec2f c = labelRect.center();
        const Rect caps{c.x - w / 2, c.y - 0.36f * static_cast<float>(px), w, 0.76f * static_cast<float>(px)};

        EXPECT_TRUE(i.x >= b.x && i.x + i.w <= b.x + b.w && i.y >= b.y && i.y + i.h <= b.y + b.h) << "the icon is on the button";
        EXPECT_LE(i.x + i.w, caps.x + 1) << "the icon stands left of the label, clear of it";
        EXPECT_TRUE(caps.x >= b.x && caps.x + caps.w <= b.x + b.w) << "the label is whole on the button";
        // The two stand together in the button's middle.
        EXPECT_NEAR((i.x + caps.x + caps.w) / 2, b.x + b.w / 2, b.w * 0.05f);
        // The badge's disc does not reach into the label.
        const Rect badge = screenRect(*button->find("Count")->rectTransform());
        const Vec2f d = badge.center();
        const float nx = std::clamp(d.x, caps.x, caps.x + caps.w), ny = std::clamp(d.y, caps.y, caps.y + caps.h);
        EXPECT_GE(std::hypot(d.x - nx, d.y - ny), badge.w / 2) << "the count badge covers the label";
        EXPECT_FALSE(i.overlaps(badge));

        // On the screen the icon's square shows the picture in the label's ink,
        // where a plain button shows only its cream plate.
        const int ink = inkPixels(picture, i);
        EXPECT_GT(ink, static_cast<int>(i.w * i.h * 0.12f)) << ink << " ink pixels in the icon's square";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ItemIcons,
                         ::testing::Values(Shape{540, 960}, Shape{360, 640}, Shape{1920, 1080}),
                         [](const auto& info) { return testing_support::shapeName(info.param); });

} // namespace
