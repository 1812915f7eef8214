#pragma once
// Short messages that rise from the bottom of the screen and vanish.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "game/ui/pool_game_object.h"

namespace engine {
class Text;
class RectTransform;
}

namespace game {

// A toast object is its lane on the screen; the panel inside it, `_rect`,
// rises in that lane.
class Toast : public engine::Component {
public:
    static constexpr float Rise = 50; // how far a toast rises, in canvas units
    engine::Text* _text = nullptr;
    engine::RectTransform* _rect = nullptr;
    std::string infoText;
    int32_t _lane = 0; // 0 the top one; a toast shown while others are up goes under them

    void ShowToast(const std::string& info, float time);
    void MoveGuiElement(engine::Vec2f position);
    void OnComplete();
};

class ToastManager {
public:
    static PoolGameObject& pool;
    static engine::Ref<Toast>& instance;

    static void ShowToast(engine::Engine& engine, const std::string& info, bool useLastToast, float time);
    static void HideLastToast();
};

// Sits on the scene's toast container and says where toasts may go: a column
// of lanes where the panels, over their whole rise, cover no active button and
// nothing `keepClear` names (canvas rectangles, the board's tiles for one).
class ToastRoom : public engine::Component {
public:
    static constexpr float Gap = 4; // between two lanes
    std::function<std::vector<engine::Rect>()> keepClear;

    // Finds the place anew, unless `keepPlace` and one was found before;
    // returns how many lanes fit there (2, 1, or 0 when nothing is clear).
    int32_t place(engine::Vec2f panelSize, bool keepPlace);
    // The container-local place where the panel of a toast in `lane` starts.
    engine::Vec2f laneStart(int32_t lane, engine::Vec2f panelSize) const;
    // The panels' width there: as asked, or the window's less a margin.
    float panelWidth() const { return _width; }

private:
    std::optional<engine::Vec2f> _place; // lane 0's start, in canvas units
    int32_t _lanes = 0;
    float _width = 0;
};

// Toasts keep this far from the window's edges and from what they keep clear of.
inline constexpr float ToastMargin = 3;

// The lowest place in `area` for a column of `lanes` panels of `size` (no
// wider than `area` less the margins), lane 0
// on top and each next one `size.y + gap` under it, where every panel, from
// its start to `rise` above it, overlaps none of `keepClear`. The centre of
// lane 0's panel at its start; none when no place fits.
std::optional<engine::Vec2f> toastPlace(engine::Rect area, const std::vector<engine::Rect>& keepClear, engine::Vec2f size,
                                        float rise, float gap, int32_t lanes);

// The toast template "Prefab/Toast".
void registerToastTemplate(engine::Engine& engine);

} // namespace game
