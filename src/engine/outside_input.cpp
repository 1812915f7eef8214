#include "engine/outside_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <istream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace engine {

namespace {
// Whole megabytes read as "1 MB"; other limits are given exactly, such as "1500 bytes".
std::string limitText(std::size_t maxBytes) {
    constexpr std::size_t MB = 1024 * 1024;
    return maxBytes % MB == 0 ? std::to_string(maxBytes / MB) + " MB" : std::to_string(maxBytes) + " bytes";
}
} // namespace

std::optional<std::string> readTextStream(std::istream& in, std::string& error, std::size_t maxBytes) {
    // One byte past the limit tells a file that is too long from one that just fits.
    std::string text;
    char buffer[16384];
    // The last, partial block sets the stream's fail state but still delivers bytes, so gcount
    // decides whether there is something to append. The text can pass the limit by at most one
    // buffer before the loop ends.
    while (text.size() <= maxBytes && in.read(buffer, sizeof buffer).gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    if (text.size() > maxBytes) {
        error = "larger than " + limitText(maxBytes);
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> readTextFile(const std::string& path, std::string& error, std::size_t maxBytes) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        // A link that loops, a folder that cannot be searched, a name too long.
        error = "cannot be read (" + ec.message() + ")";
        return std::nullopt;
    }
    if (!fs::exists(status)) {
        error = "no such file";
        return std::nullopt;
    }
    if (fs::is_directory(status)) {
        error = "a folder, not a file";
        return std::nullopt;
    }
    // Devices and pipes may never end (/dev/zero), and a pipe may block its
    // opener until someone writes to it: neither is opened.
    if (!fs::is_regular_file(status)) {
        error = "not a regular file";
        return std::nullopt;
    }
    // Should it turn into a pipe after the look above, opening does not wait.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be read";
        return std::nullopt;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return std::nullopt;
    }
    if (static_cast<uintmax_t>(opened.st_size) > maxBytes) {
        ::close(fd);
        error = "larger than " + limitText(maxBytes);
        return std::nullopt;
    }
    // The file may still grow while it is read: the limit holds all the same.
    std::string text;
    char buffer[16384];
    while (text.size() <= maxBytes) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            error = "cannot be read";
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text.size() > maxBytes) {
        error = "larger than " + limitText(maxBytes);
        return std::nullopt;
    }
    return text;
}

namespace {
// Thrown from the parser as soon as an array or object opens past the bound.
struct TooDeep {};

// The parser's message with the text it quotes ("last read: '...'", "parsing '...'")
// clipped, so a long token does not make a long message.
std::string clippedParserMessage(std::string what) {
    // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
    if (!what.empty() && what[0] == '[' && what.find("] ") != std::string::npos) what = what.substr(what.find("] ") + 2);
    for (const char* marker : {"last read: '", "parsing '"}) {
        std::size_t start = what.find(marker);
        if (start == std::string::npos) continue;
        start += std::string(marker).size();
        std::size_t end = what.find("'; expected", start);
        if (end == std::string::npos) end = what.size() > start && what.back() == '\'' ? what.size() - 1 : what.size();
        what = what.substr(0, start) + clipped(what.substr(start, end - start)) + what.substr(end);
        break;
    }
    return what;
}
} // namespace

std::optional<nlohmann::json> parseBoundedJson(const std::string& text, std::string& error, std::size_t maxBytes,
                                               int maxDepth) {
    if (text.size() > maxBytes) {
        error = "larger than " + limitText(maxBytes);
        return std::nullopt;
    }
    // The parser keeps its own stack, but copying, comparing and writing a
    // value recurse: the depth is held at the parser, before any of that.
    auto depthBound = [maxDepth](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        bool opens = event == nlohmann::json::parse_event_t::object_start ||
                     event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= maxDepth) throw TooDeep{};
        return true;
    };
    try {
        return nlohmann::json::parse(text, depthBound);
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(maxDepth);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number too large for a double ("number overflow parsing '9e400'").
        error = "not JSON: " + clippedParserMessage(e.what());
    }
    return std::nullopt;
}

std::string clipped(const std::string& text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue a UTF-8 sequence.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters++ == maxCharacters) return text.substr(0, i) + "...";
    }
    return text;
}

std::optional<uint64_t> parseWholeNumber(const std::string& text, uint64_t max) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        auto digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so value never overflows or passes max. With max 255 and value
        // 25, digit 5 gives 250 / 10 = 25 and is accepted; digit 6 gives 24 and is refused. The
        // first test keeps max - digit from wrapping.
        if (digit > max || value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::string escapeControlBytes(const std::string& text) {
    static const char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // As a signed char, bytes from 0x80 up would be negative and count as control bytes;
        // unsigned, they pass through and UTF-8 survives.
        auto c = static_cast<unsigned char>(ch);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace engine
