#pragma once
// What comes from outside the program (command lines, scripts, board files)
// is read with bounds: text files of a sane size, whole numbers in plain
// decimal, and messages that quote it without its control bytes.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>

namespace engine {

inline constexpr std::size_t MaxTextFileBytes = 1024 * 1024;

// The whole text of a regular file of at most `maxBytes`. Nothing for a
// missing file, a folder, a device or pipe, a larger file or a read error;
// `error` then says which ("not a regular file", "larger than 1 MB", ...).
std::optional<std::string> readTextFile(const std::string& path, std::string& error,
                                        std::size_t maxBytes = MaxTextFileBytes);
// The same for a stream such as standard input: at most `maxBytes` are taken.
std::optional<std::string> readTextStream(std::istream& in, std::string& error, std::size_t maxBytes = MaxTextFileBytes);

// Plain decimal digits, at most `max`: no blanks, signs, hex or exponent.
std::optional<uint64_t> parseWholeNumber(const std::string& text, uint64_t max = std::numeric_limits<uint64_t>::max());
// A seed of the random sources: any 64-bit unsigned whole number.
inline std::optional<uint64_t> parseSeed(const std::string& text) { return parseWholeNumber(text); }

// `text` with its control bytes written as \n, \r, \t or \xNN, so a message
// quoting it stays one line and sends nothing to the terminal.
std::string escapeControlBytes(const std::string& text);

} // namespace engine
