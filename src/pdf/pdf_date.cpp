/*
 * Converts between day-count date-times, calendar parts and the 16-character PDF date text.
 * Encoding and decoding meet in a day number counted from 1970: DaysFromCivil makes it,
 * CivilFromDays undoes it, and kEpochDays moves it to the 1899 epoch. The range checks sit in
 * TryEncodeDateTime, through which clock readings and parsed texts pass as well.
 */
#include "pdf/pdf_date.h"

#include <cmath>
#include <ctime>

#include "pdf/pdf_errors.h"

namespace folium {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is taken to start in March, so that a leap day falls at its end; January and February
  // count to the year before. For 1899-12-30, era is 4, yoe 299, doy 304 and doe 109511, which
  // gives 4 * 146097 + 109511 - 719468 = -25569.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Undoes DaysFromCivil: -25569 becomes 693899, then era 4, doe 109511, yoe 299, doy 304 and mp 9,
// which is 30 December 1899. Subtracting 146096 makes the division round down for negative days.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

constexpr int64_t kEpochDays = DaysFromCivil(1899, 12, 30);
constexpr int64_t kMsPerDay = 86'400'000;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Fills from the last digit back, so short values get leading zeros: 7 in two digits is "07".
// Digits above the width are dropped, and the width must not pass the 8 bytes of tmp.
void Put(std::string& out, int value, int digits) {
  char tmp[8];
  for (int i = digits - 1; i >= 0; --i) {
    tmp[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(tmp, static_cast<size_t>(digits));
}

}  // namespace

bool TryEncodeDateTime(const DateTimeParts& p, DateTime& out) {
  // The month is tested before DaysInMonth uses it as an index. On failure out keeps its value.
  if (p.year < 1 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
      p.day > DaysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
      p.minute > 59 || p.second < 0 || p.second > 59 || p.millisecond < 0 ||
      p.millisecond > 999) {
    return false;
  }
  // 06:00 on 29 December 1899 is day -1 and a quarter, stored as -1.25, not -0.75.
  const int64_t days = DaysFromCivil(p.year, static_cast<unsigned>(p.month),
                                     static_cast<unsigned>(p.day)) -
                       kEpochDays;
  const double time =
      ((p.hour * 60.0 + p.minute) * 60.0 + p.second) * 1000.0 + p.millisecond;
  // Before the epoch the integer part counts days backwards while the fraction still
  // counts the time of day forwards.
  out = days >= 0 ? days + time / kMsPerDay : days - time / kMsPerDay;
  return true;
}

DateTime EncodeDateTime(const DateTimeParts& parts) {
  DateTime out = 0;
  if (!TryEncodeDateTime(parts, out)) throw EConvertError("invalid date or time");
  return out;
}

DateTimeParts DecodeDateTime(DateTime value) {
  DateTimeParts p;
  if (!std::isfinite(value)) return p;
  // -1.25 splits into day -1 and 0.25, that is 21,600,000 ms or 06:00; fabs undoes the sign the
  // encoder gave the time.
  const double whole = std::trunc(value);
  int64_t ms = std::llround(std::fabs(value - whole) * kMsPerDay);
  // Rounding can reach a full day, which would read as hour 24; the last millisecond of the same
  // day is used instead.
  if (ms >= kMsPerDay) ms = kMsPerDay - 1;
  CivilFromDays(static_cast<int64_t>(whole) + kEpochDays, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3'600'000);
  p.minute = static_cast<int>(ms / 60'000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.millisecond = static_cast<int>(ms % 1000);
  return p;
}

std::optional<DateTime> LocalDateTime(std::time_t seconds, int millisecond) {
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  DateTimeParts p;
  p.year = local.tm_year + 1900;
  p.month = local.tm_mon + 1;
  p.day = local.tm_mday;
  p.hour = local.tm_hour;
  p.minute = local.tm_min;
  p.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // leap second
  p.millisecond = millisecond;
  DateTime out = 0;
  if (!TryEncodeDateTime(p, out)) return std::nullopt;
  return out;
}

DateTime NowDateTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // A time the calendar cannot hold gives 0, the epoch itself.
  return LocalDateTime(ts.tv_sec, static_cast<int>(ts.tv_nsec / 1'000'000)).value_or(0);
}

std::string PdfDateText(DateTime value) {
  // Milliseconds are cut off in the text: 0.25 gives "D:18991230060000", and a round trip keeps
  // whole seconds.
  const DateTimeParts p = DecodeDateTime(value);
  std::string out;
  out.reserve(16);
  out += "D:";
  Put(out, p.year, 4);
  Put(out, p.month, 2);
  Put(out, p.day, 2);
  Put(out, p.hour, 2);
  Put(out, p.minute, 2);
  Put(out, p.second, 2);
  return out;
}

DateTime PdfDateValue(std::string_view text) {
  if (text.size() != 16 || text[0] != 'D' || text[1] != ':') {
    throw EConvertError("not a PDF date: " + std::string(text));
  }
  auto number = [&](size_t pos, size_t len) {
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') throw EConvertError("not a PDF date: " + std::string(text));
      v = v * 10 + (c - '0');
    }
    return v;
  };
  DateTimeParts p;
  p.year = number(2, 4);
  p.month = number(6, 2);
  p.day = number(8, 2);
  p.hour = number(10, 2);
  p.minute = number(12, 2);
  p.second = number(14, 2);
  DateTime out = 0;
  // Digits alone are not enough: month 13 or 30 February gets through number() and is refused
  // here.
  if (!TryEncodeDateTime(p, out)) throw EConvertError("not a PDF date: " + std::string(text));
  return out;
}

}  // namespace folium
