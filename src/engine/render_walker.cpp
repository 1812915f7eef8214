#include "engine/render_walker.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/renderers.h"
#include "engine/ui.h"

namespace engine {

namespace {
void collectRenderers(Scene* s, std::vector<Renderer*>& out) {
    if (!s) return;
    for (size_t i = 0; i < s->rootCount(); ++i) s->root(i)->getComponentsInChildren(out);
}
} // namespace

void RenderWalker::draw() {
    Camera* cam = _engine.mainCamera();
    _device.beginFrame(cam ? cam->backgroundColor : Color::rgb(30, 36, 48));
    // Canvases with a negative sorting order lie behind the world; the rest in front.
    std::vector<Canvas*> canvases = sortedCanvases(_engine);
    auto firstFront = std::find_if(canvases.begin(), canvases.end(), [](Canvas* c) { return c->sortingOrder >= 0; });
    for (auto it = canvases.begin(); it != firstFront; ++it) drawCanvas(_engine, _device, **it);
    if (cam) {
        std::vector<Renderer*> renderers;
        collectRenderers(_engine.scenes().activeScene(), renderers);
        collectRenderers(&_engine.scenes().persistentScene(), renderers);
        std::erase_if(renderers, [](Renderer* r) { return !r->isActiveAndEnabled(); });
        std::stable_sort(renderers.begin(), renderers.end(),
                         [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; });
        Rect view = _engine.viewport();
        bool inset = view.h < static_cast<float>(_device.height());
        if (inset) _device.setClip(view);
        DrawContext ctx(_device, *cam, view);
        for (Renderer* r : renderers) {
            try {
                r->draw(ctx);
            } catch (const std::exception& ex) {
                Log::error("Render", "\"" + r->gameObject()->name() + "\" failed: " + ex.what());
            }
        }
        if (inset) _device.setClip(Rect{0, 0, -1, -1});
    }
    for (auto it = firstFront; it != canvases.end(); ++it) drawCanvas(_engine, _device, **it);
    _device.endFrame();
}

} // namespace engine
