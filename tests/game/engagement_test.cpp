// The pieces around the ads facade that the menu carries: the redirect and
// bonus hooks, the rating popup and the decorative image animation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/image_ui_animation.h"
#include "game/ui/how_to_play.h"
#include "game/ui/level_select.h"
#include "game/ui/parse_controller.h"
#include "game/ui/popup.h"
#include "game/ui/rate_popup.h"
#include "game/ui/redirect_controller.h"
#include "game/ui/scene_flow.h"
#include "support/engine_fixture.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

// The exact address RateNow must hand to the services, compared in full both on the bare scenes
// and on the real menu.
const std::string StorePage = "https://play.google.com/store/apps/details?id=app.twinpath";

// Two bare scenes, each with a loading screen, a redirect hook and a rating
// popup in its container: the hooks are what is tested, not the scenes' looks.
class EngagementTest : public testing_support::GameFixture<testing_support::EngineTest> {
protected:
    FixedServices os;
    // Starts empty for each test, so item counts begin at their defaults: 10 energy, 5 hints and 5
    // shuffles.
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    // Set again whenever a scene is built, so it points at the popup of the scene opened last.
    RatePopup* rate = nullptr;

    void SetUp() override {
        startGame(engine, store.get());
        // The engine and the ads facade share one object, so a test finds the opened address and
        // the quit request in one place, whichever way they came.
        engine.setServices(&os);
        API::setServices(&os);
        for (const char* name : {MainSceneName, GamePlaySceneName})
            engine.scenes().registerScene(name, [this](Scene&) {
                GameObject* hooks = engine.createObject("Hooks");
                hooks->addComponent<LoadingScene>();
                hooks->addComponent<RedirectController>();
                GameObject* cover = engine.createObject("RateCover");
                rate = engine.createObject("Rate", cover)->addComponent<RatePopup>();
                // The cover is switched off last, once the popup stands inside it, so each scene
                // begins with the popup closed.
                cover->setActive(false);
            });
    }
    void TearDown() override { stopGame(); }
    // Loads a scene and gives it two frames to be built and become active; after that rate belongs
    // to the new scene.
    void open(const char* scene) {
        engine.scenes().loadScene(scene);
        step(2);
    }
    std::string activeScene() { return engine.scenes().activeScene()->name(); }
};

TEST_F(EngagementTest, OpenMessageTakesTheBoardToTheMenuAndLeavesTheMenuWhereItIs) {
    open(GamePlaySceneName);
    // The slot is static and a hook looks at it each frame, so writing the text here is the whole
    // request.
    RedirectController::REDIRECT_BY_EVENT = "open_message";
    step();
    EXPECT_EQ(RedirectController::REDIRECT_BY_EVENT, "none") << "acted on once";
    // Loading takes several frames. The limit of 30 turns a load that never ends into a failed
    // check below instead of a hang.
    for (int i = 0; i < 30 && activeScene() != MainSceneName; ++i) step();
    EXPECT_EQ(activeScene(), MainSceneName);

    // The menu has a redirect hook of its own, built with the scene; these frames let it settle
    // before the second request.
    step(2);
    RedirectController::REDIRECT_BY_EVENT = "open_message";
    step();
    EXPECT_EQ(RedirectController::REDIRECT_BY_EVENT, "none");
    EXPECT_FALSE(engine.scenes().isLoading()) << "the menu is not loaded again";
    EXPECT_EQ(activeScene(), MainSceneName);
}

TEST_F(EngagementTest, TheOtherCodesOnlyClearTheSlotAndAnyOtherTextStays) {
    open(GamePlaySceneName);
    struct Case { const char* code; const char* after; };
    // The match is exact: a capital letter or a leading space makes a text unknown, and unknown
    // text is left in the slot. Known codes other than open_message are replaced by none without a
    // scene change.
    for (Case c : {Case{"open_store", "none"}, Case{"open_event", "none"}, Case{"open_reward", "none"},
                   Case{"open_store_item", "none"}, Case{"open_store_ui", "none"}, Case{"open_store_coin", "none"},
                   Case{"open_store_other", "none"}, Case{"none", "none"}, Case{"open_shop", "open_shop"},
                   Case{"Open_Store", "Open_Store"}, Case{" open_store", " open_store"}, Case{"", ""}}) {
        // Overwrites what the case before left, such as open_shop, which nothing clears.
        RedirectController::REDIRECT_BY_EVENT = c.code;
        step(3);
        EXPECT_EQ(RedirectController::REDIRECT_BY_EVENT, c.after) << '"' << c.code << '"';
        EXPECT_FALSE(engine.scenes().isLoading()) << c.code;
        EXPECT_EQ(activeScene(), GamePlaySceneName) << c.code;
    }
}

TEST_F(EngagementTest, RateNowQuitsOnlyOnTheMenuOfAnAndroidPhoneAndAlwaysOpensTheStorePage) {
    struct Case { const char* scene; bool android; bool quits; };
    // All four pairs of scene and platform; only the menu on Android expects the quit, while the
    // address is expected in each.
    for (Case c : {Case{MainSceneName, true, true}, Case{MainSceneName, false, false}, Case{GamePlaySceneName, true, false},
                   Case{GamePlaySceneName, false, false}}) {
        os.android = c.android;
        // The services object is shared by all the cases, so the last case's answers must go
        // before the next call.
        os.quitAsked = false;
        os.lastUrl.clear();
        open(c.scene);
        // Called directly, as the popup's cover is inactive and no button is there to tap.
        rate->RateNow();
        EXPECT_EQ(os.quitAsked, c.quits) << c.scene << " android " << c.android;
        EXPECT_EQ(os.lastUrl, StorePage) << c.scene << " android " << c.android;
    }
}

// A message popup in its container, as a scene would build one.
MessagePopup* makeMessagePopup(Engine& e) {
    GameObject* cover = e.createObject("MessageCover");
    GameObject* card = e.createObject("Message", cover);
    auto* popup = card->addComponent<MessagePopup>();
    GameObject* textObj = e.createObject("Text", card);
    textObj->addComponent<RectTransform>();
    popup->text = textObj->addComponent<Text>();
    // A text from before, so the check after the grant can tell that the message was replaced.
    popup->text->text = "an older message";
    // Hidden at first, so finding the cover active later proves that the grant opened it.
    cover->setActive(false);
    return popup;
}

TEST_F(EngagementTest, AGrantWaitsForTheMessagePopupThenAddsTheItemsAndAnnouncesThem) {
    open(MainSceneName);
    GameObject* keeper = engine.createObject("ParseController");
    auto* bonus = keeper->addComponent<ParseController>();
    // Three different amounts, so a bonus added to the wrong item would show in the counts.
    bonus->_numBonusEnergy = 2;
    bonus->_numBonusHint = 3;
    bonus->_numBonusRandom = 4;
    bonus->_isShowBonus = true;
    // A separate static flag from _isShowBonus: the first is cleared in the next frame, the second
    // stays set until the grant is made.
    ParseController::_isCheckBonus = true;
    step();
    EXPECT_FALSE(ParseController::_isCheckBonus) << "the check request goes on every frame";
    EXPECT_TRUE(bonus->_isShowBonus) << "no message popup yet: the grant waits";
    // Nothing was written to the store, so a grant that waits has not been paid out in part.
    EXPECT_FALSE(store->hasKey("num_item_type_2"));

    MessagePopup* popup = makeMessagePopup(engine);
    // The grant finds the popup through this reference, so setting it is what ends the wait.
    GameStatic::messagePopup = popup->refAs<MessagePopup>();
    GameObject* energyObj = engine.createObject("Energy");
    energyObj->addComponent<RectTransform>();
    Text* energyText = energyObj->addComponent<Text>();
    auto* energy = energyObj->addComponent<ItemController>();
    energy->itemType = ItemController::ItemType::energy;
    // Registers the energy display, whose label must follow the grant in the same frame: 10 + 2
    // gives 12.
    GameStatic::ItemEnergy = energy->refAs<ItemController>();
    step();
    EXPECT_EQ(ItemController::getNumEnergyItem(), 10 + 2);
    EXPECT_EQ(ItemController::getNumHintItem(), 5 + 3);
    EXPECT_EQ(ItemController::getNumRandomItem(), 5 + 4);
    EXPECT_EQ(energyText->text, "12");
    EXPECT_TRUE(popup->gameObject()->parent()->activeSelf());
    EXPECT_EQ(popup->text->text, "") << "the grant's message";
    EXPECT_FALSE(bonus->_isShowBonus);
    // The amounts are cleared along with the flag, so arming the keeper again would not pay the
    // old bonus twice.
    EXPECT_EQ(bonus->_numBonusEnergy + bonus->_numBonusHint + bonus->_numBonusRandom, 0);

    step(3);
    EXPECT_EQ(ItemController::getNumEnergyItem(), 12) << "granted once";
}

TEST_F(EngagementTest, TheBonusKeeperOutlivesTheSceneItStartedIn) {
    open(MainSceneName);
    GameObject* keeper = engine.createObject("ParseController");
    keeper->addComponent<ParseController>();
    // The keeper gets a frame in its first scene before the switch.
    step();
    open(GamePlaySceneName);
    // The bare scenes build no keeper of their own, so one found here must have survived the load;
    // comparing the pointers confirms it is the same object.
    GameObject* found = engine.find("ParseController");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, keeper);
    EXPECT_NE(found->getComponent<ParseController>(), nullptr);
}

// ---------------------------------------------------------------- ImageUIAnimation

class ImageAnimationTest : public testing_support::EngineTest {
protected:
    GameObject* image = nullptr;
    ImageUIAnimation* anim = nullptr;
    void SetUp() override {
        image = engine.createObject("Star");
        image->setPosition({10, 20, 0});
        image->setLocalScale({1, 1, 1});
        // Added after the pose is set, because the animation remembers its object's pose as the
        // one to swing from and to restore.
        anim = image->addComponent<ImageUIAnimation>();
    }
    // Recomputes the factor the animation should have used, |sin(2t)|, which runs between 0 and 1
    // and repeats about every 1.57 s. Call it right after a step, before the clock moves on.
    float swing() const { return static_cast<float>(std::fabs(std::sin(2 * engine.time().realtimeSinceStartup()))); }
    void expectPose(Vec3 pos, float rotation, Vec3 scale, const char* what) {
        Vec3 p = image->position(), s = image->localScale();
        EXPECT_NEAR(p.x, pos.x, 1e-4) << what;
        EXPECT_NEAR(p.y, pos.y, 1e-4) << what;
        EXPECT_NEAR(image->rotation(), rotation, 1e-3) << what;
        EXPECT_NEAR(s.x, scale.x, 1e-4) << what;
        EXPECT_NEAR(s.y, scale.y, 1e-4) << what;
    }
};

TEST_F(ImageAnimationTest, SwingsTurnsAndSwellsThenGivesBackItsStartPoseWhenSwitchedOff) {
    anim->isMove = anim->isRotate = anim->isScale = true;
    anim->moveTo = {0, 30, 0};
    anim->scaleTo = {2, 3, 1};
    anim->rotationSpeed = 2;
    step(25);
    float t = swing();
    ASSERT_GT(t, 0.5f) << "well into the swing";
    // moveTo is an offset added to the start, while scaleTo is the scale reached at full swing.
    // With a swing of 0.75, y is 20 + 22.5 = 42.5 and the scale is 1.75 by 2.5.
    expectPose({10, 20 + 30 * t, 0}, 50, {1 + t, 1 + 2 * t, 1}, "25 frames in: 2 degrees a frame");

    anim->DisableAnimation();
    // No frame passes in between: switching off restores the pose at once.
    expectPose({10, 20, 0}, 0, {1, 1, 1}, "switched off");
    step(10);
    expectPose({10, 20, 0}, 0, {1, 1, 1}, "and still while off");

    image->setPosition({300, 300, 0}); // moved by someone else while off
    anim->setEnabled(true);
    step();
    // The swing follows the engine's clock, which went on while the animation was off, so it is
    // read anew. The turn does start over: one frame gives 2 degrees.
    t = swing();
    expectPose({10, 20 + 30 * t, 0}, 2, {1 + t, 1 + 2 * t, 1}, "on again, from the same remembered pose");
}

TEST_F(ImageAnimationTest, WithEverythingOffItNeverMovesYetRestoresItsPoseWhenItsObjectGoes) {
    anim->moveTo = {0, 30, 0};
    anim->scaleTo = {2, 2, 1};
    anim->rotationSpeed = 5;
    step(40);
    expectPose({10, 20, 0}, 0, {1, 1, 1}, "no motion switched on");

    image->setPosition({50, 60, 0});
    image->setRotation(15);
    image->setLocalScale({4, 4, 1});
    // Deactivating the object restores the start pose within the call, even though no motion was
    // switched on and the changes came from elsewhere.
    image->setActive(false);
    expectPose({10, 20, 0}, 0, {1, 1, 1}, "deactivated: the start pose, turned upright");
}

TEST_F(ImageAnimationTest, TheTurnFollowsTheAxisInTheScreensPlane) {
    anim->isRotate = true;
    anim->rotationSpeed = 3;
    // Only the axis's direction counts, not its length of 2: 10 frames × 3 degrees give 30, with
    // the sign reversed.
    anim->rotateAround = {0, 0, -2}; // the far side of the screen: the other way round, at full speed
    step(10);
    EXPECT_NEAR(image->rotation(), -30, 1e-3);
    anim->rotateAround = {1, 0, 0}; // a flip out of the screen's plane shows no turn
    step(10);
    EXPECT_NEAR(image->rotation(), -30, 1e-3);
}

// ---------------------------------------------------------------- the real menu

// The menu as the game builds it, at 540 x 960 (no window: the canvas falls
// back to that size), tapped where a player would tap.
class MenuEngagementTest : public testing_support::GameFixture<> {
protected:
    // The store and the services are declared before the engine that uses them, so they outlive
    // it.
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    FixedServices os;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        store->setInt(HowToPlay::SeenKey, 1); // a player who has seen how to play
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 5});
        startGame(*engine, store.get());
        API::setServices(&os);
        engine->setServices(&os);
        registerMainScene(*engine);
        engine->scenes().loadScene(MainSceneName);
        step(2);
    }
    void TearDown() override {
        // The game is stopped while its engine still exists; only then is the engine destroyed.
        stopGame();
        engine.reset();
    }
    // A tap at window pixels from the top-left corner.
    void tap(float x, float y) {
        // Input counts y from the bottom, so a tap 50 pixels below the top of the 960-pixel screen
        // goes in at 910.
        Vec2f p{x, 960 - y};
        engine->input().pointerMove(p);
        engine->input().pointerDown(p);
        engine->input().pointerUp(p);
        step(20);
    }
    // Relies on find giving null while a popup is closed, which the tests check before opening and
    // after closing.
    bool showing(const char* cover) { return engine->find(cover) != nullptr; }
};

TEST_F(MenuEngagementTest, TheRateEntryOpensThePopupAndNotNowClosesItWithoutAStoreVisit) {
    EXPECT_FALSE(showing("Rate"));
    tap(150, 50); // "Rate", beside the sound switch
    EXPECT_TRUE(showing("Rate"));
    tap(50, 50); // the sound switch lies under the popup's cover
    // Sound is on in a new store; a tap that reached the switch would have turned it off.
    EXPECT_TRUE(Save::getSound()) << "the cover takes the tap";
    tap(270, 612); // "Not now"
    EXPECT_FALSE(showing("Rate"));
    EXPECT_TRUE(os.lastUrl.empty());
    EXPECT_FALSE(os.quitAsked);
}

TEST_F(MenuEngagementTest, RateNowOpensTheStorePageAndOnAnAndroidPhoneEndsTheApplication) {
    // False must go first: quitAsked is not reset between the rounds, so the first has to leave it
    // unset.
    for (bool android : {false, true}) {
        os.android = android;
        os.lastUrl.clear();
        tap(150, 50);
        tap(270, 545); // "Rate now"
        EXPECT_EQ(os.lastUrl, StorePage) << "android " << android;
        EXPECT_EQ(os.quitAsked, android);
        EXPECT_FALSE(showing("Rate")) << "the popup closes behind the store";
    }
}

TEST_F(MenuEngagementTest, AGrantArmedOnTheMenuShowsTheMessageAndTheNewEnergy) {
    // The real menu builds its own keeper and message popup, so the grant needs no wiring here and
    // is made in the next frame.
    GameObject* keeper = engine->find("ParseController");
    ASSERT_NE(keeper, nullptr);
    auto* bonus = keeper->getComponent<ParseController>();
    Text* energy = engine->find("Energy")->find("Count/Text")->getComponent<Text>();
    EXPECT_EQ(energy->text, "10");
    bonus->_numBonusEnergy = 5;
    bonus->_isShowBonus = true;
    step();
    EXPECT_EQ(energy->text, "15");
    EXPECT_TRUE(showing("Message"));
    tap(270, 545); // "OK"
    EXPECT_FALSE(showing("Message"));
}

} // namespace
