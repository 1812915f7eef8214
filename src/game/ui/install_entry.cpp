/*
 * Asks the platform on enabling and at every update whether the game can be installed, and
 * switches the entry to match.
 */
#include "game/ui/install_entry.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/services.h"

namespace game {

void InstallEntry::onEnable() { refresh(); }

void InstallEntry::update() { refresh(); }

void InstallEntry::refresh() {
    if (!entry) return;
    const bool offered = engine().services().canInstall();
    if (entry->activeSelf() != offered) entry->setActive(offered);
}

void InstallEntry::install() {
    // The offer may have gone since the last refresh.
    if (!engine().services().canInstall()) return;
    engine::Log::info("Settings", "install app");
    engine().services().install();
}

} // namespace game
