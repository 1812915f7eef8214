#pragma once
// The settings drawer's "Install app": shown while the platform can put the
// game on the home screen (a browser offering to install the page, or one
// where the player does it by hand and is told how), hidden everywhere else.
#include "engine/catalogue.h"
#include "engine/component.h"

namespace engine {
class GameObject;
}

namespace game {

class InstallEntry : public engine::Component {
public:
    static constexpr const char* Label = engine::trMark("Install app");
    // The entry's button, on or off as the platform answers.
    engine::GameObject* entry = nullptr;

    void onEnable() override;
    // The browser's offer comes and goes (it can come late, and installing
    // takes it away), so it is asked again while the drawer is open.
    void update() override;
    // The entry's action.
    void install();

private:
    void refresh();
};

} // namespace game
