#include "game/scenes/main_scene.h"

#include "game/scenes/ads_facade.h"
#include "game/scenes/how_to_play_card.h"
#include "game/scenes/loading_overlay.h"
#include "game/ui/banner_room.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/camera.h"
#include "engine/catalogue.h"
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

// Where a part of a panel stands on its parent: its anchor, the offset of its
// centre from it, and its size, in canvas units.
struct Place {
    Vec2f anchor, offset, size;
};

RectTransform* placed(Engine& e, const std::string& name, GameObject* parent, const Place& p) {
    return ui::rect(e, name, parent, p.anchor, p.offset, p.size);
}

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

// A level button: the plate, the number, three stars along its foot, and
// the lock's shade with a small padlock in the stars' row.
constexpr struct {
    Place number{{0.5f, 0.5f}, {0, 20}, {ButtonSize, 80}};
    float numberFont = 56;
    float plateCorner = 1.3f;
    float firstStarX = -40, starStep = 40, starY = 28, middleStarY = 32, star = 38;
    Color shade{0.16f, 0.2f, 0.36f, 0.55f};
    Place shackle{{0.5f, 0}, {0, 40}, {28, 32}};
    Place hole{{0.5f, 0.5f}, {0, 0}, {15, 19}};
    Color holeColor = Color::rgb(120, 124, 150);
    Place body{{0.5f, 0}, {0, 23}, {38, 28}};
    float bodyCorner = 0.35f;
} LevelButtonLayout{};

// The three stars of a level button, lit or not as the level earned them.
void levelStars(Engine& e, GameObject* o, const LevelButtonLook& look, GameObject* (&stars)[3]) {
    const auto& t = LevelButtonLayout;
    static const char* const starNames[] = {"Star1", "Star2", "Star3"};
    for (int i = 0; i < 3; ++i) {
        Vec2f at{t.firstStarX + t.starStep * i, i == 1 ? t.middleStarY : t.starY};
        RectTransform* st = ui::rect(e, starNames[i], o, {0.5f, 0}, at, {t.star, t.star});
        Image* img = st->gameObject()->addComponent<Image>();
        img->raycastTarget = false;
        Star* star = st->gameObject()->addComponent<Star>();
        star->on = look.star;
        star->off = look.starOff;
        img->sprite = star->on;
        stars[i] = st->gameObject();
    }
}

// The lock over a level button, hidden while the level is open.
GameObject* levelLock(Engine& e, GameObject* o, const LevelButtonLook& look, Level* level) {
    const auto& t = LevelButtonLayout;
    RectTransform* lockRt = ui::fill(e, "Lock", o);
    Image* shade = plate(lockRt->gameObject(), look.rounded, t.shade, t.plateCorner);
    // The shade takes a tap on a locked level, which says what opens it; keys pass it by.
    Button* lockTap = lockRt->gameObject()->addComponent<Button>();
    lockTap->targetGraphic = shade;
    lockTap->addListener([level] { level->tapLocked(); });
    lockRt->gameObject()->addComponent<Unfocusable>();
    // A small padlock from the round shapes, a shackle ring and a body, in
    // the row the stars take on an open level: below the number, so no digit
    // is ever under it.
    RectTransform* ring = placed(e, "Shackle", lockRt->gameObject(), t.shackle);
    Image* ringImg = ring->gameObject()->addComponent<Image>();
    ringImg->sprite = look.circle;
    ringImg->color = ui::Cream;
    RectTransform* hole = placed(e, "Hole", ring->gameObject(), t.hole);
    Image* holeImg = hole->gameObject()->addComponent<Image>();
    holeImg->sprite = look.circle;
    holeImg->color = t.holeColor;
    RectTransform* body = placed(e, "Body", lockRt->gameObject(), t.body);
    plate(body->gameObject(), look.rounded, ui::Cream, t.bodyCorner)->raycastTarget = false;
    for (Image* i : {ringImg, holeImg}) i->raycastTarget = false;
    lockRt->gameObject()->setActive(false);
    return lockRt->gameObject();
}

GameObject* makeLevelButton(Engine& e, GameObject* parent, const LevelButtonLook& look) {
    const auto& t = LevelButtonLayout;
    RectTransform* rt = ui::rect(e, "LevelButton", parent, {0, 0.5f}, {0, 0}, {ButtonSize, ButtonSize});
    GameObject* o = rt->gameObject();
    RectTransform* backRt = ui::fill(e, "Back", o);
    // The plate catches the tap for the button, and darkens while pressed.
    // It is drawn white and tinted; the locked one is a dimmer plate.
    Image* back = plate(backRt->gameObject(), look.rounded, ui::Cream, t.plateCorner);
    Level* level = o->addComponent<Level>();
    level->button = o;
    level->gray = look.rounded;
    // The number is drawn by its own rectangle, with no child of the same size under it.
    RectTransform* numRt = placed(e, "Number", o, t.number);
    Text* number = numRt->gameObject()->addComponent<Text>();
    number->fontSize = t.numberFont;
    number->color = ui::Ink;
    number->font = ui::BoldFont;
    level->txtLevel = number;
    GameObject* stars[3] = {};
    levelStars(e, o, look, stars);
    GameObject* lock = levelLock(e, o, look, level);
    level->setParts(back, lock, stars[0], stars[1], stars[2]);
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

// The title: the game's name with a twinkling star either side, the tagline
// under it. The loading screen shows the name at the same place.
constexpr struct {
    Place name{{0.5f, 1}, {0, -330}, {1000, 200}};
    float nameFont = 150;
    Color nameShadow{0.05f, 0.05f, 0.2f, 0.45f};
    Vec2f leftStar{-450, 60}, rightStar{450, -40};
    float leftStarSize = 70, rightStarSize = 56;
    float rightStarBob = 24, rightStarSpin = -0.9f;
    Place tagline{{0.5f, 1}, {0, -450}, {1000, 70}};
    float taglineFont = 40;
} TitleLayout{};

// The top bar: the sound switch on the left; the energy counter on the right,
// with the tag of the time to the next point hanging under it.
constexpr struct {
    Place sound{{0, 1}, {100, -100}, {110, 110}};
    Place energy{{1, 1}, {-190, -100}, {300, 110}};
    Color energyPlate{0.05f, 0.08f, 0.2f, 0.5f};
    Place bolt{{0, 0.5f}, {95, 0}, {70, 90}};
    float boltFont = 54;
    Place count{{0, 0.5f}, {175, 0}, {100, 90}};
    float countFont = 50;
    Place tag{{0.5f, 0}, {0, -41}, {300, 62}};
    Color tagPlate{0.05f, 0.08f, 0.2f, 0.38f};
    Place in{{0, 0.5f}, {62, 6}, {84, 44}};
    float inFont = 26;
    Color inColor{1, 0.86f, 0.5f, 0.95f};
    Place time{{0, 0.5f}, {196, 6}, {176, 44}};
    float timeFont = 28;
    Place track{{0.5f, 0}, {0, 12}, {252, 8}};
    Color trackColor{1, 1, 1, 0.16f};
    Place bar{{0, 0.5f}, {0, 0}, {8, 8}};
    float barWidth = 252;
    Place rate{{0, 1}, {300, -100}, {250, 110}};
    Vec2f rateLabel{32, 0};
    float rateLabelWidth = 130; // from the star to as far on the other side of the label's middle
    float rateLabelMin = 23;    // the word is short in English, twice as long in some languages
    Place rateStar{{0, 0.5f}, {58, 3}, {60, 60}};
} TopBarLayout{};

// The creatures' walk above the strip, and the strip of levels: two rows of
// buttons that scroll sideways, both as wide as the window.
constexpr struct {
    Place walk{{0.5f, 0.5f}, {0, 260}, {0, 300}};
    Vec3 path[5] = {{-640, 0, 0}, {-320, 60, 0}, {0, 0, 0}, {320, 60, 0}, {640, 0, 0}};
    Place view{{0.5f, 0.5f}, {0, -150}, {0, 440}};
    float wheelStep = ButtonSize + 20; // a column of buttons a wheel notch
    Place content{{0, 0.5f}, {0, 0}, {1080, 440}};
    Place first{{0, 0.5f}, {105, 100}, {ButtonSize, ButtonSize}};
} StripLayout{};

// Continue above Play, at the foot of the menu.
constexpr struct {
    Place bottom{{0.5f, 0}, {0, 360}, {1000, 130}};
    Place resume{{0.5f, 0.5f}, {0, 0}, {520, 130}};
    Place play{{0.5f, 0}, {0, 200}, {520, 130}};
} ButtonsLayout{};

// The level popup, its note that tiles slide, and the question over it.
constexpr struct {
    Vec2f card{760, 640};
    Place title{{0.5f, 1}, {0, -120}, {700, 120}};
    float titleFont = 84;
    Place tip{{0.5f, 1}, {0, -230}, {700, 70}};
    float tipFont = 34, tipAlpha = 0.75f;
    Place note{{0.5f, 1}, {0, -335}, {660, 92}};
    Color notePlate{1.f, 0.84f, 0.45f, 0.6f};
    Place noteIcon{{0, 0.5f}, {62, 0}, {64, 64}};
    float noteIconFont = 46;
    Place noteText{{0, 0.5f}, {370, 0}, {540, 70}};
    float noteTextFont = 30;
    Place play{{0.5f, 0}, {0, 250}, {440, 130}};
    Place close{{0.5f, 0}, {0, 100}, {300, 96}};
    Vec2f question{820, 560};
} LevelPopupLayout{};

// The rate popup: five stars in a gentle arch, the middle one larger, the
// title, a line on why it helps, and two ways out.
constexpr struct {
    Vec2f card{820, 780};
    float firstStarX = -280, starStep = 140, starY = -150;
    float middleLift = 24, besideLift = 10;
    float middleStar = 120, star = 96;
    Vec3 pulse{1.15f, 1.15f, 1};
    Place title{{0.5f, 1}, {0, -300}, {740, 90}};
    float titleFont = 60;
    Place body{{0.5f, 1}, {0, -410}, {700, 130}};
    float bodyFont = 38, bodyAlpha = 0.8f, bodySpacing = 1.1f;
    Place rateNow{{0.5f, 0}, {0, 220}, {460, 124}};
    Place notNow{{0.5f, 0}, {0, 85}, {320, 88}};
} RateLayout{};

// The plain message popup.
constexpr struct {
    Vec2f card{800, 560};
    Place icon{{0.5f, 1}, {0, -110}, {110, 110}};
    Place text{{0.5f, 0.5f}, {0, 10}, {700, 190}};
    float textFont = 46;
    Place ok{{0.5f, 0}, {0, 110}, {360, 116}};
} MessageLayout{};

// The loading screen: the title where the menu has it, the progress line and
// a rounded bar under it.
constexpr struct {
    Place progress{{0.5f, 0.5f}, {0, 80}, {900, 90}};
    float progressFont = 56;
    Place track{{0.5f, 0.5f}, {0, -20}, {760, 44}};
    Color trackColor{0.05f, 0.08f, 0.2f, 0.55f};
    Place fill{{0, 0.5f}, {8, 0}, {28, 28}};
    float fillWidth = 744;
} LoadingLayout{};

// Toasts stand low in the middle, clear of the buttons.
constexpr Place ToastsPlace{{0.5f, 0.5f}, {0, -560}, {0, 0}};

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

// The game's name in large letters, as the menu and the loading screen show it.
void gameName(Engine& e, GameObject* parent) {
    RectTransform* rt = placed(e, "Title", parent, TitleLayout.name);
    // TRANSLATORS: the game's name, written large over the menu. Keep it as
    // it is unless the game is known by another name in your language.
    ui::text(e, "Text", rt->gameObject(), tr("Twinpath"), TitleLayout.nameFont, ui::Cream, true)->shadowColor =
        TitleLayout.nameShadow;
}

void titlePanel(Engine& e, GameObject* canvas) {
    const auto& t = TitleLayout;
    RectTransform* titleRt = placed(e, "Title", canvas, t.name);
    Text* title = ui::text(e, "Text", titleRt->gameObject(), tr("Twinpath"), t.nameFont, ui::Cream, true);
    title->shadowColor = t.nameShadow;
    twinkle(e, titleRt->gameObject(), "TwinkleLeft", t.leftStar, t.leftStarSize);
    ImageUIAnimation* bob = twinkle(e, titleRt->gameObject(), "TwinkleRight", t.rightStar, t.rightStarSize);
    bob->isMove = true;
    bob->moveTo = {0, t.rightStarBob, 0};
    bob->rotationSpeed = t.rightStarSpin;
    RectTransform* tagRt = placed(e, "Tagline", canvas, t.tagline);
    ui::text(e, "Text", tagRt->gameObject(), tr("Join the twins, clear the board"), t.taglineFont, Color(1, 1, 1, 0.8f));
}

// "Rate", next to the sound switch: a star and the word.
void rateEntry(Engine& e, GameObject* canvas, RatePopup* popup) {
    const auto& t = TopBarLayout;
    Button* b = ui::button(e, "RateButton", canvas, t.rate.anchor, t.rate.offset, t.rate.size,
                           // TRANSLATORS: the menu's button that asks for a rating in the store; one short word.
                           tr("Rate"), ui::Sky,
                           [popup] { popup->showPopup(); });
    GameObject* o = b->gameObject();
    RectTransform* label = o->find("Label")->rectTransform();
    label->anchoredPosition = t.rateLabel;
    label->sizeDelta.x = t.rateLabelWidth - t.rate.size.x;
    label->gameObject()->getComponent<Text>()->minFontSize = t.rateLabelMin;
    RectTransform* starRt = placed(e, "Star", o, t.rateStar);
    Image* star = starRt->gameObject()->addComponent<Image>();
    star->sprite = e.resources().loadSprite("Images/ui/star");
    star->raycastTarget = false;
}

// One of the rate popup's stars, the middle one pulsing.
void rateStar(Engine& e, GameObject* card, int i) {
    const auto& t = RateLayout;
    float lift = i == 2 ? t.middleLift : (i == 1 || i == 3 ? t.besideLift : 0.f);
    float size = i == 2 ? t.middleStar : t.star;
    RectTransform* st = ui::rect(e, "Star" + std::to_string(i + 1), card, {0.5f, 1},
                                 {t.firstStarX + t.starStep * i, t.starY + lift}, {size, size});
    Image* img = st->gameObject()->addComponent<Image>();
    img->sprite = e.resources().loadSprite("Images/ui/star");
    img->raycastTarget = false;
    if (i == 2) {
        ImageUIAnimation* pulse = st->gameObject()->addComponent<ImageUIAnimation>();
        pulse->isScale = true;
        pulse->scaleTo = t.pulse;
    }
}

// The invitation to rate the game: five stars, a line on why it helps, and two ways out.
RatePopup* ratePopup(Engine& e, GameObject* canvas) {
    const auto& t = RateLayout;
    RectTransform* card = ui::popupCard(e, canvas, "Rate", t.card);
    GameObject* o = card->gameObject();
    RatePopup* popup = o->addComponent<RatePopup>();
    for (int i = 0; i < 5; ++i) rateStar(e, o, i);
    RectTransform* titleRt = placed(e, "Title", o, t.title);
    ui::text(e, "Text", titleRt->gameObject(), tr("Enjoying Twinpath?"), t.titleFont, ui::Ink, true);
    RectTransform* bodyRt = placed(e, "Body", o, t.body);
    Text* body = ui::text(e, "Text", bodyRt->gameObject(), tr("A few stars in the store help other players find the twins."),
                          t.bodyFont, Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, t.bodyAlpha));
    body->lineSpacing = t.bodySpacing;
    popup->mainButton = ui::button(e, "RateNowButton", o, t.rateNow.anchor, t.rateNow.offset, t.rateNow.size, tr("Rate now"),
                                   Gold, [popup] {
                                       popup->RateNow();
                                       popup->hidePopup();
                                   });
    ui::button(e, "NotNowButton", o, t.notNow.anchor, t.notNow.offset, t.notNow.size, tr("Not now"), Color(1, 1, 1, 0.0f),
               [popup] { popup->hidePopup(); });
    o->parent()->setActive(false);
    return popup;
}

// The plain message popup: a line of news and OK.
MessagePopup* messagePopup(Engine& e, GameObject* canvas) {
    const auto& t = MessageLayout;
    RectTransform* card = ui::popupCard(e, canvas, "Message", t.card);
    GameObject* o = card->gameObject();
    MessagePopup* popup = o->addComponent<MessagePopup>();
    popup->_rect = card;
    RectTransform* iconRt = placed(e, "Icon", o, t.icon);
    Image* icon = iconRt->gameObject()->addComponent<Image>();
    icon->sprite = e.resources().loadSprite("Images/ui/star");
    icon->raycastTarget = false;
    RectTransform* textRt = placed(e, "Text", o, t.text);
    popup->text = ui::text(e, "Text", textRt->gameObject(), "", t.textFont, ui::Ink, true);
    popup->mainButton = ui::button(e, "OkButton", o, t.ok.anchor, t.ok.offset, t.ok.size, tr("OK"), ui::Mint,
                                   [popup] { popup->hidePopup(); });
    o->parent()->setActive(false);
    return popup;
}

// "Start a new game?" over the level popup, while a saved game is waiting.
NewGameQuestion* newGameQuestion(Engine& e, GameObject* canvas) {
    RectTransform* card = ui::questionCard(e, canvas, "NewGame", LevelPopupLayout.question, tr(NewGameQuestion::Question),
                                           tr(NewGameQuestion::Warning));
    NewGameQuestion* question = card->gameObject()->addComponent<NewGameQuestion>();
    ui::answers(e, card, {"CancelButton", tr("Cancel"), ui::Sky, [question] { question->cancel(); }},
                {"NewGameButton", tr("New game"), ui::Coral, [question] { question->confirm(); }});
    // Cancel, which keeps the saved game, is the one a stray Enter presses.
    question->mainButton = card->gameObject()->find("CancelButton")->getComponent<Button>();
    return question;
}

// The level popup's note that tiles slide, hidden until a level shows it.
GameObject* slideNote(Engine& e, GameObject* card) {
    const auto& t = LevelPopupLayout;
    RectTransform* rt = placed(e, "SlideNote", card, t.note);
    ui::rounded(e, rt->gameObject(), t.notePlate, 1.0f)->raycastTarget = false;
    RectTransform* iconRt = placed(e, "Icon", rt->gameObject(), t.noteIcon);
    ui::text(e, "Text", iconRt->gameObject(), "\xE2\x87\x84", t.noteIconFont, ui::Ink, true); // arrows both ways
    RectTransform* textRt = placed(e, "Text", rt->gameObject(), t.noteText);
    ui::text(e, "Text", textRt->gameObject(), tr(SlideNote::Text), t.noteTextFont, ui::Ink, true);
    rt->gameObject()->setActive(false);
    return rt->gameObject();
}

// The level popup, and the question its Play asks while a game is saved.
struct LevelPopup {
    LevelRank* rank = nullptr;
    NewGameQuestion* question = nullptr;
};

// The level popup's card: the level, a tip, the note that tiles slide, Play
// (which asks first while a game is saved) and Close.
LevelPopup levelPopup(Engine& e, GameObject* canvas) {
    const auto& t = LevelPopupLayout;
    RectTransform* card = ui::popupCard(e, canvas, "LevelRank", t.card);
    LevelRank* rank = card->gameObject()->addComponent<LevelRank>();
    LevelRank::ins = rank->refAs<LevelRank>();
    RectTransform* rankTitle = placed(e, "Title", card->gameObject(), t.title);
    rank->level = ui::text(e, "Text", rankTitle->gameObject(), engine::fill(tr("Level %d"), {"1"}), t.titleFont, ui::Ink, true);
    RectTransform* rankTip = placed(e, "Tip", card->gameObject(), t.tip);
    ui::text(e, "Text", rankTip->gameObject(), tr("Clear the board before the time runs out"), t.tipFont,
             Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, t.tipAlpha));
    rank->slideNote = slideNote(e, card->gameObject());
    // The question is the canvas's, built here so that it lies over the card.
    NewGameQuestion* ask = newGameQuestion(e, canvas);
    Button* play = ui::button(e, "PlayButton", card->gameObject(), t.play.anchor, t.play.offset, t.play.size, tr("Play"),
                              ui::Mint, [rank, ask] { ask->ask([rank] { rank->play(); }); });
    play->gameObject()->addComponent<EnergyUsing>(); // needs a point of energy
    rank->mainButton = play;
    ui::button(e, "CloseButton", card->gameObject(), t.close.anchor, t.close.offset, t.close.size, tr("Close"), ui::Sky,
               [rank] { rank->hidePopup(); });
    card->gameObject()->parent()->setActive(false);
    return {rank, ask};
}

// The loading screen's progress bar: a rounded track and a rounded fill that
// grows from its left end.
Image* loadingBar(Engine& e, GameObject* parent) {
    const auto& t = LoadingLayout;
    RectTransform* track = placed(e, "Track", parent, t.track);
    ui::rounded(e, track->gameObject(), t.trackColor, 1.f); // corners meet: a pill, no middle seam
    RectTransform* barRt = placed(e, "Fill", track->gameObject(), t.fill);
    barRt->pivot = {0, 0.5f};
    Image* bar = ui::rounded(e, barRt->gameObject(), ui::Mint, 1.f);
    bar->fillAmount = 0;
    bar->raycastTarget = false;
    BarFill* look = barRt->gameObject()->addComponent<BarFill>();
    look->image = bar;
    look->width = t.fillWidth;
    return bar;
}

// The loading screen, over everything while the board loads.
LoadingScene* loadingScreen(Engine& e, GameObject* canvas) {
    RectTransform* loadCover = ui::fill(e, "LoadingScreen", canvas);
    Image* loadBack = loadCover->gameObject()->addComponent<Image>();
    loadBack->sprite = e.resources().loadSprite("Images/ui/background");
    gameName(e, loadCover->gameObject());
    RectTransform* loadTextRt = placed(e, "Progress", loadCover->gameObject(), LoadingLayout.progress);
    Text* loadText =
        ui::text(e, "Text", loadTextRt->gameObject(), LoadingScene::progressText(0), LoadingLayout.progressFont, ui::Cream, true);
    Image* bar = loadingBar(e, loadCover->gameObject());
    LoadingScene* loading = canvas->addComponent<LoadingScene>();
    loading->background = loadCover->gameObject();
    loading->loadingText = loadText;
    loading->fill = bar;
    loadCover->gameObject()->setActive(false);
    return loading;
}

// A slim bar that fills from its left end, `width` units when full.
Image* slimBar(Engine& e, GameObject* track, const Place& p, Color color, float width) {
    RectTransform* barRt = placed(e, "Fill", track, p);
    barRt->pivot = {0, 0.5f};
    Image* bar = ui::rounded(e, barRt->gameObject(), color, 1.f);
    bar->raycastTarget = false;
    bar->fillAmount = 0;
    BarFill* look = barRt->gameObject()->addComponent<BarFill>();
    look->image = bar;
    look->width = width;
    return bar;
}

// The energy counter, top right, and under it, while energy is low, a tag
// with the time to the next point and a bar that fills towards it.
EnergyBar* energyPanel(Engine& e, GameObject* canvas) {
    const auto& t = TopBarLayout;
    RectTransform* energyRt = placed(e, "Energy", canvas, t.energy);
    ui::rounded(e, energyRt->gameObject(), t.energyPlate, 1.2f)->raycastTarget = false;
    RectTransform* boltRt = placed(e, "Bolt", energyRt->gameObject(), t.bolt);
    ui::text(e, "Text", boltRt->gameObject(), "\xE2\x9A\xA1", t.boltFont, Gold);
    RectTransform* countRt = placed(e, "Count", energyRt->gameObject(), t.count);
    Text* countText = ui::text(e, "Text", countRt->gameObject(), "", t.countFont, ui::Cream, true);
    ItemController* energyCount = countRt->gameObject()->addComponent<ItemController>();
    energyCount->itemType = ItemController::ItemType::energy;
    energyCount->label = countText;
    GameStatic::ItemEnergy = energyCount->refAs<ItemController>();

    GameObject* tag = placed(e, "NextPoint", energyRt->gameObject(), t.tag)->gameObject();
    ui::rounded(e, tag, t.tagPlate, 1.0f)->raycastTarget = false;
    // "+1 in 14m 59sec", read as one line from the tag's left.
    RectTransform* inRt = placed(e, "In", tag, t.in);
    // TRANSLATORS: before the time until the next point of energy, as in "+1 in 4m 12sec".
    Text* in = ui::text(e, "Text", inRt->gameObject(), tr("+1 in"), t.inFont, t.inColor);
    in->alignment = TextAnchor::MiddleLeft;
    RectTransform* timeRt = placed(e, "Time", tag, t.time);
    Text* timeText = ui::text(e, "Text", timeRt->gameObject(), "", t.timeFont, ui::Cream, true);
    timeText->alignment = TextAnchor::MiddleLeft;
    // The bar: a slim track along the tag's foot, filled as the point nears.
    RectTransform* track = placed(e, "Track", tag, t.track);
    ui::rounded(e, track->gameObject(), t.trackColor, 1.f)->raycastTarget = false;
    Image* bar = slimBar(e, track->gameObject(), t.bar, Gold, t.barWidth);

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

// What the menu stands on: its camera, the sound, the ads facade (the first
// one placed lives on across scenes) and the room kept for the banner.
void menuGround(Engine& e) {
    GameObject* camObj = e.createObject("Main Camera");
    camObj->setPosition({0, 0, -10});
    Camera* cam = camObj->addComponent<Camera>();
    cam->orthographicSize = 160;
    cam->backgroundColor = Color::rgb(40, 52, 94);
    createSoundSystem(e);
    placeAdsFacade(e);
    e.createObject("BannerRoom")->addComponent<BannerRoom>(); // the banner's strip stays out of the scene
    // The board's score bar is kept for the next level; the menu does not show it.
    if (ScoreBar* bar = ScoreBar::_instance; bar && &bar->engine() == &e) bar->gameObject()->parent()->setActive(false);
}

GameObject* menuCanvas(Engine& e) {
    GameObject* canvasObj = e.createObject("Canvas");
    canvasObj->addComponent<RectTransform>();
    canvasObj->addComponent<Canvas>();
    GameStatic::canvas = canvasObj->ref();
    ui::backdrop(e, "Images/ui/background");
    return canvasObj;
}

// Creatures walking across above the strip, in a gentle wave.
void walkers(Engine& e, Scene& scene, GameObject* canvas) {
    const auto& t = StripLayout;
    RectTransform* walkRt = placed(e, "MainSceneUI", canvas, t.walk);
    walkRt->setAnchors({0, 0.5f}, {1, 0.5f}); // as wide as the window: they come in and go out past its edges
    scene.setPath("MainPath", {std::begin(t.path), std::end(t.path)});
    MainSceneUI* walk = walkRt->gameObject()->addComponent<MainSceneUI>();
    walk->prefap_wuggle = "Prefab/Wuggle";
}

// The strip of levels: two rows that scroll sideways.
void levelStrip(Engine& e, GameObject* canvas) {
    const auto& t = StripLayout;
    RectTransform* view = placed(e, "Levels", canvas, t.view);
    view->setAnchors({0, 0.5f}, {1, 0.5f}); // as wide as the window
    ScrollRect* scroll = view->gameObject()->addComponent<ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->scrollSensitivity = t.wheelStep;
    Image* hit = view->gameObject()->addComponent<Image>();
    hit->color = Color(1, 1, 1, 0.0f); // catches drags between the buttons
    RectTransform* content = placed(e, "Content", view->gameObject(), t.content);
    content->pivot = {0, 0.5f};
    scroll->content = content;
    RectTransform* first = placed(e, "First", content->gameObject(), t.first);
    ListLevel* list = view->gameObject()->addComponent<ListLevel>();
    list->DEFAULT_POSITON = first;
    list->panel = content;
    list->scrollRect = scroll;
    list->levelPrefabPath = "Prefab/LevelButton";
    list->levelPrefab = first->gameObject();
}

// The menu's two main actions.
struct MenuButtons {
    Button* resume = nullptr; // Continue, while a game is pending
    Button* play = nullptr;   // Play, the newest open level
};

MenuButtons menuButtons(Engine& e, GameObject* canvas) {
    const auto& t = ButtonsLayout;
    RectTransform* bottom = placed(e, "Bottom", canvas, t.bottom);
    Button* cont = ui::button(e, "ContinueButton", bottom->gameObject(), t.resume.anchor, t.resume.offset, t.resume.size,
                              tr("Continue"), ui::Mint, [] {
                                  if (LoadingScene* s = LoadingScene::loadingScreen) s->playOldGame();
                              });
    cont->gameObject()->addComponent<EnergyUsing>(); // needs a point of energy
    Button* start = ui::button(e, "StartButton", canvas, t.play.anchor, t.play.offset, t.play.size, tr("Play"), Gold, [] {
        // The newest open level.
        ListLevel::CurrentLevel = std::clamp(ListLevel::level_lock, 2, GameConfig::MaxLevel + 1) - 1;
        if (LevelRank* r = LevelRank::ins.get()) r->showWithoutDownload();
    });
    start->gameObject()->addComponent<EnergyUsing>();
    canvas->addComponent<MainMenu>()->btnContinue = cont->gameObject();
    return {cont, start};
}

// The menu's popups, over the strip and its buttons.
struct MenuPopups {
    LevelRank* rank = nullptr;
    NewGameQuestion* question = nullptr;
    RatePopup* rate = nullptr;
    MessagePopup* message = nullptr;
    HowToPlay* howTo = nullptr;
};

MenuPopups menuPopups(Engine& e, GameObject* canvas) {
    MenuPopups p;
    LevelPopup level = levelPopup(e, canvas);
    p.rank = level.rank;
    p.question = level.question;
    // Rating and plain messages, over the strip and the level popup.
    p.rate = ratePopup(e, canvas);
    rateEntry(e, canvas, p.rate);
    p.message = messagePopup(e, canvas);
    GameStatic::messagePopup = p.message->refAs<MessagePopup>();
    engagementHooks(e);
    // How to play: on the first start, and from its "?" button.
    p.howTo = howToPlayCard(e, canvas);
    howToPlayEntry(e, canvas, p.howTo);
    return p;
}

// Keys start on the main action, whichever scene came before.
void wireFocus(Engine& e, const MenuButtons& buttons) {
    MenuFocus::focusMainAction(e.navigator(), buttons.resume, buttons.play);
}

// The popups lie over every button of the menu, each over the ones before it.
void stackPopups(const MenuPopups& p) {
    for (Popup* popup : std::initializer_list<Popup*>{p.rank, p.question, p.rate, p.message, p.howTo})
        popup->gameObject()->parent()->setAsLastSibling();
}

// Back (Escape, or the gamepad's B) closes the popup on top; with none open,
// the platform may go back its own way.
void wireBack(Engine& e, GameObject* canvas, const MenuPopups& p) {
    KeyAction* escape = canvas->addComponent<KeyAction>();
    escape->inputAction = Action::Back;
    escape->action = [&e, p] {
        if (p.howTo->isOpen()) p.howTo->hidePopup();
        else if (p.message->gameObject()->parent()->activeSelf()) p.message->hidePopup();
        else if (p.rate->gameObject()->parent()->activeSelf()) p.rate->hidePopup();
        else if (p.question->isAsking()) p.question->cancel();
        else if (p.rank->gameObject()->parent()->activeSelf()) p.rank->hidePopup();
        else e.services().goBack();
    };
}

// What lies over the whole menu: the toasts, the loading overlay (which also
// asks for the banner as the menu starts) and, a phone on its side, the card
// that asks to turn it upright.
void menuOverlays(Engine& e, GameObject* canvas) {
    auto* toasts = placed(e, "Toasts", canvas, ToastsPlace);
    toasts->gameObject()->addComponent<ToastRoom>(); // toasts keep off the buttons
    GameStatic::ToastPool = toasts->gameObject()->ref();
    placeLoadingOverlay(e, canvas);
    turnUprightCard(e, canvas, nullptr);
}

// The top bar's switch and counter; Rate and "?" join it with their popups.
void topBar(Engine& e, GameObject* canvas) {
    const Place& sound = TopBarLayout.sound;
    soundIconSwitch(e, canvas, sound.anchor, sound.offset, sound.size);
    energyPanel(e, canvas);
}

// The menu, panel by panel in the order they lie on the canvas, then wired.
void buildMenu(Engine& engine, Scene& scene) {
    menuGround(engine);
    GameObject* canvas = menuCanvas(engine);
    titlePanel(engine, canvas);
    topBar(engine, canvas);
    walkers(engine, scene, canvas);
    levelStrip(engine, canvas);
    MenuButtons buttons = menuButtons(engine, canvas);
    MenuPopups popups = menuPopups(engine, canvas);
    wireFocus(engine, buttons);
    stackPopups(popups);
    popups.howTo->showIfNew(); // How to play comes up on the first start
    popups.rank->loading = loadingScreen(engine, canvas);
    wireBack(engine, canvas, popups);
    menuOverlays(engine, canvas);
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
        MainSceneName, [&engine](Scene& scene) { buildMenu(engine, scene); }, preload);
}

} // namespace game
