#include "game/scenes/main_scene.h"

#include "game/scenes/ads_facade.h"
#include "game/scenes/how_to_play_card.h"
#include "game/scenes/loading_overlay.h"
#include "game/ui/banner_room.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/focus.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/level/game_config.h"
#include "game/progress/energy.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/ui/how_to_play.h"
#include "game/ui/hud.h"
#include "game/ui/image_ui_animation.h"
#include "game/ui/level_select.h"
#include "game/ui/menu_focus.h"
#include "game/ui/overlay.h"
#include "game/ui/parse_controller.h"
#include "game/ui/popup.h"
#include "game/ui/rate_popup.h"
#include "game/ui/redirect_controller.h"
#include "game/ui/scene_flow.h"
#include "game/ui/small_behaviours.h"
#include "game/ui/sound_system.h"
#include "game/ui/toast.h"
#include "game/ui/ui_kit.h"
#include "game/ui/upright_card.h"

namespace game {

using namespace engine;

namespace {

constexpr float ButtonSize = 150;
const Color Gold = Color::rgb(255, 200, 70);

// The pictures every level button shows, looked up once for all 300.
struct LevelButtonLook {
    const Sprite* rounded = nullptr;
    const Sprite* star = nullptr;
    const Sprite* starOff = nullptr;
    const Sprite* circle = nullptr;
};

// A rounded plate like ui::rounded's, from the sprite already looked up.
Image* plate(GameObject* on, const Sprite* rounded, Color color, float corner) {
    Image* img = on->addComponent<Image>();
    img->sprite = rounded;
    img->type = Image::Type::Sliced;
    img->pixelsPerUnitMultiplier = corner;
    img->color = color;
    return img;
}

GameObject* makeLevelButton(Engine& e, GameObject* parent, const LevelButtonLook& look) {
    RectTransform* rt = ui::rect(e, "LevelButton", parent, {0, 0.5f}, {0, 0}, {ButtonSize, ButtonSize});
    GameObject* o = rt->gameObject();
    RectTransform* backRt = ui::fill(e, "Back", o);
    // The plate catches the tap for the button, and darkens while pressed.
    // It is drawn white and tinted; the locked one is a dimmer plate.
    Image* back = plate(backRt->gameObject(), look.rounded, ui::Cream, 1.3f);
    Level* level = o->addComponent<Level>();
    level->button = o;
    level->gray = look.rounded;
    // The number is drawn by its own rectangle, with no child of the same size under it.
    RectTransform* numRt = ui::rect(e, "Number", o, {0.5f, 0.5f}, {0, 20}, {ButtonSize, 80});
    Text* number = numRt->gameObject()->addComponent<Text>();
    number->fontSize = 56;
    number->color = ui::Ink;
    number->font = ui::BoldFont;
    level->txtLevel = number;
    GameObject* stars[3] = {};
    static const char* const starNames[] = {"Star1", "Star2", "Star3"};
    for (int i = 0; i < 3; ++i) {
        RectTransform* st = ui::rect(e, starNames[i], o, {0.5f, 0}, {-40.f + 40.f * i, i == 1 ? 32.f : 28.f}, {38, 38});
        Image* img = st->gameObject()->addComponent<Image>();
        img->raycastTarget = false;
        Star* star = st->gameObject()->addComponent<Star>();
        star->on = look.star;
        star->off = look.starOff;
        img->sprite = star->on;
        stars[i] = st->gameObject();
    }
    RectTransform* lockRt = ui::fill(e, "Lock", o);
    Image* shade = plate(lockRt->gameObject(), look.rounded, Color(0.16f, 0.2f, 0.36f, 0.55f), 1.3f);
    // The shade takes a tap on a locked level, which says what opens it; keys pass it by.
    Button* lockTap = lockRt->gameObject()->addComponent<Button>();
    lockTap->targetGraphic = shade;
    lockTap->addListener([level] { level->tapLocked(); });
    lockRt->gameObject()->addComponent<Unfocusable>();
    // A small padlock from the round shapes, a shackle ring and a body, in
    // the row the stars take on an open level: below the number, so no digit
    // is ever under it.
    RectTransform* ring = ui::rect(e, "Shackle", lockRt->gameObject(), {0.5f, 0}, {0, 40}, {28, 32});
    Image* ringImg = ring->gameObject()->addComponent<Image>();
    ringImg->sprite = look.circle;
    ringImg->color = ui::Cream;
    RectTransform* hole = ui::rect(e, "Hole", ring->gameObject(), {0.5f, 0.5f}, {0, 0}, {15, 19});
    Image* holeImg = hole->gameObject()->addComponent<Image>();
    holeImg->sprite = look.circle;
    holeImg->color = Color::rgb(120, 124, 150);
    RectTransform* body = ui::rect(e, "Body", lockRt->gameObject(), {0.5f, 0}, {0, 23}, {38, 28});
    plate(body->gameObject(), look.rounded, ui::Cream, 0.35f)->raycastTarget = false;
    for (Image* i : {ringImg, holeImg}) i->raycastTarget = false;
    lockRt->gameObject()->setActive(false);
    level->setParts(back, lockRt->gameObject(), stars[0], stars[1], stars[2]);
    Button* b = o->addComponent<Button>();
    b->targetGraphic = back;
    b->disabledColor = Color::white(); // the lock's shade greys a locked level
    b->addListener([level] { level->choose(); });
    o->addComponent<ButtonController>();
    return o;
}

GameObject* makeWuggle(Engine& e, GameObject* parent) {
    RectTransform* rt = ui::rect(e, "Wuggle", parent, {0.5f, 0.5f}, {0, 0}, {120, 120});
    Image* img = rt->gameObject()->addComponent<Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    rt->gameObject()->addComponent<Animal>();
    return rt->gameObject();
}

// "Start a new game?" over the level popup, while a saved game is waiting.
NewGameQuestion* newGameQuestion(Engine& e, GameObject* canvas) {
    RectTransform* card =
        ui::questionCard(e, canvas, "NewGame", {820, 560}, NewGameQuestion::Question, NewGameQuestion::Warning);
    NewGameQuestion* question = card->gameObject()->addComponent<NewGameQuestion>();
    ui::answers(e, card, {"CancelButton", "Cancel", ui::Sky, [question] { question->cancel(); }},
                {"NewGameButton", "New game", ui::Coral, [question] { question->confirm(); }});
    // Cancel, which keeps the saved game, is the one a stray Enter presses.
    question->mainButton = card->gameObject()->find("CancelButton")->getComponent<Button>();
    return question;
}

// A star that twinkles beside the title: it swells and turns, and one of
// the pair also bobs.
ImageUIAnimation* twinkle(Engine& e, GameObject* parent, const std::string& name, Vec2f offset, float size) {
    RectTransform* rt = ui::rect(e, name, parent, {0.5f, 0.5f}, offset, {size, size});
    Image* img = rt->gameObject()->addComponent<Image>();
    img->sprite = e.resources().loadSprite("Images/ui/star");
    img->raycastTarget = false;
    ImageUIAnimation* anim = rt->gameObject()->addComponent<ImageUIAnimation>();
    anim->isScale = true;
    anim->scaleTo = {1.3f, 1.3f, 1};
    anim->isRotate = true;
    anim->rotationSpeed = 0.6f;
    anim->onBeat = true; // with the walking creatures
    return anim;
}

// "Rate", next to the sound switch: a star and the word.
void rateEntry(Engine& e, GameObject* canvas, RatePopup* popup) {
    Button* b = ui::button(e, "RateButton", canvas, {0, 1}, {300, -100}, {250, 110}, "Rate", ui::Sky,
                           [popup] { popup->showPopup(); });
    GameObject* o = b->gameObject();
    o->find("Label")->rectTransform()->anchoredPosition = {32, 0};
    RectTransform* starRt = ui::rect(e, "Star", o, {0, 0.5f}, {58, 3}, {60, 60});
    Image* star = starRt->gameObject()->addComponent<Image>();
    star->sprite = e.resources().loadSprite("Images/ui/star");
    star->raycastTarget = false;
}

// The invitation to rate the game: five stars, a line on why it helps, and two ways out.
RatePopup* ratePopup(Engine& e, GameObject* canvas) {
    RectTransform* card = ui::popupCard(e, canvas, "Rate", {820, 780});
    GameObject* o = card->gameObject();
    RatePopup* popup = o->addComponent<RatePopup>();
    for (int i = 0; i < 5; ++i) {
        float lift = i == 2 ? 24.f : (i == 1 || i == 3 ? 10.f : 0.f); // a gentle arch
        float size = i == 2 ? 120.f : 96.f;
        RectTransform* st = ui::rect(e, "Star" + std::to_string(i + 1), o, {0.5f, 1}, {-280.f + 140.f * i, -150 + lift},
                                     {size, size});
        Image* img = st->gameObject()->addComponent<Image>();
        img->sprite = e.resources().loadSprite("Images/ui/star");
        img->raycastTarget = false;
        if (i == 2) {
            ImageUIAnimation* pulse = st->gameObject()->addComponent<ImageUIAnimation>();
            pulse->isScale = true;
            pulse->scaleTo = {1.15f, 1.15f, 1};
        }
    }
    RectTransform* titleRt = ui::rect(e, "Title", o, {0.5f, 1}, {0, -300}, {740, 90});
    ui::text(e, "Text", titleRt->gameObject(), "Enjoying Twinpath?", 60, ui::Ink, true);
    RectTransform* bodyRt = ui::rect(e, "Body", o, {0.5f, 1}, {0, -410}, {700, 130});
    Text* body = ui::text(e, "Text", bodyRt->gameObject(), "A few stars in the store help other players find the twins.",
                          38, Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.8f));
    body->lineSpacing = 1.1f;
    popup->mainButton = ui::button(e, "RateNowButton", o, {0.5f, 0}, {0, 220}, {460, 124}, "Rate now",
                                   Color::rgb(255, 200, 70), [popup] {
                                       popup->RateNow();
                                       popup->hidePopup();
                                   });
    ui::button(e, "NotNowButton", o, {0.5f, 0}, {0, 85}, {320, 88}, "Not now", Color(1, 1, 1, 0.0f),
               [popup] { popup->hidePopup(); });
    o->parent()->setActive(false);
    return popup;
}

// The plain message popup: a line of news and OK.
MessagePopup* messagePopup(Engine& e, GameObject* canvas) {
    RectTransform* card = ui::popupCard(e, canvas, "Message", {800, 560});
    GameObject* o = card->gameObject();
    MessagePopup* popup = o->addComponent<MessagePopup>();
    popup->_rect = card;
    RectTransform* iconRt = ui::rect(e, "Icon", o, {0.5f, 1}, {0, -110}, {110, 110});
    Image* icon = iconRt->gameObject()->addComponent<Image>();
    icon->sprite = e.resources().loadSprite("Images/ui/star");
    icon->raycastTarget = false;
    RectTransform* textRt = ui::rect(e, "Text", o, {0.5f, 0.5f}, {0, 10}, {700, 190});
    popup->text = ui::text(e, "Text", textRt->gameObject(), "", 46, ui::Ink, true);
    popup->mainButton =
        ui::button(e, "OkButton", o, {0.5f, 0}, {0, 110}, {360, 116}, "OK", ui::Mint, [popup] { popup->hidePopup(); });
    o->parent()->setActive(false);
    return popup;
}

// The level popup's note that tiles slide, hidden until a level shows it.
GameObject* slideNote(Engine& e, GameObject* card) {
    RectTransform* rt = ui::rect(e, "SlideNote", card, {0.5f, 1}, {0, -335}, {660, 92});
    ui::rounded(e, rt->gameObject(), Color(1.f, 0.84f, 0.45f, 0.6f), 1.0f)->raycastTarget = false;
    RectTransform* iconRt = ui::rect(e, "Icon", rt->gameObject(), {0, 0.5f}, {62, 0}, {64, 64});
    ui::text(e, "Text", iconRt->gameObject(), "\xE2\x87\x84", 46, ui::Ink, true); // arrows both ways
    RectTransform* textRt = ui::rect(e, "Text", rt->gameObject(), {0, 0.5f}, {370, 0}, {540, 70});
    ui::text(e, "Text", textRt->gameObject(), SlideNote::Text, 30, ui::Ink, true);
    rt->gameObject()->setActive(false);
    return rt->gameObject();
}

// The loading screen's progress bar: a rounded track and a rounded fill that
// grows from its left end.
Image* loadingBar(Engine& e, GameObject* parent) {
    RectTransform* track = ui::rect(e, "Track", parent, {0.5f, 0.5f}, {0, -20}, {760, 44});
    ui::rounded(e, track->gameObject(), Color(0.05f, 0.08f, 0.2f, 0.55f), 1.f); // corners meet: a pill, no middle seam
    RectTransform* barRt = ui::rect(e, "Fill", track->gameObject(), {0, 0.5f}, {8, 0}, {28, 28});
    barRt->pivot = {0, 0.5f};
    Image* bar = ui::rounded(e, barRt->gameObject(), ui::Mint, 1.f);
    bar->fillAmount = 0;
    bar->raycastTarget = false;
    BarFill* look = barRt->gameObject()->addComponent<BarFill>();
    look->image = bar;
    look->width = 744;
    return bar;
}

// The energy counter, top right, and under it, while energy is low, a tag
// with the time to the next point and a bar that fills towards it.
EnergyBar* energyPanel(Engine& e, GameObject* canvas) {
    RectTransform* energyRt = ui::rect(e, "Energy", canvas, {1, 1}, {-190, -100}, {300, 110});
    ui::rounded(e, energyRt->gameObject(), Color(0.05f, 0.08f, 0.2f, 0.5f), 1.2f)->raycastTarget = false;
    RectTransform* boltRt = ui::rect(e, "Bolt", energyRt->gameObject(), {0, 0.5f}, {95, 0}, {70, 90});
    ui::text(e, "Text", boltRt->gameObject(), "\xE2\x9A\xA1", 54, Gold);
    RectTransform* countRt = ui::rect(e, "Count", energyRt->gameObject(), {0, 0.5f}, {175, 0}, {100, 90});
    Text* countText = ui::text(e, "Text", countRt->gameObject(), "", 50, ui::Cream, true);
    ItemController* energyCount = countRt->gameObject()->addComponent<ItemController>();
    energyCount->itemType = ItemController::ItemType::energy;
    energyCount->label = countText;
    GameStatic::ItemEnergy = energyCount->refAs<ItemController>();

    RectTransform* tagRt = ui::rect(e, "NextPoint", energyRt->gameObject(), {0.5f, 0}, {0, -41}, {300, 62});
    GameObject* tag = tagRt->gameObject();
    ui::rounded(e, tag, Color(0.05f, 0.08f, 0.2f, 0.38f), 1.0f)->raycastTarget = false;
    // "+1 in 14m 59sec", read as one line from the tag's left.
    RectTransform* inRt = ui::rect(e, "In", tag, {0, 0.5f}, {62, 6}, {84, 44});
    Text* in = ui::text(e, "Text", inRt->gameObject(), "+1 in", 26, Color(1, 0.86f, 0.5f, 0.95f));
    in->alignment = TextAnchor::MiddleLeft;
    RectTransform* timeRt = ui::rect(e, "Time", tag, {0, 0.5f}, {196, 6}, {176, 44});
    Text* timeText = ui::text(e, "Text", timeRt->gameObject(), "", 28, ui::Cream, true);
    timeText->alignment = TextAnchor::MiddleLeft;
    // The bar: a slim track along the tag's foot, filled as the point nears.
    RectTransform* track = ui::rect(e, "Track", tag, {0.5f, 0}, {0, 12}, {252, 8});
    ui::rounded(e, track->gameObject(), Color(1, 1, 1, 0.16f), 1.f)->raycastTarget = false;
    RectTransform* barRt = ui::rect(e, "Fill", track->gameObject(), {0, 0.5f}, {0, 0}, {8, 8});
    barRt->pivot = {0, 0.5f};
    Image* bar = ui::rounded(e, barRt->gameObject(), Gold, 1.f);
    bar->raycastTarget = false;
    bar->fillAmount = 0;
    BarFill* look = barRt->gameObject()->addComponent<BarFill>();
    look->image = bar;
    look->width = 252;

    EnergyBar* energy = energyRt->gameObject()->addComponent<EnergyBar>();
    energy->itemController = energyCount;
    energy->txtTime = timeText;
    energy->timeView = tag;
    energy->_fillImage = bar;
    return energy;
}

// Hooks that wait for another part of the game to hand them work: a redirect
// code and a grant of bonus items.
void engagementHooks(Engine& e) {
    e.createObject("RedirectController")->addComponent<RedirectController>();
    GameObject* bonus = e.createObject("ParseController");
    bonus->addComponent<DontDestroy>(); // one grant keeper for the whole run
    bonus->addComponent<ParseController>();
}

} // namespace

void registerMenuTemplates(Engine& engine) {
    // The button's pictures are looked up with the first button, for the rest.
    auto look = std::make_shared<std::optional<LevelButtonLook>>();
    engine.resources().registerTemplate("Prefab/LevelButton", [look](Engine& e, GameObject* parent) {
        if (!*look) {
            Resources& r = e.resources();
            *look = LevelButtonLook{ui::roundedSprite(e), r.loadSprite("Images/ui/star"), r.loadSprite("Images/ui/star_off"),
                                    r.loadSprite("Images/ui/circle")};
        }
        return makeLevelButton(e, parent, **look);
    });
    engine.resources().registerTemplate("Prefab/Wuggle", makeWuggle);
    registerToastTemplate(engine);
}

void registerMainScene(Engine& engine) {
    registerMenuTemplates(engine);
    std::vector<std::string> preload{"Images/ui/background", "Images/ui/rounded", "Images/ui/star", "Images/ui/star_off"};
    for (int k = 0; k < 36; ++k) preload.push_back("Images/item/c" + std::to_string(k));
    engine.scenes().registerScene(
        MainSceneName,
        [&engine](Scene& scene) {
            GameObject* camObj = engine.createObject("Main Camera");
            camObj->setPosition({0, 0, -10});
            Camera* cam = camObj->addComponent<Camera>();
            cam->orthographicSize = 160;
            cam->backgroundColor = Color::rgb(40, 52, 94);
            createSoundSystem(engine);
            // The ads facade: the first one placed lives on across scenes.
            placeAdsFacade(engine);
            engine.createObject("BannerRoom")->addComponent<BannerRoom>(); // the banner's strip stays out of the scene
            // The board's score bar is kept for the next level; the menu does not show it.
            if (ScoreBar* bar = ScoreBar::_instance; bar && &bar->engine() == &engine) bar->gameObject()->parent()->setActive(false);

            GameObject* canvasObj = engine.createObject("Canvas");
            canvasObj->addComponent<RectTransform>();
            canvasObj->addComponent<Canvas>();
            GameStatic::canvas = canvasObj->ref();
            ui::backdrop(engine, "Images/ui/background");

            // Title.
            RectTransform* titleRt = ui::rect(engine, "Title", canvasObj, {0.5f, 1}, {0, -330}, {1000, 200});
            Text* title = ui::text(engine, "Text", titleRt->gameObject(), "Twinpath", 150, ui::Cream, true);
            title->shadowColor = Color(0.05f, 0.05f, 0.2f, 0.45f);
            twinkle(engine, titleRt->gameObject(), "TwinkleLeft", {-450, 60}, 70);
            ImageUIAnimation* bob = twinkle(engine, titleRt->gameObject(), "TwinkleRight", {450, -40}, 56);
            bob->isMove = true;
            bob->moveTo = {0, 24, 0};
            bob->rotationSpeed = -0.9f;
            RectTransform* tagRt = ui::rect(engine, "Tagline", canvasObj, {0.5f, 1}, {0, -450}, {1000, 70});
            ui::text(engine, "Text", tagRt->gameObject(), "Join the twins, clear the board", 40, Color(1, 1, 1, 0.8f));

            // The sound switch, top left.
            soundIconSwitch(engine, canvasObj, {0, 1}, {100, -100}, {110, 110});

            // Energy, top right: the count and, while it is low, the time to the next point.
            energyPanel(engine, canvasObj);

            // Creatures walking across above the strip, in a gentle wave.
            RectTransform* walkRt = ui::rect(engine, "MainSceneUI", canvasObj, {0.5f, 0.5f}, {0, 260}, {0, 300});
            walkRt->setAnchors({0, 0.5f}, {1, 0.5f}); // as wide as the window: they come in and go out past its edges
            scene.setPath("MainPath", {{-640, 0, 0}, {-320, 60, 0}, {0, 0, 0}, {320, 60, 0}, {640, 0, 0}});
            MainSceneUI* walkers = walkRt->gameObject()->addComponent<MainSceneUI>();
            walkers->prefap_wuggle = "Prefab/Wuggle";

            // The strip of levels: two rows that scroll sideways.
            RectTransform* view = ui::rect(engine, "Levels", canvasObj, {0.5f, 0.5f}, {0, -150}, {0, 440});
            view->setAnchors({0, 0.5f}, {1, 0.5f}); // as wide as the window
            ScrollRect* scroll = view->gameObject()->addComponent<ScrollRect>();
            scroll->horizontal = true;
            scroll->vertical = false;
            scroll->scrollSensitivity = ButtonSize + 20; // a column of buttons a wheel notch
            Image* hit = view->gameObject()->addComponent<Image>();
            hit->color = Color(1, 1, 1, 0.0f); // catches drags between the buttons
            RectTransform* content = ui::rect(engine, "Content", view->gameObject(), {0, 0.5f}, {0, 0}, {1080, 440});
            content->pivot = {0, 0.5f};
            scroll->content = content;
            RectTransform* first = ui::rect(engine, "First", content->gameObject(), {0, 0.5f}, {105, 100}, {ButtonSize, ButtonSize});
            ListLevel* list = view->gameObject()->addComponent<ListLevel>();
            list->DEFAULT_POSITON = first;
            list->panel = content;
            list->scrollRect = scroll;
            list->levelPrefabPath = "Prefab/LevelButton";
            list->levelPrefab = first->gameObject();

            // Continue, while a game is pending.
            RectTransform* bottom = ui::rect(engine, "Bottom", canvasObj, {0.5f, 0}, {0, 360}, {1000, 130});
            Button* cont = ui::button(engine, "ContinueButton", bottom->gameObject(), {0.5f, 0.5f}, {0, 0}, {520, 130},
                                      "Continue", ui::Mint, [] {
                                          if (LoadingScene* s = LoadingScene::loadingScreen) s->playOldGame();
                                      });
            cont->gameObject()->addComponent<EnergyUsing>(); // needs a point of energy
            Button* start = ui::button(engine, "StartButton", canvasObj, {0.5f, 0}, {0, 200}, {520, 130}, "Play", Gold, [] {
                // The newest open level.
                ListLevel::CurrentLevel = std::clamp(ListLevel::level_lock, 2, GameConfig::MaxLevel + 1) - 1;
                if (LevelRank* r = LevelRank::ins.get()) r->showWithoutDownload();
            });
            start->gameObject()->addComponent<EnergyUsing>();
            MainMenu* menu = canvasObj->addComponent<MainMenu>();
            menu->btnContinue = cont->gameObject();
            // Keys start on the main action, whichever scene came before.
            GameObject* playObj = canvasObj->find("StartButton");
            MenuFocus::focusMainAction(engine.navigator(), cont, playObj ? playObj->getComponent<Button>() : nullptr);

            // The level popup.
            RectTransform* card = ui::popupCard(engine, canvasObj, "LevelRank", {760, 640});
            LevelRank* rank = card->gameObject()->addComponent<LevelRank>();
            LevelRank::ins = rank->refAs<LevelRank>();
            RectTransform* rankTitle = ui::rect(engine, "Title", card->gameObject(), {0.5f, 1}, {0, -120}, {700, 120});
            rank->level = ui::text(engine, "Text", rankTitle->gameObject(), "Level 1", 84, ui::Ink, true);
            RectTransform* rankTip = ui::rect(engine, "Tip", card->gameObject(), {0.5f, 1}, {0, -230}, {700, 70});
            ui::text(engine, "Text", rankTip->gameObject(), "Clear the board before the time runs out", 34,
                     Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.75f));
            rank->slideNote = slideNote(engine, card->gameObject());
            NewGameQuestion* question = newGameQuestion(engine, canvasObj);
            Button* play = ui::button(engine, "PlayButton", card->gameObject(), {0.5f, 0}, {0, 250}, {440, 130}, "Play",
                                      ui::Mint, [rank, question] { question->ask([rank] { rank->play(); }); });
            play->gameObject()->addComponent<EnergyUsing>(); // needs a point of energy
            rank->mainButton = play;
            ui::button(engine, "CloseButton", card->gameObject(), {0.5f, 0}, {0, 100}, {300, 96}, "Close", ui::Sky,
                       [rank] { rank->hidePopup(); });
            card->gameObject()->parent()->setActive(false);

            // Rating and plain messages, over the strip and the level popup.
            RatePopup* rate = ratePopup(engine, canvasObj);
            rateEntry(engine, canvasObj, rate);
            MessagePopup* message = messagePopup(engine, canvasObj);
            GameStatic::messagePopup = message->refAs<MessagePopup>();
            engagementHooks(engine);
            // How to play: on the first start, and from its "?" button.
            HowToPlay* howTo = howToPlayCard(engine, canvasObj);
            howToPlayEntry(engine, canvasObj, howTo);
            // The popups lie over every button of the menu, each over the ones before it.
            for (Popup* popup : std::initializer_list<Popup*>{rank, question, rate, message, howTo})
                popup->gameObject()->parent()->setAsLastSibling();
            howTo->showIfNew();

            // The loading screen, over everything while the board loads.
            RectTransform* loadCover = ui::fill(engine, "LoadingScreen", canvasObj);
            Image* loadBack = loadCover->gameObject()->addComponent<Image>();
            loadBack->sprite = engine.resources().loadSprite("Images/ui/background");
            RectTransform* loadTitleRt = ui::rect(engine, "Title", loadCover->gameObject(), {0.5f, 1}, {0, -330}, {1000, 200});
            ui::text(engine, "Text", loadTitleRt->gameObject(), "Twinpath", 150, ui::Cream, true)->shadowColor =
                Color(0.05f, 0.05f, 0.2f, 0.45f);
            RectTransform* loadTextRt = ui::rect(engine, "Progress", loadCover->gameObject(), {0.5f, 0.5f}, {0, 80}, {900, 90});
            Text* loadText = ui::text(engine, "Text", loadTextRt->gameObject(), "Loading...0%", 56, ui::Cream, true);
            Image* bar = loadingBar(engine, loadCover->gameObject());
            LoadingScene* loading = canvasObj->addComponent<LoadingScene>();
            loading->background = loadCover->gameObject();
            loading->loadingText = loadText;
            loading->fill = bar;
            rank->loading = loading;
            loadCover->gameObject()->setActive(false);

            // Back (Escape, or the gamepad's B) closes the popup on top; with
            // none open, the platform may go back its own way.
            KeyAction* escape = canvasObj->addComponent<KeyAction>();
            escape->inputAction = Action::Back;
            escape->action = [&engine, rank, question, rate, message, howTo] {
                if (howTo->isOpen()) howTo->hidePopup();
                else if (message->gameObject()->parent()->activeSelf()) message->hidePopup();
                else if (rate->gameObject()->parent()->activeSelf()) rate->hidePopup();
                else if (question->isAsking()) question->cancel();
                else if (rank->gameObject()->parent()->activeSelf()) rank->hidePopup();
                else engine.services().goBack();
            };

            auto* toasts = ui::rect(engine, "Toasts", canvasObj, {0.5f, 0.5f}, {0, -560}, {0, 0});
            toasts->gameObject()->addComponent<ToastRoom>(); // toasts keep off the buttons
            GameStatic::ToastPool = toasts->gameObject()->ref();
            placeLoadingOverlay(engine, canvasObj); // also asks for the banner as the menu starts
            turnUprightCard(engine, canvasObj, nullptr); // over everything, a phone on its side
        },
        preload);
}

} // namespace game
