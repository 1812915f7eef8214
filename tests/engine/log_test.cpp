/*
 * Checks that the log's threshold decides which lines are written, using LogCapture to read them
 * back. The threshold is shared by the whole process, so a guard object puts the old one back when
 * the test ends.
 */
#include "engine/log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// The threshold as it was, put back when the test ends.
class KeptThreshold {
public:
    // setThreshold returns the threshold it replaces, so one call both saves the old value and
    // sets Debug.
    KeptThreshold() : _old(Log::setThreshold(LogLevel::Debug)) {}
    ~KeptThreshold() { Log::setThreshold(_old); }
    // A copy would restore the threshold a second time, at its own end.
    KeptThreshold(const KeptThreshold&) = delete;
    KeptThreshold& operator=(const KeptThreshold&) = delete;

private:
    LogLevel _old;
};

TEST(LogTest, LinesBelowTheThresholdAreDroppedAndADebugLineGivenAsAFunctionIsBuiltOnlyWhenWanted) {
    KeptThreshold kept;
    struct Case {
        LogLevel threshold;
        std::vector<std::string> written;
    };
    const std::vector<Case> cases = {
        {LogLevel::Debug, {"built 1", "plain", "T: info", "T: warn", "T: error"}},
        {LogLevel::Info, {"T: info", "T: warn", "T: error"}},
        {LogLevel::Warn, {"T: warn", "T: error"}},
        {LogLevel::Error, {"T: error"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.threshold));
        LogCapture capture;
        Log::setThreshold(c.threshold);
        int built = 0;
        // The function counts its calls, which shows whether a dropped line was still built.
        Log::debug([&] { return "built " + std::to_string(++built); });
        Log::debug("plain");
        Log::info("T", "info");
        Log::warn("T", "warn");
        Log::error("T", "error");
        EXPECT_EQ(capture.lines(), c.written);
        EXPECT_EQ(built, c.threshold == LogLevel::Debug ? 1 : 0) << "the line is built only when it is written";
        EXPECT_EQ(Log::enabled(LogLevel::Debug), c.threshold == LogLevel::Debug);
    }
}

} // namespace
