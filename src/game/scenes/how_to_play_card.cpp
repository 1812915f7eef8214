#include "game/scenes/how_to_play_card.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/scenes/gameplay_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/ui_kit.h"

namespace game {

using namespace engine;

namespace {

constexpr float Cell = 62;       // one cell of a drawn board
constexpr int Cols = 4, Rows = 3;
constexpr float LineWidth = 12;
const Color PathColor = Color::rgb(255, 186, 60);

// Rows count downwards, while the y of a position grows upwards; centreOf does the flip.
struct Spot {
    int r, c; // row 0 at the top
};

// One drawn board: the twins, the tiles around them and the corners of the
// line that joins them, from one twin to the other.
struct Example {
    const char* name;
    const char* caption;
    // Number of the twins' picture, as in "Images/item/c3"; both twins share it.
    int kind;
    Spot a, b;
    std::vector<Spot> others;
    // Includes both twins as its ends, so a line with two turns has four entries. Neighbouring
    // entries must share a row or a column, since segment draws only upright or level bars.
    std::vector<Spot> path;
};

// A creature of a kind as the board draws it: from the picture set the board shows.
const Sprite* creature(Engine& e, int kind) {
    const std::vector<std::string> paths = tilePicturePaths(e);
    return e.resources().loadSprite(paths[static_cast<size_t>(kind) % paths.size()]);
}

// Position relative to the middle of the board. With 4 columns and 3 rows the middle lies at
// column 1.5 and row 1, so {0, 0} gives (-93, 62) and {2, 3} gives (93, -62).
Vec2f centreOf(Spot s) { return {(static_cast<float>(s.c) - (Cols - 1) / 2.f) * Cell, ((Rows - 1) / 2.f - static_cast<float>(s.r)) * Cell}; }

void tile(Engine& e, GameObject* board, Spot s, int kind, bool twin) {
    RectTransform* plateRt = ui::rect(e, twin ? "Twin" : "Tile", board, {0.5f, 0.5f}, centreOf(s), {Cell - 4, Cell - 4});
    Image* plate = plateRt->gameObject()->addComponent<Image>();
    plate->sprite = e.resources().loadSprite("Images/ui/tile");
    plate->raycastTarget = false;
    RectTransform* picRt = ui::rect(e, "Picture", plateRt->gameObject(), {0.5f, 0.5f}, {0, 1}, {Cell * 0.8f, Cell * 0.8f});
    Image* pic = picRt->gameObject()->addComponent<Image>();
    pic->sprite = creature(e, kind);
    pic->preserveAspect = true;
    pic->raycastTarget = false;
    if (!twin) {
        // The tiles in the way stay in the background.
        plate->color = Color(0.78f, 0.8f, 0.88f, 0.75f);
        pic->color = Color(1, 1, 1, 0.45f);
    }
}

// A straight piece of the line with round ends, so that two pieces meet
// cleanly at a corner.
void segment(Engine& e, GameObject* board, Vec2f from, Vec2f to) {
    Vec2f mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    // The extra LineWidth adds half a width beyond each end, so pieces overlap at a corner. From
    // {1, 0} to {1, 3} the centres are 186 apart, which gives a bar of 198 by 12.
    Vec2f size{std::fabs(to.x - from.x) + LineWidth, std::fabs(to.y - from.y) + LineWidth};
    RectTransform* rt = ui::rect(e, "Line", board, {0.5f, 0.5f}, mid, size);
    ui::rounded(e, rt->gameObject(), PathColor, LineWidth / 2 / 24)->raycastTarget = false;
}

void example(Engine& e, GameObject* card, const Example& ex, float x, float y) {
    RectTransform* boardRt =
        ui::rect(e, ex.name, card, {0.5f, 1}, {x, y}, {Cols * Cell + 24, Rows * Cell + 24});
    GameObject* board = boardRt->gameObject();
    ui::rounded(e, board, Color(0.55f, 0.8f, 1.f, 0.3f), 1.0f)->raycastTarget = false;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
            RectTransform* cell = ui::rect(e, "Cell", board, {0.5f, 0.5f}, centreOf({r, c}), {Cell - 8, Cell - 8});
            ui::rounded(e, cell->gameObject(), Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.06f), 0.5f)->raycastTarget = false;
        }
    for (size_t i = 1; i < ex.path.size(); ++i) segment(e, board, centreOf(ex.path[i - 1]), centreOf(ex.path[i]));
    int other = 20;
    for (Spot s : ex.others) tile(e, board, s, other++, false);
    tile(e, board, ex.a, ex.kind, true);
    tile(e, board, ex.b, ex.kind, true);
    RectTransform* capRt = ui::rect(e, "Caption", card, {0.5f, 1}, {x, y - (Rows * Cell + 24) / 2 - 44}, {290, 60});
    ui::text(e, "Text", capRt->gameObject(), tr(ex.caption), 36, ui::Ink, true);
}

// One key of the keys row: a key cap with its label, and what it does under it.
struct KeyCap {
    const char* name;
    const char* label;
    float width;
    const char* caption;
};

// The keys that play the board, as key caps in a row, and a line naming the
// gamepad's buttons for the same; `y` is the row's middle from the top of `help`.
void keysRow(Engine& e, GameObject* help, float y) {
    // The letters on the caps are the keys themselves and stay as they are.
    const KeyCap caps[] = {
        // TRANSLATORS: the words under the key caps of How to play, each what
        // its key does; one short word each, in small letters.
        {"Arrows", "\xE2\x86\x90\xE2\x86\x91\xE2\x86\x93\xE2\x86\x92", 172, trMark("move")},
        // TRANSLATORS: the Enter key's name as printed on a keyboard's key cap.
        {"Enter", trMark("Enter"), 140,
         // TRANSLATORS: what Enter does: picks the creature under the cursor; one word.
         trMark("pick")},
        // TRANSLATORS: what a key or a button does: shows a hint; one word.
        {"H", "H", 80, trMark("hint")},
        // TRANSLATORS: what a key or a button does: shuffles the board; one word.
        {"R", "R", 80, trMark("shuffle")},
        // TRANSLATORS: what a key or a button does: pauses the game; one word.
        {"P", "P", 80, trMark("pause")}};
    RectTransform* rowRt = ui::rect(e, "Keys", help, {0.5f, 1}, {0, y}, {880, 130});
    GameObject* row = rowRt->gameObject();
    constexpr float Spacing = 180, Cap = 76;
    for (size_t i = 0; i < std::size(caps); ++i) {
        const KeyCap& k = caps[i];
        float x = Spacing * (static_cast<float>(i) - 2);
        // The key's side shows under its face, so it reads as a key.
        RectTransform* side = ui::rect(e, std::string(k.name) + "Key", row, {0.5f, 1}, {x, -Cap / 2 - 4}, {k.width, Cap});
        ui::rounded(e, side->gameObject(), Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.35f), 0.9f)->raycastTarget = false;
        RectTransform* face = ui::rect(e, "Face", side->gameObject(), {0.5f, 0.5f}, {0, 3}, {k.width - 4, Cap - 6});
        ui::rounded(e, face->gameObject(), Color::white(), 0.9f)->raycastTarget = false;
        Text* label = ui::text(e, "Text", face->gameObject(), tr(k.label), 34, ui::Ink, true);
        label->wrap = false;
        label->minFontSize = 20; // a key's name is short in most languages, long in a few
        RectTransform* capRt = ui::rect(e, std::string(k.name) + "Caption", row, {0.5f, 0}, {x, 18}, {Spacing - 4, 40});
        Text* caption = ui::text(e, "Text", capRt->gameObject(), tr(k.caption), 32, Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.85f));
        caption->wrap = false;
    }
    RectTransform* padRt = ui::rect(e, "Gamepad", help, {0.5f, 1}, {0, y - 102}, {880, 44});
    Text* pad = ui::text(e, "Text", padRt->gameObject(), tr("Gamepad: D-pad, A, X, Y and Start do the same"), 30,
                         Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.7f));
    pad->wrap = false;
}

// One touch of the touches row: what is touched, drawn as it looks on the
// board, and what it does under it.
struct Touch {
    const char* name;
    const char* caption;
    const char* icon; // a button's picture, null for none
};

constexpr float TouchFace = 88; // the height of a touch's picture

// Two creatures of a kind side by side, as a pair on the board.
void pairFace(Engine& e, GameObject* face) {
    for (float dx : {-42.f, 42.f}) {
        RectTransform* plate = ui::rect(e, "Creature", face, {0.5f, 0.5f}, {dx, 0}, {TouchFace - 4, TouchFace - 4});
        Image* plateImage = plate->gameObject()->addComponent<Image>();
        plateImage->sprite = e.resources().loadSprite("Images/ui/tile");
        plateImage->raycastTarget = false;
        RectTransform* picRt =
            ui::rect(e, "Picture", plate->gameObject(), {0.5f, 0.5f}, {0, 1}, {TouchFace * 0.8f, TouchFace * 0.8f});
        Image* pic = picRt->gameObject()->addComponent<Image>();
        pic->sprite = creature(e, 3);
        pic->preserveAspect = true;
        pic->raycastTarget = false;
    }
}

// The board's button: a cream plate with the hint's bulb, the shuffle's
// arrows or the pause's two bars.
void buttonFace(Engine& e, GameObject* face, const char* icon) {
    // A darker edge under the plate, so the cream reads on the cream card.
    ui::rounded(e, face, Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.3f), 0.9f)->raycastTarget = false;
    RectTransform* plate = ui::rect(e, "Plate", face, {0.5f, 0.5f}, {0, 2}, {128, TouchFace - 6});
    ui::rounded(e, plate->gameObject(), icon ? ui::Cream : Color::white(), 0.9f)->raycastTarget = false;
    if (!icon) {
        Text* bars = ui::text(e, "Text", plate->gameObject(), "II", 44, ui::Ink, true);
        bars->wrap = false;
        return;
    }
    RectTransform* iconRt = ui::rect(e, "Icon", plate->gameObject(), {0.5f, 0.5f}, {0, 0}, {64, 64});
    Image* image = iconRt->gameObject()->addComponent<Image>();
    image->sprite = e.resources().loadSprite(icon);
    image->preserveAspect = true;
    image->color = ui::Ink;
    image->raycastTarget = false;
}

// What a tap does, in a row: two creatures, and the hint, shuffle and pause
// buttons as the board shows them; and a line on letting a creature go.
void touchesRow(Engine& e, GameObject* help, float y) {
    // The buttons' pictures; the pause draws its bars as text.
    // TRANSLATORS: the words under the pictures of How to play's touch
    // help, each what a tap there does; a word or two, in small letters.
    const Touch touches[] = {{"TapTwo", trMark("tap two"), nullptr},
                             {"Bulb", trMark("hint"), "Images/ui/hint"},
                             {"Shuffle", trMark("shuffle"), "Images/ui/shuffle"},
                             {"Pause", trMark("pause"), nullptr}};
    RectTransform* rowRt = ui::rect(e, "Touches", help, {0.5f, 1}, {0, y}, {880, 150});
    GameObject* row = rowRt->gameObject();
    constexpr float Spacing = 220;
    for (size_t i = 0; i < std::size(touches); ++i) {
        const Touch& t = touches[i];
        float x = Spacing * (static_cast<float>(i) - 1.5f);
        RectTransform* faceRt =
            ui::rect(e, t.name, row, {0.5f, 1}, {x, -TouchFace / 2 - 4}, {i == 0 ? 176.f : 132.f, TouchFace});
        if (i == 0) pairFace(e, faceRt->gameObject());
        else buttonFace(e, faceRt->gameObject(), t.icon);
        RectTransform* capRt = ui::rect(e, std::string(t.name) + "Caption", row, {0.5f, 0}, {x, 20}, {Spacing - 4, 40});
        Text* caption = ui::text(e, "Text", capRt->gameObject(), tr(t.caption), 32, Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.85f));
        caption->wrap = false;
    }
    RectTransform* againRt = ui::rect(e, "TapAgain", help, {0.5f, 1}, {0, y - 107}, {880, 44});
    Text* again = ui::text(e, "Text", againRt->gameObject(), tr("Tap a creature again to let it go"), 30,
                           Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.7f));
    again->wrap = false;
}

// The card, from its top: the title, the rule, the three drawn boards with
// their captions, the notes under them, the controls' help, and at its foot
// the line that says a tap closes it. The "?" that opens it again sits in the
// menu's top bar.
constexpr struct {
    Vec2f card{980, 1180};
    Vec2f titleAt{0, -100}, titleSize{900, 100};
    float titleFont = 72;
    Vec2f bodyAt{0, -240}, bodySize{880, 170};
    float bodyFont = 40, spacing = 1.1f;
    float firstExampleX = -310, exampleStep = 310, exampleY = -475;
    Vec2f moreAt{0, -750}, moreSize{880, 110};
    float moreFont = 36, moreAlpha = 0.85f;
    Vec2f controlsAt{0, -945}, controlsSize{880, 210};
    float keysY = -70, touchesY = -75;
    Vec2f tapAt{0, 64}, tapSize{880, 60};
    float tapFont = 34, tapAlpha = 0.6f;
    Vec2f entryAt{500, -100}, entrySize{110, 110};
    float entryFont = 60;
} CardLayout{};

// The three drawn boards: a straight line, one turn, two turns.
void examples(Engine& e, GameObject* card) {
    const auto& t = CardLayout;
    const std::vector<Example> boards{
        // TRANSLATORS: the captions under How to play's three drawn boards,
        // the kinds of line that join two creatures.
        {"Straight", trMark("Straight"), 3, {1, 0}, {1, 3}, {{0, 0}, {0, 2}, {0, 3}, {2, 1}, {2, 2}}, {{1, 0}, {1, 3}}},
        {"OneTurn", trMark("One turn"), 8, {0, 0}, {2, 3}, {{1, 0}, {1, 1}, {2, 0}, {2, 2}, {1, 2}}, {{0, 0}, {0, 3}, {2, 3}}},
        {"TwoTurns", trMark("Two turns"), 14, {2, 0}, {2, 3}, {{2, 1}, {2, 2}, {0, 1}, {0, 2}}, {{2, 0}, {1, 0}, {1, 3}, {2, 3}}},
    };
    for (size_t i = 0; i < boards.size(); ++i)
        example(e, card, boards[i], t.firstExampleX + t.exampleStep * static_cast<float>(i), t.exampleY);
}

// How to play the board: the keys' help and the touches' help in one place;
// the card shows the one that fits how the game is played.
void controlsHelp(Engine& e, GameObject* card, HowToPlay* howTo) {
    const auto& t = CardLayout;
    RectTransform* controls = ui::rect(e, "Controls", card, {0.5f, 1}, t.controlsAt, t.controlsSize);
    GameObject* keyHelp = ui::fill(e, "KeyHelp", controls->gameObject())->gameObject();
    keysRow(e, keyHelp, t.keysY);
    GameObject* touchHelp = ui::fill(e, "TouchHelp", controls->gameObject())->gameObject();
    touchesRow(e, touchHelp, t.touchesY);
    howTo->keyHelp = keyHelp->ref();
    howTo->touchHelp = touchHelp->ref();
    howTo->showControls();
}

} // namespace

HowToPlay* howToPlayCard(Engine& e, GameObject* canvas) {
    const auto& t = CardLayout;
    RectTransform* card = ui::popupCard(e, canvas, "HowToPlay", t.card);
    GameObject* cover = card->gameObject()->parent();
    HowToPlay* howTo = card->gameObject()->addComponent<HowToPlay>();
    // The cover takes the tap, wherever it lands on the card or around it.
    Button* close = cover->addComponent<Button>();
    close->pressedColor = Color::white();
    close->addListener([howTo] { howTo->hidePopup(); });
    howTo->mainButton = close;

    GameObject* o = card->gameObject();
    RectTransform* titleRt = ui::rect(e, "Title", o, {0.5f, 1}, t.titleAt, t.titleSize);
    ui::text(e, "Text", titleRt->gameObject(), tr("How to play"), t.titleFont, ui::Ink, true);
    RectTransform* bodyRt = ui::rect(e, "Body", o, {0.5f, 1}, t.bodyAt, t.bodySize);
    Text* body = ui::text(e, "Text", bodyRt->gameObject(),
                          tr("Tap two creatures of a kind. They go when a line with at most two turns joins them "
                             "through empty cells."),
                          t.bodyFont, ui::Ink);
    body->lineSpacing = t.spacing;
    examples(e, o);
    RectTransform* moreRt = ui::rect(e, "More", o, {0.5f, 1}, t.moreAt, t.moreSize);
    Text* more = ui::text(e, "Text", moreRt->gameObject(),
                          tr("The line may run round the edge of the board. Clear the board before the time runs out."),
                          t.moreFont, Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, t.moreAlpha));
    more->lineSpacing = t.spacing;
    controlsHelp(e, o, howTo);
    RectTransform* tapRt = ui::rect(e, "TapToPlay", o, {0.5f, 0}, t.tapAt, t.tapSize);
    ui::text(e, "Text", tapRt->gameObject(), tr("Tap anywhere to play"), t.tapFont,
             Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, t.tapAlpha), true);
    cover->setActive(false);
    return howTo;
}

void howToPlayEntry(Engine& e, GameObject* canvas, HowToPlay* card) {
    const auto& t = CardLayout;
    Button* b = ui::button(e, "HowToPlayButton", canvas, {0, 1}, t.entryAt, t.entrySize, "?", ui::Sky,
                           [card] { card->showPopup(); });
    b->gameObject()->find("Label")->getComponent<Text>()->fontSize = t.entryFont;
}

} // namespace game
