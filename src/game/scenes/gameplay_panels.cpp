#include "game/scenes/gameplay_panels.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/translated_text.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/game_config.h"
#include "game/level/logic_level.h"
#include "game/level/time_bar.h"
#include "game/presentation/path_system.h"
#include "game/progress/energy.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/ui/hud.h"
#include "game/ui/install_entry.h"
#include "game/ui/language_entry.h"
#include "game/ui/popup.h"
#include "game/ui/scene_flow.h"
#include "game/ui/small_behaviours.h"
#include "game/ui/sound_system.h"
#include "game/ui/toast.h"
#include "game/ui/ui_kit.h"

namespace game {

using namespace engine;

namespace {

// Each panel keeps its layout numbers in one table below, in the units of the
// canvas's reference size; its builder follows the table's names.

// Where a rectangle stands: the point of its parent it hangs from, its
// centre's offset from there and its size, in the canvas's units.
struct Place {
    Vec2f anchor, offset, size;
};

// A line of text across a card, hung from the card's top: its centre's
// offset, its height and the font's size.
struct TextLine {
    float y, height, fontSize;
};

RectTransform* rectAt(Engine& e, const std::string& name, GameObject* parent, const Place& at) {
    return ui::rect(e, name, parent, at.anchor, at.offset, at.size);
}

Button* buttonAt(Engine& e, const std::string& name, GameObject* parent, const Place& at, const std::string& label,
                 Color color, std::function<void()> onClick) {
    return ui::button(e, name, parent, at.anchor, at.offset, at.size, label, color, std::move(onClick));
}

Text* line(Engine& e, GameObject* card, const std::string& name, TextLine at, const std::string& value, bool bold = false) {
    RectTransform* rt = ui::rect(e, name, card, {0.5f, 1}, {0, at.y}, {760, at.height});
    return ui::text(e, "Text", rt->gameObject(), value, at.fontSize, ui::Ink, bold);
}

Text* labelOf(Button* button) { return button->gameObject()->find("Label")->getComponent<Text>(); }

constexpr Color MenuYellow = Color::rgb(255, 214, 120);

// ---- The time bar ------------------------------------------------------

constexpr struct {
    Place track{{0.5f, 1}, {0, -112}, {880, 40}};
    float timeLeftWidth = 150; // the m:ss slot before the fill
    Vec2f fillInset{-8, -16};
    float trackSlice = 0.9f, fillSlice = 0.55f;
    float labelY = 1, labelHeight = 48, labelPadding = 12, labelSize = 34; // the m:ss label's slot and font
} TimeBarLayout{};

// Draws the timer's fill as a rounded bar as wide as the time left, turning
// from mint to amber to coral as the level runs out, and the time left as
// m:ss in the same colour at the bar's left end.
class TimeFillLook : public Component {
public:
    Image* image = nullptr;
    Text* label = nullptr;
    TimeBar* timer = nullptr;
    float start = 0; // where the fill begins, as a part of the track's width
    void lateUpdate() override {
        if (!image) return;
        float f = clamp01(image->fillAmount);
        if (auto* rt = gameObject()->rectTransform()) rt->anchorMax.x = start + f * (1 - start);
        const Color mint = Color::rgb(120, 232, 170), amber = Color::rgb(255, 200, 90), coral = Color::rgb(255, 110, 100);
        auto mix = [](Color a, Color b, float t) {
            return Color{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), 1.f};
        };
        float left = f * Const::TimeDead;
        image->color = left > 240 ? mint : left > 60 ? mix(amber, mint, (left - 60) / 180) : coral;
        image->setEnabled(f > 0);
        if (label) {
            label->text = timeLeftText(timer ? timer->currentTime() : left);
            label->color = image->color;
        }
    }
};

// The time left, in a slot at the left end of the timer's track.
Text* timeLeftLabel(Engine& e, RectTransform* track, float width) {
    const auto& at = TimeBarLayout;
    RectTransform* rt = ui::rect(e, "TimeLeft", track->gameObject(), {0, 0.5f}, {width / 2 + 2, at.labelY},
                                 {width - at.labelPadding, at.labelHeight});
    Text* t = ui::text(e, "Text", rt->gameObject(), timeLeftText(Const::TimeDead), at.labelSize, Color::rgb(120, 232, 170), true);
    t->shadowColor = Color(0, 0, 0, 0.45f);
    t->shadowOffset = {1.5f, -2};
    return t;
}

Image* slicedImage(Engine& e, RectTransform* rt, float slice, Color color) {
    Image* image = rt->gameObject()->addComponent<Image>();
    image->sprite = e.resources().loadSprite("Images/ui/rounded");
    image->type = Image::Type::Sliced;
    image->pixelsPerUnitMultiplier = slice;
    image->color = color;
    return image;
}

// ---- The toasts --------------------------------------------------------

constexpr struct {
    Place container{{0.5f, 0.5f}, {0, -560}, {0, 0}};
    int firstRow = 1, firstCol = 1, lastRow = 15, lastCol = 8; // the cells a level starts with tiles in
} ToastLayout{};

// ---- The item buttons and the score bar --------------------------------

constexpr struct {
    Vec2f anchor{0.5f, 0};
    float y = 76, hintX = -300, shuffleX = 300;
    Vec2f size{290, 104};
    float labelSize = 40, iconSide = 64; // a touch smaller than a plain button's label, so icon and badge both fit
    Place badge{{1, 1}, {-8, -8}, {64, 64}};
    float countSize = 30;
    Place pause{{0.5f, 0}, {0, 76}, {120, 104}};
} ItemBarLayout{};

ItemController* itemButton(Engine& e, GameObject* hud, const char* name, const std::string& label, const char* icon, float x,
                           ItemController::ItemType type, std::function<void()> onClick) {
    const auto& at = ItemBarLayout;
    Button* b = ui::button(e, name, hud, at.anchor, {x, at.y}, at.size, label, ui::Cream, std::move(onClick));
    labelOf(b)->fontSize = at.labelSize;
    ui::iconBesideLabel(e, b, icon, at.iconSide);
    RectTransform* badge = rectAt(e, "Count", b->gameObject(), at.badge);
    Image* disc = badge->gameObject()->addComponent<Image>();
    disc->sprite = e.resources().loadSprite("Images/ui/circle");
    disc->color = ui::Coral;
    disc->raycastTarget = false;
    Text* count = ui::text(e, "Text", badge->gameObject(), "", at.countSize, Color::white(), true);
    ItemController* counter = badge->gameObject()->addComponent<ItemController>();
    counter->itemType = type;
    counter->label = count;
    return counter;
}

constexpr struct {
    Place bar{{0.5f, 1}, {0, -48}, {1000, 60}};
    Vec2f slot{320, 60};
    float levelX = -330, scoreX = 0, fontSize = 36;
    Place moves{{0.5f, 0.5f}, {380, 0}, {230, 62}};
    Place caption{{0.5f, 0.5f}, {-36, 0}, {130, 60}};
    Place count{{0.5f, 0.5f}, {62, 0}, {80, 60}};
    float captionSize = 28;
} ScoreBarLayout{};

// ---- The popups --------------------------------------------------------

constexpr struct {
    Vec2f card{860, 880};
    TextLine title{-90, 90, 60}, level{-400, 60, 40}, score{-470, 70, 50}, best{-540, 60, 36};
    Place stars{{0.5f, 1}, {0, -250}, {600, 170}};
    float starStep = 190, middleStarLift = 22, starSide = 200, starSize = 140, middleStarSize = 170;
    Place next{{0.5f, 0}, {150, 200}, {330, 110}};
    Place replay{{0.5f, 0}, {-200, 200}, {280, 110}};
} WinLayout{};

constexpr struct {
    Vec2f card{860, 700};
    TextLine title{-90, 90, 60}, level{-200, 60, 40}, score{-280, 70, 50}, best{-350, 60, 36};
    Place tryAgain{{0.5f, 0}, {0, 200}, {420, 110}};
} FailLayout{};

// Menu at the foot of a result popup, under its other buttons.
constexpr Place ResultMenuAt{{0.5f, 0}, {0, 72}, {300, 88}};

constexpr struct {
    Vec2f card{760, 760};
    TextLine title{-100, 90, 60};
    Place note{{0.5f, 1}, {0, -222}, {680, 60}};
    float noteSize = 32;
    Place resume{{0.5f, 0}, {0, 370}, {440, 110}};
    Place replay{{0.5f, 0}, {0, 230}, {440, 100}};
    Place menu{{0.5f, 0}, {0, 100}, {440, 100}};
    Place gear{{1, 1}, {-70, -70}, {96, 96}};
} PauseLayout{};

constexpr struct {
    Place drawer{{0.5f, 0}, {0, -300}, {1000, 560}};
    Vec2f hidePos{0, -300}, showPos{0, 300};
    TextLine title{-70, 80, 48};
    Place sound{{0.5f, 0.5f}, {-235, 60}, {420, 100}};
    Place vibration{{0.5f, 0.5f}, {235, 60}, {420, 100}};
    Place removeAds{{0.5f, 0.5f}, {-235, -60}, {420, 100}};
    Place language{{0.5f, 0.5f}, {235, -60}, {420, 100}};
    Place close{{0.5f, 0}, {0, 80}, {300, 90}};
    Place install{{0.5f, 1}, {305, -70}, {280, 84}}; // beside the title, over the right of the row below
    Vec2f question{820, 560};
} DrawerLayout{};

constexpr struct {
    Vec2f card{860, 720};
    TextLine title{-90, 90, 58}, body{-190, 90, 34};
    float giftX = 170, giftY = 20;
    Vec2f gift{300, 170};
    Place giftLabel{{0.5f, 1}, {0, -45}, {280, 60}};
    Place giftCount{{0.5f, 0}, {0, 55}, {280, 80}};
    float giftLabelSize = 34, giftCountSize = 60;
    Place watch{{0.5f, 0}, {0, 200}, {520, 110}};
    Place no{{0.5f, 0}, {0, 72}, {360, 84}};
} OfferLayout{};

// The three stars of the win popup pop in one after another while the
// "ThreeStar" boolean is set, and vanish on "Reset".
std::shared_ptr<const AnimatorController> starAnimations() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->entryState = "Idle";
        auto starsAt = [](GameObject& bar, float t) {
            for (size_t i = 0; i < bar.childCount(); ++i) {
                float u = clamp01((t - 0.15f * static_cast<float>(i)) / 0.35f);
                float k = u <= 0 ? 0 : 1 + 0.35f * std::sin(Pi * u) * (1 - u); // overshoot, then settle
                bar.child(i)->setLocalScale({k, k, 1});
            }
        };
        c->states = {{"Idle", 1.f, true, [](GameObject& bar, float) {
                          for (size_t i = 0; i < bar.childCount(); ++i) bar.child(i)->setLocalScale({0, 0, 1});
                      }},
                     {"Stars", 0.8f, false, starsAt}};
        c->transitions = {AnimatorTransition::onBool("Idle", "Stars", "ThreeStar", true),
                          AnimatorTransition::onTrigger("", "Idle", "Reset")};
        return c;
    }();
    return shared;
}

// The win popup's three stars, the middle one larger and a little higher.
Animator* starBar(Engine& e, GameObject* card) {
    const auto& at = WinLayout;
    RectTransform* stars = rectAt(e, "Stars", card, at.stars);
    for (int i = 0; i < 3; ++i) {
        RectTransform* st = ui::rect(e, "Star", stars->gameObject(), {0.5f, 0.5f},
                                     {-at.starStep + at.starStep * i, i == 1 ? at.middleStarLift : 0.f},
                                     {at.starSide, at.starSide});
        Text* glyph = ui::text(e, "Text", st->gameObject(), "\xE2\x98\x85", i == 1 ? at.middleStarSize : at.starSize,
                               Color::rgb(255, 196, 60), true);
        glyph->shadowColor = Color(0.6f, 0.35f, 0.f, 0.5f);
    }
    Animator* starAnim = stars->gameObject()->addComponent<Animator>();
    starAnim->setController(starAnimations());
    return starAnim;
}

void resultMenuButton(Engine& e, RectTransform* card, const std::string& name, ResultBar* result) {
    // TRANSLATORS: a button back to the game's menu, where the levels are; one short word.
    buttonAt(e, name, card->gameObject(), ResultMenuAt, tr("Menu"), MenuYellow, [result] { result->toMainMenu(); });
}

// While the pause popup is open the board is hidden under an opaque backdrop,
// so a pause gives no free look at the tiles; it comes and goes with the popup.
void coverBoardWhilePaused(Engine& e, RectTransform* pauseCard) {
    GameObject* container = pauseCard->gameObject()->parent();
    RectTransform* cover = ui::fill(e, "BoardCover", container);
    cover->gameObject()->addComponent<ToScreenEdges>();
    Image* backdrop = cover->gameObject()->addComponent<Image>();
    backdrop->sprite = e.resources().loadSprite("Images/ui/background");
    backdrop->color = Color(0.62f, 0.64f, 0.72f, 1.f);
    pauseCard->gameObject()->setAsLastSibling(); // the card stays in front of it
    RectTransform* note = rectAt(e, "BoardHidden", pauseCard->gameObject(), PauseLayout.note);
    ui::text(e, "Text", note->gameObject(), tr("The board is hidden while you pause."), PauseLayout.noteSize,
             Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.7f));
}

// "Vibration: On" or "Off" in the settings drawer; a press turns it and keeps the choice.
void vibrationSwitch(Engine& e, GameObject* drawer) {
    auto label = [] { return Save::getVibration() ? tr("Vibration: On") : tr("Vibration: Off"); };
    Button* button = buttonAt(e, "VibrationButton", drawer, DrawerLayout.vibration, label(), ui::Sky, nullptr);
    Text* text = labelOf(button);
    button->addListener([text, label] {
        Save::turnVibration(!Save::getVibration());
        text->text = label();
    });
}

// "Remove ads?" over the settings drawer, and its entry in the drawer.
RemoveAdsQuestion* removeAdsQuestion(Engine& e, GameObject* canvas) {
    RectTransform* card = ui::questionCard(e, canvas, "RemoveAds", DrawerLayout.question, tr(RemoveAdsQuestion::Question),
                                           tr(RemoveAdsQuestion::Detail));
    RemoveAdsQuestion* question = card->gameObject()->addComponent<RemoveAdsQuestion>();
    ui::answers(e, card, {"CancelButton", tr("Cancel"), ui::Sky, [question] { question->cancel(); }},
                {"ConfirmRemoveAdsButton", tr("Remove ads"), ui::Coral, [question] { question->confirm(); }});
    question->mainButton = card->gameObject()->find("CancelButton")->getComponent<Button>(); // the safe answer
    return question;
}

void removeAdsEntry(Engine& e, GameObject* drawer, RemoveAdsQuestion* removeAds) {
    Button* entry = buttonAt(e, "RemoveAdsButton", drawer, DrawerLayout.removeAds, tr("Remove ads"), ui::Sky,
                             [removeAds] { removeAds->ask(); });
    removeAds->entry = entry;
    removeAds->entryLabel = labelOf(entry);
    removeAds->refreshEntry();
}

// "Install app", where the platform can put the game on the home screen; hidden until it can.
void installEntry(Engine& e, GameObject* drawer) {
    InstallEntry* install = drawer->addComponent<InstallEntry>();
    install->entry =
        buttonAt(e, "InstallAppButton", drawer, DrawerLayout.install, tr(InstallEntry::Label), ui::Sky, [install] { install->install(); })
            ->gameObject();
    install->entry->setActive(false);
}

// One of the item offer's two gifts: what it gives and how many.
Text* offerGift(Engine& e, GameObject* panel, const char* name, const std::string& label, float x) {
    const auto& at = OfferLayout;
    RectTransform* box = ui::rect(e, name, panel, {0.5f, 0.5f}, {x, at.giftY}, at.gift);
    ui::rounded(e, box->gameObject(), Color(0.55f, 0.8f, 1.f, 0.35f), 1.2f);
    RectTransform* top = rectAt(e, "Label", box->gameObject(), at.giftLabel);
    ui::text(e, "Text", top->gameObject(), label, at.giftLabelSize, ui::Ink);
    RectTransform* n = rectAt(e, "Count", box->gameObject(), at.giftCount);
    return ui::text(e, "Text", n->gameObject(), "+2", at.giftCountSize, ui::Ink, true);
}

} // namespace

GameObject* coverOf(Component* onCard) { return onCard->gameObject()->parent(); }

PlayCanvases playCanvases(Engine& e) {
    GameObject* hud = e.createObject("HudCanvas");
    hud->addComponent<RectTransform>();
    hud->addComponent<Canvas>()->sortingOrder = -2;
    ui::backdrop(e, "Images/ui/background");
    GameObject* canvas = e.createObject("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    return {hud, canvas};
}

TimeBar* timeBarPanel(Engine& e, GameObject* hud) {
    const auto& at = TimeBarLayout;
    e.resources().setSpriteBorder("Images/ui/rounded", 24, 24, 24, 24);
    auto* track = e.createObject("TimeBar", hud)->addComponent<RectTransform>();
    track->anchorMin = track->anchorMax = at.track.anchor;
    track->anchoredPosition = at.track.offset;
    track->sizeDelta = at.track.size;
    slicedImage(e, track, at.trackSlice, Color(0.05f, 0.08f, 0.2f, 0.55f));
    const float start = at.timeLeftWidth / at.track.size.x;
    auto* fill = e.createObject("Fill", track->gameObject())->addComponent<RectTransform>();
    fill->anchorMin = {start, 0};
    fill->anchorMax = {1, 1};
    fill->pivot = {0, 0.5f};
    fill->anchoredPosition = {0, 0};
    fill->sizeDelta = at.fillInset;
    Image* fillImage = slicedImage(e, fill, at.fillSlice, Color::rgb(120, 232, 170));
    TimeFillLook* fillLook = fill->gameObject()->addComponent<TimeFillLook>();
    fillLook->image = fillImage;
    fillLook->start = start;
    fillLook->label = timeLeftLabel(e, track, at.timeLeftWidth);
    TimeBar* timer = track->gameObject()->addComponent<TimeBar>();
    fillLook->timer = timer;
    timer->fillImage = fillImage;
    return timer;
}

RectTransform* toastContainer(Engine& e, GameObject* canvasObj) {
    RectTransform* toasts = rectAt(e, "Toasts", canvasObj, ToastLayout.container);
    ToastRoom* room = toasts->gameObject()->addComponent<ToastRoom>();
    room->keepClear = [&e, canvasObj]() -> std::vector<Rect> {
        Map* map = Map::ins;
        Camera* cam = e.mainCamera();
        Canvas* canvas = canvasObj->getComponent<Canvas>();
        // The board reaches a cell past those on every side: its frame of empty cells.
        if (!map || !cam || !canvas || map->row < ToastLayout.lastRow + 2 || map->col < ToastLayout.lastCol + 2) return {};
        // Every cell that holds a tile at the start, edge to edge.
        auto toCanvas = [&](Vec3 world) {
            world.y += GameConfig::ValuePositionYBottom;
            Vec3 p = cam->worldToScreenPoint(world);
            return canvas->screenToCanvas({p.x, p.y});
        };
        float half = static_cast<float>(Map::CELL_WIDH) / 2, halfH = static_cast<float>(Map::CELL_HEIGHT) / 2;
        Vec3 lo = map->POS(ToastLayout.firstRow, ToastLayout.firstCol), hi = map->POS(ToastLayout.lastRow, ToastLayout.lastCol);
        Vec2f a = toCanvas({std::min(lo.x, hi.x) - half, std::min(lo.y, hi.y) - halfH, 0});
        Vec2f b = toCanvas({std::max(lo.x, hi.x) + half, std::max(lo.y, hi.y) + halfH, 0});
        return {Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
    };
    return toasts;
}

BoardCore boardCore(Engine& e, TimeBar* timer) {
    GameObject* levelObj = e.createObject("LogicLevel");
    LogicLevel* logic = levelObj->addComponent<LogicLevel>();
    logic->timeBar = timer;
    GameObject* board = e.createObject("Map");
    Map* map = board->addComponent<Map>();
    PathSystem* paths = board->addComponent<PathSystem>();
    paths->map = board;
    paths->mapCS = map;
    map->logicLevel = logic;
    map->timeBar = timer;
    logic->map = map;
    return {logic, map, board};
}

ItemButtons itemButtons(Engine& e, GameObject* hud, Map* map) {
    const auto& at = ItemBarLayout;
    ItemButtons items;
    // TRANSLATORS: the labels of the two item buttons under the board, beside their pictures.
    items.hint = itemButton(e, hud, "HintButton", tr("Hint"), "Images/ui/hint", at.hintX, ItemController::ItemType::hint,
                            [map] { map->Hint(); });
    // TRANSLATORS: the item button that shuffles the board, beside its picture.
    items.shuffle = itemButton(e, hud, "ShuffleButton", tr("Shuffle"), "Images/ui/shuffle", at.shuffleX,
                               ItemController::ItemType::random, [map] { map->ItemRandomMap(); });
    return items;
}

ScoreBar* keptScoreBar(Engine& e) {
    if (ScoreBar* running = ScoreBar::_instance; running && &running->engine() == &e) return running;
    const auto& at = ScoreBarLayout;
    GameObject* barCanvas = e.createObject("ScoreBarCanvas");
    barCanvas->addComponent<RectTransform>();
    barCanvas->addComponent<Canvas>()->sortingOrder = -1; // over the backdrop, behind the board
    e.dontDestroyOnLoad(barCanvas);
    RectTransform* hud = rectAt(e, "ScoreBar", barCanvas, at.bar);
    ScoreBar* scoreBar = hud->gameObject()->addComponent<ScoreBar>();
    auto hudText = [&](const char* name, float x, TextAnchor align) {
        RectTransform* rt = ui::rect(e, name, hud->gameObject(), {0.5f, 0.5f}, {x, 0}, at.slot);
        Text* t = ui::text(e, "Text", rt->gameObject(), "", at.fontSize, ui::Cream, true);
        t->alignment = align;
        t->shadowColor = Color(0, 0, 0, 0.3f);
        return t;
    };
    scoreBar->levelTxt = hudText("Level", at.levelX, TextAnchor::MiddleLeft);
    scoreBar->scoreTxt = hudText("Score", at.scoreX, TextAnchor::MiddleCenter);
    RectTransform* movesRt = rectAt(e, "Moves", hud->gameObject(), at.moves);
    ui::rounded(e, movesRt->gameObject(), Color(1, 1, 1, 0.16f), 1.0f)->raycastTarget = false;
    RectTransform* movesCaption = rectAt(e, "Caption", movesRt->gameObject(), at.caption);
    // TRANSLATORS: under the number of pairs that can be taken now, in the bar
    // over the board; kept short. The bar outlives the scenes: it follows the language.
    translated(ui::text(e, "Text", movesCaption->gameObject(), "", at.captionSize, Color(1, 1, 1, 0.75f)), trMark("moves"));
    RectTransform* movesCount = rectAt(e, "Count", movesRt->gameObject(), at.count);
    scoreBar->zorbitTxt = ui::text(e, "Text", movesCount->gameObject(), "", at.fontSize, ui::Cream, true);
    return scoreBar;
}

ResultBar* winPopup(Engine& e, GameObject* canvas, Map* map) {
    const auto& at = WinLayout;
    RectTransform* card = ui::popupCard(e, canvas, "Win", at.card);
    ResultBar* win = card->gameObject()->addComponent<ResultBar>();
    line(e, card->gameObject(), "Title", at.title, tr("Level cleared!"), true);
    win->starBar = starBar(e, card->gameObject());
    win->txtLevel = line(e, card->gameObject(), "Level", at.level, "");
    win->txtTime = line(e, card->gameObject(), "Score", at.score, "", true);
    win->txtBest = line(e, card->gameObject(), "Best", at.best, "");
    // TRANSLATORS: the win card's button that goes on to the next level.
    Button* next = buttonAt(e, "NextButton", card->gameObject(), at.next, tr("Next"), ui::Mint, [map, win] {
        win->hideResult();
        map->nextLevel();
    });
    win->btnNext = next->gameObject();
    win->mainButton = next;
    // TRANSLATORS: the win card's button that plays the same level again.
    buttonAt(e, "ReplayButton", card->gameObject(), at.replay, tr("Replay"), ui::Sky, [map, win] {
        win->hideResult();
        map->Replay();
    });
    resultMenuButton(e, card, "WinMenuButton", win);
    coverOf(win)->setActive(false);
    return win;
}

ResultBar* failPopup(Engine& e, GameObject* canvas, Map* map) {
    const auto& at = FailLayout;
    RectTransform* card = ui::popupCard(e, canvas, "Fail", at.card);
    ResultBar* fail = card->gameObject()->addComponent<ResultBar>();
    line(e, card->gameObject(), "Title", at.title, tr("Out of time"), true);
    fail->txtLevel = line(e, card->gameObject(), "Level", at.level, "");
    fail->txtTime = line(e, card->gameObject(), "Score", at.score, "", true);
    fail->txtBest = line(e, card->gameObject(), "Best", at.best, "");
    fail->mainButton = buttonAt(e, "TryAgainButton", card->gameObject(), at.tryAgain, tr("Try again"), ui::Mint, [map, fail] {
        fail->hideResult();
        map->Replay();
    });
    fail->mainButton->gameObject()->addComponent<EnergyUsing>(); // needs a point of energy
    resultMenuButton(e, card, "FailMenuButton", fail);
    coverOf(fail)->setActive(false);
    return fail;
}

PauseBar* pausePopup(Engine& e, GameObject* canvas, Map* map) {
    const auto& at = PauseLayout;
    RectTransform* card = ui::popupCard(e, canvas, "Pause", at.card);
    PauseBar* pause = card->gameObject()->addComponent<PauseBar>();
    coverBoardWhilePaused(e, card);
    line(e, card->gameObject(), "Title", at.title, tr("Paused"), true);
    pause->mainButton =
        buttonAt(e, "ResumeButton", card->gameObject(), at.resume, tr("Resume"), ui::Mint, [pause] { pause->hideResult(); });
    buttonAt(e, "RestartButton", card->gameObject(), at.replay, tr("Replay level"), ui::Sky, [pause, map] {
        pause->hideResult();
        map->Replay();
    });
    // Back to the menu; the board is kept for continue.
    buttonAt(e, "MenuButton", card->gameObject(), at.menu, tr("Menu"), MenuYellow, [] {
        PlayOffUI::saveGame();
        PlayOffUI::BackToMainMenu();
    });
    canvas->addComponent<LoadingScene>(); // loads the menu for the button above
    return pause;
}

SettingsDrawer settingsDrawer(Engine& e, GameObject* canvas, Map* map) {
    const auto& at = DrawerLayout;
    // Its cover takes every tap while it is open, so nothing under it reacts.
    RectTransform* cover = ui::fill(e, "Settings", canvas);
    cover->gameObject()->addComponent<Image>()->color = Color(0.02f, 0.03f, 0.1f, 0.25f);
    RectTransform* drawer = rectAt(e, "SettingsDrawer", cover->gameObject(), at.drawer);
    ui::rounded(e, drawer->gameObject(), ui::Cream, 1.6f);
    SettingBar* settings = drawer->gameObject()->addComponent<SettingBar>();
    settings->_rect = drawer;
    settings->hidePos = at.hidePos;
    settings->showPos = at.showPos;
    line(e, drawer->gameObject(), "Title", at.title, tr("Settings"), true);
    auto soundLabel = [] { return Save::getSound() ? tr("Sound: On") : tr("Sound: Off"); };
    settings->mainButton = soundSwitch(e, drawer->gameObject(), at.sound.anchor, at.sound.offset, at.sound.size, soundLabel);
    vibrationSwitch(e, drawer->gameObject());
    RemoveAdsQuestion* removeAds = removeAdsQuestion(e, canvas);
    removeAdsEntry(e, drawer->gameObject(), removeAds);
    languageEntry(e, drawer->gameObject(), at.language.anchor, at.language.offset, at.language.size);
    buttonAt(e, "CloseSettingsButton", drawer->gameObject(), at.close, tr("Close"), ui::Mint, [settings, map] {
        settings->toogle();
        map->HideSetting();
    });
    installEntry(e, drawer->gameObject());
    cover->gameObject()->setActive(false);
    return {settings, cover->gameObject(), removeAds};
}

void settingsGear(Engine& e, PauseBar* pause, SettingBar* settings, Map* map) {
    buttonAt(e, "SettingsButton", pause->gameObject(), PauseLayout.gear, "\xE2\x9A\x99", ui::Sky, [settings, map] {
        settings->toogle();
        map->ShowSetting();
    });
}

Button* pauseButton(Engine& e, GameObject* hud, PauseBar* pause) {
    return buttonAt(e, "PauseButton", hud, ItemBarLayout.pause, "II", Color(1, 1, 1, 0.9f), [pause] { pause->showResult(); });
}

MessagePopup* itemOffer(Engine& e, GameObject* canvas) {
    const auto& at = OfferLayout;
    RectTransform* panel = ui::popupCard(e, canvas, "RecoverLife", at.card);
    GameObject* cover = panel->gameObject()->parent();
    MessagePopup* popup = panel->gameObject()->addComponent<MessagePopup>();
    popup->_rect = panel;
    line(e, panel->gameObject(), "Title", at.title, tr("Need a hand?"), true);
    popup->text = line(e, panel->gameObject(), "Body", at.body, tr("Watch a short video for more items"));
    popup->numHint = offerGift(e, panel->gameObject(), "Hints", tr("Hints"), -at.giftX);
    popup->numRandom = offerGift(e, panel->gameObject(), "Shuffles", tr("Shuffles"), at.giftX);
    RewardedVideo* reward = panel->gameObject()->addComponent<RewardedVideo>();
    popup->mainButton = buttonAt(e, "WatchButton", panel->gameObject(), at.watch, tr("Watch video"), ui::Mint, [reward, popup] {
        reward->RewardGetHintAndRandom();
        popup->hidePopup();
    });
    Button* no = buttonAt(e, "NoButton", panel->gameObject(), at.no, tr("No, thanks"), Color(1, 1, 1, 0.0f),
                          [popup] { popup->hidePopup(); });
    popup->no = no->gameObject();
    cover->setActive(false);
    cover->addComponent<HoldLevelClock>(); // deciding takes no time off the level
    return popup;
}

} // namespace game
