/*
 * Builds a hidden cover with a card on it, and the component that shows it when the board's tiles
 * would come out too small on the current view. Each update works out whether the card is wanted
 * and compares that with whether the cover is active, so work happens only on a change.
 * _pausedLevel carries over from showing to hiding, so that only a pause made here is lifted.
 */
#include "game/ui/upright_card.h"

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/game_config.h"
#include "game/progress/game_static.h"
#include "game/ui/hud.h"
#include "game/ui/ui_kit.h"
#include "game/ui/upright_rule.h"

namespace game {

using namespace engine;

bool TurnUpright::asking() const { return card && card->activeSelf(); }

void TurnUpright::update() {
    if (!card) return;
    Rect view = engine().viewport();
    float tile = tilePoints(view.w, view.h, halfHeight, engine().pixelsPerPoint(), GameConfig::MapStartRow,
                            GameConfig::MapStartCol);
    bool ask = asksUpright(engine().handheldLandscape(), tile);
    if (ask == asking()) return;
    Map* map = GameStatic::Map;
    if (ask) {
        // A level's result stays readable whichever way the phone is held.
        if (pause && map && map->mapState == MapState::result) return;
        // A level that is over or already paused is left as it is and _pausedLevel stays false, so
        // turning back does not resume a pause that was there before.
        MapState s = map ? map->mapState : MapState::pause;
        if (pause && map && !map->_isGameOver &&
            (s == MapState::playing || s == MapState::eating || s == MapState::moving)) {
            pause->pauseGame();
            _pausedLevel = true;
        }
        card->setActive(true);
        // Brings the cover above whatever was added to the canvas after it.
        card->setAsLastSibling();
        return;
    }
    card->setActive(false);
    if (_pausedLevel && pause) pause->hideResult(); // as Resume
    _pausedLevel = false;
}

TurnUpright* turnUprightCard(Engine& e, GameObject* canvas, PauseBar* pause) {
    // Shown only on a screen wider than high, where the canvas is short: a
    // big card with big letters.
    RectTransform* card = ui::popupCard(e, canvas, "Upright", {1700, 1160});
    // popupCard returns the card itself; its parent is the full-screen container, and toggling
    // that hides the dimming along with the card.
    GameObject* cover = card->gameObject()->parent();
    // A phone standing up, with a turning arrow beside it.
    RectTransform* phone = ui::rect(e, "Phone", card->gameObject(), {0.5f, 1}, {-60, -330}, {220, 380});
    ui::rounded(e, phone->gameObject(), ui::Ink, 2.2f)->raycastTarget = false;
    RectTransform* screen = ui::rect(e, "Screen", phone->gameObject(), {0.5f, 0.5f}, {0, 8}, {176, 300});
    ui::rounded(e, screen->gameObject(), ui::Sky, 1.2f)->raycastTarget = false;
    RectTransform* arrow = ui::rect(e, "Turn", card->gameObject(), {0.5f, 1}, {170, -260}, {200, 200});
    ui::text(e, "Text", arrow->gameObject(), "\xE2\x86\xBB", 180, ui::Coral, true);
    RectTransform* title = ui::rect(e, "Title", card->gameObject(), {0.5f, 1}, {0, -660}, {1600, 150});
    ui::text(e, "Text", title->gameObject(), tr(TurnUpright::Title), 104, ui::Ink, true);
    RectTransform* body = ui::rect(e, "Body", card->gameObject(), {0.5f, 1}, {0, -880}, {1600, 220});
    ui::text(e, "Text", body->gameObject(), pause ? tr("Tiles are too small this way round.\nThe level waits for you.")
                                                   : tr("Tiles are too small this way round."),
             68, Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.8f));
    cover->setActive(false);
    // On the canvas rather than on the cover, so hiding the cover does not deactivate the object
    // that has to show it again.
    TurnUpright* watch = canvas->addComponent<TurnUpright>();
    watch->card = cover;
    watch->pause = pause;
    return watch;
}

} // namespace game
