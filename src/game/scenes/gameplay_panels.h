#pragma once
// The panels of the board scene "GamePlay", one builder each. A builder
// makes its panel's objects, with its layout numbers in one table, and
// returns the handles the scene wires together (the Back key, the board
// cursor, the popups' stacking order).
namespace engine {
class Component;
class Engine;
class GameObject;
class RectTransform;
class Button;
} // namespace engine

namespace game {

class LogicLevel;
class Map;
class TimeBar;
class ItemController;
class ScoreBar;
class ResultBar;
class PauseBar;
class SettingBar;
class RemoveAdsQuestion;
class MessagePopup;

// The two canvases of the scene: the HUD behind the board (so a path round
// the board's edge shows over its bars) and the popups' canvas in front.
struct PlayCanvases {
    engine::GameObject* hud = nullptr;
    engine::GameObject* popups = nullptr;
};
PlayCanvases playCanvases(engine::Engine& e);

// The level's countdown, shown as a bar along the top of the HUD.
TimeBar* timeBarPanel(engine::Engine& e, engine::GameObject* hud);

// The toast container, whose toasts keep off the board's tiles (and the buttons).
engine::RectTransform* toastContainer(engine::Engine& e, engine::GameObject* canvas);

// The level's logic and the board it runs, with the path finder on it.
struct BoardCore {
    LogicLevel* logic = nullptr;
    Map* map = nullptr;
    engine::GameObject* board = nullptr;
};
BoardCore boardCore(engine::Engine& e, TimeBar* timer);

// The hint and shuffle buttons along the bottom, each with its icon and its
// counter; a press asks the map for a hint or a shuffle.
struct ItemButtons {
    ItemController* hint = nullptr;
    ItemController* shuffle = nullptr;
};
ItemButtons itemButtons(engine::Engine& e, engine::GameObject* hud, Map* map);

// The bar of level, score and moves along the top. It lives on a canvas of
// its own that is kept across scene loads: the first board scene makes it,
// later ones show the same bar again (the menu hides it).
ScoreBar* keptScoreBar(engine::Engine& e);

// The result popups; each starts hidden.
ResultBar* winPopup(engine::Engine& e, engine::GameObject* canvas, Map* map);
ResultBar* failPopup(engine::Engine& e, engine::GameObject* canvas, Map* map);

// The pause popup, open over a hidden board, and still shown: the scene hides
// it once the settings' gear is on it.
PauseBar* pausePopup(engine::Engine& e, engine::GameObject* canvas, Map* map);

// The settings drawer with the sound and vibration switches, and the
// "Remove ads?" question it opens; both start hidden.
struct SettingsDrawer {
    SettingBar* bar = nullptr;
    engine::GameObject* cover = nullptr;
    RemoveAdsQuestion* removeAds = nullptr;
};
SettingsDrawer settingsDrawer(engine::Engine& e, engine::GameObject* canvas, Map* map);
// The gear at the pause card's corner that opens the drawer.
void settingsGear(engine::Engine& e, PauseBar* pause, SettingBar* settings, Map* map);

// The pause button between the item buttons.
engine::Button* pauseButton(engine::Engine& e, engine::GameObject* hud, PauseBar* pause);

// The item offer: more hints and shuffles for a video; it starts hidden.
MessagePopup* itemOffer(engine::Engine& e, engine::GameObject* canvas);

// The dimmed container a popup's card stands in.
engine::GameObject* coverOf(engine::Component* onCard);

} // namespace game
