/*
 * Checks the small parts of the interface on a bare engine: pooled objects, the loading cover,
 * fades, popups, labels for stored values, timers, emotes, curves, and items that are thrown or
 * fly. A test usually builds its objects, takes a first step so that their components start, then
 * runs simulated time and reads what has changed. The parts that need game state get a started
 * game with an in-memory store. The popup is judged by what reaches a capturing render device, so
 * its look is tested as drawn and not by its fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/progress/save.h"
#include "game/ui/overlay.h"
#include "game/ui/pool_game_object.h"
#include "game/ui/popup.h"
#include "game/ui/small_behaviours.h"
#include "game/ui/toast.h"
#include "support/capture_device.h"
#include "support/engine_fixture.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

// Starts the game on the test's engine with a store that lives in memory, so stored values are
// gone with the test.
class UiPartsTest : public testing_support::GameFixture<testing_support::EngineTest> {
protected:
    // Owned by the fixture, because startGame() gets only a raw pointer. The store exists before
    // SetUp and outlasts stopGame() in TearDown.
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    void SetUp() override { startGame(engine, store.get()); }
    void TearDown() override { stopGame(); }

    // An overlay named "Loading" with its "Active" child and a text.
    Loading* makeOverlay() {
        // The name matters: when no overlay is known, a request looks for an object called
        // "Loading".
        GameObject* overlay = engine.createObject("Loading");
        GameObject* active = engine.createObject("Active", overlay);
        // The child is what a request switches on, so it starts switched off and the overlay
        // counts as not loading.
        active->setActive(false);
        auto* l = overlay->addComponent<Loading>();
        auto* textObj = engine.createObject("Text", active);
        textObj->addComponent<RectTransform>();
        l->text = textObj->addComponent<Text>();
        return l;
    }
};

TEST_F(UiPartsTest, PoolSkipsDestroyedIdleObjectsAndReturnsAllInOrder) {
    PoolGameObject pool;
    EXPECT_EQ(pool.getInCache(), nullptr) << "an empty pool hands out nothing";
    EXPECT_TRUE(pool.listInUse.empty());

    GameObject* dead = engine.createObject("dead");
    GameObject* live = engine.createObject("live");
    live->setActive(false);
    // The lists hold references, not plain pointers, so an entry whose object has been destroyed
    // reads as null and can be skipped.
    pool.listAvai = {dead->ref(), live->ref()};
    engine.destroy(dead);
    // A destroyed object goes away with the frame, so one has to pass before the pool can notice.
    step();
    EXPECT_EQ(pool.getInCache(), live);
    EXPECT_TRUE(live->activeSelf());
    EXPECT_TRUE(pool.listAvai.empty()) << "the destroyed one is dropped";
    ASSERT_EQ(pool.listInUse.size(), 1u);

    GameObject* b = engine.createObject("b");
    GameObject* c = engine.createObject("c");
    // cacheNew takes in objects made outside the pool and counts them as in use, behind the one
    // already handed out.
    pool.cacheNew(b);
    pool.cacheNew(c);
    pool.deleteAllCurrent();
    EXPECT_TRUE(pool.listInUse.empty());
    ASSERT_EQ(pool.listAvai.size(), 3u);
    // The idle list follows the order of handing out: the reused object, then b, then c. All are
    // switched off but stay alive.
    GameObject* expected[] = {live, b, c};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pool.listAvai[i].get(), expected[i]);
        EXPECT_FALSE(expected[i]->activeSelf());
    }
    // The pool hands out from the front, here live, and takes back at the end. Unlike
    // deleteAllCurrent, backToCache does not switch the object off.
    pool.backToCache(pool.getInCache());
    EXPECT_EQ(pool.listAvai.back().get(), live) << "back to the end of the idle list, still active";
    EXPECT_TRUE(live->activeSelf());
}

TEST_F(UiPartsTest, LoadingTimesOutWithTrueUnlessHidden) {
    Loading* overlay = makeOverlay();
    step();
    // The optional tells a callback that was never called from one called with false.
    std::optional<bool> called;
    int calls = 0;
    Loading::showLoading(engine, "Loading...", 3.0f, [&](bool v) { called = v; ++calls; });
    EXPECT_TRUE(Loading::isLoading());
    EXPECT_EQ(overlay->text->text, "Loading...");
    // Stops just short of the 3 s limit; the next 0.2 s go past it.
    run(2.9);
    EXPECT_FALSE(called.has_value());
    run(0.2);
    EXPECT_EQ(called, std::optional<bool>(true));
    EXPECT_FALSE(Loading::isLoading());
    run(5);
    EXPECT_EQ(calls, 1) << "the callback is forgotten once called";

    called.reset();
    Loading::showLoading(engine, "again", 3.0f, [&](bool v) { called = v; });
    run(1);
    Loading::hideLoading();
    EXPECT_FALSE(Loading::isLoading());
    // Runs well past the moment the hidden request would have timed out, so a callback still
    // waiting would be heard.
    run(5);
    EXPECT_FALSE(called.has_value()) << "hiding drops the callback unheard";

    Loading::showLoading(engine, "default");
    run(19.9);
    EXPECT_TRUE(Loading::isLoading()) << "20 s by default";
    run(0.2);
    EXPECT_FALSE(Loading::isLoading());
}

TEST_F(UiPartsTest, LoadingWithoutAnOverlayIsLoggedAndIgnored) {
    // Has to be in place before the request, or the message would be missed.
    LogCapture log;
    bool called = false;
    Loading::showLoading(engine, "x", [&](bool) { called = true; });
    EXPECT_FALSE(Loading::isLoading());
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), Log::format("Loading", "Can not find loading")),
              log.lines().end());

    // An overlay created later is found by name on the next request.
    Loading* overlay = makeOverlay();
    Loading::showLoading(engine, "found");
    EXPECT_TRUE(Loading::isLoading());
    EXPECT_EQ(overlay->text->text, "found");
    // The callback of the failed request is not kept for the later one that succeeds.
    EXPECT_FALSE(called);
}

TEST_F(UiPartsTest, FadeOutStartsAtTheImagesAlphaAndDisablesThemAtTheEnd) {
    GameObject* panel = engine.createObject("Panel");
    panel->addComponent<RectTransform>();
    auto* fade = panel->addComponent<PopupFade>();
    Image* a = engine.createObject("A", panel)->addComponent<Image>();
    Image* b = engine.createObject("B", panel)->addComponent<Image>();
    a->color = Color(1, 0, 0, 0.5f);
    b->color = Color(0, 1, 0, 0.25f);
    // The fade reads its children's colours when it starts, so the colours are set before this
    // step.
    step();
    EXPECT_FLOAT_EQ(fade->MaxAlpha(), 0.5f);
    // The argument is the time for a whole alpha of 1, not for this fade. Starting from 0.5 it
    // takes half as long: about 0.2 is left after 0.3 s, and zero is reached before 0.6 s. The
    // first frame's share is taken off during the call itself.
    fade->FadeOut(1.0f);
    EXPECT_NEAR(a->color.a, 0.5f - 1 / 60.f, 1e-4) << "starts from the largest alpha";
    // All images follow one falling value, each capped at its own alpha. B therefore stays at 0.25
    // until that value drops below it.
    EXPECT_FLOAT_EQ(b->color.a, 0.25f) << "no image goes above its own alpha";
    EXPECT_FLOAT_EQ(a->color.r, 1.f);
    run(0.3);
    EXPECT_TRUE(a->enabled());
    EXPECT_NEAR(a->color.a, 0.2f, 0.02f);
    run(0.3);
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_FLOAT_EQ(a->color.a, 0.f);

    // Fading back in restores the captured colours, not the faded ones.
    fade->FadeIn(0.5f);
    // Switched on again within the call, since the fade out left the images disabled.
    EXPECT_TRUE(a->enabled());
    run(0.6);
    EXPECT_FLOAT_EQ(a->color.a, 0.5f);
    EXPECT_FLOAT_EQ(b->color.a, 0.25f);
}

TEST_F(UiPartsTest, FadeInOnStartBeginsTransparentAfterTheDelay) {
    GameObject* panel = engine.createObject("Panel");
    Image* img = engine.createObject("A", panel)->addComponent<Image>();
    auto* fade = panel->addComponent<PopupFade>();
    fade->fadeDelay = 0.5f;
    fade->fadeInOnStart = true;
    step();
    EXPECT_FLOAT_EQ(img->color.a, 1.f) << "untouched during the delay";
    // Together with the step above this passes the 0.5 s delay by a frame, so the image has just
    // been made transparent and has hardly begun to return.
    run(0.5);
    EXPECT_LT(img->color.a, 0.1f);
    run(0.6);
    EXPECT_FLOAT_EQ(img->color.a, 1.f);
    EXPECT_FALSE(fade->_logInitialFadeSequence);
}

// A popup as the scenes build them: a dimmed full-screen container on a
// canvas, and the card with the popup on it.
class PopupLookTest : public testing_support::EngineTest {
protected:
    testing_support::CaptureDevice screen;
    GameObject* container = nullptr;
    GameObject* card = nullptr;
    Popup* popup = nullptr;
    void SetUp() override {
        // The engine keeps a plain pointer to the device. TearDown takes it back because screen
        // belongs to this class and is destroyed before the engine in the base.
        engine.setRenderDevice(&screen);
        GameObject* canvas = engine.createObject("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>();
        container = engine.createObject("Cover", canvas);
        container->addComponent<RectTransform>()->stretchToParent();
        container->addComponent<Image>()->color = Color(0, 0, 0, 0.6f);
        card = engine.createObject("Card", container);
        card->addComponent<RectTransform>()->sizeDelta = {600, 400};
        card->addComponent<Image>();
        popup = card->addComponent<Popup>();
        // Hidden before the first frame, so the popup starts out closed. Showing and hiding act on
        // this container, which takes the cover and the card along.
        container->setActive(false);
        step();
    }
    void TearDown() override { engine.setRenderDevice(nullptr); }
    // The card's width on screen and its drawn alpha, in the frame just drawn.
    std::pair<float, float> cardOnScreen() const {
        // The cover is drawn first and the card on top of it, so the card is the last draw. With
        // fewer than two draws there is no card on screen, and zeros stand for that.
        if (screen.draws.size() < 2) return {0, 0};
        const auto& d = screen.draws.back();
        return {d.maxX() - d.minX(), d.vertices[0].color.a};
    }
};

TEST_F(PopupLookTest, OpensAndClosesWithAShortScaleAndFadeThatEndsWithinTheCloseDelay) {
    const float fullWidth = 600 * 0.5f; // canvas units to pixels on a 540-wide screen
    popup->showPopup();
    EXPECT_TRUE(container->activeSelf()) << "the container shows at once";
    step();
    auto [w0, a0] = cardOnScreen();
    EXPECT_LT(w0, fullWidth);
    // The card starts a little smaller, not from nothing: after one frame it is already wider than
    // 255 of its 300 pixels.
    EXPECT_GT(w0, fullWidth * 0.85f);
    EXPECT_LT(a0, 1.f);
    run(Popup::OpenTime);
    auto [w1, a1] = cardOnScreen();
    EXPECT_NEAR(w1, fullWidth, 0.01f);
    EXPECT_FLOAT_EQ(a1, 1.f);
    // Only the card fades and scales.
    EXPECT_FLOAT_EQ(screen.draws.front().vertices[0].color.a, 0.6f) << "the dim cover keeps its own alpha";

    popup->hidePopup();
    float lastAlpha = 1;
    float shrinking = fullWidth;
    for (int frame = 0; frame < 10; ++frame) { // 10 frames: 1/6 s, inside the close time
        step();
        auto [w, a] = cardOnScreen();
        // Compared with the frame before, so the closing card may pause but must not grow or
        // brighten again.
        EXPECT_LE(a, lastAlpha);
        EXPECT_LE(w, shrinking);
        lastAlpha = a;
        shrinking = w;
    }
    EXPECT_LT(lastAlpha, 0.2f);
    // Ten frames and two more make 12, which is 0.2 s at 60 frames a second.
    step(2); // 0.2 s after the call: faded out, then hidden
    EXPECT_FALSE(container->activeSelf());
    step();
    EXPECT_TRUE(screen.draws.empty()) << "nothing of the popup is drawn once hidden";

    // Opened again it grows from small once more, and a close that is
    // called off by a new show leaves it open.
    popup->showPopup();
    step();
    EXPECT_LT(cardOnScreen().first, fullWidth);
    run(0.3);
    popup->hidePopup();
    // Five frames are less than the 0.2 s the close needs, so the hiding is still to come when the
    // popup is shown again. The 0.3 s that follow run past that moment and would reveal a close
    // that was not called off.
    step(5);
    popup->showPopup();
    run(0.3);
    EXPECT_TRUE(container->activeSelf());
    EXPECT_NEAR(cardOnScreen().first, fullWidth, 0.01f);
    EXPECT_FLOAT_EQ(cardOnScreen().second, 1.f);
}

// A label shows the stored value under its key. With no value, or with an empty string, it keeps
// the text it was made with.
TEST_F(UiPartsTest, StoredValueTexts) {
    struct Case {
        user_type type;
        std::optional<int> number;
        std::optional<std::string> text;
        std::string shown;
    };
    const Case cases[] = {
        {user_type::number, 7, std::nullopt, "7"},
        {user_type::number, std::nullopt, std::nullopt, "authored"},
        {user_type::str, std::nullopt, std::string("Mika"), "Mika"},
        {user_type::str, std::nullopt, std::string(""), "authored"},
    };
    for (const Case& c : cases) {
        // The cases share one key, so the value of the case before must go first.
        store->deleteKey("attr");
        if (c.number) store->setInt("attr", *c.number);
        if (c.text) store->setString("attr", *c.text);
        GameObject* o = engine.createObject("Label");
        o->addComponent<RectTransform>();
        Text* text = o->addComponent<Text>();
        text->text = "authored";
        auto* attr = o->addComponent<SaveInfoAttribute>();
        attr->type = c.type;
        attr->attribueName = "attr";
        step();
        EXPECT_EQ(text->text, c.shown);
        engine.destroy(o);
    }

    // A new stored energy count refreshes every label once more.
    store->setInt("attr", 3);
    GameObject* o = engine.createObject("Label");
    Text* text = o->addComponent<Text>();
    auto* attr = o->addComponent<SaveInfoAttribute>();
    // The type is left at its default, which shows the stored number.
    attr->attribueName = "attr";
    step();
    EXPECT_EQ(text->text, "3");
    store->setInt("attr", 4);
    step();
    EXPECT_EQ(text->text, "3") << "no refresh until the version moves";
    // The energy count is used only for moving the version. The label still reads its own key and
    // shows 4, not 2.
    Save::setEnergyItem(2);
    step();
    EXPECT_EQ(text->text, "4");
}

TEST_F(UiPartsTest, NameEntryNeedsAName) {
    // The refusal below is shown as a toast, which is built from this template.
    registerToastTemplate(engine);
    GameObject* panel = engine.createObject("NamePanel");
    GameObject* field = engine.createObject("Field", panel);
    field->addComponent<RectTransform>();
    auto* input = field->addComponent<InputField>();
    // Nothing here links it to the field; it finds the input under its own panel.
    auto* name = panel->addComponent<InputName>();
    step();
    // With the field empty the name is refused: the panel stays open and a toast says so. Once
    // there is a name, the same call closes the panel.
    name->updateName();
    EXPECT_TRUE(panel->activeSelf());
    ASSERT_NE(ToastManager::instance.get(), nullptr);
    EXPECT_EQ(ToastManager::instance->infoText, "Something went wrong! Please try again later!");
    input->setText("Ada");
    name->updateName();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(UiPartsTest, TimersAndCircling) {
    GameObject* gone = engine.createObject("gone");
    gone->addComponent<Timeout>();
    GameObject* hidden = engine.createObject("hidden");
    hidden->addComponent<TimeoutDisable>();
    GameObject* circler = engine.createObject("circler");
    auto* rt = circler->addComponent<RectTransform>();
    rt->anchoredPosition = {100, 50};
    circler->addComponent<TurnAroundUI>();
    // Taken while the object is alive. It reads as null after the destruction, where the plain
    // pointer would dangle.
    Ref<GameObject> goneRef = gone->ref();

    step();
    // One step and 1.4 s stay under the 1.5 s limit; 0.2 s more cross it.
    run(1.4);
    EXPECT_TRUE(goneRef.get());
    EXPECT_TRUE(hidden->activeSelf());
    run(0.2);
    EXPECT_FALSE(goneRef.get()) << "destroyed after 1.5 s";
    EXPECT_FALSE(hidden->activeSelf()) << "hidden after 1.5 s";
    hidden->setActive(true);
    run(3);
    EXPECT_TRUE(hidden->activeSelf()) << "only once";

    // 277 frames at 3 rad/s, on the 30 x 30 ellipse about where it started.
    auto* turn = circler->getComponent<TurnAroundUI>();
    // The centre is (100, 50), the position the object had when it started, and not the corner or
    // middle of its parent.
    EXPECT_NEAR(rt->anchoredPosition.x, std::cos(turn->_timeCounter) * 30 + 100, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition.y, std::sin(turn->_timeCounter) * 30 + 50, 1e-3);
    // The 277 frames are 1 + 84 + 12 + 180. At 0.05 rad a frame they make 13.85, against the 13.8
    // expected here, so the tolerance is just over one frame.
    EXPECT_NEAR(turn->_timeCounter, 3.f * 4.6f, 0.06f);
}

TEST_F(UiPartsTest, EmotionsAndNamedTexts) {
    GameObject* o = engine.createObject("Emote");
    auto* emo = o->addComponent<EmotionItem>();
    emo->image = o->addComponent<Image>();
    emo->text = engine.createObject("Label", o)->addComponent<Text>();
    Sprite happy, angry;
    // The pictures are picked by the emotion's place in the enum, so their order in this list
    // matters.
    emo->listIcon = {&happy, &angry};
    emo->setType(EmotionType::angry);
    EXPECT_EQ(emo->image->sprite, &angry);
    // Has to be set before setType, which looks up the sentence by this index.
    emo->text_index = 4;
    emo->setType(EmotionType::text);
    EXPECT_EQ(emo->text->text, "Good game!");
    EXPECT_EQ(emo->image->sprite, &angry) << "a text emote leaves the picture alone";

    GameObject* holder = engine.createObject("Texts");
    auto* names = holder->addComponent<ui::StringUtils>();
    // The text itself is left empty; its words come from the name of its object.
    Text* t = engine.createObject("Play again", holder)->addComponent<Text>();
    names->translateText = {t};
    step();
    EXPECT_EQ(t->text, "Play again");
    EXPECT_STREQ(ui::StringUtils::LevelLock, "level_lock") << "the shared strings come with it";
}

} // namespace

namespace {

// Outside its keys the curve holds the end values. Between two flat ends it is symmetric, so
// halfway in time is halfway in value: 5 at 0.25.
TEST(Curves, HermiteThroughKeysFlatAtTheEndsAndSmoothInTheMiddle) {
    AnimationCurve c({0, 0}, {0.5f, 10});
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 5);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 10);
    // A straight line would already be at 1 here. The flat start gives 10 * (3 * 0.01 - 2 * 0.001)
    // = 0.28.
    EXPECT_LT(c.Evaluate(0.05f), 0.5f) << "leaves with zero slope";
    c.addSmoothKey(0.2f, -2);
    EXPECT_FLOAT_EQ(c.Evaluate(0.2f), -2);
    // The new key's own value of -2 plays no part in its slope, which is (10 - 0) / (0.5 - 0) =
    // 20.
    EXPECT_FLOAT_EQ(c.keys()[1].outTangent, 20.f) << "slope of its neighbours: 10 over 0.5";
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 10);
}

class ThrowAndFlyTest : public testing_support::EngineTest {};

TEST_F(ThrowAndFlyTest, TheSpawnerThrowsClonesUpwardsWithinItsForces) {
    // The spawner finds its clones by this path. Gravity is off so that a body keeps the speed it
    // was thrown with until it is checked.
    engine.resources().registerTemplate("Prefab/Coin", [](Engine& e, GameObject* parent) {
        GameObject* o = e.createObject("Coin", parent);
        o->addComponent<Rigidbody2D>()->gravityScale = 0;
        return o;
    });
    GameObject* box = engine.createObject("Box");
    GameObject* element = engine.createObject("Element", box);
    element->setLocalPosition({3, 4, 0});
    element->setActive(false);
    auto* spawner = box->addComponent<SpawnMachine>();
    spawner->element = element;
    spawner->elementPath = "Prefab/Coin";
    run(10);
    std::vector<Rigidbody2D*> bodies;
    box->getComponentsInChildren(bodies);
    // One every 0.2 to 1 s.
    ASSERT_GE(bodies.size(), 10u);
    // At the shortest gap, 10 s hold 50 throws; one more is allowed for the edges of the run.
    ASSERT_LE(bodies.size(), 51u);
    // A force acts for one fixed step on a body of mass 1, so the speed it gives is the force
    // times this step. The small margins below are for rounding.
    const float step = engine.time().fixedDeltaTime();
    for (Rigidbody2D* b : bodies) {
        EXPECT_GE(b->velocity.y, 10000 * step - 1e-2f);
        EXPECT_LE(b->velocity.y, 15000 * step + 1e-2f);
        EXPECT_LE(std::fabs(b->velocity.x), 10000 * step + 1e-2f);
    }
    // Holds a gap between throws and not a point in time, so it stays within 0.2 to 1 even after
    // 10 s.
    EXPECT_GE(spawner->last_time, 0.2f);
    EXPECT_LE(spawner->last_time, 1.0f);
}

TEST_F(ThrowAndFlyTest, TheFlyingItemArrivesAndGoes) {
    GameObject* target = engine.createObject("Target");
    target->setPosition({10, 20, 0});
    GameObject* item = engine.createObject("Item");
    item->setPosition({-10, 0, 0});
    item->addComponent<ItemMoveRandomTo>()->targetObj = target;
    Ref<GameObject> ref = item->ref();
    run(1.9);
    EXPECT_EQ(item->position().x, -10.f) << "waits its delay";
    // The first 0.1 s use up the 2 s delay, which leaves 0.78 s of flight. Even the slowest speed
    // of 0.4 then gives d = 0.312, and the fastest, 0.6, needs 0.83 s to arrive.
    run(0.1 + 0.78);
    ASSERT_TRUE(ref.get()) << "the flight lasts at least 0.5 / 0.6 s";
    // By now d is past 0.31: x is most of the way, y lags behind it.
    EXPECT_GT(item->position().x, 5.f);
    EXPECT_LE(item->position().x, 10.f + 1e-3f);
    // Both sides are shares of the way covered: x goes from -10 to 10 and y from 0 to 20, so each
    // is divided by 20.
    EXPECT_LT(item->position().y / 20.f, (item->position().x + 10) / 20.f);
    EXPECT_NE(item->rotation(), 0.f);
    // Brings the flight to 1.28 s, just past the longest one of 0.5 / 0.4 = 1.25 s.
    run(0.5);
    EXPECT_FALSE(ref.get()) << "gone within 0.5 / 0.4 s";
}

} // namespace
