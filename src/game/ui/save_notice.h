#pragma once
// Tells the player, on every screen and for as long as it lasts, that
// progress is not being saved ("Progress can't be saved: the disk is full"):
// a strip along the top of the screen that the scenes keep clear of, as they
// do the banner (BannerRoom). It goes as soon as a commit gets through.
#include <string>

#include "engine/catalogue.h"
#include "engine/component.h"

namespace engine {
class Canvas;
class Engine;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class SaveNotice : public engine::Component {
public:
    static constexpr float Height = 104; // canvas units: two lines of text fit

    // What the strip says for the store's reason.
    static std::string textFor(const std::string& problem) {
        return engine::fill(engine::tr("Progress can't be saved: %s"), {problem});
    }
    // The strip's height in pixels while it shows, 0 otherwise.
    static float shownHeight() { return _shownHeight; }

    void lateUpdate() override;
    void onDestroy() override;
    // Shows or hides the strip as the store stands; also run once when built.
    void refresh();

    engine::Canvas* _canvas = nullptr;
    engine::RectTransform* _strip = nullptr;
    engine::Text* _text = nullptr;

private:
    static float& _shownHeight;
};

// The notice's canvas, kept across scenes, over the scenes' canvases and
// under the full-screen ads.
SaveNotice* buildSaveNotice(engine::Engine& engine);

} // namespace game
