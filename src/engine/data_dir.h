#pragma once
// Where the game keeps what it writes between runs (the prefs store).
#include <string>
#include <system_error>

namespace engine {

// $XDG_DATA_HOME/twinpath when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/twinpath, else ./twinpath-data.
std::string defaultDataDir();

// Makes path a directory, creating missing parents. False when it cannot be
// created or something other than a directory is in the way: logged, or, when
// `why` is given, left there for the caller to tell (nothing is logged).
bool ensureDirectory(const std::string& path, std::error_code* why = nullptr);

} // namespace engine
