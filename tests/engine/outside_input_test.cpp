/*
 * Checks the functions that take in text from outside the program: numbers, files, streams and
 * JSON. They share one pattern: a bound is given, the result is an optional that stays empty on
 * refusal, and for files, streams and JSON the reason goes into an error string. Two helpers make
 * text fit to be shown, by writing out control bytes and by shortening quotes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/outside_input.h"

namespace fs = std::filesystem;

namespace {

TEST(OutsideInput, WholeNumbersArePlainDigitsUpToTheirBound) {
    constexpr uint64_t Max = std::numeric_limits<uint64_t>::max();
    struct Case { std::string text; uint64_t max; std::optional<uint64_t> value; };
    // Leading zeros are allowed, signs, spaces and other notations are not. The number one past
    // the largest 64-bit value must be refused, not wrapped round to 0, and a bound itself is
    // still accepted: 8192 passes, 8193 does not.
    const Case cases[] = {
        {"0", Max, 0},
        {"00042", Max, 42},
        {"18446744073709551615", Max, Max},
        {"18446744073709551616", Max, std::nullopt},
        {"99999999999999999999999", Max, std::nullopt},
        {"8192", 8192, 8192},
        {"8193", 8192, std::nullopt},
        {"9", 5, std::nullopt},
        {"", Max, std::nullopt},
        {" 1", Max, std::nullopt},
        {"1 ", Max, std::nullopt},
        {"+1", Max, std::nullopt},
        {"-1", Max, std::nullopt},
        {"0x1f", Max, std::nullopt},
        {"1e3", Max, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::parseWholeNumber(c.text, c.max), c.value) << '"' << c.text << '"';
}

TEST(OutsideInput, ControlBytesAreWrittenOut) {
    // Tab, newline and carriage return get their short names, other control bytes \x and two hex
    // digits. The two bytes of the UTF-8 "é" pass unchanged.
    EXPECT_EQ(engine::escapeControlBytes("a\tb\nc\r\x1b[2J\x7f\x01 h\xc3\xa9"), "a\\tb\\nc\\r\\x1b[2J\\x7f\\x01 h\xc3\xa9");
}

TEST(OutsideInput, TextFilesAreRegularAndBounded) {
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("twinpath-outside-input-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the text is on file before it
    // is read.
    std::ofstream(dir / "ten.txt") << "0123456789";
    std::ofstream(dir / "eleven.txt") << "0123456789A";
    // Opening a pipe that has no writer normally blocks, so a reader that did so would hang here
    // instead of reporting an error.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // A link to itself, which the system gives up on with the "too many links" error expected
    // below.
    fs::create_symlink("loop", dir / "loop");
    struct Case { fs::path path; std::optional<std::string> text; std::string error; };
    const Case cases[] = {
        {dir / "ten.txt", "0123456789", ""},
        {dir / "eleven.txt", std::nullopt, "larger than 10 bytes"},
        {dir, std::nullopt, "a folder, not a file"},
        {"/dev/null", std::nullopt, "not a regular file"},
        {dir / "missing.txt", std::nullopt, "no such file"},
        {dir / "pipe", std::nullopt, "not a regular file"},
        {dir / "loop", std::nullopt, "cannot be read (" + std::make_error_code(std::errc::too_many_symbolic_link_levels).message() + ")"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(engine::readTextFile(c.path.string(), error, 10), c.text) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    // Holds three times the allowed bytes. A stream has no file size to ask for, so the limit must
    // act on what is read.
    std::istringstream endless(std::string(3 * 16384, 'x'));
    std::string error;
    EXPECT_EQ(engine::readTextStream(endless, error, 16384), std::nullopt);
    EXPECT_EQ(error, "larger than 16384 bytes");
    fs::remove_all(dir);
}

// A JSON text is parsed only within its bounds of size and depth, and what a
// refusal quotes of it is short.
TEST(OutsideInput, JsonIsParsedWithinItsSizeAndDepth) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // A string that is never closed, 5002 bytes long: within the size limit of its case, so it
    // reaches the parser and fails there with a long token to quote.
    const std::string open = "[\"" + std::string(5000, 'x');
    struct Case { std::string text; size_t maxBytes; int maxDepth; std::string error; };
    // Depth counts objects and arrays alike: {"a": {"b": [[]]}} is 4 deep, and one more {} inside
    // makes 5. Both limits are inclusive, and even a trailing space counts as a byte.
    const Case cases[] = {
        {nested(8), 16, 8, ""},
        {nested(9), 18, 8, "nested deeper than 8"},
        {"{\"a\": {\"b\": [[]]}}", 100, 4, ""},
        {"{\"a\": {\"b\": [[{}]]}}", 100, 4, "nested deeper than 4"},
        {nested(100000), 200000, 64, "nested deeper than 64"},
        {"[1, 2]", 6, 4, ""},
        {"[1, 2] ", 6, 4, "larger than 6 bytes"},
        {"[1, ", 100, 4, "not JSON: parse error at line 1, column 5"},
        {open, 10000, 4, "not JSON: parse error"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<nlohmann::json> got = engine::parseBoundedJson(c.text, error, c.maxBytes, c.maxDepth);
        EXPECT_EQ(got.has_value(), c.error.empty()) << c.text.substr(0, 40);
        // Compares just the start of the message, because the parser's own wording follows it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text.substr(0, 40) << " -> " << error;
        if (got) {
            EXPECT_EQ(*got, nlohmann::json::parse(c.text));
        }
        // A run of x longer than QuoteCharacters would mean that the refused text was quoted at
        // greater length than allowed.
        EXPECT_EQ(error.find(std::string(engine::QuoteCharacters + 1, 'x')), std::string::npos) << error.substr(0, 300);
    }
}

// The limit counts characters of the text, not the dots: 80 stay as they are, 81 become 80 and
// "...".
TEST(OutsideInput, AClippedQuoteKeepsWholeCharacters) {
    EXPECT_EQ(engine::clipped("short"), "short");
    EXPECT_EQ(engine::clipped(std::string(80, 'a')), std::string(80, 'a'));
    EXPECT_EQ(engine::clipped(std::string(81, 'a')), std::string(80, 'a') + "...");
    // Two-byte and four-byte characters count as one each and are never cut in two.
    EXPECT_EQ(engine::clipped("\u00e9\u00e9\u00e9", 2), "\u00e9\u00e9...");
    EXPECT_EQ(engine::clipped("a\U0001F42Fb", 2), "a\U0001F42F...");
}

} // namespace
