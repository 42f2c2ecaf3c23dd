#include "core/string_utils.h"

#include <cstring>
#include <vector>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "sys/codepage.h"

using sys::CString;

namespace {

constexpr std::int32_t kFormatBufferSize = 256;
constexpr std::int32_t kTrimTextLimit = 255;
constexpr const char kWhiteSpace[] = " \t\r\n\v\f";

bool IsLeadByte(unsigned char c) { return IsDoubleByteCodePage() && c >= 0x81 && c <= 0xFE; }

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiLetterOrDigit(char c) { return IsDigitChar(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool ReplaceFirstText(CString& s, const char* find, const char* replacement) {
  if (find == nullptr || *find == '\0') return false;
  int at = s.Find(find);
  if (at < 0) return false;
  if (std::strcmp(find, replacement) == 0) return true;
  s = s.Left(at) + replacement + s.Mid(at + static_cast<int>(std::strlen(find)));
  return true;
}

CString OneCharText(char c) { return c == '\0' ? CString() : CString(c); }

}  // namespace

// --- Double-byte awareness ---------------------------------------------------

bool IsDoubleByteCodePage() {
  win::UINT codePage = sys::GetACP();
  return codePage == 936 || codePage == 950;
}

bool IsLeadByteAt(const char* text, int i) {
  int at = 0;
  while (at < i && text[at] != '\0') {
    at += (IsLeadByte(static_cast<unsigned char>(text[at])) && text[at + 1] != '\0') ? 2 : 1;
  }
  return at == i && IsLeadByte(static_cast<unsigned char>(text[i]));
}

bool IsTrailByteAt(const char* text, int i) {
  int at = 0;
  while (at < i && text[at] != '\0') {
    if (IsLeadByte(static_cast<unsigned char>(text[at])) && text[at + 1] != '\0') {
      if (at + 1 == i) return true;
      at += 2;
    } else {
      ++at;
    }
  }
  return false;
}

// --- Numbers to text ---------------------------------------------------------

void FormatLong(CString& s, std::int32_t value) { s.Format("%ld", static_cast<long>(value)); }
void FormatInt(CString& s, std::int32_t value) { FormatLong(s, value); }
void FormatULong(CString& s, std::uint32_t value) { s.Format("%lu", static_cast<unsigned long>(value)); }
void FormatUInt(CString& s, std::uint32_t value) { FormatULong(s, value); }
void FormatShort(CString& s, std::int32_t value) { FormatLong(s, static_cast<std::int16_t>(value & 0xFFFF)); }
void FormatUShort(CString& s, std::uint32_t value) { FormatULong(s, static_cast<std::uint16_t>(value & 0xFFFF)); }

CString LongToString(std::int32_t value) {
  CString s;
  FormatLong(s, value);
  return s;
}

CString IntToString(std::int32_t value) { return LongToString(value); }

CString ULongToString(std::uint32_t value) {
  CString s;
  FormatULong(s, value);
  return s;
}

void FormatDouble(CString& s, double value, std::int32_t decimals, bool keepZeros) {
  char buffer[kFormatBufferSize] = {};
  FormatNumber(decimals, value, buffer);
  s = buffer;
  if (!keepZeros) TrimTrailingZeros(s);
}

void SetDouble(CString& s, double value) { FormatDouble(s, value, 10, false); }

CString NewStringFromDoublePrec(double value, std::int32_t decimals) {
  CString s;
  FormatDouble(s, value, decimals, false);
  return s;
}

void FormatHMS(CString& s, std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
  CString separator = GetIntlSettings().TimeSeparator();
  s.Format("%ld%s%02ld", static_cast<long>(hours), separator.c_str(), static_cast<long>(minutes));
  if (seconds >= 0) s.AppendFormat("%s%02ld", separator.c_str(), static_cast<long>(seconds));
}

void FormatSeconds(CString& s, std::int32_t seconds) {
  FormatHMS(s, seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

// --- Text to numbers ---------------------------------------------------------

double ParseDouble(const char* text, std::int32_t decimals) {
  double value = ScanDouble(text);
  return decimals >= 0 ? RoundToDecimals(decimals, value) : value;
}

double ParseLong(const char* text) { return ParseDouble(text, 0); }

bool IsAllDigits(const char* text) {
  for (; *text != '\0'; ++text) {
    if (!IsDigitChar(*text)) return false;
  }
  return true;
}

std::int8_t CompareNumericTexts(const char* text1, const char* text2) {
  if (ProgramFailureFlag != 0 || *text1 == '\0' || *text2 == '\0') return 0;
  if (!IsAllDigits(text1) || !IsAllDigits(text2)) return -2;
  double value1 = ParseDouble(text1, -1);
  double value2 = ParseDouble(text2, -1);
  if (value1 > value2) return 1;
  return value1 < value2 ? -1 : 0;
}

// --- Width -------------------------------------------------------------------

void PadString(CString& s, std::int32_t width, char fill, bool left) {
  std::int32_t missing = width - s.GetLength();
  if (missing <= 0) return;
  if (left) s = CString(fill, missing) + s;
  else s += CString(fill, missing);
}

void PadToWidth(CString& s, std::int32_t width, char fill, bool left) {
  PadString(s, width, fill, left);
  TruncateString(s, width, true);
}

void PadLeftZeros(CString& s, std::int32_t width) { PadToWidth(s, width, '0', true); }
void PadRightZeros(CString& s, std::int32_t width) { PadToWidth(s, width, '0', false); }
void PadLeftSpaces(CString& s, std::int32_t width) { PadToWidth(s, width, ' ', true); }
void PadRightSpaces(CString& s, std::int32_t width) { PadToWidth(s, width, ' ', false); }

void PadDecimals(CString& s, std::int32_t n) {
  if (n < 1) return;
  int point = s.Find('.');
  if (point < 0) {
    point = s.GetLength();
    s += '.';
  }
  std::int32_t have = s.GetLength() - point - 1;
  if (have < n) s += CString('0', n - have);
}

void TrimTrailingZeros(CString& s) {
  if (s.Find('.') < 0) return;
  s.TrimRight('0');
  s.TrimRight('.');
}

void TruncateString(CString& s, std::int32_t n, bool keepStart) {
  if (n <= 0) {
    s.Empty();
    return;
  }
  std::int32_t length = s.GetLength();
  if (n >= length) return;
  if (keepStart) {
    if (IsLeadByteAt(s, n - 1)) --n;
    s = s.Left(n);
    return;
  }
  std::int32_t first = length - n;
  if (IsTrailByteAt(s, first) && first != length - 1) --n;
  s = s.Right(n);
}

void FillWithChar(CString& s, char ch, std::int32_t n) {
  if (n == -1) n = s.GetLength();
  if (n <= 0) return;
  s = CString(ch, n);
}

CString NewRepeatedString(char ch, std::int32_t n) { return CString(ch, n); }

void TrimString(CString& s, bool all) {
  const char* chars = all ? kWhiteSpace : " ";
  s.TrimLeft(chars);
  s.TrimRight(chars);
}

void TrimText(char* text) {
  CString trimmed(text);
  TrimString(trimmed, false);
  std::int32_t length = trimmed.GetLength() < kTrimTextLimit ? trimmed.GetLength() : kTrimTextLimit;
  std::memcpy(text, trimmed.c_str(), static_cast<std::size_t>(length));
  text[length] = '\0';
}

// --- Characters --------------------------------------------------------------

char GetCharAt(const CString& s, std::int32_t i) { return s.GetAt(i); }

char GetCharAtMB(const CString& s, std::int32_t i) {
  if (i >= 0 && i < s.GetLength() - 1 && IsTrailByteAt(s, i)) return s.GetAt(i + 1);
  return s.GetAt(i);
}

std::int32_t NextCharIndex(const CString& s, std::int32_t i) {
  return (i < s.GetLength() - 1 && IsLeadByteAt(s, i)) ? i + 2 : i + 1;
}

void SetCharAt(CString& s, std::int32_t i, char ch) {
  if (i < 0) return;
  if (i < s.GetLength()) s.SetAt(i, ch);
  else if (i == s.GetLength()) s += ch;
}

void SetChar(CString& s, char ch) { s = OneCharText(ch); }

void ToUpper(CString& s, const char* text) {
  if (text != nullptr) s = text;
  s.MakeUpper();
}

void ToLower(CString& s, const char* text) {
  if (text != nullptr) s = text;
  s.MakeLower();
}

void DeleteChars(CString& s, std::int32_t i, std::int32_t n) {
  if (i < 0 || i >= s.GetLength() || n <= 0) return;
  bool splitsBefore = i > 0 && IsLeadByteAt(s, i - 1);
  std::int64_t last = static_cast<std::int64_t>(i) + n - 1;
  bool splitsAfter = last < s.GetLength() && IsLeadByteAt(s, static_cast<int>(last));
  if (splitsBefore) s.SetAt(i - 1, ' ');
  s.Delete(i, splitsAfter ? n + 1 : n);
}

std::int32_t InsertString(CString& s, const char* text, std::int32_t i, std::int32_t maximum) {
  if (i > 0 && i < s.GetLength() - 1 && IsTrailByteAt(s, i)) ++i;
  s.Insert(i, text);
  if (maximum >= 0) TruncateString(s, maximum, true);
  return s.GetLength();
}

void KeepDigitsOnly(CString& s) {
  CString kept;
  for (std::int32_t i = 0; i < s.GetLength(); i = NextCharIndex(s, i)) {
    if (NextCharIndex(s, i) == i + 1 && IsDigitChar(s.GetAt(i))) kept += s.GetAt(i);
  }
  s = kept;
}

void KeepLettersAndDigits(CString& s) {
  CString kept;
  for (std::int32_t i = 0; i < s.GetLength(); i = NextCharIndex(s, i)) {
    if (NextCharIndex(s, i) == i + 1 && IsAsciiLetterOrDigit(s.GetAt(i))) kept += s.GetAt(i);
  }
  s = kept;
}

void RemoveMnemonics(CString& s) {
  CString result;
  for (std::int32_t i = 0; i < s.GetLength(); ++i) {
    if (s.GetAt(i) != '&') {
      result += s.GetAt(i);
    } else if (s.GetAt(i + 1) == '&') {
      result += '&';
      ++i;
    }
  }
  s = result;
}

void AssignBounded(CString& s, const char* text, std::int32_t n) {
  std::size_t limit = n > 1 ? static_cast<std::size_t>(n - 1) : 0;
  s = CString(text, static_cast<int>(strnlen(text, limit)));
}

void AssignCounted(CString& s, const unsigned char* counted) {
  s = CString(reinterpret_cast<const char*>(counted + 1), counted[0]);
}

bool HasText(const CString& s) { return !s.IsEmpty(); }

// --- Search and replace ------------------------------------------------------

bool ReplaceFirst(CString& s, const char* find, const char* replacement) {
  return ReplaceFirstText(s, find, replacement);
}
bool ReplaceFirst(CString& s, const char* find, char replacement) {
  return ReplaceFirstText(s, find, OneCharText(replacement));
}
bool ReplaceFirst(CString& s, char find, const char* replacement) {
  return ReplaceFirstText(s, OneCharText(find), replacement);
}
bool ReplaceFirst(CString& s, char find, char replacement) {
  return ReplaceFirstText(s, OneCharText(find), OneCharText(replacement));
}
bool RemoveFirst(CString& s, const char* find) { return ReplaceFirstText(s, find, ""); }
bool RemoveFirst(CString& s, char find) { return ReplaceFirstText(s, OneCharText(find), ""); }

bool ReplaceAll(CString& s, const char* find, const char* replacement) {
  if (find == nullptr || *find == '\0') return false;
  if (std::strcmp(find, replacement) == 0) return s.Find(find) >= 0;
  // CString::Replace searches on behind each replacement, never inside it.
  return s.Replace(find, replacement) > 0;
}

bool ReplaceAll(CString& s, char find, const char* replacement) {
  return ReplaceAll(s, OneCharText(find), replacement);
}

bool RemoveAll(CString& s, const char* find) { return ReplaceAll(s, find, ""); }

std::int32_t ReverseFindText(const CString& s, const char* text) {
  std::int32_t found = -1;
  for (int at = s.Find(text); at >= 0; at = s.Find(text, at + 1)) found = at;
  return found;
}

std::int32_t CountOccurrences(const char* text, const char* find) {
  std::size_t findLength = std::strlen(find);
  if (*text == '\0' || findLength == 0) return 0;
  std::int32_t count = 0;
  for (const char* at = std::strstr(text, find); at != nullptr; at = std::strstr(at + findLength, find)) ++count;
  return count;
}

CString OverwriteAt(const CString& s, std::int32_t i, const char* text) {
  CString result = s;
  if (i < 0) i = 0;
  PadString(result, i, ' ', false);
  std::int32_t length = static_cast<std::int32_t>(std::strlen(text));
  return result.Left(i) + text + result.Mid(i + length);
}

CString OverwriteCharAt(const CString& s, std::int32_t i, char ch) { return OverwriteAt(s, i, OneCharText(ch)); }

CString RemoveBlanks(const CString& s) {
  CString result = s;
  result.Remove(' ');
  return result;
}

CString LineBreaksToSpaces(const CString& s) {
  CString result = s;
  result.Replace("\r\n", " ");
  result.Replace('\r', ' ');
  return result;
}

// --- Joining -----------------------------------------------------------------

CString ConcatStrings(const CString& a, const CString& b) { return a + b; }
CString ConcatStringText(const CString& a, const char* b) { return a + b; }
CString ConcatTextString(const char* a, const CString& b) { return a + b; }
CString ConcatStringChar(const CString& a, char b) { return a + OneCharText(b); }
CString ConcatCharString(char a, const CString& b) { return OneCharText(a) + b; }

// --- Comparing ---------------------------------------------------------------

bool EqualStrings(const CString& a, const CString& b, bool exact) {
  return (exact ? a.Compare(b) : a.CompareNoCase(b)) == 0;
}
bool StringsEqualExact(const CString& a, const CString& b) { return EqualStrings(a, b, true); }
bool StringsDiffer(const CString& a, const CString& b) { return !EqualStrings(a, b, true); }
bool EqualsText(const CString& s, const char* text) { return EqualStrings(s, text, true); }
bool EqualsTextExact(const CString& s, const char* text) { return EqualStrings(s, text, true); }
bool TextDiffers(const CString& s, const char* text) { return !EqualStrings(s, text, true); }
bool EqualsChar(const CString& s, char ch) { return EqualStrings(s, OneCharText(ch), true); }
bool CharDiffers(const CString& s, char ch) { return !EqualsChar(s, ch); }

std::int32_t CompareBytes(const void* a, const void* b, std::int32_t n) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (std::int32_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return x[i] - y[i];
  }
  return 0;
}

std::int32_t CompareTextPrefix(const CString& s, const void* buffer, std::int32_t n) {
  if (n <= 0) return 0;
  std::vector<char> field(static_cast<std::size_t>(n), '\0');
  std::int32_t length = s.GetLength() < n ? s.GetLength() : n - 1;
  std::memcpy(field.data(), s.c_str(), static_cast<std::size_t>(length));
  return CompareBytes(field.data(), buffer, n);
}

// --- Character sets ----------------------------------------------------------

void AddCharToSet(std::uint8_t* set, unsigned char ch) { set[ch / 8] |= static_cast<std::uint8_t>(1u << (ch % 8)); }

void AddCharsToSet(std::uint8_t* set, const char* text, std::int32_t length) {
  for (std::int32_t i = 0; i < length; ++i) AddCharToSet(set, static_cast<unsigned char>(text[i]));
}

void AddStringToSet(std::uint8_t* set, const CString& s) { AddCharsToSet(set, s, s.GetLength()); }
