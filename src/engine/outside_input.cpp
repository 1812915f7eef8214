/*
 * Reads text of limited size, parses decimal numbers and makes text printable on one line.
 * readTextFile rejects unsuitable paths first, then leaves the reading to readTextStream, which
 * applies the limit to the bytes that really arrive. Failures come back as an empty optional, and
 * the two readers also fill in a reason.
 */
#include "engine/outside_input.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <system_error>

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
    if (!fs::exists(status)) {
        error = "no such file";
        return std::nullopt;
    }
    if (fs::is_directory(status)) {
        error = "a folder, not a file";
        return std::nullopt;
    }
    // Devices and pipes may never end (/dev/zero).
    if (!fs::is_regular_file(status)) {
        error = "not a regular file";
        return std::nullopt;
    }
    // A failed size query is not an error here, since the read below is bounded anyway.
    if (auto size = fs::file_size(path, ec); !ec && size > maxBytes) {
        error = "larger than " + limitText(maxBytes);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    // The file may still grow while it is read: the limit holds all the same.
    return readTextStream(in, error, maxBytes);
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
