/*
 * Tests the DOS-style date and time calls, first with a fixed clock and then against the system's
 * local time. The override lasts as long as its scoped object. The real clock moves during the
 * test, so the second case takes a reading before and after the calls and accepts values in
 * between.
 */
#include "platform/kernel.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Clock, OverrideFixesTimeAndDateUntilCleared) {
    const plat::DosDate date{1991, 3, 7, 4};
    const plat::DosTime time{9, 5, 3, 42};
    {
        plat::ScopedClockOverride fixed(date, time);
        const plat::DosTime readTime = plat::DosGetTime();
        const plat::DosDate readDate = plat::DosGetDate();
        EXPECT_EQ(readTime.Hour, 9);
        EXPECT_EQ(readTime.Minute, 5);
        EXPECT_EQ(readTime.Second, 3);
        EXPECT_EQ(readTime.Hundredths, 42);
        EXPECT_EQ(readDate.Year, 1991);
        EXPECT_EQ(readDate.Month, 3);
        EXPECT_EQ(readDate.Day, 7);
        EXPECT_EQ(readDate.DayOfWeek, 4);
    }
    EXPECT_NE(plat::DosGetDate().Year, 1991) << "the override ends with its scope";
}

TEST(Clock, ReadsLocalTime) {
    // The local date is read on both sides so that a midnight in between cannot fail the test.
    // Same clock as the platform reads: time() may run a tick behind it.
    const auto now = [] {
        timespec reading{};
        clock_gettime(CLOCK_REALTIME, &reading);
        return reading.tv_sec;
    };
    // The order matters: both platform reads must lie between these two readings.
    const std::time_t before = now();
    const plat::DosDate date = plat::DosGetDate();
    const plat::DosTime time = plat::DosGetTime();
    const std::time_t after = now();
    std::tm early{};
    std::tm late{};
    localtime_r(&before, &early);
    localtime_r(&after, &late);
    const auto matches = [&](const std::tm& local) {
        // The C library counts years from 1900 and months from 0, hence the two corrections.
        return date.Year == local.tm_year + 1900 && date.Month == local.tm_mon + 1 && date.Day == local.tm_mday &&
               date.DayOfWeek == local.tm_wday;
    };
    EXPECT_TRUE(matches(early) || matches(late));
    const int seconds = time.Hour * 3600 + time.Minute * 60 + time.Second;
    const int earlySeconds = early.tm_hour * 3600 + early.tm_min * 60 + early.tm_sec;
    const int lateSeconds = late.tm_hour * 3600 + late.tm_min * 60 + late.tm_sec;
    // If midnight falls between the readings, the range wraps: with 86399 before and 1 after, a
    // value has to be at least 86399 or at most 1.
    EXPECT_TRUE(earlySeconds <= lateSeconds ? (seconds >= earlySeconds && seconds <= lateSeconds)
                                            : (seconds >= earlySeconds || seconds <= lateSeconds));
    EXPECT_GE(time.Hundredths, 0);
    EXPECT_LE(time.Hundredths, 99);
}

}  // namespace
