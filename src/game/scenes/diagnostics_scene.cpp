/*
 * Registers a scene that builds a camera, the ads object and one canvas with a header block and a
 * block of buttons. Each button calls a TestController method, and the header hands that
 * controller the two texts it can write to. DiagnosticsLayout, on the same canvas, keeps placing
 * and scaling the two blocks as the canvas changes shape. The controller has to exist before the
 * blocks are built, and the layout needs both blocks before it can place anything.
 */
#include "game/scenes/diagnostics_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/scenes/ads_facade.h"
#include "game/ui/banner_room.h"
#include "game/ui/test_controller.h"
#include "game/ui/ui_kit.h"

namespace game {

using namespace engine;

namespace {

const Color Gold = Color::rgb(255, 200, 70);
const Color Shade = Color(0.05f, 0.08f, 0.2f, 0.38f);
const Color SoftCream = Color(1, 0.97f, 0.91f, 0.8f);

// The two blocks as designed, in canvas units.
constexpr Vec2f HeaderSize{1000, 560};
// The height of 1100 holds four panels, which end 912 below the top, and the reload button, which
// starts at 960. A further section needs a larger height here.
constexpr Vec2f ButtonsSize{1000, 1100};
constexpr float Gap = 40;

// Places the header and the buttons from the canvas's shape: one above the
// other on a tall screen, side by side on a wide one, shrunk to fit.
class DiagnosticsLayout : public Component {
public:
    // The scene sets these three after adding the component; until all are set, place() does
    // nothing.
    Canvas* canvas = nullptr;
    RectTransform* header = nullptr;
    RectTransform* buttons = nullptr;

    // Placing again on every update makes the blocks follow a resized window without a resize
    // event.
    void update() override { place(); }

    void place() {
        if (!canvas || !header || !buttons) return;
        Vec2f c = canvas->size();
        // Each scale is the largest that fits both width and height, capped at 1 so the blocks
        // never grow past their design. On a 1080 by 1920 canvas, stacked gives 1 and side 0.49;
        // on 1920 by 1080, stacked gives about 0.58 and side 0.89.
        float stacked = std::min({1.f, (c.x - 60) / HeaderSize.x, (c.y - 100) / (HeaderSize.y + Gap + ButtonsSize.y)});
        float side = std::min({1.f, (c.x - 60 - Gap) / (HeaderSize.x + ButtonsSize.x), (c.y - 100) / ButtonsSize.y});
        // The arrangement that shrinks less wins, and a tie goes to stacked.
        if (stacked >= side) {
            // top is half the joint height, which centres the pair. At scale 1 it is 850, so the
            // header's centre lies at 570 and the buttons' centre at -300, reaching down to -850.
            float k = stacked, top = k * (HeaderSize.y + Gap + ButtonsSize.y) / 2;
            set(header, {0, top - k * HeaderSize.y / 2}, k);
            set(buttons, {0, top - k * (HeaderSize.y + Gap + ButtonsSize.y / 2)}, k);
        } else {
            // At scale 0.5, half is 260: the header spans x from -510 to -10 and the buttons from
            // 10 to 510, leaving the scaled gap of 20. The one offset serves both because the
            // blocks are equally wide. The header lines up with the top of the buttons.
            float k = side, top = k * ButtonsSize.y / 2, half = k * (HeaderSize.x + Gap) / 2;
            set(header, {-half, top - k * HeaderSize.y / 2}, k);
            set(buttons, {half, 0}, k);
        }
    }

private:
    // Scaling the object, not its size, shrinks texts and children along with it. The position
    // counts from the canvas centre, where both blocks are anchored.
    static void set(RectTransform* rt, Vec2f centre, float k) {
        rt->anchoredPosition = centre;
        rt->gameObject()->setLocalScale({k, k, 1});
    }
};

// The offset places the centre of the box, so the left edge is offset.x minus half the width.
// Title (330, width 660) and Subtitle (380, width 760) both start at 0 this way; keep that
// relation when changing a width.
Text* leftText(Engine& e, GameObject* parent, const std::string& name, Vec2f anchor, Vec2f offset, Vec2f size,
               const std::string& value, float fontSize, Color color, bool bold) {
    RectTransform* rt = ui::rect(e, name, parent, anchor, offset, size);
    Text* t = ui::text(e, "Text", rt->gameObject(), value, fontSize, color, bold);
    t->alignment = TextAnchor::MiddleLeft;
    return t;
}

// The title, the frame-rate pill and the card with the last action.
RectTransform* header(Engine& e, GameObject* canvas, TestController* test) {
    RectTransform* block = ui::rect(e, "Header", canvas, {0.5f, 0.5f}, {0, 0}, HeaderSize);
    GameObject* o = block->gameObject();
    Text* title = leftText(e, o, "Title", {0, 1}, {330, -60}, {660, 120}, "Diagnostics", 84, ui::Cream, true);
    title->shadowColor = Color(0.05f, 0.05f, 0.2f, 0.45f);
    leftText(e, o, "Subtitle", {0, 1}, {380, -150}, {760, 60}, "Every ad call of the game, one tap each", 34, SoftCream,
             false);

    RectTransform* pill = ui::rect(e, "FrameRate", o, {1, 1}, {-125, -60}, {250, 100});
    // Decoration is kept out of raycasts so that it takes no taps, here and on the card and
    // panels.
    ui::rounded(e, pill->gameObject(), Color(0.05f, 0.08f, 0.2f, 0.6f), 1.2f)->raycastTarget = false;
    test->fpsMeter = ui::text(e, "Text", pill->gameObject(), "", 48, ui::Mint, true);

    RectTransform* card = ui::rect(e, "Info", o, {0.5f, 0}, {0, 170}, {1000, 340});
    ui::rounded(e, card->gameObject(), ui::Cream, 1.6f)->raycastTarget = false;
    leftText(e, card->gameObject(), "Caption", {0, 1}, {240, -50}, {400, 60}, "Last action", 32,
             Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.6f), true);
    RectTransform* infoRt = ui::rect(e, "InfoText", card->gameObject(), {0.5f, 0.5f}, {0, -20}, {920, 220});
    test->infoText = ui::text(e, "Text", infoRt->gameObject(), "Tap a button below", 50, ui::Ink, true);
    test->infoText->lineSpacing = 1.15f;
    return block;
}

// One button of a section. The member pointer lets a table name the call, while section() supplies
// the controller to call it on.
struct Action {
    const char* object; // the button's object name
    const char* label;
    Color color;
    void (TestController::*operation)();
};

// One group of buttons on a soft panel, under its heading.
void section(Engine& e, GameObject* parent, const std::string& name, float top, const std::string& heading,
             const std::vector<Action>& actions, TestController* test) {
    // top is the panel's upper edge, measured from the top of the block, so 105, half the panel's
    // height, leads to its centre.
    RectTransform* panel = ui::rect(e, name, parent, {0.5f, 1}, {0, top - 105}, {1000, 210});
    ui::rounded(e, panel->gameObject(), Shade, 1.4f)->raycastTarget = false;
    leftText(e, panel->gameObject(), "Heading", {0, 1}, {330, -38}, {600, 56}, heading, 36, SoftCream, true);
    const float inner = 940, gap = 20;
    float n = static_cast<float>(actions.size());
    // The buttons share the inner width equally: two are 460 wide each, three are 300.
    float w = (inner - gap * (n - 1)) / n;
    for (size_t i = 0; i < actions.size(); ++i) {
        const Action& a = actions[i];
        // Centres run from the left edge of the inner width: three buttons land at -320, 0 and
        // 320, two at -240 and 240.
        float x = -inner / 2 + w / 2 + (w + gap) * static_cast<float>(i);
        // The pointer to the method is copied into the lambda. A reference to the action would
        // dangle, because the list passed by buttons() is gone once section() returns, long before
        // a tap.
        Button* b = ui::button(e, a.object, panel->gameObject(), {0.5f, 0}, {x, 72}, {w, 108}, a.label, a.color,
                               [test, op = a.operation] { (test->*op)(); });
        // Relies on ui::button naming its text child "Label"; the result is used without a null
        // check.
        b->gameObject()->find("Label")->getComponent<Text>()->fontSize = 36;
    }
}

RectTransform* buttons(Engine& e, GameObject* canvas, TestController* test) {
    RectTransform* block = ui::rect(e, "Buttons", canvas, {0.5f, 0.5f}, {0, 0}, ButtonsSize);
    GameObject* o = block->gameObject();
    using T = TestController;
    // The tops step down by 234, the panel height of 210 plus a space of 24.
    section(e, o, "Banner", 0, "Banner",
            {{"ShowBannerButton", "Show", ui::Mint, &T::ShowBanner}, {"HideBannerButton", "Hide", ui::Coral, &T::HideBanner}},
            test);
    section(e, o, "Interstitial", -234, "Interstitial",
            {{"ShowInterstitialButton", "Any network", ui::Mint, &T::ShowInterstitial},
             {"ShowInterstitialAdmobButton", "Admob", ui::Sky, &T::ShowInterstitialAdmob},
             {"ShowInterstitialLumoButton", "Lumo", Gold, &T::ShowInterstitialLumo}},
            test);
    section(e, o, "Rewarded", -468, "Rewarded video",
            {{"ShowRewardedVideoButton", "Any network", ui::Mint, &T::ShowRewardedVideo},
             {"ShowRewardedAdmobButton", "Admob", ui::Sky, &T::ShowRewardedAdmob},
             {"ShowRewardedLumoButton", "Lumo", Gold, &T::ShowRewardedLumo}},
            test);
    section(e, o, "AppOpen", -702, "App open ad",
            {{"RequestAppAdsOpenButton", "Request", ui::Sky, &T::RequestAppAdsOpen},
             {"ShowAppOpenAdButton", "Show", ui::Mint, &T::ShowAppOpenAd}},
            test);
    // Anchored to the foot of the block, unlike the sections, so it moves if the block's height
    // changes.
    ui::button(e, "ReloadInfoAPIButton", o, {0.5f, 0}, {0, 80}, {560, 120}, "Reload API Data", ui::Cream,
               [test] { test->ReloadInfoAPI(); });
    return block;
}

} // namespace

void registerDiagnosticsScene(Engine& engine) {
    // The callback runs later, when the scene is loaded, and holds the engine by reference, so the
    // engine has to outlive the registration.
    engine.scenes().registerScene(
        DiagnosticsSceneName,
        [&engine](Scene&) {
            GameObject* camObj = engine.createObject("Main Camera");
            camObj->setPosition({0, 0, -10});
            Camera* cam = camObj->addComponent<Camera>();
            cam->orthographicSize = 160;
            cam->backgroundColor = Color::rgb(40, 52, 94);
            // The facade the buttons drive, as the other scenes place it.
            placeAdsFacade(engine);
            engine.createObject("BannerRoom")->addComponent<BannerRoom>();

            GameObject* canvasObj = engine.createObject("Canvas");
            canvasObj->addComponent<RectTransform>();
            Canvas* canvas = canvasObj->addComponent<Canvas>();
            // Created before the header and buttons, since later siblings draw in front.
            Image* backdrop = ui::fill(engine, "Background", canvasObj)->gameObject()->addComponent<Image>();
            backdrop->sprite = engine.resources().loadSprite("Images/ui/background");
            backdrop->raycastTarget = false;

            TestController* test = canvasObj->addComponent<TestController>();
            DiagnosticsLayout* layout = canvasObj->addComponent<DiagnosticsLayout>();
            layout->canvas = canvas;
            layout->header = header(engine, canvasObj, test);
            layout->buttons = buttons(engine, canvasObj, test);
            // Placed once right away; until then both blocks sit unscaled on top of each other at
            // the canvas centre.
            layout->place();
        },
        {"Images/ui/background", "Images/ui/rounded"});
}

} // namespace game
