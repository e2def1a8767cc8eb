/*
 * Gives the local time and date in DOS form, from clockOverride when it is set, else from the
 * system's real-time clock. Each getter reads the clock for itself, so a date and a time fetched
 * one after the other are two separate readings.
 */
#include "platform/kernel.h"

#include "platform/testing.h"

#include <ctime>
#include <optional>

namespace plat {

namespace {

struct FixedClock {
    DosDate Date;
    DosTime Time;
};

// Set only by tests that need a known clock.
std::optional<FixedClock> clockOverride;

bool ReadLocalClock(std::tm* local, long* nanoseconds) {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return false;
    }
    *nanoseconds = now.tv_nsec;
    return localtime_r(&now.tv_sec, local) != nullptr;
}

}  // namespace

DosTime DosGetTime() {
    if (clockOverride) {
        return clockOverride->Time;
    }
    std::tm local{};
    long nanoseconds = 0;
    DosTime time;
    // When the clock cannot be read, time keeps its defaults and reads as midnight.
    if (ReadLocalClock(&local, &nanoseconds)) {
        time.Hour = local.tm_hour;
        time.Minute = local.tm_min;
        // A leap second reads as the last second of its minute.
        time.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
        // Cut, not rounded, so the result stays within 0..99: 987,654,321 ns gives 98.
        time.Hundredths = static_cast<int>(nanoseconds / 10'000'000);
    }
    return time;
}

DosDate DosGetDate() {
    if (clockOverride) {
        return clockOverride->Date;
    }
    std::tm local{};
    long nanoseconds = 0;
    DosDate date;
    if (ReadLocalClock(&local, &nanoseconds)) {
        // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
        date.Year = local.tm_year + 1900;
        date.Month = local.tm_mon + 1;
        date.Day = local.tm_mday;
        date.DayOfWeek = local.tm_wday;
    }
    return date;
}

void SetClockOverride(const DosDate& date, const DosTime& time) { clockOverride = FixedClock{date, time}; }

void ClearClockOverride() { clockOverride.reset(); }

}  // namespace plat
