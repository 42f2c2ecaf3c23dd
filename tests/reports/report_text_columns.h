// Reading a rendered report's fixed-column lines: a column's text without
// its padding, a money text in cents and a printed date.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/dates.h"

namespace reporttext {

inline std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

inline std::string From(const std::string& line, std::size_t column, std::size_t width) {
  return line.size() <= column ? std::string() : Trimmed(line.substr(column, width));
}

// False for a text without digits; negative with a minus or parentheses.
inline bool ParseCents(const std::string& text, std::int64_t* cents) {
  if (text.find_first_of("0123456789") == std::string::npos) return false;
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  *cents = std::llround(std::stod(digits) * 100.0) * (text.find_first_of("-(") != std::string::npos ? -1 : 1);
  return true;
}

// A printed date (m/d/yy), 0 for any other text.
inline DayNumber PrintedDate(const std::string& text) {
  int month = 0, day = 0, year = 0;
  if (std::sscanf(text.c_str(), "%d/%d/%d", &month, &day, &year) != 3) return 0;
  return DayNumberOf(2000 + year, static_cast<std::int16_t>(month), static_cast<std::int16_t>(day));
}

// A printed amount in cents; 0 for a blank.
inline std::int64_t PrintedCents(const std::string& text) {
  std::int64_t cents = 0;
  return ParseCents(text, &cents) ? cents : 0;
}

}  // namespace reporttext
