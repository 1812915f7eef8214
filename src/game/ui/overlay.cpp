/*
 * Runs the loading overlay, a bar's fill and the fading of a popup's images. The showLoading forms
 * all end in show, which keeps one timeout, clock and callback for the single overlay; its
 * component then counts the time and hides it when the limit passes. PopupFade turns both
 * directions into one signed duration and runs a routine that moves a shared alpha frame by frame.
 */
#include "game/ui/overlay.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/ads/api.h"

namespace game {

using namespace engine;

namespace {

GameObject* activeChild(GameObject* overlay) { return overlay ? overlay->find("Active") : nullptr; }

} // namespace

void Loading::showLoading(Engine& engine, const std::string& str) { show(engine, str, TimeOutDef, nullptr); }
void Loading::showLoading(Engine& engine, const std::string& str, float time) { show(engine, str, time, nullptr); }
void Loading::showLoading(Engine& engine, const std::string& str, std::function<void(bool)> call) {
    show(engine, str, TimeOutDef, std::move(call));
}
void Loading::showLoading(Engine& engine, const std::string& str, float time, std::function<void(bool)> call) {
    show(engine, str, time, std::move(call));
}

void Loading::show(Engine& engine, const std::string& str, float time, std::function<void(bool)> call) {
    _timeOut = time;
    _callback = std::move(call);
    // The search by name is made only while no overlay is held; start normally registers it
    // earlier.
    if (!loading) {
        if (GameObject* found = engine.find("Loading")) loading = found->ref();
    }
    GameObject* overlay = loading.get();
    if (!overlay) {
        API::Log("Loading", "Can not find loading");
        return;
    }
    if (GameObject* active = activeChild(overlay)) active->setActive(true);
    if (Loading* l = overlay->getComponent<Loading>()) l->setText(str);
    // Every call starts the wait over, even when the overlay is already showing.
    _time = 0;
}

void Loading::hideLoading() {
    if (GameObject* active = activeChild(loading.get())) active->setActive(false);
    // Hiding drops the callback without calling it: it reports a timeout, not a normal finish.
    _callback = nullptr;
}

bool Loading::isLoading() {
    GameObject* active = activeChild(loading.get());
    return active && active->activeSelf();
}

void Loading::setText(const std::string& str) {
    if (text) text->text = str;
}

void Loading::start() {
    if (!_loading) _loading = gameObject();
    loading = _loading->ref();
    API::ShowBanner();
}

void Loading::update() {
    // The overlay's own component keeps the shared clock.
    if (loading.get() != _loading || !isLoading()) return;
    _time += time().deltaTime();
    if (_time > _timeOut) {
        // Emptied before the call, so one timeout cannot report twice.
        if (auto call = std::exchange(_callback, nullptr)) call(true);
        hideLoading();
    }
}

void BarFill::lateUpdate() {
    RectTransform* rt = image ? image->rectTransform() : nullptr;
    if (!rt) return;
    float f = clamp01(image->fillAmount);
    // The bar is never narrower than it is high: at 200 wide and 20 high, a fill of 0.05 gives 20,
    // not 10. An empty bar is switched off below, or that stub would remain visible.
    rt->sizeDelta.x = std::max(rt->sizeDelta.y, f * width);
    image->setEnabled(f > 0);
}

std::vector<Image*> PopupFade::images() const {
    std::vector<Image*> out;
    gameObject()->getComponentsInChildren(out, true);
    return out;
}

float PopupFade::MaxAlpha() const {
    float best = 0;
    for (Image* img : images()) best = std::max(best, img->color.a);
    return best;
}

void PopupFade::FadeIn(float newFadeTime) { startFade(newFadeTime); }
void PopupFade::FadeOut(float newFadeTime) { startFade(-newFadeTime); }

void PopupFade::startFade(float d) {
    // Only one fade may run, since two would write the same colours.
    stopRoutine(_fade);
    _fade = 0;
    const bool fadingOut = d < 0;
    // Alpha change per second, with the sign of the duration: -0.5 seconds gives -2.
    const float speed = d != 0 ? 1.0f / d : (fadingOut ? -1e9f : 1e9f);
    std::vector<Image*> imgs = images();
    // Taken once, at the first fade. Later the images may hold half-faded colours, which must not
    // become the new base.
    if (_colors.empty())
        for (Image* img : imgs) _colors.push_back(img->color);
    float alpha = 0;
    for (Image* img : imgs) {
        img->setEnabled(true);
        // The fade sets out from the strongest alpha now on screen, so reversing one midway
        // continues from there.
        alpha = std::max(alpha, img->color.a);
    }
    // The fade at start begins from zero, because the images still have their full colours. The
    // flag is used up here, so later fades begin from the current alpha.
    if (_logInitialFadeSequence && !fadingOut) {
        alpha = 0;
        _logInitialFadeSequence = false;
    }
    std::vector<Ref<Component>> refs;
    // Held as references and checked every frame, as an image may go away during the fade.
    for (Image* img : imgs) refs.push_back(img->ref());
    auto state = std::make_shared<float>(alpha);
    _fade = startRoutine([this, fadingOut, speed, refs, state]() -> Wait {
        float& a = *state;
        // The test comes before the step, so alpha passes the end by a little on the last frame
        // and the clamp below writes the exact final value.
        if ((fadingOut && a >= 0) || (!fadingOut && a <= 1)) {
            a += time().deltaTime() * speed;
            for (size_t i = 0; i < refs.size(); ++i) {
                auto* img = static_cast<Image*>(refs[i].get());
                if (!img) continue;
                Color base = i < _colors.size() ? _colors[i] : img->color;
                // An image's own alpha is its ceiling: one designed at 0.5 stops there while the
                // others go on to 1.
                img->color = Color(base.r, base.g, base.b, std::clamp(std::min(base.a, a), 0.0f, 1.0f));
            }
            return Wait::nextFrame();
        }
        // Images faded out completely are switched off; the next fade enables them again.
        if (fadingOut)
            for (auto& r : refs)
                if (Component* img = r.get()) img->setEnabled(false);
        _fade = 0;
        return Wait::done();
    });
}

void PopupFade::start() {
    startRoutine(Sequence()
                     .wait(fadeDelay)
                     .then([this] {
                         if (fadeInOnStart) {
                             _logInitialFadeSequence = true;
                             FadeIn(fadeTime);
                         }
                         if (fadeOutOnStart) FadeOut(fadeTime);
                     })
                     .build());
}

} // namespace game
