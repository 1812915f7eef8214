// Reading a level's rules from the shipped assets, as the board does when a
// level starts: the file read and its parse, cycling through every level.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/level/level_data.h"
#include "game/progress/game_static.h"

namespace {

void BM_LevelLoad(benchmark::State& state) {
    engine::Log::Sink previous = engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    engine::Engine engine(engine::EngineConfig{app::defaultAssetRoot(), 1});
    int saved = game::GameStatic::MaxLevel;
    game::GameStatic::MaxLevel = 300;
    int32_t level = 0;
    for (auto _ : state) {
        level = level % 301 + 1;
        game::LevelData data(engine.resources(), level);
        benchmark::DoNotOptimize(data.ListConstraint.data());
    }
    game::GameStatic::MaxLevel = saved;
    engine::Log::setSink(previous);
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);

} // namespace
