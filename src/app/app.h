#pragma once
// Puts the program together: backend, engine, store, scenes, and the loop.
#include <memory>
#include <string>

#include "app/options.h"

namespace app {

// Runs the program; returns its exit code (2 for bad options or scripts).
int runApp(const AppOptions& options);

// The folder with the built assets, next to the program.
std::string defaultAssetRoot();

} // namespace app
