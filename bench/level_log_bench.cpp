// What a long game adds to the store's work: a level's end, which appends its
// result to the level log (the newest 1000 are kept), the store's own part of
// it (the log's text written and committed), and a board save beside that
// log, as the board makes one after every removed pair, each on a store
// already holding the keys of 300 played levels and a log of N results.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"

namespace {

// One result as the level log writes it.
std::string logEntry(int level) {
    return "{\"current_score\":\"" + std::to_string(1960 * level) +
           "\", \"hint_remain\":\"5\", \"random_remain\":\"4\", \"level\":\"" + std::to_string(level) +
           "\", \"status\":\"1\", \"status_name\":\"Pass\"}";
}

std::string levelLog(int results) {
    std::string s = "[ ";
    for (int i = 1; i <= results; ++i) s += (i > 1 ? ", " : "") + logEntry(i);
    return s + " ]";
}

// A store as 300 played levels leave it, with a level log of `results` entries.
std::unique_ptr<engine::Prefs> playedStore(int results) {
    auto store = engine::Prefs::openInMemory();
    for (int level = 1; level <= 300; ++level) {
        std::string n = std::to_string(level);
        store->setInt("best_score" + n, 1960 * level);
        store->setInt("number_star_level" + n, 3);
        store->setInt("count" + n, 1);
    }
    store->setString("map_data", std::string(1200, '3'));
    store->setString("log_level_data", levelLog(results));
    store->commit();
    return store;
}

void BM_LevelEndResult(benchmark::State& state) {
    // As a game without --verbose runs: no debug lines.
    engine::Log::Sink sink = engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    engine::LogLevel threshold = engine::Log::setThreshold(engine::LogLevel::Info);
    const int results = static_cast<int>(state.range(0));
    auto store = playedStore(results - 1);
    game::Save::setStore(store.get());
    const std::string before = levelLog(results - 1);
    for (auto _ : state) {
        // The log back at results - 1, then one result read from there.
        state.PauseTiming();
        store->setString("log_level_data", before);
        game::GameStatic::LOGLevel(5, 4, results, 1, 0, false);
        state.ResumeTiming();
        // The level end that follows: the log holds `results` entries.
        game::GameStatic::LOGLevel(5, 4, results + 1, 1, 0, false);
    }
    game::Save::setStore(nullptr);
    engine::Log::setThreshold(threshold);
    engine::Log::setSink(std::move(sink));
}
BENCHMARK(BM_LevelEndResult)->Arg(3)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The store's own part of a level end: the level log's whole text written and committed.
void BM_LevelLogWrite(benchmark::State& state) {
    auto store = playedStore(static_cast<int>(state.range(0)));
    const int results = static_cast<int>(state.range(0));
    const std::string texts[] = {levelLog(results) + " ", levelLog(results)};
    int round = 0;
    for (auto _ : state) {
        store->setString("log_level_data", texts[++round % 2]);
        if (!store->commit()) {
            state.SkipWithError("a commit failed");
            break;
        }
    }
}
BENCHMARK(BM_LevelLogWrite)->Arg(3)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BoardSaveBesideTheLevelLog(benchmark::State& state) {
    auto store = playedStore(static_cast<int>(state.range(0)));
    int32_t round = 0;
    for (auto _ : state) {
        ++round;
        store->setString("map_data", std::string(1200, static_cast<char>('0' + round % 10)));
        store->setInt("current_level", round % 300 + 1);
        store->setInt("current_score", 100 * round);
        store->setInt("can_continue", 1);
        if (!store->commit()) {
            state.SkipWithError("a commit failed");
            break;
        }
    }
}
BENCHMARK(BM_BoardSaveBesideTheLevelLog)->Arg(3)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
