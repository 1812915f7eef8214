// The browser's entry. The player's folder is first filled from IndexedDB
// (the store must not open before its last saved state is back), then the game
// starts and the browser calls one frame at each animation frame. Every commit
// is written back to IndexedDB; a page being hidden is a loss of focus, as an
// application going to the background on a phone.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/game_config.h"

namespace {

// Where the page keeps the player's folder and where the packed assets lie.
constexpr const char* DataDir = "/data";
constexpr const char* AssetDir = "/assets";

struct WebRun {
    app::AppOptions options;
    std::unique_ptr<app::App> app;
    bool drawn = false;
    size_t fontsAwaited = 0;
    double fontsAskedAt = -1;
    bool fontsLate = false;
};

WebRun& run() {
    static WebRun r;
    return r;
}

void writeBack() { EM_ASM({ Module.twinpathStore.save(); }); }

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!run().app) return EM_FALSE;
    run().app->setShown(!e->hidden);
    if (e->hidden) writeBack(); // what losing focus checkpointed
    return EM_FALSE;
}

// The page's safe area and turn, as the page last measured them, handed to
// the engine when they change; whether they did.
bool takeScreen(engine::Engine& e) {
    static int seen = -1;
    int version = EM_ASM_INT({ return Module.twinpathScreen ? Module.twinpathScreen.version : -1; });
    if (version < 0 || version == seen) return false;
    seen = version;
    auto side = [](int which) {
        return static_cast<float>(EM_ASM_DOUBLE({ return Module.twinpathScreen.figure($0); }, which));
    };
    e.setSafeInsets({side(0), side(1), side(2), side(3)});
    e.setPixelsPerPoint(side(4));
    e.setHandheldLandscape(EM_ASM_INT({ return Module.twinpathScreen.sideways ? 1 : 0; }) != 0);
    return true;
}

// The browser's Back comes to the game as a press of the system's Back key
// (see twinpath_back). Once the game has seen it, the page puts its history
// entry back, or, when the game had nothing left to close, goes back past it.
constexpr const char* BackKey = "AC Back";

void historyBack(engine::Engine& e) {
    bool goBack = e.services().takeGoBack(); // asked by any Back, the browser's or a key's
    if (!e.input().keyPressed(BackKey)) return;
    if (goBack) EM_ASM({ Module.twinpathHistory.leave(); });
    else EM_ASM({ Module.twinpathHistory.stay(); });
}

// The fonts the player's language is drawn in that are not among the assets
// yet, each a package of its own (twinpath_pre.js), asked for; when one came,
// the texts look theirs up again. Whether one may still come.
bool fontsOnTheirWay(WebRun& r) {
    engine::Engine* e = r.app->engine();
    if (!e) return false;
    const std::vector<std::string> awaited = e->ui().awaitedFonts();
    if (awaited.size() < r.fontsAwaited) {
        e->ui().fontsArrived();
        r.app->wake();
    }
    r.fontsAwaited = awaited.size();
    bool coming = false;
    for (const std::string& path : awaited) {
        const std::string name = path.substr(path.rfind('/') + 1);
        coming |= EM_ASM_INT({ return Module.twinpathFonts.fetch(UTF8ToString($0)) ? 1 : 0; }, name.c_str()) != 0;
    }
    return coming;
}

void frame() {
    WebRun& r = run();
    fontsOnTheirWay(r);
    if (engine::Engine* e = r.app->engine(); e && takeScreen(*e)) r.app->wake(); // laid out and drawn anew
    int64_t frames = r.app->engine() ? r.app->engine()->time().frameCount() : 0;
    if (!r.app->frame()) {
        emscripten_cancel_main_loop();
        r.app->finish();
        writeBack();
        EM_ASM({ if (Module.twinpathStopped) Module.twinpathStopped(); });
        return;
    }
    // A frame the game slept through saw no keys.
    if (r.app->engine()->time().frameCount() != frames) historyBack(*r.app->engine());
    if (!r.drawn) {
        r.drawn = true;
        EM_ASM({ if (Module.twinpathStarted) Module.twinpathStarted(); });
    }
}

} // namespace

// What a test in the browser (or a level author) asks the running game, with
// ?debug in the address: where things are on the page, in CSS pixels from the
// canvas's top-left, so that they can be touched where a player would touch them.
namespace {

engine::Engine* runningEngine() { return run().app && run().options.verbose ? run().app->engine() : nullptr; }

// A point of the canvas in device pixels from its top-left, in CSS pixels of the page.
std::string pagePoint(engine::Vec2f device) {
    double cssPerPixel = EM_ASM_DOUBLE({
        var c = Module.canvas;
        return c && c.width ? c.getBoundingClientRect().width / c.width : 1;
    });
    return std::to_string(device.x * cssPerPixel) + " " + std::to_string(device.y * cssPerPixel);
}

std::string answer;

// The rectangle of the active UI object of that name, on a canvas; null when there is none.
engine::RectTransform* activeRect(const char* name) {
    engine::Engine* e = runningEngine();
    engine::GameObject* o = e ? e->find(name) : nullptr;
    engine::RectTransform* rt = o ? o->getComponent<engine::RectTransform>() : nullptr;
    return rt && rt->canvas() ? rt : nullptr;
}

} // namespace

// The middle of the active UI object of that name: "X Y", or "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twinpath_where(const char* name) {
    answer.clear();
    if (engine::RectTransform* rt = activeRect(name)) {
        engine::Rect r = rt->canvasRect();
        answer = pagePoint(rt->canvas()->toDevice({r.x + r.w / 2, r.y + r.h / 2}));
    }
    return answer.c_str();
}

// The rectangle of the active UI object of that name: "X Y W H" from the
// canvas's top-left, or "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twinpath_box(const char* name) {
    answer.clear();
    if (engine::RectTransform* rt = activeRect(name)) {
        engine::Rect r = rt->canvasRect();
        engine::Vec2f a = rt->canvas()->toDevice({r.x, r.y + r.h}), b = rt->canvas()->toDevice({r.x + r.w, r.y});
        answer = pagePoint(a) + " " + pagePoint({b.x - a.x, b.y - a.y});
    }
    return answer.c_str();
}

// The rectangle the board's tiles take, cells whole: "X Y W H", or "" without tiles.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twinpath_tiles_box() {
    answer.clear();
    engine::Engine* e = runningEngine();
    game::Map* map = e ? game::Map::ins : nullptr;
    engine::Camera* cam = e ? e->mainCamera() : nullptr;
    if (!map || !cam || cam->unitsPerPixel() <= 0) return answer.c_str();
    float half = static_cast<float>(game::Map::CELL_WIDH) / cam->unitsPerPixel() / 2;
    float height = static_cast<float>(e->renderDevice()->height());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int32_t r = 0; r < map->row; ++r)
        for (int32_t c = 0; c < map->col; ++c) {
            engine::GameObject* tile = map->getZorbit(r, c);
            if (!tile) continue;
            engine::Vec3 s = cam->worldToScreenPoint(tile->position());
            x0 = std::min(x0, s.x - half), x1 = std::max(x1, s.x + half);
            y0 = std::min(y0, height - s.y - half), y1 = std::max(y1, height - s.y + half);
        }
    if (x1 > x0) answer = pagePoint({x0, y0}) + " " + pagePoint({x1 - x0, y1 - y0});
    return answer.c_str();
}

// The two tiles of the first pair the board can remove: "X1 Y1 X2 Y2", or "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* twinpath_pair() {
    answer.clear();
    engine::Engine* e = runningEngine();
    game::Map* map = e ? game::Map::ins : nullptr;
    if (!map || map->_listZorbitCanEat1().empty() || !e->mainCamera()) return answer.c_str();
    for (const game::Vec2& cell : {map->_listZorbitCanEat1()[0], map->_listZorbitCanEat2()[0]}) {
        engine::Vec3 p = map->POS(cell.R, cell.C);
        p.y += game::GameConfig::ValuePositionYBottom;
        engine::Vec3 s = e->mainCamera()->worldToScreenPoint(p); // from the bottom-left
        float height = static_cast<float>(e->renderDevice()->height());
        answer += (answer.empty() ? "" : " ") + pagePoint({s.x, height - s.y});
    }
    return answer.c_str();
}

// The board's cells row by row, "" without a board: to see a board come back.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twinpath_board() {
    answer.clear();
    game::Map* map = runningEngine() ? game::Map::ins : nullptr;
    if (!map) return answer.c_str();
    for (int32_t r = 0; r < map->MAP.rows(); ++r) {
        for (int32_t c = 0; c < map->MAP.cols(); ++c) answer += std::to_string(map->MAP.at(r, c)) + ",";
        answer += "\n";
    }
    return answer.c_str();
}

// The text of the active UI object of that name, or of its label (a button's): "" when it has none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twinpath_text(const char* name) {
    answer.clear();
    if (engine::RectTransform* rt = activeRect(name)) {
        engine::GameObject* o = rt->gameObject();
        engine::Text* text = o->getComponent<engine::Text>();
        if (!text && o->find("Label")) text = o->find("Label")->getComponent<engine::Text>();
        if (text) answer = text->text;
    }
    return answer.c_str();
}

// The name of the scene being played.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twinpath_scene() {
    engine::Engine* e = runningEngine();
    answer = e && e->scenes().activeScene() ? e->scenes().activeScene()->name() : "";
    return answer.c_str();
}

// Called by the page when the browser's Back took it off the game's history entry.
extern "C" EMSCRIPTEN_KEEPALIVE void twinpath_back() {
    if (!run().app || !run().app->engine()) return;
    engine::Input& input = run().app->engine()->input();
    input.keyDown(BackKey);
    input.keyUp(BackKey);
}

extern "C" void twinpath_decode_next();

// The next part of the start, then the frames. Each part runs in a task of
// its own, so that the page answers its browser between them.
extern "C" EMSCRIPTEN_KEEPALIVE void twinpath_start_next() {
    WebRun& r = run();
    // The scenes are built once the font of the player's language is there,
    // which the page asked for with the program; a few seconds at most.
    constexpr double FontWaitMs = 8000;
    if (!r.fontsLate && fontsOnTheirWay(r)) {
        if (r.fontsAskedAt < 0) r.fontsAskedAt = emscripten_get_now();
        if (emscripten_get_now() - r.fontsAskedAt < FontWaitMs) {
            EM_ASM({ setTimeout(function() { Module.ccall('twinpath_start_next', null, [], []); }, 20); });
            return;
        }
        r.fontsLate = true;
        engine::Log::warn("Fonts", "the font of the player's language is late: the game starts without it");
    }
    switch (r.app->startNext()) {
    case app::App::StartPart::More:
        EM_ASM({ Module.twinpathSoon(function() { Module.ccall('twinpath_start_next', null, [], []); }); });
        return;
    case app::App::StartPart::Failed:
        EM_ASM({ if (Module.twinpathFailed) Module.twinpathFailed($0); }, r.app->startFailure());
        return;
    case app::App::StartPart::Done: break;
    }
    twinpath_decode_next();
}

// The pictures the first scene asked for, decoded a few at a time, each few
// in a task of its own; then the frames begin.
extern "C" EMSCRIPTEN_KEEPALIVE void twinpath_decode_next() {
    WebRun& r = run();
    constexpr size_t PicturesATask = 6;
    if (r.app->engine()->resources().decodeWaiting(PicturesATask) > 0) {
        EM_ASM({ Module.twinpathSoon(function() { Module.ccall('twinpath_decode_next', null, [], []); }); });
        return;
    }
    if (engine::Prefs* prefs = r.app->prefs()) prefs->afterCommit = writeBack;
    EM_ASM({ if (Module.twinpathScreen) Module.twinpathScreen.start(); });
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    EM_ASM({ Module.twinpathHistory.start(); });
    emscripten_set_main_loop(frame, 0, 0);
}

// Called by the page once the player's folder is back from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void twinpath_start() {
    run().app = std::make_unique<app::App>(run().options);
    twinpath_start_next();
}

// Called by the page before it reloads into a new build: the game keeps what
// it would keep on going to the background, and that is written back.
extern "C" EMSCRIPTEN_KEEPALIVE void twinpath_checkpoint() {
    if (!run().app) return;
    run().app->setShown(false);
    writeBack();
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "twinpath: " << parsed.error << "\n";
        return 2;
    }
    WebRun& r = run();
    r.options = parsed.options;
    if (r.options.dataDir.empty()) r.options.dataDir = DataDir;
    if (r.options.assets.empty()) r.options.assets = AssetDir;
    r.options.touchFirst = true; // a browser may be a phone's: taps come first
    r.options.lateAudio = true;  // sound waits for the first touch anyway
    EM_ASM({ Module.twinpathStore.load(UTF8ToString($0), function() { Module.ccall('twinpath_start', null, [], []); }); },
           r.options.dataDir.c_str());
    return 0;
}
