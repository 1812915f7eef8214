/*
 * Checks how the engine's input helpers treat numbers, control bytes, files and streams from
 * outside. The number and file tests run tables of cases, while the escaping and stream checks
 * stand alone. Refused input comes back as nullopt, and the two readers also put the reason in an
 * error string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

#include "engine/outside_input.h"

namespace fs = std::filesystem;

namespace {

TEST(OutsideInput, WholeNumbersArePlainDigitsUpToTheirBound) {
    constexpr uint64_t Max = std::numeric_limits<uint64_t>::max();
    struct Case { std::string text; uint64_t max; std::optional<uint64_t> value; };
    // The bound is inclusive: with 8192 as max, "8192" passes and "8193" fails.
    // 18446744073709551616 is 2^64, which must be refused, not wrapped to 0.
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
    // The space after \x01 ends that hex escape. The UTF-8 bytes c3 a9 must come through
    // unchanged.
    EXPECT_EQ(engine::escapeControlBytes("a\tb\nc\r\x1b[2J\x7f\x01 h\xc3\xa9"), "a\\tb\\nc\\r\\x1b[2J\\x7f\\x01 h\xc3\xa9");
}

TEST(OutsideInput, TextFilesAreRegularAndBounded) {
    // The process id keeps test processes running at once out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("twinpath-outside-input-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "ten.txt") << "0123456789";
    std::ofstream(dir / "eleven.txt") << "0123456789A";
    struct Case { fs::path path; std::optional<std::string> text; std::string error; };
    const Case cases[] = {
        {dir / "ten.txt", "0123456789", ""},
        {dir / "eleven.txt", std::nullopt, "larger than 10 bytes"},
        {dir, std::nullopt, "a folder, not a file"},
        {"/dev/null", std::nullopt, "not a regular file"},
        {dir / "missing.txt", std::nullopt, "no such file"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so no earlier message can leak into a later comparison.
        std::string error;
        EXPECT_EQ(engine::readTextFile(c.path.string(), error, 10), c.text) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    // 49152 bytes, three times the limit: the result must be a refusal, not the first 16384 bytes.
    std::istringstream endless(std::string(3 * 16384, 'x'));
    std::string error;
    EXPECT_EQ(engine::readTextStream(endless, error, 16384), std::nullopt);
    EXPECT_EQ(error, "larger than 16384 bytes");
    fs::remove_all(dir);
}

} // namespace
