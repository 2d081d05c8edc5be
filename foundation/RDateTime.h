#pragma once

#include <cstdint>

#include "foundation/RString.h"

// A date of the proleptic Gregorian calendar.
class RDate
{
public:
  int16_t year = 1980;
  int8_t month = 1;
  int8_t day = 1;

  RDate() = default;
  RDate(int16_t year, int8_t month, int8_t day) : year(year), month(month), day(day) {}

  // Years above 0 divisible by 4 and not by 100, or by 400.
  static bool IsLeapYear(int32_t year);

  // 0-based day of the year; the month is clamped to 1-12.
  int32_t DayOfYear() const;
  void SetDayOfYear(int32_t dayIndex);
  // Days since 0001-01-01, 0-based.
  void SetDayNumber(int32_t days);
  int32_t GetDayNumber() const;

  RString DateToText() const;  // "2024-05-17"
  // Reads "{year}-{month}-{day}"; missing fields keep their values.
  void DateFromText(const RString& text);

  friend bool operator==(const RDate&, const RDate&) = default;
};

// Date and time of day with microseconds; local time or UTC as its creator chose.
class RDateTime
{
public:
  int8_t hour = 0;
  int8_t minute = 0;
  int8_t second = 0;
  int32_t microseconds = 0;
  RDate date;

  RDateTime() = default;
  RDateTime(const RDate& date, int8_t hour, int8_t minute, int8_t second, int32_t microseconds = 0)
      : hour(hour), minute(minute), second(second), microseconds(microseconds), date(date)
  {
  }

  // The system clock, with millisecond resolution. [any thread]
  static RDateTime NowLocal();
  static RDateTime NowUTC();

  // Counts since 0001-01-01 00:00:00.
  int64_t ToSeconds() const;
  int64_t ToMicroseconds() const;
  // Sets every field from a count of seconds; microseconds 0.
  void FromSeconds(int64_t seconds);

  RString TimeToText() const;  // "09:05:00"
  RString ToText() const;      // "2024-05-17 09:05:00"
  // Reads "{hour}:{minute}:{second}" with an optional ".{microseconds}".
  void TimeFromText(const RString& text);
  // Date, a space, time; throws "Invalid datetime format." without a space.
  static RDateTime FromText(const RString& text);

  friend bool operator==(const RDateTime&, const RDateTime&) = default;
};

// A duration in words: "{0} days, {1} hours", "{0} hours, {1} min" or "{0} min, {1} sec".
RString FormatTimeSpan(int64_t seconds);
