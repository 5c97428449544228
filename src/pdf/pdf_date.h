#pragma once
// Date-time values as the converter's properties hold them (days since 30 December 1899,
// the fraction being the time of day, local time) and their PDF text form.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace folium {

using DateTime = double;

struct DateTimeParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// False when a part is out of range (month 13, 30 February, hour 24, ...).
bool TryEncodeDateTime(const DateTimeParts& parts, DateTime& out);
// Raises EConvertError for parts out of range.
DateTime EncodeDateTime(const DateTimeParts& parts);
// Rounds to whole milliseconds.
DateTimeParts DecodeDateTime(DateTime value);
// Seconds since 1970 as the local date and time; nothing when the calendar cannot hold it.
std::optional<DateTime> LocalDateTime(std::time_t seconds, int millisecond = 0);
// The current local date and time.
DateTime NowDateTime();

// "D:" followed by year, month, day, hour, minute and second: 16 characters, no time zone.
std::string PdfDateText(DateTime value);
// The reverse of PdfDateText; anything else raises EConvertError.
DateTime PdfDateValue(std::string_view text);

}  // namespace folium
