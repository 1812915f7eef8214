#pragma once
// Puts the program together: backend, engine, store, scenes, and the loop.
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"

namespace app {

// Runs the program; returns its exit code (2 for bad options or scripts).
int runApp(const AppOptions& options);

// The folders the assets are looked for in, in order: the one --assets names,
// else "assets" beside the program and "../share/twinpath" from its folder.
std::vector<std::string> assetRootPlaces(const AppOptions& options);

// The folder the assets are found in without --assets (the first place when none is there).
std::string defaultAssetRoot();

} // namespace app
