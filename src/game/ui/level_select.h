#pragma once
// The strip of level buttons in the menu, and two small list components.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "game/ui/pool_game_object.h"

namespace engine {
class Text;
class Image;
class Button;
class ScrollRect;
class RectTransform;
struct Sprite;
}

namespace game {

class Popup;

// Where level lv's button goes: odd levels on the top row, even ones below,
// two per column, for a w x h button whose first place is at (x0, y0).
engine::Vec2f levelButtonPosition(int32_t lv, float w, float h, float x0, float y0);
// What a tap on locked level lv says: "Clear level 6 to open level 7".
std::string lockedLevelText(int32_t lv);
// The strip's content width for 150 columns of w-wide buttons.
inline float levelStripWidth(float w) { return (w + 20) * 150 + 10; }
// How far from its left end the strip opens, in canvas units, for w-wide
// buttons whose first column starts `margin` from the content's left edge:
// a column opens one gap from the view's left edge, so none is cut there; the
// newest open level's column is the second in view, after one of levels
// already played, or the first when the view has no room for both. Never
// past the content's end.
float levelStripOpening(int32_t newest, float w, float margin, float viewWidth, float contentWidth);

class Star : public engine::Component {
public:
    const engine::Sprite* on = nullptr;
    const engine::Sprite* off = nullptr;
    void SetActive(bool active);
};

class Level : public engine::Component {
public:
    int32_t _level = 0;
    int32_t _star = 0;
    engine::Text* txtLevel = nullptr;
    const engine::Sprite* gray = nullptr;
    Popup* messagePopup = nullptr; // not used
    engine::GameObject* button = nullptr;

    void SetLevel(int32_t lv);
    void choose();
    void grayScale();
    // A tap on the padlock: the button shakes and a toast says which level
    // opens it; in debug mode, where locked levels can be pressed, it is a
    // tap on the button.
    void tapLocked();
    static constexpr float ShakeTime = 0.3f;  // seconds
    static constexpr float ShakeReach = 14.f; // canvas units to either side

    // The button's parts as its template made them, so that a clone of 300
    // looks nothing up by name; a button without them finds "Back", "Lock"
    // and "Star1" to "Star3" by name.
    void setParts(engine::Image* back, engine::GameObject* lock, engine::GameObject* star1, engine::GameObject* star2,
                  engine::GameObject* star3);

private:
    engine::GameObject* starObject(int index) const; // 0 for "Star1"
    engine::Image* back() const;
    engine::GameObject* lock() const;
    void shake();
    bool _shaking = false;
    bool _hasParts = false;
    engine::Image* _back = nullptr;
    engine::GameObject* _lock = nullptr;
    engine::GameObject* _stars[3] = {};
};

class ListLevel : public engine::Component {
public:
    static int32_t& CurrentLevel;
    static int32_t& level_lock;

    engine::RectTransform* DEFAULT_POSITON = nullptr;
    engine::RectTransform* panel = nullptr;
    engine::GameObject* levelPrefab = nullptr;
    std::string levelPrefabPath; // the template the buttons are cloned from
    engine::ScrollRect* scrollRect = nullptr;

    // The strip builds the buttons of the columns in view and of this many
    // columns beyond either edge, and more as it scrolls; a button once built
    // stays. The first column and the newest open level's two columns are
    // built from the start: Tab and Shift+Tab may jump there from anywhere.
    static constexpr int32_t BuiltMargin = 2;

    void start() override;
    void lateUpdate() override;

private:
    void buildAround();
    void buildColumn(int32_t column);
    void build(int32_t lv);
    std::vector<engine::Ref<engine::GameObject>> _buttons; // by level; empty until built
    float _w = 0, _h = 0;
    engine::Vec2f _origin{0, 0};
};

class TabHeader : public engine::Component {
public:
    bool active = false;
    engine::GameObject* objActive = nullptr;
    engine::GameObject* objInActive = nullptr;
    void setActive(bool isActive);
    void start() override { setActive(active); }
};

class ListVertical : public engine::Component {
public:
    int32_t NUM_COL = 1;
    float padding = 10;
    engine::GameObject* element = nullptr;
    engine::GameObject* loading = nullptr;
    engine::RectTransform* cell = nullptr;
    engine::RectTransform* panel = nullptr;
    engine::ScrollRect* scrollRect = nullptr;
    int32_t _currentVersion = 0, _dataVersion = 0;
    PoolGameObject _pool;

    void change() { ++_currentVersion; }
    void scrollToTop();
    void showLoading();
    void hideLoading();
    virtual void updateData();
    void update() override;

protected:
    // Lays out n items: the panel grows to hold them.
    void fitPanel(int32_t n);
};

} // namespace game
