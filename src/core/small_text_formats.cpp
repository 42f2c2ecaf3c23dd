// Phone numbers, masks, fields and lines of a text, the word wrapper and the
// small buffer operations.

#include "core/small_text_formats.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "core/string_utils.h"

namespace {

constexpr std::int16_t kPhoneList = 9401;
constexpr std::int16_t kAreaCodeMaskItem = 1;
constexpr std::int16_t kMobileMaskItem = 2;
constexpr std::int32_t kPlaceholderList = 20510;
constexpr std::int32_t kPlaceholderItem = 61;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& s) {
  std::size_t begin = 0, end = s.size();
  while (begin < end && IsSpace(s[begin])) ++begin;
  while (end > begin && IsSpace(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

void ReportFromList(std::int32_t code, std::int16_t lengthItem, std::int16_t prefixItem) {
  AlertFromStringList(kPhoneList, code == kPhoneWrongLength ? lengthItem : prefixItem);
}

}  // namespace

sys::CString ApplyTemplateMask(const sys::CString& value, const sys::CString& mask) {
  const sys::CString placeholders = GetIndString(kPlaceholderList, kPlaceholderItem);
  auto isPlaceholder = [&](char c) { return !placeholders.IsEmpty() && std::strchr(placeholders.c_str(), c) != nullptr; };
  std::string v;
  for (const char* p = value.c_str(); *p != '\0'; ++p)
    if (*p != ' ') v.push_back(*p);
  std::string m = mask.c_str(), result;
  while (!m.empty()) {
    std::size_t run = 0;
    while (run < m.size() && isPlaceholder(m[run])) ++run;
    if (run > 0 && v.empty()) break;
    std::size_t take = std::min(run, v.size());
    result += v.substr(0, take);
    v.erase(0, take);
    m.erase(0, run);
    std::size_t literal = 0;
    while (literal < m.size() && !isPlaceholder(m[literal])) ++literal;
    result += m.substr(0, literal);
    m.erase(0, literal);
  }
  return sys::CString(result.c_str());
}

std::int32_t PhoneNumber::Classify() {
  std::string digits;
  for (const char* p = text_.c_str(); *p != '\0'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  text_ = sys::CString(digits.c_str());
  if (digits.size() != 10) return kPhoneWrongLength;
  if (digits[0] != '0') return kPhoneWrongPrefix;
  switch (digits[1]) {
    case '2': case '3': case '7': case '8': return kPhoneWithAreaCode;
    case '4': return kPhoneMobile;
    default: return kPhoneWrongPrefix;
  }
}

sys::CString PhoneNumber::Format(bool report) {
  std::int32_t code = Classify();
  if (mobileAllowed && code == kPhoneMobile) {
    text_ = ApplyTemplateMask(text_, GetIndString(kPhoneList, kMobileMaskItem));
  } else if (code == kPhoneWithAreaCode) {
    text_ = ApplyTemplateMask(text_, GetIndString(kPhoneList, kAreaCodeMaskItem));
  } else {
    if (report) ReportInvalid(code);
    text_ = sys::CString();
  }
  return text_;
}

void PhoneNumberA::ReportInvalid(std::int32_t code) { ReportFromList(code, 3, 4); }
void PhoneNumberB::ReportInvalid(std::int32_t code) { ReportFromList(code, 5, 6); }
void PhoneNumberC::ReportInvalid(std::int32_t code) { ReportFromList(code, 8, 8); }

sys::CString GetNthField(const sys::CString& text, const sys::CString& separator, std::int32_t n) {
  if (n <= 0) return sys::CString();
  std::string s = text.c_str(), sep = separator.c_str();
  std::size_t at = 0;
  for (std::int32_t i = 1; i < n; ++i) {
    std::size_t found = sep.empty() ? std::string::npos : s.find(sep, at);
    if (found == std::string::npos) return sys::CString();
    at = found + sep.size();
  }
  std::size_t end = sep.empty() ? std::string::npos : s.find_first_of(sep, at);
  return sys::CString(s.substr(at, end == std::string::npos ? std::string::npos : end - at).c_str());
}

sys::CString GetNthFieldDefault(const sys::CString& text, std::int32_t n) { return GetNthField(text, "\r\n", n); }

void TextWrapper::Reset(std::int32_t capacity) {
  lines_.assign(static_cast<std::size_t>(std::max(capacity, 1)), sys::CString());
  readPosition_ = 0;
  lastLine_ = -1;
}

void TextWrapper::Clear() {
  for (auto& line : lines_) line = sys::CString();
  readPosition_ = 0;
  lastLine_ = -1;
}

void TextWrapper::Wrap(const sys::CString& text, std::int32_t width) {
  width = std::max(width, 2);  // a narrower width would never break a line
  for (auto& line : lines_) line = sys::CString();
  std::string rest = text.c_str();
  auto at = [&](std::int32_t j) { return j < static_cast<std::int32_t>(rest.size()) ? rest[static_cast<std::size_t>(j)] : '\0'; };
  std::size_t i = 0;
  std::int32_t j = 0;
  while (!rest.empty() && i < lines_.size()) {
    bool returnBreak = breakAtReturn && at(j) == '\r';
    bool widthBreak = width >= 2 && j >= width - 1;
    if (!returnBreak && !widthBreak) {
      ++j;
      continue;
    }
    if (!returnBreak && at(j + 1) != '\0' && at(j + 1) != ' ') {
      std::int32_t k = j;
      while (k > 0 && at(k) != ' ' && at(k) != '\r' && at(k) != '\0') --k;
      if (k > 0) j = k;
    }
    std::size_t cut = std::min(rest.size(), static_cast<std::size_t>(j) + 1);
    lines_[i++] = sys::CString(Trimmed(rest.substr(0, cut)).c_str());
    rest.erase(0, cut);
    std::size_t lead = 0;
    while (lead < rest.size() && IsSpace(rest[lead])) ++lead;
    rest.erase(0, lead);
    j = 0;
  }
  lastLine_ = -1;
  for (std::size_t k = 0; k < lines_.size(); ++k)
    if (!lines_[k].IsEmpty()) lastLine_ = static_cast<std::int32_t>(k);
}

sys::CString TextWrapper::Line(std::int32_t i) const {
  if (i < 0 || i >= static_cast<std::int32_t>(lines_.size())) return sys::CString();
  return lines_[static_cast<std::size_t>(i)];
}

sys::CString TextWrapper::FirstLine() {
  readPosition_ = 1;
  return Line(0);
}

sys::CString TextWrapper::NextLine() { return Line(readPosition_++); }

void ZeroPadDigits8(sys::CString& text) {
  for (const char* p = text.c_str(); *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return;
  PadLeftZeros(text, 8);
  if (text.GetLength() > 8) text = text.Left(8);
}

std::int32_t FindTextIn(const char* needle, const char* text) {
  const char* found = std::strstr(text, needle);
  return found == nullptr ? -1 : static_cast<std::int32_t>(found - text);
}

void UpperCaseInto(const char* text, char (&buffer)[256]) {
  std::size_t n = 0;
  for (; n < 255 && text[n] != '\0'; ++n) buffer[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[n])));
  buffer[n] = '\0';
}

void InsertIntoBuffer(const char* text, char* buffer, std::int32_t position, std::int32_t size) {
  if (size <= 0) return;
  std::string s = buffer;
  std::int32_t at = std::clamp(position, 0, static_cast<std::int32_t>(s.size()));
  if (at < static_cast<std::int32_t>(s.size()) && IsTrailByteAt(s.c_str(), at)) --at;
  s.insert(static_cast<std::size_t>(at), text);
  std::size_t keep = std::min(s.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, s.data(), keep);
  buffer[keep] = '\0';
}

void HexText(const std::uint8_t* bytes, std::int32_t count, char* out) {
  static const char kDigits[] = "0123456789abcdef";
  for (std::int32_t i = 0; i < count; ++i) {
    *out++ = kDigits[bytes[i] >> 4];
    *out++ = kDigits[bytes[i] & 15];
  }
  *out = '\0';
}

std::int32_t EscapedText(const std::uint8_t* bytes, std::int32_t count, char* out) {
  static const char kDigits[] = "0123456789abcdef";
  char* start = out;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t b = bytes[i];
    if (b >= 32 && b <= 127) {
      *out++ = static_cast<char>(b);
    } else if (b == 0) {
      *out++ = '\\', *out++ = '0';
    } else {
      *out++ = '\\', *out++ = 'x', *out++ = kDigits[b >> 4], *out++ = kDigits[b & 15];
    }
  }
  *out = '\0';
  return static_cast<std::int32_t>(out - start);
}
