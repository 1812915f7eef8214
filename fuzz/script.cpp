// A script as the program reads it (--script FILE), then played for a
// second of frames on an engine with no scene: every command reaches the
// input, the focus or its failure without a window.
#include <cstdint>
#include <string>

#include "app/script.h"
#include "engine/engine.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::Script script = app::parseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (!script.error.empty() && !script.commands.empty()) fuzz::broken("a refused script kept commands");
    if (!script.error.empty()) return 0;
    int line = 0;
    for (const app::ScriptCommand& c : script.commands) {
        if (c.line <= line) fuzz::broken("commands out of line order");
        line = c.line;
    }
    engine::Engine engine(engine::EngineConfig{TWINPATH_SOURCE_ASSETS, 1});
    app::ScriptRunner runner(std::move(script));
    for (int frame = 0; frame < 60 && !runner.finished() && !runner.quitRequested(); ++frame) {
        if (!runner.beforeFrame(engine, 1.0 / 60.0)) break;
        engine.frame(1.0 / 60.0);
    }
    return 0;
}
