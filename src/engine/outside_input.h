#pragma once
// What comes from outside the program (command lines, scripts, board files,
// settings, stored texts) is read with bounds: text files of a sane size,
// JSON of a sane size and depth, whole numbers in plain decimal, and messages
// that quote it briefly and without its control bytes.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

inline constexpr std::size_t MaxTextFileBytes = 1024 * 1024;

// The whole text of a regular file of at most `maxBytes`. Nothing for a
// missing file, a folder, a device or pipe, a larger file or a read error;
// `error` then says which ("not a regular file", "larger than 1 MB", ...).
// A pipe or device is never opened, so one with no writer cannot hold it up.
std::optional<std::string> readTextFile(const std::string& path, std::string& error,
                                        std::size_t maxBytes = MaxTextFileBytes);
// The same for a stream such as standard input: at most `maxBytes` are taken.
std::optional<std::string> readTextStream(std::istream& in, std::string& error, std::size_t maxBytes = MaxTextFileBytes);

// Plain decimal digits, at most `max`: no blanks, signs, hex or exponent.
std::optional<uint64_t> parseWholeNumber(const std::string& text, uint64_t max = std::numeric_limits<uint64_t>::max());
// A seed of the random sources: any 64-bit unsigned whole number.
inline std::optional<uint64_t> parseSeed(const std::string& text) { return parseWholeNumber(text); }

// JSON text of at most `maxBytes` whose arrays and objects nest at most
// `maxDepth` deep (the outermost one is depth 1), parsed. Nothing for a text
// past either bound, which is not parsed further, or one that is not JSON;
// `error` then says which ("larger than 1 MB", "nested deeper than 32",
// "not JSON: parse error at ..."), quoting at most QuoteCharacters of it.
// Within the bounds, the value can be copied, compared and written out again
// without running out of stack.
std::optional<nlohmann::json> parseBoundedJson(const std::string& text, std::string& error, std::size_t maxBytes,
                                               int maxDepth);

// How much of an outside text a message quotes.
inline constexpr std::size_t QuoteCharacters = 80;
// The first `maxCharacters` characters of UTF-8 `text`, and "..." when there is more.
std::string clipped(const std::string& text, std::size_t maxCharacters = QuoteCharacters);

// `text` with its control bytes written as \n, \r, \t or \xNN, so a message
// quoting it stays one line and sends nothing to the terminal.
std::string escapeControlBytes(const std::string& text);

} // namespace engine
