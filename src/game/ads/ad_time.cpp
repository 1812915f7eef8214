/*
 * Turns wall-clock dates into a single count of seconds and back, and reads configured dates from
 * text. Arithmetic goes through the count, so carries across minutes, months and leap years come
 * from the calendar functions. Parsing moves a cursor over the text, picks the form by the first
 * number and its separator, checks the date before reading a time, and rejects anything left over.
 */
#include "game/ads/ad_time.h"

#include <cctype>
#include <cstdio>

#include "engine/calendar.h"

namespace game {

namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : Days[m - 1];
}

using engine::civilFromDays;
using engine::daysFromCivil;

// Adding this shift makes 0001-01-01 00:00:00 count as 0, whichever day daysFromCivil counts from.
const int64_t EpochFromYearOne = -daysFromCivil(1, 1, 1) * 86400;

// A small reader over the text: numbers and single characters.
struct Reader {
    const std::string& s;
    size_t i = 0;
    bool end() const { return i >= s.size(); }
    // Fails on too few digits and also when another digit follows the longest allowed run, so
    // "123" is no two-digit number. The cursor stays advanced after a failure, so callers give up
    // rather than try another form.
    bool number(int& out, size_t minDigits, size_t maxDigits) {
        size_t start = i;
        long v = 0;
        while (!end() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < maxDigits) v = v * 10 + (s[i++] - '0');
        if (i - start < minDigits || (!end() && std::isdigit(static_cast<unsigned char>(s[i])))) return false;
        out = static_cast<int>(v);
        return true;
    }
    bool take(char c) {
        if (end() || s[i] != c) return false;
        ++i;
        return true;
    }
    void blanks() {
        while (!end() && s[i] == ' ') ++i;
    }
};

bool validDate(const engine::LocalDateTime& t) {
    // The month range is tested before daysInMonth, which uses the month as an array index.
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= daysInMonth(t.year, t.month);
}

// "HH:MM[:SS]" then, in the US form, an optional AM/PM.
bool readTime(Reader& r, engine::LocalDateTime& t, bool allowMeridiem) {
    if (!r.number(t.hour, 1, 2) || !r.take(':') || !r.number(t.minute, 2, 2)) return false;
    if (r.take(':') && !r.number(t.second, 2, 2)) return false;
    if (t.minute > 59 || t.second > 59) return false;
    r.blanks();
    if (allowMeridiem && r.i + 2 <= r.s.size()) {
        std::string m = r.s.substr(r.i, 2);
        for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (m == "AM" || m == "PM") {
            if (t.hour < 1 || t.hour > 12) return false;
            // The remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12 and 9 PM gives
            // 21.
            t.hour = t.hour % 12 + (m == "PM" ? 12 : 0);
            r.i += 2;
            return true;
        }
    }
    return t.hour <= 23;
}

} // namespace

int64_t toLocalSeconds(const engine::LocalDateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second + EpochFromYearOne;
}

engine::LocalDateTime fromLocalSeconds(int64_t seconds) {
    int64_t s = seconds - EpochFromYearOne;
    // Division must round down before day zero: s = -1 gives day -1 and rest 86399, which is
    // 23:59:59, where plain division would give day 0 and a negative rest.
    int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    int64_t rest = s - days * 86400;
    engine::LocalDateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

engine::LocalDateTime addSeconds(const engine::LocalDateTime& t, int64_t seconds) {
    return fromLocalSeconds(toLocalSeconds(t) + seconds);
}

std::optional<engine::LocalDateTime> parseAdDate(const std::string& text) {
    Reader r{text};
    r.blanks();
    engine::LocalDateTime t;
    bool us = false;
    int a = 0;
    size_t start = r.i;
    if (!r.number(a, 1, 4)) return std::nullopt;
    if (r.i - start == 4 && r.take('-')) {
        t.year = a;
        if (!r.number(t.month, 2, 2) || !r.take('-') || !r.number(t.day, 2, 2)) return std::nullopt;
    } else if (r.i - start <= 2 && r.take('/')) {
        us = true;
        t.month = a;
        if (!r.number(t.day, 1, 2) || !r.take('/') || !r.number(t.year, 4, 4)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!validDate(t)) return std::nullopt;
    bool separated = false;
    // A 'T' demands a time after it, while blanks do so if more text follows; trailing blanks
    // leave a plain date.
    if (!us && r.take('T')) separated = true;
    else if (!r.end() && r.s[r.i] == ' ') {
        r.blanks();
        separated = !r.end();
    }
    // An AM/PM after the dashed form stays unread here and fails the end check below.
    if (separated && !readTime(r, t, us)) return std::nullopt;
    r.blanks();
    if (!r.end()) return std::nullopt;
    return t;
}

} // namespace game
