#pragma once
// Short messages that rise from the bottom of the screen and vanish.
#include <string>

#include "engine/component.h"
#include "game/ui/pool_game_object.h"

namespace engine {
class Text;
class RectTransform;
}

namespace game {

class Toast : public engine::Component {
public:
    engine::Text* _text = nullptr;
    engine::RectTransform* _rect = nullptr;
    std::string infoText;

    void ShowToast(const std::string& info, float time);
    void MoveGuiElement(engine::Vec2f position);
    void OnComplete();
};

class ToastManager {
public:
    static inline PoolGameObject pool;
    static inline engine::Ref<Toast> instance;

    static void ShowToast(engine::Engine& engine, const std::string& info, bool useLastToast, float time);
    static void HideLastToast();
};

// The toast template "Prefab/Toast".
void registerToastTemplate(engine::Engine& engine);

} // namespace game
