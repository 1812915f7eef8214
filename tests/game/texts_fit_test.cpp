// Every text the player reads fits its box, in every language at every
// window shape: the menu, How to play, the level and rate popups, the board with a
// toast, the pause card, the settings drawer, the remove ads question and
// the win and fail popups, drawn by the headless backend with the game's
// fonts. Each language is its own test: English, two made-up languages
// longer than English (every word longer, or one long compound word a
// text), and every catalogue the build compiled.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/language_choice.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/string_utils.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/scene_flow.h"
#include "game/ui/toast.h"
#include "platform/backend.h"
#include "support/drawn_game.h"
#include "support/pseudo_language.h"
#include "support/window_shapes.h"

using namespace engine;
using namespace game;

namespace {

using testing_support::Shape;

// A language the texts are checked in: a made-up one turns each English text
// into its own; a real one reads its compiled catalogue.
struct Language {
    std::string code;
    std::function<std::string(const std::string&)> madeUp; // empty: a real catalogue, or English
};

void PrintTo(const Language& l, std::ostream* os) { *os << l.code; }

std::vector<Language> languages() {
    std::vector<Language> out{{"en", {}}, {"long", testing_support::lengthened}, {"compound", testing_support::compounded}};
    for (const std::string& code : gameLanguages())
        if (code != "en" && std::filesystem::exists(std::filesystem::path(TWINPATH_ASSET_DIR) / "Locale" / (code + ".mo")))
            out.push_back({code, {}});
    return out;
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string pathOf(const GameObject& o) {
    std::string p = o.name();
    for (GameObject* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
    return p;
}

// Whether the player can see the object: active, and nothing above it faded out.
bool seen(const GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (const GameObject* a = &o; a; a = a->parent()) {
        auto* g = a->getComponent<CanvasGroup>();
        if (g && g->alpha <= 0) return false;
    }
    return true;
}

void visit(GameObject* o, const std::function<void(GameObject&)>& f) {
    if (!o->activeSelf()) return;
    f(*o);
    for (size_t i = 0; i < o->childCount(); ++i) visit(o->child(i), f);
}

// A rectangle in screen pixels from a canvas's local units.
Rect onScreen(const Canvas& c, const Affine2& m, Rect r) {
    Vec2f a = m.apply({r.x, r.y}), b = m.apply({r.x + r.w, r.y + r.h});
    Vec2f lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    float k = c.scaleFactor();
    Rect area = c.screenArea();
    return {area.x + lo.x * k, area.y + lo.y * k, (hi.x - lo.x) * k, (hi.y - lo.y) * k};
}

bool holds(const Rect& outer, const Rect& inner, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

class TextsFit : public ::testing::TestWithParam<Language>, protected testing_support::DrawnGame {
protected:
    std::map<std::string, std::string> madeUpTexts; // the made-up language's catalogue so far
    Shape shape{};

    void TearDown() override {
        closeDrawn();
        setCurrentCatalogue(Catalogue());
    }
    void open(const Shape& s, const std::string& scene, bool firstStart) {
        closeDrawn();
        shape = s;
        store = Prefs::openInMemory();
        if (!firstStart) store->setInt(HowToPlay::SeenKey, 1);
        store->setInt("level_lock", 3);
        openDrawn(s.w, s.h, 5, scene, scene == GamePlaySceneName);
        run(1.0);
    }
    void click(const std::string& name) {
        GameObject* o = engine->find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name;
        o->getComponent<Button>()->click();
        run(1.0);
    }
    // Every text of the scenes in the current language: a made-up language
    // turns the English it finds into its own and hands it over as a
    // catalogue; a text already in the language reads as itself.
    void translateShownTexts() {
        const Language& lang = GetParam();
        std::vector<Text*> texts;
        for (Scene* s : {engine->scenes().activeScene(), &engine->scenes().persistentScene()})
            for (size_t i = 0; s && i < s->rootCount(); ++i) s->root(i)->getComponentsInChildren(texts, true);
        if (lang.madeUp) {
            for (Text* t : texts)
                if (!t->text.empty() && !madeUpTexts.count(t->text)) {
                    bool ours = false;
                    for (const auto& [en, made] : madeUpTexts) ours = ours || made == t->text;
                    if (!ours) madeUpTexts[t->text] = lang.madeUp(t->text);
                }
            setCurrentCatalogue(Catalogue::fromMo(testing_support::moBytes(madeUpTexts), lang.code));
        }
        for (Text* t : texts) t->text = tr(t->text);
        run(0.1);
    }
    // The texts under `root` (all the scenes' when empty), as drawn: each
    // fits at no less than its smallest size, its lines lie inside its own
    // rectangle, the panel or button it is on and the window, and no two overlap;
    // English keeps every text at its own size.
    void expectTextsFit(const std::string& screen, const std::string& root = "") {
        translateShownTexts();
        SCOPED_TRACE(GetParam().code + " at " + testing_support::shapeName(shape) + ", " + screen);
        std::vector<GameObject*> roots;
        if (!root.empty()) {
            GameObject* r = engine->find(root);
            ASSERT_NE(r, nullptr) << root;
            ASSERT_TRUE(r->activeInHierarchy()) << root;
            roots.push_back(r);
        } else {
            for (Scene* s : {engine->scenes().activeScene(), &engine->scenes().persistentScene()})
                for (size_t i = 0; s && i < s->rootCount(); ++i) roots.push_back(s->root(i));
        }
        struct Drawn {
            Text* text;
            Rect at;
        };
        std::vector<Drawn> drawn;
        for (GameObject* r : roots)
            visit(r, [&](GameObject& o) {
                auto* t = o.getComponent<Text>();
                if (!t || !t->enabled() || t->text.empty() || t->drawColor().a <= 0 || !seen(o) || !o.rectTransform()) return;
                Canvas* canvas = o.rectTransform()->canvas();
                if (!canvas) return;
                std::string what = pathOf(o) + " \"" + t->text + "\"";
                ASSERT_FALSE(t->lines().empty()) << what << " was never laid out";
                EXPECT_TRUE(t->fits()) << what << " does not fit at its smallest size";
                EXPECT_GE(t->laidOutPixelSize(), t->floorPixelSize()) << what;
                if (GetParam().code == "en") {
                    EXPECT_FALSE(t->shrunk()) << what << " is smaller than its size in English";
                }
                // Where its lines go, drawn once more into a scratch list,
                // without their shadow, which may reach past the box.
                Color shadow = t->shadowColor;
                t->shadowColor = Color::clear();
                DrawList scratch;
                scratch.setTarget(backend->renderDevice());
                UiDrawContext ctx(*engine, scratch, *canvas);
                t->draw(ctx);
                DrawnExtent e = t->drawnExtent(ctx);
                t->shadowColor = shadow;
                ASSERT_TRUE(e.known) << what << " was not drawn";
                if (e.empty) return;
                const RectTransform& rt = *o.rectTransform();
                Affine2 m = rt.canvasMatrix();
                Rect lines = onScreen(*canvas, m, e.area), box = onScreen(*canvas, m, rt.localRect());
                EXPECT_TRUE(holds(box, lines, 1.5f)) << what << " runs out of its box";
                // A scroll view shows what lies in its viewport; anything else, the window.
                RenderDevice& screen = *backend->renderDevice();
                Rect view{0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
                bool scrolled = false;
                for (GameObject* a = o.parent(); a && a->rectTransform() && !scrolled; a = a->parent())
                    if (a->getComponent<ScrollRect>()) {
                        view = onScreen(*canvas, a->rectTransform()->canvasMatrix(), a->rectTransform()->localRect());
                        scrolled = true;
                    }
                if (scrolled && !lines.overlaps(view)) return;
                if (!scrolled) {
                    EXPECT_TRUE(holds(view, lines, 1.5f)) << what << " runs out of the window";
                }
                for (GameObject* a = o.parent(); a && a->rectTransform(); a = a->parent()) {
                    if (!a->getComponent<Button>() && !a->getComponent<Image>()) continue;
                    const RectTransform& prt = *a->rectTransform();
                    Rect panel = onScreen(*canvas, prt.canvasMatrix(), prt.localRect());
                    EXPECT_TRUE(holds(panel, lines, 1.5f)) << what << " runs out of " << pathOf(*a);
                    break;
                }
                drawn.push_back({t, lines});
            });
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                Rect a = drawn[i].at, b = drawn[j].at;
                float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x), h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
                EXPECT_FALSE(w > 1.5f && h > 1.5f) << pathOf(*drawn[i].text->gameObject()) << " \"" << drawn[i].text->text
                                                   << "\" overlaps " << pathOf(*drawn[j].text->gameObject()) << " \""
                                                   << drawn[j].text->text << "\"";
            }
    }
    void setLanguage() {
        const Language& lang = GetParam();
        if (lang.madeUp || lang.code == "en") {
            setCurrentCatalogue(Catalogue());
            return;
        }
        std::filesystem::path mo = std::filesystem::path(TWINPATH_ASSET_DIR) / "Locale" / (lang.code + ".mo");
        setCurrentCatalogue(Catalogue::fromMo(readFile(mo), mo.filename().string()));
        ASSERT_FALSE(currentCatalogue().empty()) << mo.filename();
    }
    void endLevel(bool won) {
        Map* map = Map::ins;
        ASSERT_NE(map, nullptr);
        if (won) {
            for (int r = 1; r <= 15; ++r)
                for (int c = 1; c <= 8; ++c) map->RemoveZorbit(Vec2(r, c));
            map->AddZorbit(3, 1, 1);
            map->AddZorbit(3, 1, 2);
            map->getNumberZorbitCanEat();
            run(0.1);
            map->Select(Vec2(1, 1));
            map->Select(Vec2(1, 2));
        } else {
            map->gameOver(true);
        }
        run(2.0);
    }
};

TEST_P(TextsFit, EveryTextFitsItsBoxAtEveryWindowShape) {
    setLanguage();
    // A desktop window is never lower than 640 pixels: the turned phone is drawn 844x640 here.
    for (const Shape& s : testing_support::Shapes) {
        open(s, MainSceneName, true);
        expectTextsFit("How to play", "HowToPlay");
        click("HowToPlay");
        expectTextsFit("the menu");
        click("StartButton");
        expectTextsFit("the level popup", "LevelRank");
        click("CloseButton");
        click("RateButton");
        expectTextsFit("the rate popup", "Rate");

        open(s, GamePlaySceneName, false);
        expectTextsFit("the board");
        ToastManager::ShowToast(*engine, Map::NoMovesShuffled, false, 4.f);
        run(0.5);
        expectTextsFit("a toast", "Toasts");
        click("PauseButton");
        expectTextsFit("the pause card", "Pause");
        click("SettingsButton");
        expectTextsFit("the settings drawer", "SettingsDrawer");
        click("RemoveAdsButton");
        expectTextsFit("the remove ads question", "RemoveAdsPopup");

        for (bool won : {true, false}) {
            open(s, GamePlaySceneName, false);
            endLevel(won);
            expectTextsFit(won ? "the win popup" : "the fail popup", won ? "Win" : "Fail");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFit, ::testing::ValuesIn(languages()), [](const auto& info) {
    std::string name = info.param.code;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

} // namespace
