/*
 * Builds one frame from back to front: canvases with negative sorting orders, the world's
 * renderers, then the remaining canvases. The world layer starts from a list cached against the
 * engine's tree version, which draw() copies and sorts each frame. Without a main camera the world
 * is skipped, but the canvases are still drawn over a default background.
 */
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

// Inactive renderers are dropped during the rebuild, so switching one on or off takes effect here
// only once treeVersion() moves.
const std::vector<Renderer*>& RenderWalker::renderers() {
    if (_renderersVersion == _engine.treeVersion()) return _renderers;
    _renderersVersion = _engine.treeVersion();
    _renderers.clear();
    collectRenderers(_engine.scenes().activeScene(), _renderers);
    collectRenderers(&_engine.scenes().persistentScene(), _renderers);
    std::erase_if(_renderers, [](Renderer* r) { return !r->isActiveAndEnabled(); });
    return _renderers;
}

void RenderWalker::draw(RenderDevice& device) {
    Camera* cam = _engine.mainCamera();
    device.beginFrame(cam ? cam->backgroundColor : Color::rgb(30, 36, 48));
    // Canvases with a negative sorting order lie behind the world; the rest in front.
    std::vector<Canvas*> canvases = sortedCanvases(_engine);
    auto firstFront = std::find_if(canvases.begin(), canvases.end(), [](Canvas* c) { return c->sortingOrder >= 0; });
    for (auto it = canvases.begin(); it != firstFront; ++it) drawCanvas(_engine, device, **it);
    if (cam) {
        // Sorting orders are plain fields, so the order is worked out afresh.
        _sorted = renderers();
        // Stable, so equal orders keep tree order, the active scene before the persistent one.
        // Sorting the copy leaves the cached list in tree order.
        std::stable_sort(_sorted.begin(), _sorted.end(),
                         [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; });
        Rect view = _engine.viewport();
        bool inset = view.h < static_cast<float>(device.height()) || view.w < static_cast<float>(device.width());
        if (inset) device.setClip(view);
        DrawContext ctx(device, *cam, view);
        for (Renderer* r : _sorted) {
            // Caught per renderer, so one that throws is logged and the rest of the frame,
            // including the clip reset and endFrame(), still runs.
            try {
                r->draw(ctx);
            } catch (const std::exception& ex) {
                Log::error("Render", "\"" + r->gameObject()->name() + "\" failed: " + ex.what());
            }
        }
        if (inset) device.setClip(Rect{0, 0, -1, -1});
    }
    for (auto it = firstFront; it != canvases.end(); ++it) drawCanvas(_engine, device, **it);
    device.endFrame();
}

} // namespace engine
