// Small helpers the lab's commands share.
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "lab/commands.h"

namespace lab {

std::optional<int64_t> wholeNumber(const std::string& s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return v;
}

std::string assetRoot() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("assets") : (exe.parent_path() / "assets").string();
}

} // namespace lab
