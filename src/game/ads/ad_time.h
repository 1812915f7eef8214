#pragma once
// Local wall-clock arithmetic for the ad gates: the app-open expiry and the
// two configured dates. Pure functions, no engine object.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/local_date_time.h"

namespace game {

// The smallest date there is.
inline constexpr engine::LocalDateTime MinLocalDateTime{1, 1, 1, 0, 0, 0};

// Seconds since 0001-01-01 00:00:00 of the same wall clock (proleptic Gregorian).
int64_t toLocalSeconds(const engine::LocalDateTime& t);
engine::LocalDateTime fromLocalSeconds(int64_t seconds);
engine::LocalDateTime addSeconds(const engine::LocalDateTime& t, int64_t seconds);

// A configured date: "2027-01-15", "2027-01-15 09:30", "2027-01-15 09:30:00"
// (a 'T' may stand for the blank), or the US form "1/15/2027", "1/15/2027 9:30 AM",
// "1/15/2027 9:30:00 PM", "1/15/2027 21:30". Surrounding blanks are ignored.
// Nothing for a text that is not one of these or names no real date.
std::optional<engine::LocalDateTime> parseAdDate(const std::string& text);

} // namespace game
