#pragma once
// Small reusable components that scenes attach to their objects.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"
#include "game/level/string_utils.h"
#include "game/progress/save.h"

namespace engine {
class Text;
class Image;
class InputField;
class RectTransform;
class Animator;
class Button;
struct Sprite;
}

namespace game {

// Stretches a rectangle that fills its canvas on out to the screen's edges,
// over a phone's unsafe bands and the banner's strip: a popup's dimming,
// which would otherwise leave those bands bright.
class ToScreenEdges : public engine::Component {
public:
    void onEnable() override { fit(); }
    void lateUpdate() override { fit(); }

private:
    void fit();
};

// Destroys its object a while after it starts.
class Timeout : public engine::Component {
public:
    float TIME_OUT = 1.5f;
    void start() override;
};

// Hides its object a while after it starts; once per component.
class TimeoutDisable : public engine::Component {
public:
    float TIME_OUT = 1.5f;
    void start() override;
};

// Runs its rectangle round an ellipse about where it started, counter-clockwise.
class TurnAroundUI : public engine::Component {
public:
    float _timeCounter = 0;
    float speed = 3;
    float width = 30, height = 30;
    engine::RectTransform* _trans = nullptr;
    engine::Vec2f _def{0, 0};

    void start() override;
    void update() override;
};

// Throws objects upwards now and then: clones of a template with a 2D body.
// Looks only: its timing and forces come from the cosmetic random source.
class SpawnMachine : public engine::Component {
public:
    engine::GameObject* element = nullptr; // where the clones appear, hidden
    std::string elementPath;               // the template they are cloned from
    float time_min = 0.2f, time_max = 1.0f;
    float force_max = 15000, force_min = 10000;
    float last_time = -1;
    float curTime = 0;
    void update() override;
};

// After a delay, flies to a target on a curve, spinning, then goes. Its curve
// and speed come from the cosmetic random source.
class ItemMoveRandomTo : public engine::Component {
public:
    engine::GameObject* targetObj = nullptr;
    float timeDelay = 2;
    void start() override;
};

// Plays the object's animation each time the object is enabled.
class AnimationController : public engine::Component {
public:
    bool playOnEnable = false;
    engine::Animator* anim = nullptr;
    void onEnable() override;
};

// Gives its button the click sound.
class ButtonController : public engine::Component {
public:
    engine::Button* _btn = nullptr;
    void start() override;
};

enum class EmotionType { happy = 0, angry = 1, cry = 2, smile = 3, text = 4 };

class EmotionItem : public engine::Component {
public:
    static constexpr std::array<const char*, 6> text_emo{"Good luck!", "Well played!", "Wow!",
                                                         "Thanks",     "Good game!",   "Facebook"};
    std::vector<const engine::Sprite*> listIcon;
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;
    int32_t text_index = 0;
    EmotionType type = EmotionType::happy;
    bool isClickAble = true;

    void setType(EmotionType value);
    void onClick() {}
};

// A name entry panel. The name itself is not kept.
class InputName : public engine::Component {
public:
    engine::InputField* userName = nullptr;

    void awake() override;
    void updateName();
    void hide();
    void show();
};

enum class user_type { number = 0, str = 1 };

// A text that shows a stored value, refreshed whenever Version moves on.
class SaveInfoAttribute : public engine::Component {
public:
    static inline int32_t& Version = Save::keyLabelVersion;
    user_type type = user_type::number;
    std::string attribueName;
    int32_t _updateVersion = 0;
    engine::Text* _text = nullptr;

    void awake() override;
    void update() override;
    void updateInfo();
};

// Sprites shared by a scene's objects.
class SpriteResource : public engine::Component {
public:
    const engine::Sprite* item_hint = nullptr;
    const engine::Sprite* item_random = nullptr;
    const engine::Sprite* item_energy = nullptr;
    const engine::Sprite* ui_default_zorbit = nullptr;
    const engine::Sprite* ui_default_fruit = nullptr;
    const engine::Sprite* ui_default_monster = nullptr;
    const engine::Sprite* coin_icon_small = nullptr;
    const engine::Sprite* coin_icon_normal = nullptr;
    const engine::Sprite* coin_icon_big = nullptr;
    const engine::Sprite* coin_icon = nullptr;
    const engine::Sprite* icon_remove_ads = nullptr;
};

// Runs an action when a key is pressed, or when the player asks for an
// input action by whichever key or gamepad button gives it (Back: Escape or B).
class KeyAction : public engine::Component {
public:
    std::string key;
    std::optional<engine::Action> inputAction;
    std::function<void()> action;
    void update() override;
};

namespace ui {
// The shared strings, as a component too: when it starts, every listed text
// takes its own object's name, so texts can be authored as object names.
class StringUtils : public engine::Component, public game::StringUtils {
public:
    std::vector<engine::Text*> translateText;
    void start() override;
};
} // namespace ui

} // namespace game
