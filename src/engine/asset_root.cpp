/*
 * Builds the candidate asset folders from the program's folder and picks the first that exists.
 */
#include "engine/asset_root.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::vector<std::string> assetRootPlaces(const std::string& programDir, const std::string& name) {
    fs::path dir(programDir);
    if (!dir.empty() && !dir.has_filename()) dir = dir.parent_path(); // "/x/bin/" is the folder "/x/bin"
    // For "/opt/game/bin" and the name "demo" the places are "/opt/game/bin/assets" and
    // "/opt/game/share/demo"; an empty folder gives relative paths.
    fs::path installed = dir.empty() ? fs::path("..") : (dir / "..").lexically_normal();
    return {(dir / "assets").string(), (installed / "share" / name).string()};
}

std::string findAssetRoot(const std::vector<std::string>& places) {
    for (const std::string& p : places) {
        // The error code overload makes an unreadable path count as no folder instead of throwing.
        std::error_code ec;
        if (fs::is_directory(p, ec)) return p;
    }
    return {};
}

} // namespace engine
