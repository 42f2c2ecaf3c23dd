// Report selection tests (report_selection_tests.h).
#include "objects/report_selection_tests.h"

#include <cstring>

#include "core/collation.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "objects/record_fields.h"

namespace {

// Answers yes-or-no questions about a text, a record or a number under a set of selections. The
// text tests work on strings alone, while the custom-list and identifier tests borrow a record
// through UseRecord and release it before they return. The two wildcard characters are shared
// state: they stay zero until LoadPatternWildcards has run, and with both at zero
// MatchesWildcardPattern accepts a non-empty text equal to the pattern and nothing else.
constexpr std::int16_t kWildcardList = 20045;
constexpr std::int16_t kManyWildcardItem = 14;
constexpr std::int16_t kOneWildcardItem = 15;
constexpr std::int32_t kNumericWidth = 8;
constexpr int kItemCustomLists = 204;
constexpr int kEntry54Size = 54;
constexpr std::int32_t kPostedCheckReports[] = {151, 153, 218, 219};

char manyWildcard = 0;
char oneWildcard = 0;

// An empty text stays empty even when numeric is set, so an open bound stays open. "42" becomes
// "00000042", while "4A" is left as it is.
sys::CString Padded(const char* text, bool numeric) {
  sys::CString s(text);
  if (numeric && text[0] != 0 && IsAllDigits(text)) PadLeftZeros(s, kNumericWidth);
  return s;
}

// Character by character; the one-character wildcard matches anything.
bool MatchesPlace(const char* text, const char* pattern, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (pattern[i] != text[i] && (oneWildcard == 0 || pattern[i] != oneWildcard)) return false;
  }
  return true;
}

bool MatchesCustomLists(std::int16_t type, std::int32_t id, int offset, const std::int32_t selections[3]) {
  const std::uint8_t* record = id != 0 ? UseRecord(type, id) : nullptr;
  if (record == nullptr) return true;
  // Three 32-bit values need twelve bytes, so an item record shorter than 216 bytes fails even
  // with no selection set, unlike a missing record, which passes.
  bool matches = GetRecordSize(record) >= offset + 12;
  for (int k = 0; matches && k < 3; ++k) {
    matches = selections[k] == 0 || GetField<std::int32_t>(record, offset + 4 * k) == selections[k];
  }
  ReleaseRecord(type, id);
  return matches;
}

}  // namespace

bool IsTextBetween(const char* text, const char* from, const char* to) {
  const bool afterFrom = from == nullptr || from[0] == 0 || CompareNoCase(text, from) >= 0;
  const bool beforeTo = to == nullptr || to[0] == 0 || CompareNoCase(to, text) >= 0;
  return afterFrom && beforeTo;
}

bool IsTextInRange(const char* text, const char* from, const char* to, bool numeric) {
  // Text and bounds are padded alike so that text order follows number order: "9" sorts after
  // "10", but "00000009" sorts before "00000010".
  const sys::CString t = Padded(text != nullptr ? text : "", numeric);
  const sys::CString f = Padded(from != nullptr ? from : "", numeric);
  const sys::CString e = Padded(to != nullptr ? to : "", numeric);
  return IsTextBetween(t.c_str(), f.c_str(), e.c_str());
}

void LoadPatternWildcards() {
  const sys::CString many = GetIndString(kWildcardList, kManyWildcardItem);
  const sys::CString one = GetIndString(kWildcardList, kOneWildcardItem);
  manyWildcard = many.GetLength() > 0 ? many.c_str()[0] : 0;
  oneWildcard = one.GetLength() > 0 ? one.c_str()[0] : 0;
}

bool MatchesWildcardPattern(const char* text, const char* pattern) {
  if (text == nullptr || text[0] == 0 || pattern == nullptr) return false;
  const std::size_t textLength = std::strlen(text);
  const char* star = manyWildcard != 0 ? std::strchr(pattern, manyWildcard) : nullptr;
  if (star == nullptr) {
    return std::strlen(pattern) == textLength && MatchesPlace(text, pattern, textLength);
  }
  const auto head = static_cast<std::size_t>(star - pattern);
  const char* tail = star + 1;
  const std::size_t tailLength = std::strlen(tail);
  // Head and tail may not share characters of the text. If '*' is the wildcard, "ab*ba" needs four
  // characters, so "aba" fails although it starts with "ab" and ends with "ba".
  if (textLength < head + tailLength) return false;
  return MatchesPlace(text, pattern, head) && MatchesPlace(text + textLength - tailLength, tail, tailLength);
}

bool ItemMatchesCustomLists(std::int32_t item, const std::int32_t selections[3]) {
  return MatchesCustomLists(kRecordTypeItem, item, kItemCustomLists, selections);
}

bool CardMatchesCustomLists(std::int32_t card, const std::int32_t selections[3]) {
  return MatchesCustomLists(kRecordTypeCard, card, card::kCustomListBase, selections);
}

bool ReportHasIdentifierFilter(const std::uint8_t set[4]) {
  return set[0] != 0 || set[1] != 0 || set[2] != 0 || set[3] != 0;
}

bool CardHasIdentifiers(const std::uint8_t set[4], std::int32_t card) {
  const std::uint8_t* record = card != 0 ? UseRecord(kRecordTypeCard, card) : nullptr;
  if (record == nullptr) return true;
  bool has = GetRecordSize(record) >= card::kIdentifiers + 4;
  // Each byte must hold the whole set: with 0x05 asked for, a card byte of 0x04 gives 0x04 and
  // fails.
  for (int b = 0; has && b < 4; ++b) has = (record[card::kIdentifiers + b] & set[b]) == set[b];
  ReleaseRecord(kRecordTypeCard, card);
  return has;
}

bool IsPostedCheckReport(std::int32_t reportNumber) {
  for (const std::int32_t n : kPostedCheckReports) {
    if (n == reportNumber) return true;
  }
  return false;
}

bool IsValidEntry54Index(std::int32_t blockSize, std::int32_t index) {
  // The division drops a partial entry at the end: 107 bytes hold one entry, so 0 is the only
  // valid index.
  return index >= 0 && index < blockSize / kEntry54Size;
}
