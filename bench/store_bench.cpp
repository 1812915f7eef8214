// A commit of the store on a real file, as the board makes one after every
// removed pair and every few seconds of play: a few small keys and the saved
// board, written in one durable transaction. Run it on the disk the game uses
// (the system's temporary folder here; set TMPDIR to move it).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "engine/log.h"
#include "engine/prefs.h"

namespace fs = std::filesystem;

namespace {

// A folder of the benchmark's own, removed with its files afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::random_device rd;
        _path = fs::temp_directory_path() / ("twinpath-store-bench-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string file() const { return (_path / engine::Prefs::FileName).string(); }

private:
    fs::path _path;
};

void BM_StoreCommit(benchmark::State& state) {
    engine::LogCapture quiet;
    ScratchDir dir;
    auto prefs = engine::Prefs::open(dir.file());
    if (!prefs->isWritable()) {
        state.SkipWithError("the store file cannot be written");
        return;
    }
    // Settings and progress the store holds beside the game in play.
    for (int level = 1; level <= 60; ++level) prefs->setInt("level_star_" + std::to_string(level), level % 4);
    prefs->setString("map_data", std::string(1200, '3'));
    if (!prefs->commit()) state.SkipWithError("the first commit failed");
    int32_t round = 0;
    for (auto _ : state) {
        ++round;
        prefs->setInt("current_score", 100 * round);
        prefs->setFloat("current_time", 0.5f * static_cast<float>(round));
        prefs->setString("map_data", std::string(1200, static_cast<char>('0' + round % 10)));
        if (!prefs->commit()) {
            state.SkipWithError("a commit failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreCommit)->Unit(benchmark::kMicrosecond);

} // namespace
