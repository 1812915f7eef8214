/*
 * Keeps a warning strip at the top of the screen in step with the store's save problem.
 * buildSaveNotice makes a canvas that survives scene loads, hands its parts to the component, and
 * only then runs refresh, which uses all of them without null checks. After that lateUpdate runs
 * refresh on each frame. Besides showing, placing and wording the strip, refresh leaves its pixel
 * height in a static that shownHeight reads.
 */
#include "game/ui/save_notice.h"

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/progress/save.h"
#include "game/ui/ui_kit.h"

namespace game {

using namespace engine;

namespace {
const Color StripFill = Color(0.08f, 0.1f, 0.2f, 0.92f); // the toasts' panel
const Color Warm = Color::rgb(255, 214, 102);
const Color TextInk = Color::rgb(255, 250, 240);
} // namespace

SaveNotice* buildSaveNotice(Engine& e) {
    GameObject* root = e.createObject("SaveNotice");
    root->addComponent<RectTransform>();
    Canvas* canvas = root->addComponent<Canvas>();
    canvas->sortingOrder = 900; // over the scenes, under the ads
    canvas->overStrips = true;  // it draws in the strip the scenes leave free
    e.dontDestroyOnLoad(root);
    auto* notice = root->addComponent<SaveNotice>();
    notice->_canvas = canvas;

    RectTransform* strip = ui::rect(e, "Strip", root, {0.5f, 1}, {0, 0}, {0, SaveNotice::Height});
    strip->anchorMin = {0, 1};
    strip->anchorMax = {1, 1};
    strip->pivot = {0.5f, 1};
    Image* fill = strip->gameObject()->addComponent<Image>();
    fill->color = StripFill;
    fill->raycastTarget = false;
    RectTransform* edge = ui::rect(e, "Edge", strip->gameObject(), {0.5f, 0}, {0, 0}, {0, 4});
    edge->anchorMin = {0, 0};
    edge->anchorMax = {1, 0};
    edge->pivot = {0.5f, 0};
    Image* line = edge->gameObject()->addComponent<Image>();
    line->color = Warm;
    line->raycastTarget = false;

    // A warm "!" on a disc, then the words.
    RectTransform* mark = ui::rect(e, "Mark", strip->gameObject(), {0, 0.5f}, {58, 2}, {54, 54});
    Image* disc = mark->gameObject()->addComponent<Image>();
    disc->sprite = e.resources().loadSprite("Images/ui/circle");
    disc->color = Warm;
    disc->raycastTarget = false;
    ui::text(e, "Text", mark->gameObject(), "!", 40, ui::Ink, true);
    Text* text = ui::text(e, "Text", strip->gameObject(), "", 34, TextInk, true);
    text->alignment = TextAnchor::MiddleLeft;
    RectTransform* textRt = text->rectTransform();
    // The text is 134 units narrower than the strip and its centre sits 37 to the right, so it is
    // inset 67 + 37 = 104 on the left and 67 - 37 = 30 on the right. The disc ends at 58 + 27 =
    // 85, which leaves a gap of 19.
    textRt->sizeDelta = {-134, -4}; // from the mark's right to a margin
    textRt->anchoredPosition = {37, 2};
    notice->_strip = strip;
    notice->_text = text;
    notice->refresh();
    return notice;
}

void SaveNotice::lateUpdate() { refresh(); }

// The height is static and outlives the component; left as it was, room would still be kept for a
// strip that is gone.
void SaveNotice::onDestroy() { _shownHeight = 0; }

void SaveNotice::refresh() {
    Prefs* store = Save::store();
    const std::string* problem = store && !store->saveProblem().empty() ? &store->saveProblem() : nullptr;
    if (_strip->gameObject()->activeSelf() != (problem != nullptr)) _strip->gameObject()->setActive(problem != nullptr);
    // The scale is a divisor below, so a canvas without a positive scale yet counts as 1.
    float scale = _canvas->scaleFactor() > 0 ? _canvas->scaleFactor() : 1.f;
    // Under a banner that takes the top of the screen.
    float bannerTop = API::IsBannerShown() && API::BannerPosition() == API::BannerPositionInfo::Top ? API::BannerHeight() : 0.f;
    // The banner's height is in pixels and the position in canvas units, with down as negative: a
    // 150 pixel banner at scale 1.5 puts the strip at y = -100.
    Vec2f place{0, -bannerTop / scale};
    if (_strip->anchoredPosition.x != place.x || _strip->anchoredPosition.y != place.y) _strip->anchoredPosition = place;
    // The other way round, units to pixels: 104 at scale 1.5 is reported as 156.
    _shownHeight = problem ? Height * scale : 0.f;
    if (problem) {
        std::string said = textFor(engine::tr(*problem));
        if (_text->text != said) _text->text = said;
    }
}

} // namespace game
