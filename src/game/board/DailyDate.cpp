/*
 * Converts calendar dates to and from YYYY-MM-DD text and reads today's from the system clock.
 * Parse checks the layout, then the digits, then the calendar, so ToInt sees at most four digits
 * and cannot overflow. Text pads to the widths Parse demands.
 */
#include "game/board/DailyDate.h"

#include <chrono>

#include <fmt/format.h>

namespace Project {

namespace {

bool IsDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return !text.empty();
}

int ToInt(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<DailyDate> DailyDate::Parse(std::string_view text) {
    // The length test comes first because it makes the indexing and substr calls after it valid.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !IsDigits(text.substr(0, 4)) ||
        !IsDigits(text.substr(5, 2)) || !IsDigits(text.substr(8, 2))) {
        return std::nullopt;
    }
    const DailyDate date{ToInt(text.substr(0, 4)), ToInt(text.substr(5, 2)),
                         ToInt(text.substr(8, 2))};
    if (date.year < 1970) {
        return std::nullopt;
    }
    const std::chrono::year_month_day ymd{std::chrono::year(date.year),
                                          std::chrono::month(static_cast<unsigned>(date.month)),
                                          std::chrono::day(static_cast<unsigned>(date.day))};
    // Catches dates that are well written but do not exist: 2023-02-29 fails, 2024-02-29 passes.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return date;
}

DailyDate DailyDate::Today() {
    // system_clock counts in UTC, so the day changes at midnight UTC, not local midnight.
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day ymd{today};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::string DailyDate::Text() const {
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

}  // namespace Project
