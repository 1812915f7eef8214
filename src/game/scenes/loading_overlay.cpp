/*
 * Builds a full-canvas dimmer with a centred text card under it, and returns the component that
 * sits on their outer object.
 */
#include "game/scenes/loading_overlay.h"

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/ui/overlay.h"
#include "game/ui/ui_kit.h"

namespace game {

using namespace engine;

Loading* placeLoadingOverlay(Engine& e, GameObject* canvas) {
    RectTransform* root = ui::fill(e, "Loading", canvas);
    Loading* loading = root->gameObject()->addComponent<Loading>();
    RectTransform* active = ui::fill(e, "Active", root->gameObject());
    // While shown it takes every tap, so nothing under it reacts.
    active->gameObject()->addComponent<Image>()->color = Color(0.02f, 0.03f, 0.1f, 0.6f);
    RectTransform* card = ui::rect(e, "Card", active->gameObject(), {0.5f, 0.5f}, {0, 0}, {640, 200});
    // The card takes no taps itself; the dimmed image behind it catches them.
    ui::rounded(e, card->gameObject(), ui::Cream, 1.6f)->raycastTarget = false;
    loading->text = ui::text(e, "Text", card->gameObject(), tr("Loading..."), 52, ui::Ink, true);
    // Only the child is switched off: the outer object stays active, so its component still starts
    // with the scene.
    active->gameObject()->setActive(false);
    return loading;
}

} // namespace game
