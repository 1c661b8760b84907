/*
 * Checks the weekday tables and month lengths for 1901 to 2064 against modular formulas and the
 * calendar of std::chrono. Dates and results pass through the global gv: weekday_of stores a date
 * there, runs ta() and returns gv.i, and some tests then read further fields of gv for that same
 * date. The fixture runs reset_globals() and then fill_tables() before each of its tests.
 */
#include "calendar/calendar.h"

#include <gtest/gtest.h>

#include <chrono>

#include "ohne/globals.h"

namespace {

class Calendar : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_globals();
    fill_tables();
  }
};

// Weekday index of the key-number method for a date: 0 Montag ... 6 Sonntag.
int weekday_of(int year, int month, int day) {
  gv.ges_jahr = static_cast<int16_t>(year);
  gv.ges_monat = static_cast<int16_t>(month);
  gv.ges_tag = static_cast<int16_t>(day);
  ta();
  return gv.i;
}

TEST_F(Calendar, EveryYearStandsOnceInItsCycleRow) {
  int seen[2065] = {};
  for (int r = 0; r < 28; r++) {
    for (int k = 0; k < 6; k++) {
      int y = gv.jahre[r][k];
      if (y == 0) continue;
      // These bounds must stop the test, since y indexes seen, which ends at 2064.
      ASSERT_GE(y, 1901);
      ASSERT_LE(y, 2064);
      // Weekdays repeat every 28 years here because 2000 is a leap year: 1901 gives 4, 1925 gives
      // 28 % 28 = 0.
      EXPECT_EQ((y - 1897) % 28, r) << y;
      seen[y]++;
    }
  }
  for (int y = 1901; y <= 2064; y++) EXPECT_EQ(seen[y], 1) << y;
}

TEST_F(Calendar, EveryKeySumStandsOnceOnItsWeekday) {
  int seen[38] = {};
  for (int r = 0; r < 7; r++) {
    for (int k = 0; k < 7; k++) {
      int s = gv.wochen_tage[r][k];
      if (s == 0) continue;
      // Sum 1 gives 6 (Sonntag), sum 2 gives 0 (Montag), sum 37 gives 42 % 7 = 0.
      EXPECT_EQ((s + 5) % 7, r) << s;
      seen[s]++;
    }
  }
  for (int s = 1; s <= 37; s++) EXPECT_EQ(seen[s], 1) << s;
}

TEST_F(Calendar, WeekdayOfEveryDateAgreesWithTheGregorianCalendar) {
  using namespace std::chrono;
  const sys_days first = year{1901} / January / 1;
  const sys_days last = year{2064} / December / 31;
  for (sys_days d = first; d <= last; d += days{1}) {
    const year_month_day ymd{d};
    // ISO weekday: 1 Monday ... 7 Sunday.
    const int expected = static_cast<int>(weekday{d}.iso_encoding()) - 1;
    const int y = static_cast<int>(ymd.year());
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int t = static_cast<int>(static_cast<unsigned>(ymd.day()));
    // Stops at the first wrong date instead of reporting up to some 60,000.
    ASSERT_EQ(weekday_of(y, m, t), expected) << y << "-" << m << "-" << t;
  }
}

TEST_F(Calendar, MonthLengthOfEveryMonthAgreesWithTheGregorianCalendar) {
  using namespace std::chrono;
  for (int y = 1901; y <= 2064; y++) {
    // end() is passed only the month, so the year is set in gv beforehand.
    gv.ges_jahr = static_cast<int16_t>(y);
    for (unsigned m = 1; m <= 12; m++) {
      const year_month_day_last ymdl{year{y} / month{m} / last};
      EXPECT_EQ(end(static_cast<int>(m)), static_cast<int>(static_cast<unsigned>(ymdl.day())))
          << y << "-" << m;
    }
  }
}

TEST_F(Calendar, KeySumsAtTheEndsOfTheTableFindTheirCorners) {
  // Month key 0 and day 1 give key sum 1: Sonntag through cell [6][0].
  EXPECT_EQ(weekday_of(2051, 1, 1), 6);
  EXPECT_EQ(gv.schluessel_zahl, 1);
  // (2051 - 1897) % 28 = 154 % 28 = 14.
  EXPECT_EQ(gv.zeile, 14);
  // Month key 6 and day 31 give key sum 37: Montag through cell [0][6].
  EXPECT_EQ(weekday_of(2018, 12, 31), 0);
  EXPECT_EQ(gv.mon_kennzahl, 6);
  EXPECT_EQ(gv.schluessel_zahl, 37);
}

TEST_F(Calendar, YearOutsideTheTableFallsBackToRowZero) {
  weekday_of(1900, 3, 1);
  EXPECT_EQ(gv.zeile, 0);
  EXPECT_EQ(gv.mon_kennzahl, monate[0][2]);
}

TEST(CalendarTexts, WeekdayFieldsAreTwelveCharacters) {
  for (const auto& t : tag) {
    EXPECT_EQ(std::char_traits<char>::length(t), 12u) << t;
    EXPECT_EQ(t[0], ' ');
  }
  EXPECT_STREQ(tag[6], " Sonntag    ");
}

}  // namespace
