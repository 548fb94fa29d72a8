#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Project {

// A calendar date of the daily board, in UTC.
struct DailyDate {
    int year = 0;
    int month = 0;
    int day = 0;

    // "2027-01-04": four digits, two, two, a real day of the Gregorian calendar (years 1970 to
    // 9999); none for anything else.
    static std::optional<DailyDate> Parse(std::string_view text);
    // Today in UTC, from the system clock.
    static DailyDate Today();

    // 20270104.
    int Number() const { return year * 10000 + month * 100 + day; }
    // "2027-01-04".
    std::string Text() const;

    friend bool operator==(const DailyDate&, const DailyDate&) = default;
};

}  // namespace Project
