#include "foundation/RDateTime.h"

#include <gtest/gtest.h>

#include "foundation/RException.h"
#include "support/RStringPrint.h"

void PrintTo(const RDateTime& time, std::ostream* out)
{
  PrintTo(time.ToText(), out);
  *out << " +" << time.microseconds << "us";
}

namespace {

RDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0)
{
  return RDateTime(RDate(int16_t(y), int8_t(mo), int8_t(d)), int8_t(h), int8_t(mi), int8_t(s), us);
}

int DaysInMonth(int year, int month)
{
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && RDate::IsLeapYear(year) ? 29 : days[month - 1];
}

TEST(RDate, LeapYears)
{
  const struct { int year; bool leap; } cases[] = {
    {1, false}, {4, true}, {100, false}, {400, true}, {1600, true}, {1900, false}, {2000, true},
    {2023, false}, {2024, true}, {2100, false}, {9996, true}, {9999, false}, {0, false}, {-4, false}};
  for (const auto& c : cases)
    EXPECT_EQ(RDate::IsLeapYear(c.year), c.leap) << c.year;
}

TEST(RDate, DayOfYearUsesTheYearsTableAndClampsTheMonth)
{
  const struct { int year, month, day, index; } cases[] = {
    {2024, 3, 1, 60}, {2023, 3, 1, 59}, {2023, 13, 1, 334}, {2024, 0, 5, 4}, {2024, 12, 31, 365}, {1900, 12, 31, 364}, {2000, 12, 31, 365}};
  for (const auto& c : cases)
    EXPECT_EQ(RDate(int16_t(c.year), int8_t(c.month), int8_t(c.day)).DayOfYear(), c.index) << c.year << "-" << c.month;
}

TEST(RDate, EveryDayNumberFromYear1To9999MapsToTheNextCalendarDay)
{
  int year = 1, month = 1, day = 1;
  const int32_t last = RDate(9999, 12, 31).GetDayNumber();
  EXPECT_EQ(last, 3652058);
  RDate date;
  for (int32_t n = 0; n <= last; ++n)
  {
    date.SetDayNumber(n);
    if (date.year != year || date.month != month || date.day != day)
    {
      FAIL() << "day " << n << " gave " << date.year << "-" << int(date.month) << "-" << int(date.day) << ", expected "
             << year << "-" << month << "-" << day;
    }
    if (++day > DaysInMonth(year, month))
    {
      day = 1;
      if (++month > 12)
      {
        month = 1;
        ++year;
      }
    }
  }
}

TEST(RDateTime, SecondsSinceYear1)
{
  const struct { RDateTime time; int64_t seconds; } cases[] = {
    {At(1, 1, 1), 0},
    {At(1, 1, 2, 0, 0, 1), 86401},
    {At(1970, 1, 1), 62135596800},
    {At(1600, 3, 1), 50464684800},
    {At(1900, 3, 1), 59931705600},
    {At(2000, 2, 29, 23, 59, 59), 63087465599},
    {At(9999, 12, 31, 23, 59, 59), 315537897599}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(c.time.ToSeconds(), c.seconds) << c.seconds;
    RDateTime back;
    back.FromSeconds(c.seconds);
    EXPECT_EQ(back, c.time);
  }
  EXPECT_EQ(At(1970, 1, 1, 0, 0, 0, 5).ToMicroseconds(), 62135596800000005);
}

TEST(RDateTime, SecondsRoundTripForEveryDateFrom1600To3000)
{
  RDateTime time = At(1600, 1, 1, 13, 7, 41, 999);
  for (int32_t n = RDate(1600, 1, 1).GetDayNumber(); n <= RDate(3000, 12, 31).GetDayNumber(); ++n)
  {
    time.date.SetDayNumber(n);
    time.microseconds = 999;
    RDateTime back;
    back.FromSeconds(time.ToSeconds());
    time.microseconds = 0;
    if (!(back == time))
      FAIL() << "day " << n;
  }
}

TEST(RDateTime, TextForms)
{
  const RDateTime time = At(2024, 5, 17, 9, 5, 0, 5000);
  EXPECT_EQ(time.ToText(), "2024-05-17 09:05:00");
  EXPECT_EQ(time.date.DateToText(), "2024-05-17");
  EXPECT_EQ(time.TimeToText(), "09:05:00");
  EXPECT_EQ(At(1, 1, 1).ToText(), "0001-01-01 00:00:00");
  EXPECT_EQ(At(9999, 12, 31, 23, 59, 59).ToText(), "9999-12-31 23:59:59");

  const struct { const char* text; RDateTime time; } cases[] = {
    {"2024-05-17 09:05:00.5000", At(2024, 5, 17, 9, 5, 0, 5000)},
    {"  2024-05-17 09:05:00  ", At(2024, 5, 17, 9, 5, 0)},
    {"2024-05-17 09:05", At(2024, 5, 17, 9, 5, 0)},
    {"0001-01-01 00:00:00", At(1, 1, 1)},
    {"1900-02-28 23:59:59", At(1900, 2, 28, 23, 59, 59)},
    {"9999-12-31 23:59:59", At(9999, 12, 31, 23, 59, 59)}};
  for (const auto& c : cases)
    EXPECT_EQ(RDateTime::FromText(RString(c.text)), c.time) << c.text;

  for (const RDateTime& t : {At(1600, 2, 29, 1, 2, 3), At(2000, 2, 29), At(1969, 12, 31, 23, 59, 59)})
    EXPECT_EQ(RDateTime::FromText(t.ToText()), t);
}

TEST(RDateTime, TextWithoutASpaceThrows)
{
  for (const char* text : {"2024-05-17", "", "   ", "2024-05-17T09:05:00"})
  {
    try
    {
      RDateTime::FromText(RString(text));
      ADD_FAILURE() << text;
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), "Invalid datetime format.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

TEST(RDateTime, TimeSpansInWords)
{
  const struct { int64_t seconds; const char* text; } cases[] = {
    {90061, "1 days, 1 hours"}, {3700, "1 hours, 1 min"}, {59, "0 min, 59 sec"}, {0, "0 min, 0 sec"},
    {86400, "1 days, 0 hours"}, {3600, "1 hours, 0 min"}, {125, "2 min, 5 sec"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatTimeSpan(c.seconds), c.text) << c.seconds;
}

TEST(RDateTime, ClockGivesAPlausibleTime)
{
  const RDateTime local = RDateTime::NowLocal();
  const RDateTime utc = RDateTime::NowUTC();
  for (const RDateTime& t : {local, utc})
  {
    EXPECT_GE(t.date.year, 2024);
    EXPECT_GE(t.date.month, 1);
    EXPECT_LE(t.date.month, 12);
    EXPECT_LE(t.hour, 23);
    EXPECT_LE(t.second, 59);
    EXPECT_EQ(t.microseconds % 1000, 0);
    EXPECT_LT(t.microseconds, 1000000);
  }
  const int64_t offset = local.ToSeconds() - utc.ToSeconds();
  EXPECT_LE(offset < 0 ? -offset : offset, 15 * 3600);
}

} // namespace
