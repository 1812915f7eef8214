// The board's rules on a full standard board: the move count after every
// turn, and the pair check behind a tap.
#include <benchmark/benchmark.h>

#include "engine/random.h"
#include "game/board/board_deal.h"
#include "game/board/move_count.h"
#include "game/board/path_search.h"

namespace {

game::BoardGrid dealtBoard(int level, uint64_t seed) {
    engine::Random rnd(seed);
    game::BoardGrid g(17, 10);
    game::KindList kinds = game::buildKindList(120, 36);
    game::fillBoard(g, kinds.kinds, level, [&] { return static_cast<double>(rnd.value()); }, nullptr, nullptr);
    return g;
}

void BM_MoveCountFullBoard(benchmark::State& state) {
    game::BoardGrid g = dealtBoard(static_cast<int>(state.range(0)), 1);
    game::PathRecord record;
    game::MoveCount moves;
    for (auto _ : state) {
        game::getNumberZorbitCanEat(g, record, moves);
        benchmark::DoNotOptimize(moves.count);
    }
}
BENCHMARK(BM_MoveCountFullBoard)->Arg(5)->Arg(77)->Unit(benchmark::kMicrosecond);

// A board with half its tiles gone: longer scans, more paths.
void BM_MoveCountHalfBoard(benchmark::State& state) {
    game::BoardGrid g = dealtBoard(77, 2);
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 8; ++c)
            if ((r * 7 + c * 3) % 2 == 0) g.set(r, c, game::BoardGrid::Empty);
    game::PathRecord record;
    game::MoveCount moves;
    for (auto _ : state) {
        game::getNumberZorbitCanEat(g, record, moves);
        benchmark::DoNotOptimize(moves.count);
    }
}
BENCHMARK(BM_MoveCountHalfBoard)->Unit(benchmark::kMicrosecond);

// A U-shaped path round the ring, recorded: the slowest kind of tap.
void BM_PairCheckRecorded(benchmark::State& state) {
    game::BoardGrid g(17, 10);
    g.set(1, 2, 3);
    g.set(1, 4, 7);
    g.set(1, 6, 3);
    for (int c = 1; c <= 8; ++c) g.set(2, c, 9);
    game::PathRecord record;
    game::PathSearch search(g, record);
    for (auto _ : state) {
        record.clearPath();
        benchmark::DoNotOptimize(search.checkPaired(game::Vec2(1, 2), game::Vec2(1, 6), true));
    }
}
BENCHMARK(BM_PairCheckRecorded)->Unit(benchmark::kNanosecond);

} // namespace

#include "game/level/shift_rules.h"
#include "level_design.h"

namespace {

// One removed pair under one of the hardest levels' rules, on a full board.
void BM_ShiftPairHardLevel(benchmark::State& state) {
    game::BoardGrid full = dealtBoard(250, 3);
    std::vector<game::ConstraintData> rules;
    for (const auto& r : level_design::levelRules(241))
        rules.emplace_back(r.direction, game::Vec2(r.row1, r.col1), game::Vec2(r.row2, r.col2));
    state.counters["rules"] = static_cast<double>(rules.size());
    for (auto _ : state) {
        game::BoardGrid g = full; // a copy of 170 kinds: small beside the passes
        g.set(6, 3, game::BoardGrid::Empty);
        g.set(9, 5, game::BoardGrid::Empty);
        benchmark::DoNotOptimize(game::applyRules(g, rules, {game::Vec2(6, 3), game::Vec2(9, 5)}));
    }
}
BENCHMARK(BM_ShiftPairHardLevel)->Unit(benchmark::kNanosecond);

} // namespace
