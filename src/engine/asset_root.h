#pragma once
// Where a program finds its assets: in a folder "assets" beside it (the build
// tree), or in "../share/NAME" from the folder it lives in (an installed tree,
// which can be moved as a whole).
#include <string>
#include <vector>

namespace engine {

// The places looked in, in order, for a program living in programDir.
std::vector<std::string> assetRootPlaces(const std::string& programDir, const std::string& name);

// The first of places that is a folder; empty when none is.
std::string findAssetRoot(const std::vector<std::string>& places);

} // namespace engine
