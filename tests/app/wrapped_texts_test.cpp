// The texts of the cards a player reads, set in the game's own font on the
// headless backend: where a paragraph wraps, its last line never holds a
// single word.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/scene_flow.h"
#include "platform/backend.h"
#include "support/drawn_game.h"

using namespace engine;
using namespace game;

namespace {

struct Size {
    int w, h;
};

class WrappedTexts : public ::testing::TestWithParam<Size>, protected testing_support::DrawnGame {
protected:
    void open(const std::string& scene) {
        openDrawn(GetParam().w, GetParam().h, 5, scene);
        run(0.5);
    }
    void TearDown() override { closeDrawn(); }
    static void visit(GameObject* o, const std::function<void(GameObject&)>& f) {
        if (!o->activeSelf()) return;
        f(*o);
        for (size_t i = 0; i < o->childCount(); ++i) visit(o->child(i), f);
    }
    // Every shown text's paragraphs, as laid out: one that takes two lines or
    // more has at least two words on its last. Returns how many wrapped.
    int expectNoWordAlone(const std::string& screen) {
        SCOPED_TRACE(screen);
        int wrapped = 0;
        for (Scene* s : {engine->scenes().activeScene(), &engine->scenes().persistentScene()})
            for (size_t i = 0; s && i < s->rootCount(); ++i)
                visit(s->root(i), [&](GameObject& o) {
                    auto* t = o.getComponent<Text>();
                    if (!t || t->text.empty()) return;
                    const std::vector<std::string>& lines = t->lines();
                    size_t at = 0;
                    size_t start = 0;
                    while (start <= t->text.size()) {
                        size_t nl = t->text.find('\n', start);
                        std::string para = t->text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
                        // The paragraph's lines are those that join back into it.
                        std::string joined;
                        size_t first = at;
                        for (; at < lines.size() && joined.size() < para.size(); ++at)
                            joined += (at > first ? " " : "") + lines[at];
                        EXPECT_EQ(joined, para) << "the lines of \"" << t->text << "\"";
                        if (joined != para) return;
                        if (at - first >= 2) {
                            ++wrapped;
                            EXPECT_NE(lines[at - 1].find(' '), std::string::npos)
                                << "\"" << lines[at - 1] << "\" is alone on the last line of \"" << para << "\"";
                        }
                        if (nl == std::string::npos) break;
                        start = nl + 1;
                    }
                });
        return wrapped;
    }
};

TEST_P(WrappedTexts, NoCardLeavesAWordAloneOnItsLastLine) {
    // A first start: the menu opens on the "How to play" card.
    open(MainSceneName);
    EXPECT_GT(expectNoWordAlone("How to play"), 0);
    tap("HowToPlay");
    expectNoWordAlone("the menu");

    // The board's pause card, its settings and the question behind "Remove ads".
    GameStatic::LoadNewGameRegular();
    engine->scenes().loadScene(GamePlaySceneName);
    run(1.5);
    tap("PauseButton");
    expectNoWordAlone("the pause card");
    tap("SettingsButton");
    tap("RemoveAdsButton");
    GameObject* question = engine->find("RemoveAdsPopup");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(question->activeInHierarchy());
    EXPECT_GT(expectNoWordAlone("the remove ads question"), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, WrappedTexts, ::testing::Values(Size{540, 960}, Size{360, 640}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

} // namespace
