/*
 * Lays out one tall screen of 72 picture tiles in two sets of 36 and lets a tap mark or unmark a
 * tile. Registration hands the scene list a build function and the picture paths; the build loads
 * the shared sprites, the sound and the names first, then creates header, panels and tiles from
 * the constant layout tables. After that the only behaviour is in the tile component, reached
 * through its button's listener. Tiles share the sound source and clip but no state, so several
 * can be picked at once, and nothing here saves the picks.
 */
#include "app/gallery_scene.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace app {

using namespace engine;

namespace {

constexpr int Columns = 9;
constexpr int RowsPerSet = 4;
// Has to stay Columns * RowsPerSet (9 * 4): the tile loop runs to this number, while the panel's
// height and the next section's top come from RowsPerSet. The label's "35" and the subtitle's "72"
// are written out by hand and have to follow it.
constexpr int KindsPerSet = 36;
const Color Ink = Color::rgb(255, 250, 240);
const Color SoftInk = Color::rgb(196, 208, 240);
const Color PlateColor = Color(1, 1, 1, 0.10f);
const Color PickedPlate = Color(0.7372549f, 1.0f, 0.76862746f, 0.95f);
const Color PickedPicture = Color(0.7372549f, 1.0f, 0.76862746f, 1.0f);

class GalleryTile : public Component {
public:
    // The parts of this tile, set by galleryTile when it builds it; toggle() uses them without a
    // null check.
    Image* plate = nullptr;
    Image* picture = nullptr;
    Text* name = nullptr;
    Text* id = nullptr;
    // The source sits on another object than the tile, so it is held as a Ref and looked up at
    // each tap; when it is gone the tile still changes, silently.
    Ref<AudioSource> sound;
    const AudioClip* clip = nullptr;

    // Flips the state and sets all four colours from it, so the look cannot drift from _picked.
    // Both directions play the sound and the bounce.
    void toggle() {
        _picked = !_picked;
        plate->color = _picked ? PickedPlate : PlateColor;
        picture->color = _picked ? PickedPicture : Color::white();
        name->color = _picked ? Color::rgb(30, 60, 40) : Ink;
        id->color = _picked ? Color::rgb(30, 60, 40, 190) : SoftInk.withAlpha(0.75f);
        if (AudioSource* s = sound.get()) s->playOneShot(clip);
        GameObject* pic = picture->gameObject();
        // A quick second tap comes while the last bounce still runs; without the cancel two tweens
        // would write the same scale. The picture then jumps to 1.18 and eases back to 1 in 0.35
        // seconds.
        engine().tweens().cancel(*pic);
        pic->setLocalScale({1.18f, 1.18f, 1});
        engine().tweens().scale(*pic, {1, 1, 1}, 0.35f).setEase(Ease::OutQuart);
    }

private:
    // Starts false, which matches the unpicked colours galleryTile gives the parts.
    bool _picked = false;
};

RectTransform* uiObject(Engine& e, const std::string& name, GameObject* parent) {
    GameObject* o = e.createObject(name, parent);
    return o->addComponent<RectTransform>();
}

// Anchored to the parent's top-left corner, placed by its top-left corner.
RectTransform* placeTopLeft(RectTransform* rt, float x, float y, float w, float h) {
    // Both anchors on one point make sizeDelta the plain width and height. The callers count y
    // downwards, so it is negated for the upward axis: y = 250 becomes -250.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {x, -y};
    rt->sizeDelta = {w, h};
    return rt;
}

// The text fills its parent, so the caller places and sizes the parent and the alignment works
// within that box.
Text* addText(Engine& e, const std::string& objName, GameObject* parent, const std::string& text, float size,
              Color color, TextAnchor align) {
    RectTransform* rt = uiObject(e, objName, parent);
    rt->stretchToParent();
    Text* t = rt->gameObject()->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    return t;
}

// Maps a picture's id to the name shown under it. No text gives an empty map, and the tiles then
// show their ids.
std::map<std::string, std::string> creatureNames(Engine& e) {
    std::map<std::string, std::string> names;
    auto text = e.resources().loadText("Images/item/creatures");
    if (!text) return names;
    try {
        auto list = nlohmann::json::parse(*text);
        // at() and get() throw on a missing key or a wrong type, which ends the reading but keeps
        // the names before it. The name is read before the entry is made, so a bad item leaves no
        // blank name. A repeated sprite takes the last name.
        for (auto& item : list) names[item.at("sprite").get<std::string>()] = item.at("name").get<std::string>();
    } catch (const std::exception& ex) {
        Log::warn("Gallery", std::string("creature names unreadable: ") + ex.what());
    }
    return names;
}

// The header: a soft light behind the title, the title and the line under it.
constexpr struct {
    Vec2f lightAt{0, -120}, lightSize{1500, 700};
    Color lightColor{0.55f, 0.7f, 1.f, 0.35f};
    float titleY = 40, titleH = 130, titleFont = 104;
    Color titleShadow{0, 0, 0, 0.35f};
    Vec2f titleShadowOffset{0, -5};
    float subtitleY = 172, subtitleH = 50, subtitleFont = 38;
} HeaderLayout{};

// The two sections of tiles, one under the other, in canvas units from the
// top-left corner of a 1080-wide canvas.
constexpr struct {
    float width = 1080, margin = 24, top = 250, cellH = 178, header = 64, gap = 36;
    // (1080 - 48) / 9, about 114.67 units; a tile is 8 narrower, about 106.67.
    float cellW() const { return (width - 2 * margin) / Columns; }
    float panelBleed = 8, panelFoot = 12;
    Color panelColor{1, 1, 1, 0.06f};
    float labelX = 26, labelY = 8, labelW = 900, labelFont = 36;
    // The inset is half of tileGapW, which centres a tile across its cell; tileGapH is left wholly
    // below it.
    float tileInset = 4, tileGapW = 8, tileGapH = 10;
} GridLayout{};

// One tile: the picture at the top, the creature's name and its picture's id under it.
constexpr struct {
    float corner = 0.75f;
    Vec2f pictureAt{0, -62}, pictureSize{100, 100};
    float nameY = 30, nameH = 32, nameFont = 22;
    float idY = 6, idH = 26, idFont = 19;
} TileLayout{};

// A text along the foot of its tile, `y` units up, as wide as the tile.
Text* footText(Engine& e, const std::string& objName, GameObject* tile, float y, float h, const std::string& value,
               float size, Color color) {
    RectTransform* rt = uiObject(e, objName, tile);
    // Anchored to both lower corners, so a sizeDelta width of 0 means the tile's full width.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    rt->anchoredPosition = {0, y};
    rt->sizeDelta = {0, h};
    Text* t = rt->gameObject()->addComponent<Text>();
    t->text = value;
    t->fontSize = size;
    t->color = color;
    return t;
}

// What a tile plays and where its look comes from.
struct GalleryLook {
    const Sprite* rounded = nullptr;
    AudioSource* sound = nullptr;
    const AudioClip* pop = nullptr;
};

// The tile is a child of the canvas, not of its section's panel, so `at` is in canvas units.
void galleryTile(Engine& e, GameObject* canvas, const GalleryLook& look, const std::string& spriteName,
                 const std::string& shownName, Vec2f at) {
    const auto& g = GridLayout;
    const auto& t = TileLayout;
    RectTransform* tile =
        placeTopLeft(uiObject(e, spriteName, canvas), at.x, at.y, g.cellW() - g.tileGapW, g.cellH - g.tileGapH);
    GameObject* tileObj = tile->gameObject();
    Image* plate = tileObj->addComponent<Image>();
    plate->sprite = look.rounded;
    plate->type = Image::Type::Sliced;
    plate->pixelsPerUnitMultiplier = t.corner;
    plate->color = PlateColor;

    RectTransform* pic = uiObject(e, "Picture", tileObj);
    pic->anchorMin = pic->anchorMax = {0.5f, 1};
    pic->anchoredPosition = t.pictureAt;
    pic->sizeDelta = t.pictureSize;
    Image* picture = pic->gameObject()->addComponent<Image>();
    picture->sprite = e.resources().loadSprite("Images/item/" + spriteName);
    picture->preserveAspect = true;
    // Lets a tap on the picture reach the plate, whose object carries the button.
    picture->raycastTarget = false;

    Text* name = footText(e, "Name", tileObj, t.nameY, t.nameH, shownName, t.nameFont, Ink);
    name->wrap = false;
    Text* id = footText(e, "Id", tileObj, t.idY, t.idH, spriteName, t.idFont, SoftInk.withAlpha(0.75f));

    auto* view = tileObj->addComponent<GalleryTile>();
    view->plate = plate;
    view->picture = picture;
    view->name = name;
    view->id = id;
    // look.sound is dereferenced here, so the source has to exist before the first tile is built.
    view->sound = look.sound->refAs<AudioSource>();
    view->clip = look.pop;
    Button* button = tileObj->addComponent<Button>();
    // The raw pointer is captured because view and button belong to the same object.
    button->addListener([view] { view->toggle(); });
}

// One set of 36 pictures: a panel with its label, and the tiles over it.
void gallerySection(Engine& e, GameObject* canvas, const GalleryLook& look,
                    const std::map<std::string, std::string>& names, int set) {
    static const char* const sets[2] = {"c", "h"};
    static const char* const titles[2] = {"Faces", "Creatures"};
    const auto& g = GridLayout;
    const float cellW = g.cellW();
    // A section takes 64 + 4 * 178 + 36 = 812 units, so the tops are 250 and 1062. `set` indexes
    // the two-entry tables above and has to be 0 or 1.
    float sectionTop = g.top + static_cast<float>(set) * (g.header + RowsPerSet * g.cellH + g.gap);
    RectTransform* panel =
        placeTopLeft(uiObject(e, std::string("Section_") + sets[set], canvas), g.margin - g.panelBleed, sectionTop,
                     g.width - 2 * g.margin + 2 * g.panelBleed, g.header + RowsPerSet * g.cellH + g.panelFoot);
    Image* panelImage = panel->gameObject()->addComponent<Image>();
    panelImage->sprite = look.rounded;
    panelImage->type = Image::Type::Sliced;
    panelImage->color = g.panelColor;
    panelImage->raycastTarget = false;
    RectTransform* label =
        placeTopLeft(uiObject(e, "Label", panel->gameObject()), g.labelX, g.labelY, g.labelW, g.header - g.labelY);
    // An en dash in UTF-8, giving "c0–c35". The escape ends its literal on purpose: a "c" joined
    // on would be read as another hex digit.
    std::string range = std::string(sets[set]) + "0\xE2\x80\x93" + sets[set] + "35";
    Text* labelText = addText(e, "LabelText", label->gameObject(), std::string(titles[set]) + "  \xC2\xB7  " + range,
                              g.labelFont, SoftInk, TextAnchor::MiddleLeft);
    labelText->font = "Fonts/DejaVuSans-Bold";

    for (int k = 0; k < KindsPerSet; ++k) {
        std::string spriteName = std::string(sets[set]) + std::to_string(k);
        // Fills row by row: k = 10 is column 1, row 1, which in the first set puts the tile at x =
        // 24 + 114.67 + 4 = 142.67 and y = 250 + 64 + 178 = 492.
        int col = k % Columns, row = k / Columns;
        auto found = names.find(spriteName);
        Vec2f at{g.margin + static_cast<float>(col) * cellW + g.tileInset,
                 sectionTop + g.header + static_cast<float>(row) * g.cellH};
        galleryTile(e, canvas, look, spriteName, found != names.end() ? found->second : spriteName, at);
    }
}

void galleryHeader(Engine& e, GameObject* canvas, const Sprite* glow) {
    const auto& t = HeaderLayout;
    RectTransform* light = uiObject(e, "Light", canvas);
    light->anchorMin = light->anchorMax = {0.5f, 1};
    light->anchoredPosition = t.lightAt;
    light->sizeDelta = t.lightSize;
    Image* lightImage = light->gameObject()->addComponent<Image>();
    lightImage->sprite = glow;
    lightImage->color = t.lightColor;
    lightImage->raycastTarget = false;

    const float width = GridLayout.width;
    RectTransform* title = placeTopLeft(uiObject(e, "Title", canvas), 0, t.titleY, width, t.titleH);
    // Replaces the fixed 1080 width with the canvas's own, so the title stays centred on a canvas
    // of another width. The subtitle does the same.
    title->anchorMax = {1, 1};
    title->sizeDelta = {0, t.titleH};
    Text* titleText = addText(e, "TitleText", title->gameObject(), "Twinpath", t.titleFont, Ink, TextAnchor::MiddleCenter);
    titleText->font = "Fonts/DejaVuSans-Bold";
    titleText->shadowColor = t.titleShadow;
    titleText->shadowOffset = t.titleShadowOffset;
    RectTransform* sub = placeTopLeft(uiObject(e, "Subtitle", canvas), 0, t.subtitleY, width, t.subtitleH);
    sub->anchorMax = {1, 1};
    sub->sizeDelta = {0, t.subtitleH};
    addText(e, "SubtitleText", sub->gameObject(), "72 creatures \xC2\xB7 tap one to pick it", t.subtitleFont, SoftInk,
            TextAnchor::MiddleCenter);
}

void buildGallery(Scene& scene) {
    Engine& e = scene.engine();
    Resources& res = e.resources();
    // The plates and panels are drawn sliced: these 24-wide borders keep the rounded corners in
    // shape while the middle stretches.
    res.setSpriteBorder("Images/ui/rounded", 24, 24, 24, 24);
    GalleryLook look;
    look.rounded = res.loadSprite("Images/ui/rounded");
    const Sprite* glow = res.loadSprite("Images/ui/glow");
    auto names = creatureNames(e);

    GameObject* camObj = e.createObject("Main Camera");
    Camera* cam = camObj->addComponent<Camera>();
    cam->backgroundColor = Color::rgb(38, 50, 92);

    GameObject* soundObj = e.createObject("Sound");
    look.sound = soundObj->addComponent<AudioSource>();
    look.pop = res.loadClip("Sounds/pop");

    GameObject* canvasObj = e.createObject("Canvas");
    canvasObj->addComponent<RectTransform>();
    canvasObj->addComponent<Canvas>();
    galleryHeader(e, canvasObj, glow);
    for (int set = 0; set < 2; ++set) gallerySection(e, canvasObj, look, names, set);
}

} // namespace

void registerGalleryScene(Engine& engine) {
    // The same paths galleryTile loads, c0 to c35 and h0 to h35; a change to the naming has to be
    // made in both places.
    std::vector<std::string> preload;
    for (const char* set : {"c", "h"})
        for (int k = 0; k < KindsPerSet; ++k) preload.push_back(std::string("Images/item/") + set + std::to_string(k));
    engine.scenes().registerScene(GallerySceneName, buildGallery, preload);
}

} // namespace app
