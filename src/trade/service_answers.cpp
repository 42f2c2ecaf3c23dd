// Reading service answers and card tracks (see service_answers.h).
#include "trade/service_answers.h"

#include <cctype>

namespace {

// Every character from the first through the redundancy character, less
// 32, combined by exclusive or up to "?" must equal the redundancy one.
bool RedundancyMatches(const std::string& text, std::size_t end) {
  int combined = 0;
  for (std::size_t i = 0; i <= end; ++i) combined ^= static_cast<unsigned char>(text[i]) - 32;
  return combined == static_cast<unsigned char>(text[end + 1]) - 32;
}

}  // namespace

bool ServiceAnswer_GetValue(const std::string& answer, const std::string& key, std::string* value) {
  value->clear();
  if (key.empty()) return false;
  std::size_t line = 0;
  while (line < answer.size()) {
    std::size_t end = answer.find_first_of("\r\n", line);
    if (end == std::string::npos) end = answer.size();
    if (answer.compare(line, key.size(), key) == 0 && line + key.size() <= end) {
      *value = answer.substr(line + key.size(), end - line - key.size());
      return true;
    }
    line = end + 1;
  }
  return false;
}

void ServiceRequest_AppendParameter(std::string* request, const std::string& parameter, const std::string& allowed) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : parameter) {
    if (c != '\0' && allowed.find(c) != std::string::npos) {
      *request += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    *request += '%';
    *request += kHex[byte >> 4];
    *request += kHex[byte & 15];
  }
}

std::string ServiceText_PercentDecode(const std::string& text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const int high = text[at] == '%' && at + 2 < text.size() ? digit(text[at + 1]) : -1;
    const int low = high >= 0 ? digit(text[at + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      at += 3;
    } else {
      out += text[at++];
    }
  }
  return out;
}

int CardPayment_ParseStatus(const std::string& answer, const std::string& statusKey) {
  std::string status;
  if (!ServiceAnswer_GetValue(answer, statusKey, &status) || status.empty()) return 1;
  if (status[0] == 'A') return 3;
  return status[0] == 'D' ? 2 : 1;
}

bool CardPayment_IsServiceFault(const std::string& errorCode) {
  return errorCode == "E20" || errorCode == "E90" || errorCode == "E99";
}

bool CardTrack_IsValid(const std::string& text, bool checkRedundancy) {
  if (text.size() < 2 || text[0] != '%') return false;
  const char format = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
  if (format != 'A' && format != 'B') return false;
  const std::size_t first = text.find('^');
  if (first == std::string::npos || text.find('^', first + 1) == std::string::npos) return false;
  const std::size_t end = text.find('?');
  if (end == std::string::npos) return false;
  const bool secondTrack = end + 2 < text.size() && text[end + 2] == ';';
  return !checkRedundancy || !secondTrack || RedundancyMatches(text, end);
}

bool CardTrack_Parse(const std::string& text, bool groupDigits, CardTrackFields* fields) {
  *fields = CardTrackFields{};
  const std::size_t end = text.find('?');
  const std::string track = text.substr(0, end);
  if (track.size() < 2) return false;
  const std::size_t first = track.find('^', 2);
  if (first == std::string::npos) return false;
  const std::size_t second = track.find('^', first + 1);
  if (second == std::string::npos || track.size() < second + 5) return false;
  const std::string digits = track.substr(2, first - 2);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (groupDigits && i > 0 && i % 4 == 0) fields->number += ' ';
    fields->number += digits[i];
  }
  fields->name = track.substr(first + 1, second - first - 1);
  const std::string expiry = track.substr(second + 1, 4);
  fields->expiry = expiry.substr(2, 2) + "/" + expiry.substr(0, 2);
  return true;
}
