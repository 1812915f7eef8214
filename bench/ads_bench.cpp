// The ads facade's per-frame path: the board asks for the banner on every
// frame, and with the banner already up the call must stay cheap (the gate
// reads the remove-ads flag and the activation date each time).
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/event_log.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/ads/api.h"
#include "game/progress/save.h"
#include "platform/ads/ad_simulation.h"
#include "platform/ads/ad_simulation_driver.h"

namespace {

void BM_ShowBannerWhileItShows(benchmark::State& state) {
    engine::LogCapture quiet;
    auto store = engine::Prefs::openInMemory();
    game::Save::setStore(store.get());
    engine::EventLog events;
    game::API::setAnalytics(&events);
    {
        engine::Engine engine;
        platform::AdSimulation sim(platform::AdSimSettings::defaults(), 1);
        engine.setAdNetworks({&sim.admob(), &sim.lumo(), &events});
        {
            engine::Engine::ConstructionScope scope(engine);
            engine.createObject("AdNetworks")->addComponent<platform::AdSimulationDriver>()->attach(sim);
            game::API* api = engine.createObject("API")->addComponent<game::API>();
            api->androidConfig.banner = "banner";
            api->adsActiveTime = "2027-01-01 00:00"; // parsed once, compared on every call
        }
        for (int i = 0; i < 180; ++i) engine.frame(1.0 / 60.0);
        game::API::ShowBanner();
        engine.frame(1.0 / 60.0);
        if (!game::API::IsBannerShown()) state.SkipWithError("the banner did not show");
        for (auto _ : state) game::API::ShowBanner();
        state.SetItemsProcessed(state.iterations());
    }
    game::API::setAnalytics(nullptr);
    game::Save::setStore(nullptr);
}
BENCHMARK(BM_ShowBannerWhileItShows)->Unit(benchmark::kNanosecond);

} // namespace
