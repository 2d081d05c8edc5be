#include "foundation/RDateTime.h"

#include <ctime>
#include <sys/time.h>

#include "foundation/RException.h"
#include "foundation/RFormatScanner.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"

namespace
{

constexpr int32_t CommonDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int32_t LeapDays[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

const int32_t* DaysBefore(int32_t year)
{
  return RDate::IsLeapYear(year) ? LeapDays : CommonDays;
}

// Days from 0001-01-01 to the first day of the year.
int64_t DaysBeforeYear(int64_t year)
{
  const int64_t d = year - 1;
  return 365 * d + d / 4 - d / 100 + d / 400;
}

RDateTime FromClock(bool utc)
{
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm parts{};
  const time_t seconds = now.tv_sec;
  if (utc)
    gmtime_r(&seconds, &parts);
  else
    localtime_r(&seconds, &parts);
  RDateTime result;
  result.date.year = int16_t(parts.tm_year + 1900);
  result.date.month = int8_t(parts.tm_mon + 1);
  result.date.day = int8_t(parts.tm_mday);
  result.hour = int8_t(parts.tm_hour);
  result.minute = int8_t(parts.tm_min);
  result.second = int8_t(parts.tm_sec > 59 ? 59 : parts.tm_sec);
  result.microseconds = int32_t(now.tv_usec / 1000) * 1000;
  return result;
}

} // namespace

bool RDate::IsLeapYear(int32_t year)
{
  return year > 0 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0);
}

int32_t RDate::DayOfYear() const
{
  const int32_t m = month < 1 ? 1 : (month > 12 ? 12 : month);
  return day + DaysBefore(year)[m - 1] - 1;
}

void RDate::SetDayOfYear(int32_t dayIndex)
{
  const int32_t* table = DaysBefore(year);
  int32_t m = dayIndex / 31 + 1;
  if (m < 1)
    m = 1;
  while (m < 12 && dayIndex >= table[m])
    ++m;
  month = int8_t(m);
  day = int8_t(dayIndex - table[m - 1] + 1);
}

void RDate::SetDayNumber(int32_t days)
{
  const int32_t b = days / 365 - 1;
  int32_t y = (days + b / 100 - b / 400 - b / 4) / 365 + 1;
  // The estimate can miss by a year far from the present; step to the year that holds the day.
  int64_t index = days - DaysBeforeYear(y);
  while (index < 0)
  {
    --y;
    index = days - DaysBeforeYear(y);
  }
  while (index >= (IsLeapYear(y) ? 366 : 365))
  {
    ++y;
    index = days - DaysBeforeYear(y);
  }
  year = int16_t(y);
  SetDayOfYear(int32_t(index));
}

int32_t RDate::GetDayNumber() const
{
  return int32_t(DayOfYear() + DaysBeforeYear(year));
}

RString RDate::DateToText() const
{
  return RFormatter(RString("{0:04}-{1:02}-{2:02}")).ArgInteger(year).ArgInteger(month).ArgInteger(day).GetResult();
}

void RDate::DateFromText(const RString& text)
{
  uint8_t m = uint8_t(month);
  uint8_t d = uint8_t(day);
  RFormatScanner(RString("{0:04}-{1:02}-{2:02}"), text).ReadShort(year).ReadByte(m).ReadByte(d);
  month = int8_t(m);
  day = int8_t(d);
}

int64_t RDateTime::ToSeconds() const
{
  const int64_t days = date.DayOfYear() + DaysBeforeYear(date.year);
  return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}

int64_t RDateTime::ToMicroseconds() const
{
  return ToSeconds() * 1000000 + microseconds;
}

void RDateTime::FromSeconds(int64_t seconds)
{
  const int64_t r = seconds % 86400;
  second = int8_t(r % 60);
  minute = int8_t((r / 60) % 60);
  hour = int8_t(r / 3600);
  microseconds = 0;
  date.SetDayNumber(int32_t(seconds / 86400));
}

RString RDateTime::TimeToText() const
{
  return RFormatter(RString("{0:02}:{1:02}:{2:02}")).ArgInteger(hour).ArgInteger(minute).ArgInteger(second).GetResult();
}

RString RDateTime::ToText() const
{
  return date.DateToText() + RString(" ") + TimeToText();
}

void RDateTime::TimeFromText(const RString& text)
{
  uint8_t h = uint8_t(hour);
  uint8_t m = uint8_t(minute);
  uint8_t s = uint8_t(second);
  RFormatScanner(RString("{0:02}:{1:02}:{2:02}.{3}"), text).ReadByte(h).ReadByte(m).ReadByte(s).ReadInteger(microseconds);
  hour = int8_t(h);
  minute = int8_t(m);
  second = int8_t(s);
}

RDateTime RDateTime::FromText(const RString& text)
{
  RDateTime result;
  const RString trimmed = text.TrimCopy();
  const int32_t space = trimmed.Find(u' ');
  if (space < 0)
    throw RException(RString(), RString("Invalid datetime format."), 0);
  result.date.DateFromText(trimmed.Mid(0, space));
  result.TimeFromText(trimmed.Mid(space + 1, trimmed.GetLength() - space - 1));
  return result;
}

RDateTime RDateTime::NowLocal()
{
  return FromClock(false);
}

RDateTime RDateTime::NowUTC()
{
  return FromClock(true);
}

RString FormatTimeSpan(int64_t seconds)
{
  const int64_t days = seconds / 86400;
  int64_t r = seconds - days * 86400;
  const int64_t hours = r / 3600;
  if (days > 0)
    return RFormatter(Translate(RString("{0} days, {1} hours"), RString())).ArgInteger(days).ArgInteger(hours).GetResult();
  r -= hours * 3600;
  const int64_t minutes = r / 60;
  if (hours > 0)
    return RFormatter(Translate(RString("{0} hours, {1} min"), RString())).ArgInteger(hours).ArgInteger(minutes).GetResult();
  return RFormatter(Translate(RString("{0} min, {1} sec"), RString())).ArgInteger(minutes).ArgInteger(r - minutes * 60).GetResult();
}
