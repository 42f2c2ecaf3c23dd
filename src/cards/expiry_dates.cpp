// Payment card expiry dates.
#include "cards/expiry_dates.h"

#include <cctype>
#include <cstdio>

#include "cards/card_fields.h"
#include "core/alerts.h"
#include "core/dates.h"

namespace {

constexpr std::int16_t kItemBadExpiry = 288;
constexpr int kNoNumber = -1;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The number of the digits from the position up to the next non-digit;
// kNoNumber when there is none or it is 100 or more.
int TwoDigitNumber(const std::string& text, std::size_t from, std::size_t* end) {
  std::size_t at = from;
  int value = 0;
  while (at < text.size() && IsDigit(text[at])) {
    value = value * 10 + (text[at] - '0');
    if (value >= 100) return kNoNumber;
    ++at;
  }
  *end = at;
  return at == from ? kNoNumber : value;
}

// The month and year the text names; false when it names none.
bool ReadMonthAndYear(const std::string& text, const std::string& previous, int* month, int* year) {
  std::size_t end = 0;
  *month = TwoDigitNumber(text, 0, &end);
  if (*month == kNoNumber) return false;
  if (end == text.size()) {
    *year = previous.size() == 5 ? TwoDigitNumber(previous, 3, &end) : TodayDateRec.year % 100;
    return *year != kNoNumber;
  }
  std::size_t yearStart = end;
  while (yearStart < text.size() && !IsDigit(text[yearStart])) ++yearStart;
  *year = TwoDigitNumber(text, yearStart, &end);
  if (*year == kNoNumber) return false;
  for (std::size_t at = end; at < text.size(); ++at) {
    if (IsDigit(text[at])) return false;
  }
  return true;
}

bool IsPast(int month, int year) {
  const int thisYear = TodayDateRec.year % 100;
  return year < thisYear || (year == thisYear && month < TodayDateRec.month);
}

}  // namespace

bool NormalizeExpiryDate(std::string& text, bool alert, const std::string& previous) {
  if (text.empty()) return true;
  int month = 0;
  int year = 0;
  const bool accepted = ReadMonthAndYear(text, previous, &month, &year) && month >= 1 && month <= 12 && !IsPast(month, year);
  if (!accepted) {
    if (alert) AlertFromStringList(kCardMessages, kItemBadExpiry);
    return false;
  }
  char normalised[8];
  std::snprintf(normalised, sizeof normalised, "%02d/%02d", month, year);
  text = normalised;
  return true;
}
