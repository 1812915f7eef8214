/*
 * Picks the folder for the game's data from the environment and creates folders on demand,
 * reporting file system errors by code and not by exception.
 */
#include "engine/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace engine {

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over, as it would depend on where the game was started.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "twinpath").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "twinpath").string();
    return (fs::path(".") / "twinpath-data").string();
}

bool ensureDirectory(const std::string& path, std::error_code* why) {
    if (path.empty()) {
        if (why) *why = std::make_error_code(std::errc::invalid_argument);
        else Log::error("DataDir", "no directory given");
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    // Success is judged by what is there now, not by ec, so a folder made meanwhile by another
    // process counts. A separate code keeps the reason from create_directories.
    std::error_code probe;
    if (fs::is_directory(path, probe)) return true;
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    if (why) *why = ec;
    else Log::error("DataDir", "cannot create " + path + " (" + ec.message() + ")");
    return false;
}

} // namespace engine
