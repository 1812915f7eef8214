/*
 * Builds the gallery scene: two panels of 36 tiles, where a tap on a tile switches its picked look
 * on or off. registerGalleryScene hands buildGallery and the picture paths to the scene registry;
 * buildGallery creates the objects in code and connects each tile's Button to GalleryTile::toggle.
 * Tiles keep their state apart, so several can be picked at once, but they share one AudioSource
 * and one clip. The layout assumes a canvas 1080 units wide.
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

// Columns times RowsPerSet must cover KindsPerSet, here 9 * 4 = 36. RowsPerSet only sizes and
// spaces the panels, so raising KindsPerSet alone would put tiles below their panel.
constexpr int Columns = 9;
constexpr int RowsPerSet = 4;
constexpr int KindsPerSet = 36;
const Color Ink = Color::rgb(255, 250, 240);
const Color SoftInk = Color::rgb(196, 208, 240);
const Color PlateColor = Color(1, 1, 1, 0.10f);
const Color PickedPlate = Color(0.7372549f, 1.0f, 0.76862746f, 0.95f);
const Color PickedPicture = Color(0.7372549f, 1.0f, 0.76862746f, 1.0f);

// toggle uses plate, picture, name and id without a null check, so buildGallery fills them in
// before it adds the button's listener. Only the sound is checked at each tap.
class GalleryTile : public Component {
public:
    Image* plate = nullptr;
    Image* picture = nullptr;
    Text* name = nullptr;
    Text* id = nullptr;
    Ref<AudioSource> sound;
    const AudioClip* clip = nullptr;

    void toggle() {
        _picked = !_picked;
        plate->color = _picked ? PickedPlate : PlateColor;
        picture->color = _picked ? PickedPicture : Color::white();
        name->color = _picked ? Color::rgb(30, 60, 40) : Ink;
        id->color = _picked ? Color::rgb(30, 60, 40, 190) : SoftInk.withAlpha(0.75f);
        if (AudioSource* s = sound.get()) s->playOneShot(clip);
        GameObject* pic = picture->gameObject();
        // A tween left from an earlier tap is dropped first, or it and the new one would both
        // drive the scale. The picture then jumps to 1.18 and eases back to 1, the same for
        // picking and unpicking.
        engine().tweens().cancel(*pic);
        pic->setLocalScale({1.18f, 1.18f, 1});
        engine().tweens().scale(*pic, {1, 1, 1}, 0.35f).setEase(Ease::OutQuart);
    }

private:
    // Starts false, so the colours buildGallery gives the plate, name and id must equal the
    // unpicked ones in toggle.
    bool _picked = false;
};

RectTransform* uiObject(Engine& e, const std::string& name, GameObject* parent) {
    GameObject* o = e.createObject(name, parent);
    return o->addComponent<RectTransform>();
}

// Anchored to the parent's top-left corner, placed by its top-left corner.
RectTransform* placeTopLeft(RectTransform* rt, float x, float y, float w, float h) {
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    // Callers give y as a distance down from the top, while anchored positions grow upward: 40
    // becomes -40.
    rt->anchoredPosition = {x, -y};
    rt->sizeDelta = {w, h};
    return rt;
}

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

std::map<std::string, std::string> creatureNames(Engine& e) {
    std::map<std::string, std::string> names;
    auto text = e.resources().loadText("Images/item/creatures");
    if (!text) return names;
    try {
        auto list = nlohmann::json::parse(*text);
        // A missing key or a value that is not a string throws and ends the loop. Names read
        // before it stay in the map; tiles without one show their sprite name.
        for (auto& item : list) names[item.at("sprite").get<std::string>()] = item.at("name").get<std::string>();
    } catch (const std::exception& ex) {
        Log::warn("Gallery", std::string("creature names unreadable: ") + ex.what());
    }
    return names;
}

void buildGallery(Scene& scene) {
    Engine& e = scene.engine();
    Resources& res = e.resources();
    res.setSpriteBorder("Images/ui/rounded", 24, 24, 24, 24);
    const Sprite* rounded = res.loadSprite("Images/ui/rounded");
    const Sprite* glow = res.loadSprite("Images/ui/glow");
    auto names = creatureNames(e);

    GameObject* camObj = e.createObject("Main Camera");
    Camera* cam = camObj->addComponent<Camera>();
    cam->backgroundColor = Color::rgb(38, 50, 92);

    GameObject* soundObj = e.createObject("Sound");
    AudioSource* sound = soundObj->addComponent<AudioSource>();
    const AudioClip* pop = res.loadClip("Sounds/pop");

    GameObject* canvasObj = e.createObject("Canvas");
    canvasObj->addComponent<RectTransform>();
    canvasObj->addComponent<Canvas>();

    // A soft light behind the title.
    RectTransform* light = uiObject(e, "Light", canvasObj);
    light->anchorMin = light->anchorMax = {0.5f, 1};
    light->anchoredPosition = {0, -120};
    light->sizeDelta = {1500, 700};
    Image* lightImage = light->gameObject()->addComponent<Image>();
    lightImage->sprite = glow;
    lightImage->color = Color(0.55f, 0.7f, 1.f, 0.35f);
    lightImage->raycastTarget = false;

    RectTransform* title = placeTopLeft(uiObject(e, "Title", canvasObj), 0, 40, 1080, 130);
    // Must follow placeTopLeft, which sets both anchors and the size. With the anchors spanning
    // the parent's width, a width of 0 means exactly that width, and the 1080 passed above no
    // longer counts.
    title->anchorMax = {1, 1};
    title->sizeDelta = {0, 130};
    Text* titleText = addText(e, "TitleText", title->gameObject(), "Twinpath", 104, Ink, TextAnchor::MiddleCenter);
    titleText->font = "Fonts/DejaVuSans-Bold";
    titleText->shadowColor = Color(0, 0, 0, 0.35f);
    titleText->shadowOffset = {0, -5};
    RectTransform* sub = placeTopLeft(uiObject(e, "Subtitle", canvasObj), 0, 172, 1080, 50);
    sub->anchorMax = {1, 1};
    sub->sizeDelta = {0, 50};
    addText(e, "SubtitleText", sub->gameObject(), "72 creatures \xC2\xB7 tap one to pick it", 38, SoftInk,
            TextAnchor::MiddleCenter);

    // margin is a float, so the division keeps its fraction: (1080 - 48) / 9 = 114.67. The last
    // column starts at 24 + 8 * 114.67 + 4 = 945.33 and its plate ends at 1052, leaving 28 on the
    // right as on the left.
    const float margin = 24, top = 250, cellW = (1080 - 2 * margin) / Columns, cellH = 178, header = 64;
    const char* sets[2] = {"c", "h"};
    const char* titles[2] = {"Faces", "Creatures"};
    for (int set = 0; set < 2; ++set) {
        // One section takes 64 + 4 * 178 + 36 = 812, so the two start at 250 and 1062. A panel is
        // 788 high, which leaves 24 between them.
        float sectionTop = top + static_cast<float>(set) * (header + RowsPerSet * cellH + 36);
        RectTransform* panel = placeTopLeft(uiObject(e, std::string("Section_") + sets[set], canvasObj), margin - 8,
                                            sectionTop, 1080 - 2 * margin + 16, header + RowsPerSet * cellH + 12);
        Image* panelImage = panel->gameObject()->addComponent<Image>();
        panelImage->sprite = rounded;
        panelImage->type = Image::Type::Sliced;
        panelImage->color = Color(1, 1, 1, 0.06f);
        panelImage->raycastTarget = false;
        RectTransform* label = placeTopLeft(uiObject(e, "Label", panel->gameObject()), 26, 8, 900, header - 8);
        // The 35 is KindsPerSet - 1 written out, and the subtitle's 72 is twice KindsPerSet;
        // change them together.
        std::string range = std::string(sets[set]) + "0\xE2\x80\x93" + sets[set] + "35";
        Text* labelText = addText(e, "LabelText", label->gameObject(),
                                  std::string(titles[set]) + "  \xC2\xB7  " + range, 36, SoftInk, TextAnchor::MiddleLeft);
        labelText->font = "Fonts/DejaVuSans-Bold";

        for (int k = 0; k < KindsPerSet; ++k) {
            std::string spriteName = std::string(sets[set]) + std::to_string(k);
            // Fills row by row: k = 10 lands in column 1, row 1, and k = 35 in column 8, row 3.
            int col = k % Columns, row = k / Columns;
            RectTransform* tile = placeTopLeft(uiObject(e, spriteName, canvasObj), margin + static_cast<float>(col) * cellW + 4,
                                               sectionTop + header + static_cast<float>(row) * cellH, cellW - 8, cellH - 10);
            GameObject* tileObj = tile->gameObject();
            Image* plate = tileObj->addComponent<Image>();
            plate->sprite = rounded;
            plate->type = Image::Type::Sliced;
            plate->pixelsPerUnitMultiplier = 0.75f;
            plate->color = PlateColor;

            RectTransform* pic = uiObject(e, "Picture", tileObj);
            pic->anchorMin = pic->anchorMax = {0.5f, 1};
            pic->anchoredPosition = {0, -62};
            pic->sizeDelta = {100, 100};
            Image* picture = pic->gameObject()->addComponent<Image>();
            picture->sprite = res.loadSprite("Images/item/" + spriteName);
            picture->preserveAspect = true;
            // The Button sits on the tile object beside the plate, so the picture stays out of hit
            // testing and a tap on it reaches the plate.
            picture->raycastTarget = false;

            RectTransform* nameRt = uiObject(e, "Name", tileObj);
            nameRt->anchorMin = {0, 0};
            nameRt->anchorMax = {1, 0};
            nameRt->pivot = {0.5f, 0};
            nameRt->anchoredPosition = {0, 30};
            nameRt->sizeDelta = {0, 32};
            auto found = names.find(spriteName);
            Text* name = nameRt->gameObject()->addComponent<Text>();
            name->text = found != names.end() ? found->second : spriteName;
            name->fontSize = 22;
            name->color = Ink;
            name->wrap = false;

            RectTransform* idRt = uiObject(e, "Id", tileObj);
            idRt->anchorMin = {0, 0};
            idRt->anchorMax = {1, 0};
            idRt->pivot = {0.5f, 0};
            idRt->anchoredPosition = {0, 6};
            idRt->sizeDelta = {0, 26};
            Text* id = idRt->gameObject()->addComponent<Text>();
            id->text = spriteName;
            id->fontSize = 19;
            id->color = SoftInk.withAlpha(0.75f);

            auto* view = tileObj->addComponent<GalleryTile>();
            view->plate = plate;
            view->picture = picture;
            view->name = name;
            view->id = id;
            view->sound = sound->refAs<AudioSource>();
            view->clip = pop;
            Button* button = tileObj->addComponent<Button>();
            // The listener keeps a bare pointer, which relies on the view and the button being
            // components of the same tile object.
            button->addListener([view] { view->toggle(); });
        }
    }
}

} // namespace

void registerGalleryScene(Engine& engine) {
    std::vector<std::string> preload;
    // These paths must be spelled as buildGallery spells them for loadSprite, or the pictures
    // loaded ahead are not the ones the tiles ask for.
    for (const char* set : {"c", "h"})
        for (int k = 0; k < KindsPerSet; ++k) preload.push_back(std::string("Images/item/") + set + std::to_string(k));
    engine.scenes().registerScene(GallerySceneName, buildGallery, preload);
}

} // namespace app
