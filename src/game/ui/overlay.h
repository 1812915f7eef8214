#pragma once
// The loading overlay with its timeout, and a fade for a panel's images.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Text;
class Image;
}

namespace game {

// The overlay object has a child "Active" whose activity is its visibility.
// One overlay is shown at a time, so the state is shared.
class Loading : public engine::Component {
public:
    static constexpr float TimeOutDef = 20.0f;
    static float& _timeOut;
    static float& _time;
    static engine::Ref<engine::GameObject>& loading;
    static std::function<void(bool)>& _callback;

    engine::Text* text = nullptr;
    engine::GameObject* _loading = nullptr; // this instance's overlay; its own object when unset

    static void showLoading(engine::Engine& engine, const std::string& str);
    static void showLoading(engine::Engine& engine, const std::string& str, float time);
    static void showLoading(engine::Engine& engine, const std::string& str, std::function<void(bool)> call);
    static void showLoading(engine::Engine& engine, const std::string& str, float time, std::function<void(bool)> call);
    // Hides the overlay; a pending callback is dropped, never called.
    static void hideLoading();
    static bool isLoading();

    void setText(const std::string& str);

    void start() override;
    void update() override;

private:
    static void show(engine::Engine& engine, const std::string& str, float time, std::function<void(bool)> call);
};

// Shows an image's fill amount as a rounded bar: the image is drawn sliced,
// as wide as the amount asks for (from the left of `width`), never narrower
// than it is tall so both ends stay round, and not at all at zero.
class BarFill : public engine::Component {
public:
    engine::Image* image = nullptr;
    float width = 0; // the full bar, in canvas units

    void lateUpdate() override;
};

// Fades every UI image under its object in or out, each up to its own
// colour as it was on the first fade.
class PopupFade : public engine::Component {
public:
    float fadeDelay = 0;
    float fadeTime = 0.5f;
    bool fadeInOnStart = false;
    bool fadeOutOnStart = false;
    bool _logInitialFadeSequence = false;
    std::vector<engine::Color> _colors;

    void FadeIn() { FadeIn(fadeTime); }
    void FadeIn(float newFadeTime);
    void FadeOut() { FadeOut(fadeTime); }
    void FadeOut(float newFadeTime);
    float MaxAlpha() const;

    void start() override;

private:
    void startFade(float signedDuration);
    std::vector<engine::Image*> images() const;
    engine::RoutineHandle _fade = 0;
};

} // namespace game
