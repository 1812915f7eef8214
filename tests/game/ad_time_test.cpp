/*
 * Checks the calendar arithmetic and the date parser with fixed inputs; both are plain functions,
 * so no engine or clock is involved.
 */
#include "game/ads/ad_time.h"

#include <gtest/gtest.h>

using engine::LocalDateTime;
using game::addSeconds;
using game::parseAdDate;

TEST(AdTime, AddingSecondsCrossesDaysMonthsAndLeapYears) {
    EXPECT_EQ(addSeconds({2027, 1, 15, 23, 59, 50}, 30), (LocalDateTime{2027, 1, 16, 0, 0, 20}));
    // 22:00 plus four hours is 02:00 the next day: 29 February in the leap year 2028, but 1 March
    // in 2027 below.
    EXPECT_EQ(addSeconds({2028, 2, 28, 22, 0, 0}, 4 * 3600), (LocalDateTime{2028, 2, 29, 2, 0, 0}));
    EXPECT_EQ(addSeconds({2027, 2, 28, 22, 0, 0}, 4 * 3600), (LocalDateTime{2027, 3, 1, 2, 0, 0}));
    EXPECT_EQ(addSeconds({2026, 12, 31, 23, 59, 59}, 1), (LocalDateTime{2027, 1, 1, 0, 0, 0}));
    // The smallest date plus a pacing step is still far in the past.
    EXPECT_EQ(addSeconds(game::MinLocalDateTime, 30), (LocalDateTime{1, 1, 1, 0, 0, 30}));
    EXPECT_LT(game::MinLocalDateTime, (LocalDateTime{1970, 1, 1, 0, 0, 0}));
}

TEST(AdTime, ConfiguredDatesInTheIsoAndUsForms) {
    struct Case {
        const char* text;
        std::optional<LocalDateTime> want;
    };
    // The ISO form wants two-digit months and days, so 2027-1-15 fails, while the US form takes
    // one digit and puts the month first, so 15/1/2027 fails. With AM or PM the hour stops at 12:
    // 12:05 am becomes 0:05, 12:00 PM stays 12:00 and 13:00 PM is refused.
    const Case cases[] = {
        {"2027-01-15", LocalDateTime{2027, 1, 15, 0, 0, 0}},
        {"2027-01-15 09:30", LocalDateTime{2027, 1, 15, 9, 30, 0}},
        {" 2027-01-15 09:30:05 ", LocalDateTime{2027, 1, 15, 9, 30, 5}},
        {"2027-01-15T21:00:00", LocalDateTime{2027, 1, 15, 21, 0, 0}},
        {"1/15/2027", LocalDateTime{2027, 1, 15, 0, 0, 0}},
        {"1/15/2027 9:30 AM", LocalDateTime{2027, 1, 15, 9, 30, 0}},
        {"01/15/2027 12:05:09 am", LocalDateTime{2027, 1, 15, 0, 5, 9}},
        {"1/15/2027 12:00 PM", LocalDateTime{2027, 1, 15, 12, 0, 0}},
        {"1/15/2027 9:30 PM", LocalDateTime{2027, 1, 15, 21, 30, 0}},
        {"1/15/2027 21:30", LocalDateTime{2027, 1, 15, 21, 30, 0}},
        {"2/29/2028", LocalDateTime{2028, 2, 29, 0, 0, 0}},
        // Not dates.
        {"", std::nullopt},
        {"soon", std::nullopt},
        {"2027-13-01", std::nullopt},
        {"2/29/2027", std::nullopt},
        {"2027-01-15 25:00", std::nullopt},
        {"1/15/2027 13:00 PM", std::nullopt},
        {"15/1/2027", std::nullopt},
        {"2027-01-15 09:30 tomorrow", std::nullopt},
        {"2027-1-15", std::nullopt},
    };
    // The quotes in the message make an empty text or outer spaces visible.
    for (const Case& c : cases) EXPECT_EQ(parseAdDate(c.text), c.want) << '"' << c.text << '"';
}
