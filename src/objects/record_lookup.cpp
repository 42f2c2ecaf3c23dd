// Type-ahead search over record lists and index keys (record_lookup.h).
#include "objects/record_lookup.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "core/collation.h"
#include "core/string_utils.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_keys.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"

namespace {

constexpr std::int16_t kDateList = 280;
constexpr std::int16_t kPayingAccountLookup = 170;
constexpr std::int16_t kPayingAccountFallback = 116;
constexpr std::int16_t kSalesNumbersList = 26;
constexpr std::int16_t kPurchaseNumbersList = 27;
constexpr int kDocumentNumberOffset = 140;
constexpr int kDocumentNumberLength = 10;
constexpr int kCurrencyCodeOffset = 112;
constexpr int kCurrencyCodeLength = 4;
constexpr int kCurrencyNameOffset = 116;
constexpr int kCurrencyNameLength = 32;
constexpr std::size_t kPaddedNumberLength = 8;
constexpr std::size_t kAccountNumberTextLength = 6;
constexpr std::int32_t kPastEveryAccountNumber = 10000;
constexpr std::int16_t kChartKeyLength = 8;

bool In(std::int16_t n, std::int16_t first, std::int16_t last) { return n >= first && n <= last; }

bool IsDocumentNumberList(std::int16_t n) { return n == kSalesNumbersList || n == kPurchaseNumbersList; }

bool IsItemNumberList(std::int16_t n) {
  return In(n, 1, 4) || n == 78 || n == 134 || n == 136 || n == 167 || n == 168 || n == 241 || n == 242 ||
         n == 300 || n == 301;
}
bool IsItemNameOrNumberList(std::int16_t n) { return In(n, 5, 8) || n == 79 || In(n, 142, 145) || n == 316 || n == 322; }
bool IsAccountNumberList(std::int16_t n) {
  return In(n, 9, 11) || n == 73 || In(n, 114, 121) || n == 138 || n == 139 || n == 150 || n == 151 || n == 159 ||
         n == 160 || In(n, 169, 172) || In(n, 196, 199) || n == 380;
}
bool IsJobList(std::int16_t n) {
  return n == 16 || n == 80 || n == 141 || n == 152 || n == 158 || n == 258 || n == 266 || n == 267 || n == 292;
}
bool IsCardNameList(std::int16_t n) {
  return In(n, 17, 22) || In(n, 122, 126) || n == 132 || In(n, 185, 195) || n == 211;
}
bool IsCardNameOrIdList(std::int16_t n) {
  return In(n, 153, 157) || In(n, 161, 166) || In(n, 173, 184) || n == 294 || n == 306 || n == 307 || n == 319 ||
         n == 320 || n == 326 || n == 329;
}
bool IsTaxCodeList(std::int16_t n) { return n == 47 || n == 201 || n == 273 || n == 274; }
bool IsPayrollCategoryList(std::int16_t n) {
  return In(n, 52, 54) || n == 56 || n == 70 || n == 76 || n == 77 || n == 87 || n == 137 || n == 291 || n == 298 ||
         n == 299 || n == 327;
}
bool IsPayrollTaxList(std::int16_t n) { return In(n, 48, 51) || n == 57; }
bool IsListEntryList(std::int16_t n) {
  return n == 66 || n == 67 || In(n, 91, 105) || n == 200 || n == 202 || n == 260 || n == 284;
}
bool IsAccountDisplayList(std::int16_t n) { return n == 209 || In(n, 212, 235) || In(n, 303, 304) || In(n, 317, 318); }
bool IsLocationList(std::int16_t n) {
  return n == 302 || n == 311 || n == 313 || n == 315 || n == 321 || n == 323 || n == 328 || n == 459;
}

std::string Upper(const char* text) {
  sys::CString upper(text);
  ToUpper(upper);
  return upper.c_str();
}

// A text of digits alone shorter than eight gets leading zeros; a longer
// one stays whole, so that numbers of nine or ten digits still compare.
std::string PadDocumentNumber(std::string text) {
  if (text.empty() || text.size() >= kPaddedNumberLength) return text;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return text;
  }
  return std::string(kPaddedNumberLength - text.size(), '0') + text;
}

std::string TypedForm(bool caseSensitive, const char* text, std::int16_t list) {
  std::string typed = caseSensitive ? std::string(text) : Upper(text);
  if (IsDocumentNumberList(list)) typed = PadDocumentNumber(typed);
  return typed;
}

enum class Match { kEqual, kPrefix, kTypedBefore, kTypedAfter };

// The typed text against one entry's text: equal (in any capitals), a
// prefix of it (as typed when the case counts), or sorting before or after
// it.
Match CompareTexts(const std::string& typed, std::string entry, bool caseSensitive) {
  if (!caseSensitive) entry = Upper(entry.c_str());
  if (CompareNoCase(typed.c_str(), entry.c_str()) == 0) return Match::kEqual;
  if (entry.compare(0, typed.size(), typed) == 0) return Match::kPrefix;
  // The order is the collation's, as the keys and the lists are ordered.
  return CompareNoCase(typed.c_str(), entry.c_str()) < 0 ? Match::kTypedBefore : Match::kTypedAfter;
}

// List 280 runs from the newest date down, so its entries are compared the
// other way round.
Match CompareListEntryText(std::int32_t entry, std::int16_t list, bool caseSensitive, const std::string& typed) {
  const Match match = CompareTexts(typed, LookupListText(list, entry).c_str(), caseSensitive);
  if (list != kDateList) return match;
  if (match == Match::kTypedBefore) return Match::kTypedAfter;
  return match == Match::kTypedAfter ? Match::kTypedBefore : match;
}

bool Matches(Match match) { return match == Match::kEqual || match == Match::kPrefix; }

std::int32_t FirstPrefixMatch(std::int16_t list, bool caseSensitive, const std::string& typed) {
  const std::int32_t* block = RecordListBlock(list);
  std::int32_t low = 0;
  std::int32_t high = RecordListCount(list) - 1;
  while (low <= high) {
    const std::int32_t middle = low + (high - low) / 2;
    const Match match = CompareListEntryText(block[middle], list, caseSensitive, typed);
    if (Matches(match)) {
      std::int32_t first = middle;
      while (first > 0 && Matches(CompareListEntryText(block[first - 1], list, caseSensitive, typed))) --first;
      return first;
    }
    if (match == Match::kTypedBefore) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

std::string DocumentNumber(std::int32_t document) {
  return RecordText(kRecordTypeDocument, document, kDocumentNumberOffset, kDocumentNumberLength);
}

// --- The keyed path ------------------------------------------------------

// The key groups of the document-number lookups: sales (22) or purchases
// (23) by number, the number twice at 2 and 12.
bool DocumentNumberGroup(std::int16_t kind, LookupKeyGroup* group) {
  if (!IsDocumentNumberList(kind)) return false;
  *group = {kRecordTypeDocument, 2, 1, {static_cast<std::int16_t>(kind - 4), 0}, KeyTextKind::kText, 2,
            kDocumentNumberLength, true, -1, -1, KeyCurrencyRule::kAny};
  return true;
}

bool KeyGroupOf(std::int16_t kind, LookupKeyGroup* group) {
  return DocumentNumberGroup(kind, group) || GetLookupKeyGroup(kind, group);
}

// A typed account number as its classification and number: the first
// character is the classification digit, the rest the number padded on the
// right with zeros. False when the text cannot be an account number.
bool ParseAccountNumber(const char* typed, std::int16_t* classification, std::int32_t* number) {
  *classification = 0;
  *number = 0;
  if (typed[0] == '\0') return true;
  if (typed[0] < '1' || typed[0] > '9') return false;
  const std::string padded = NormalizeAccountNumberText(typed, true).c_str();
  *classification = static_cast<std::int16_t>(padded[0] - '1');
  for (std::size_t i = 2; i < padded.size() && padded[i] >= '0' && padded[i] <= '9'; ++i) {
    *number = *number * 10 + (padded[i] - '0');
  }
  return true;
}

bool IsAccountNumberKey(const LookupKeyGroup& group) {
  return group.textKind == KeyTextKind::kAccountNumber || group.textKind == KeyTextKind::kChartNumber;
}

std::string KeyText(const LookupKeyGroup& group, const std::uint8_t* key) {
  if (IsAccountNumberKey(group)) {
    const int at = group.textKind == KeyTextKind::kChartNumber ? 0 : 2;
    std::int16_t classification;
    std::int32_t number;
    std::memcpy(&classification, key + at, 2);
    std::memcpy(&number, key + at + 2, 4);
    return FormatAccountNumber(number, classification, true).c_str();
  }
  const int at = group.textOffset + (group.textTwice ? group.textWidth : 0);
  std::string text;
  for (int i = 0; i < group.textWidth && key[at + i] != 0; ++i) text.push_back(static_cast<char>(key[at + i]));
  return text;
}

// The chart key of a number typed into a list of one classification: the
// list's classification, then the number when the typed classification
// digit is the list's, past every number of the classification when it
// names a later one and 0 when an earlier one; level 1.
void BuildChartSearchKey(std::int16_t listClassification, const std::string& typed, std::uint8_t* key) {
  std::int16_t typedClassification;
  std::int32_t number;
  ParseAccountNumber(typed.c_str(), &typedClassification, &number);
  if (typedClassification > listClassification) number = kPastEveryAccountNumber;
  if (typedClassification < listClassification) number = 0;
  const std::int16_t level = 1;
  std::memcpy(key, &listClassification, 2);
  std::memcpy(key + 2, &number, 4);
  std::memcpy(key + 6, &level, 2);
}

// The native search key: the group's words, then the typed text (twice
// where the key holds it twice) or the account number; the length compared.
std::int16_t BuildSearchKey(const LookupKeyGroup& group, const std::string& typed, std::uint8_t* key) {
  std::memcpy(key, group.group, static_cast<std::size_t>(2 * group.groupWords));
  if (group.textKind == KeyTextKind::kChartNumber) {
    BuildChartSearchKey(group.group[0], typed, key);
    return kChartKeyLength;
  }
  if (group.textKind == KeyTextKind::kAccountNumber) {
    std::int16_t classification;
    std::int32_t number;
    ParseAccountNumber(typed.c_str(), &classification, &number);
    std::memcpy(key + 2, &classification, 2);
    std::memcpy(key + 4, &number, 4);
    return 8;
  }
  const std::size_t take = typed.size() < static_cast<std::size_t>(group.textWidth - 1) ? typed.size()
                                                                                         : static_cast<std::size_t>(group.textWidth - 1);
  std::memcpy(key + group.textOffset, typed.data(), take);
  if (group.textTwice) std::memcpy(key + group.textOffset + group.textWidth, typed.data(), take);
  return static_cast<std::int16_t>(group.textOffset + group.textWidth);
}

// Positions on the first key of the group at or after the text; the key
// comes back native.
std::int32_t SeekKeyText(const LookupKeyGroup& group, const std::string& text, std::uint8_t* key) {
  // The whole key is transformed at once: a text placed twice is transformed
  // only with both its copies in reach.
  std::uint8_t search[kKeyBufferSize] = {};
  const std::int16_t searchLength = BuildSearchKey(group, text, search);
  TransformKey(group.recordType, group.index, search, GetKeyLength(group.recordType, group.index));
  std::int16_t length = kKeyBufferSize;
  return FindByKey(group.recordType, group.index, kKeyResultNative, search, searchLength, kRelationGreaterOrEqual,
                   key, &length, nullptr);
}

std::int32_t StepKey(const LookupKeyGroup& group, std::uint8_t* key) {
  std::int16_t length = kKeyBufferSize;
  return FindNextKeyMatch(group.recordType, group.index, kKeyResultNative, nullptr, 0, kRelationGreaterOrEqual, key,
                          &length, nullptr);
}

std::string Lower(const std::string& text) {
  sys::CString lower(text.c_str());
  ToLower(lower);
  return lower.c_str();
}

// The collation orders a lower-case letter just before its capital at each
// position, so the keys whose texts begin with the typed text, without case,
// lie in several runs, one for each spelling. After a key outside them the
// walk seeks the next run that can hold one: the rest of the typed text in
// lower case after the part of the key that still agrees, or, when the key
// has passed the typed text, the next spelling of that part (a lower-case
// letter taken as its capital). False when no later key can begin with it.
bool NextRunStart(const std::string& keyText, const std::string& typed, std::string* next) {
  const std::string key = Upper(keyText.c_str());
  const std::string wanted = Upper(typed.c_str());
  std::size_t agree = 0;
  while (agree < wanted.size() && agree < key.size() && key[agree] == wanted[agree]) ++agree;
  const bool keyBefore =
      agree >= key.size() || CompareNoCase(key.substr(agree, 1).c_str(), wanted.substr(agree, 1).c_str()) < 0;
  if (keyBefore) {
    *next = keyText.substr(0, agree) + Lower(typed.substr(agree));
    return true;
  }
  for (std::size_t j = agree; j-- > 0;) {
    const std::string capital = Upper(keyText.substr(j, 1).c_str());
    if (capital[0] != keyText[j]) {
      *next = keyText.substr(0, j) + capital + Lower(typed.substr(j + 1));
      return true;
    }
  }
  return false;
}

struct KeyMatches {
  bool unique;
  std::int32_t* id;
  std::int32_t* count;
  bool* exactMatch;
  // Counts a match; true when the walk is done.
  bool Take(const LookupKeyGroup& group, const std::uint8_t* key, Match match) {
    if (*count == 0) KeyBufferRecordId(group.recordType, group.index, key, id);
    ++*count;
    if (match == Match::kEqual) *exactMatch = true;
    return unique && *count > 1;
  }
};

// Account numbers: the keys run in number order, so the walk ends at the
// first number past the typed one.
void LookupAccountNumber(const LookupKeyGroup& group, std::int16_t kind, const std::string& typed,
                         KeyMatches matches) {
  std::int16_t classification;
  std::int32_t number;
  if (!ParseAccountNumber(typed.c_str(), &classification, &number)) return;
  // The six-character form, or the whole number when it is longer.
  const std::string padded = NormalizeAccountNumberText(typed.c_str(), true).c_str();
  const std::string wanted =
      padded.size() > kAccountNumberTextLength ? padded : NormalizeAccountNumberText(typed.c_str(), false).c_str();
  std::uint8_t key[kKeyBufferSize] = {};
  for (std::int32_t found = SeekKeyText(group, typed, key); found != 0 && KeyInGroup(group, key);
       found = StepKey(group, key)) {
    const Match match = CompareTexts(wanted, KeyText(group, key), false);
    if (match == Match::kTypedBefore) return;
    if (Matches(match) && KeyOffered(group, kind, key) && matches.Take(group, key, match)) return;
  }
}

void LookupByKeys(const LookupKeyGroup& group, std::int16_t kind, bool caseSensitive, const std::string& typed,
                  KeyMatches matches) {
  if (IsAccountNumberKey(group)) {
    LookupAccountNumber(group, kind, typed, matches);
    return;
  }
  std::uint8_t key[kKeyBufferSize] = {};
  std::int32_t found = SeekKeyText(group, Lower(typed), key);
  // A seek that lands on a key already met (a text cut to its width in the
  // key) gives way to a plain walk to the end of the group.
  std::set<std::int32_t> met;
  bool seeking = true;
  while (found != 0 && KeyInGroup(group, key)) {
    std::int32_t keyId = 0;
    KeyBufferRecordId(group.recordType, group.index, key, &keyId);
    if (!met.insert(keyId).second) seeking = false;
    const std::string text = KeyText(group, key);
    const Match withoutCase = CompareTexts(Upper(typed.c_str()), text, false);
    if (!Matches(withoutCase)) {
      std::string next;
      if (!seeking) {
        found = StepKey(group, key);
      } else if (NextRunStart(text, typed, &next)) {
        found = SeekKeyText(group, next, key);
      } else {
        return;
      }
      continue;
    }
    const Match match = CompareTexts(typed, text, caseSensitive);
    if (Matches(match) && KeyOffered(group, kind, key) && matches.Take(group, key, match)) return;
    found = StepKey(group, key);
  }
}

// --- Searching a built list in its own order ----------------------------

struct ListSearch {
  std::int16_t list;
  bool caseSensitive;
  const std::string& typed;
  bool unique;
  std::int32_t* position;
  std::int32_t* count;
  bool* exactMatch;
};

// Lists whose texts are numbers and dates, in the order of their texts
// whatever the case, so that a binary search finds their first candidate.
bool HasNumberTexts(std::int16_t n) { return IsDocumentNumberList(n) || IsAccountNumberList(n) || n == kDateList; }

// The consecutive matches from the entry after `at`, stopping at the first
// entry the typed text sorts before.
void ScanFrom(std::int32_t at, const ListSearch& s) {
  const std::int32_t entries = RecordListCount(s.list);
  std::int32_t first = -1;
  while (++at < entries) {
    const Match match = CompareListEntryText(RecordListBlock(s.list)[at], s.list, s.caseSensitive, s.typed);
    if (Matches(match)) {
      if (first < 0) first = at;
      ++*s.count;
      if (match == Match::kEqual) *s.exactMatch = true;
      if (s.unique && *s.count > 1) break;
    } else if (match == Match::kTypedBefore) {
      break;
    }
  }
  *s.position = first >= 0 ? first : (at < entries ? at : entries);
}

// Lists in an order of their own (chains, codes, key orders of other
// indexes): every entry after `after` is compared; the first match, or
// else the first entry the typed text sorts before, gives the position.
void ScanWholeList(std::int32_t after, const ListSearch& s) {
  const std::int32_t entries = RecordListCount(s.list);
  std::int32_t first = -1;
  std::int32_t before = -1;
  for (std::int32_t at = after + 1; at < entries; ++at) {
    const Match match = CompareListEntryText(RecordListBlock(s.list)[at], s.list, s.caseSensitive, s.typed);
    if (Matches(match)) {
      if (first < 0) first = at;
      ++*s.count;
      if (match == Match::kEqual) *s.exactMatch = true;
      if (s.unique && *s.count > 1) break;
    } else if (match == Match::kTypedBefore && before < 0) {
      before = at;
    }
  }
  *s.position = first >= 0 ? first : (before >= 0 ? before : entries);
}

std::int32_t PositionInList(std::int16_t list, std::int32_t id) {
  const std::int32_t at = id != 0 ? FindFirstInRecordList(id, list) : -1;
  return at >= 0 ? at : RecordListCount(list);
}

// The first offered key of the group at or after the text; 0 when none.
std::int32_t FirstOfferedKeyFrom(const LookupKeyGroup& group, std::int16_t list, const std::string& text) {
  std::uint8_t key[kKeyBufferSize] = {};
  for (std::int32_t found = SeekKeyText(group, text, key); found != 0 && KeyInGroup(group, key);
       found = StepKey(group, key)) {
    std::int32_t id = 0;
    if (KeyOffered(group, list, key) && KeyBufferRecordId(group.recordType, group.index, key, &id) != 0) return id;
  }
  return 0;
}

// A list of one key group is in the index's order, where a small letter
// sorts just before its capital, so the matches of a text typed without
// case lie apart: the walk over the keys finds them; without a match the
// position is that of the first key at or after the typed text.
void SearchKeyGroupList(const LookupKeyGroup& group, const ListSearch& s) {
  std::int32_t id = 0;
  LookupByKeys(group, s.list, s.caseSensitive, s.typed, {s.unique, &id, s.count, s.exactMatch});
  if (*s.count == 0) id = FirstOfferedKeyFrom(group, s.list, s.typed);
  *s.position = PositionInList(s.list, id);
}

}  // namespace

DayNumber DateListEntry_GetDate(std::int32_t line) {
  const std::uint8_t* r = line > 0 ? UseRecord(kRecordTypeJournal, line) : nullptr;
  if (r == nullptr) return 0;
  const auto date = GetRecordSize(r) >= journal::kSize ? GetField<DayNumber>(r, journal::kDate) : 0;
  ReleaseRecord(kRecordTypeJournal, line);
  return date;
}

namespace {

std::map<std::int16_t, ListEntryText>& ListEntryTexts() {
  static std::map<std::int16_t, ListEntryText> texts;
  return texts;
}

}  // namespace

void SetListEntryText(std::int16_t list, ListEntryText text) {
  if (text == nullptr) {
    ListEntryTexts().erase(list);
  } else {
    ListEntryTexts()[list] = text;
  }
}

sys::CString LookupListText(std::int16_t list, std::int32_t id) {
  if (const auto named = ListEntryTexts().find(list); named != ListEntryTexts().end()) return named->second(id);
  if (IsItemNumberList(list)) return Item_GetNumber(id);
  if (IsItemNameOrNumberList(list)) {
    return GetPreferenceFlag(kPrefItemsByName) != 0 ? Item_GetName(id) : Item_GetNumber(id);
  }
  if (IsAccountNumberList(list)) return Account_GetNumberText(id, true);
  if (IsJobList(list)) return Job_GetText(id);
  if (IsCardNameList(list)) return Card_GetDisplayName(id);
  if (IsCardNameOrIdList(list)) return Card_GetDisplayNameOrId(id);
  if (IsDocumentNumberList(list)) return DocumentNumber(id).c_str();
  if (IsTaxCodeList(list)) return GetTaxCodeName(id).c_str();
  if (IsPayrollCategoryList(list)) return PayrollCategory_GetName(id);
  if (IsPayrollTaxList(list)) return PayrollTax_GetName(id);
  if (IsListEntryList(list)) return ListEntry_GetName(id);
  if (IsAccountDisplayList(list)) return Account_GetDisplayName(id);
  if (IsLocationList(list)) return Location_GetCode(id);
  switch (list) {
    case 89: return User_GetName(id);
    case 112: return RecordText(kRecordTypeCurrency, id, kCurrencyNameOffset, kCurrencyNameLength).c_str();
    case 113: return RecordText(kRecordTypeCurrency, id, kCurrencyCodeOffset, kCurrencyCodeLength).c_str();
    case 275: return User_GetEntryName(id);
    case 280: return FormatDateKey(DateListEntry_GetDate(id));
    case 310: return Item_GetName(id);
    default: return {};
  }
}

std::int32_t FindFirstPrefixMatch(std::int16_t list, bool caseSensitive, const char* text) {
  return FirstPrefixMatch(list, caseSensitive, TypedForm(caseSensitive, text, list));
}

void SearchRecordList(bool caseSensitive, const char* text, std::int16_t list, std::int32_t* position,
                      std::int32_t* count, bool* exactMatch) {
  const bool unique = *count == -1;
  *count = 0;
  *exactMatch = false;
  if (!IsRecordListBuilt(list)) BuildRecordList(list);
  RecordListInUse hold(list);
  const std::string typed = TypedForm(caseSensitive, text, list);
  const std::int32_t entries = RecordListCount(list);
  if (*position >= entries) {
    *position = entries;
    return;
  }
  ListSearch search{list, caseSensitive, typed, unique, position, count, exactMatch};
  LookupKeyGroup group;
  if (*position == -1 && IsKeyGroupList(list) && GetLookupKeyGroup(list, &group)) {
    SearchKeyGroupList(group, search);
  } else if (*position == -1 && HasNumberTexts(list)) {
    ScanFrom(FirstPrefixMatch(list, caseSensitive, typed) - 1, search);
  } else {
    ScanWholeList(*position, search);
  }
}

bool IsKeyedLookupKind(std::int16_t kind) {
  LookupKeyGroup group;
  return KeyGroupOf(kind, &group);
}

void LookupRecordByText(bool caseSensitive, const char* text, std::int16_t kind, std::int32_t* id,
                        std::int32_t* count, bool* exactMatch) {
  const bool unique = *count == -1;
  *id = 0;
  LookupKeyGroup group;
  if (!KeyGroupOf(kind, &group)) {
    std::int32_t position = -1;
    SearchRecordList(caseSensitive, text, kind, &position, count, exactMatch);
    if (*count > 0 && position >= 0 && position < RecordListCount(kind)) *id = RecordListBlock(kind)[position];
    return;
  }
  *count = 0;
  *exactMatch = false;
  LookupByKeys(group, kind, caseSensitive, TypedForm(caseSensitive, text, kind), {unique, id, count, exactMatch});
}

std::int32_t LookupChartAccount(std::int16_t n, std::int16_t classification, std::int32_t number) {
  SetChartListClassification(n, classification);
  const sys::CString text = FormatAccountNumber(number, classification, true);
  std::int32_t id = 0;
  std::int32_t count = -1;
  bool exactMatch = false;
  LookupRecordByText(false, text, n, &id, &count, &exactMatch);
  return count == 1 && exactMatch ? id : 0;
}

std::int32_t FindDefaultBankAccount() { return FirstRecordOfLookups({kPayingAccountLookup, kPayingAccountFallback}); }

std::int32_t FirstRecordOfLookups(std::initializer_list<std::int16_t> kinds) {
  for (const std::int16_t kind : kinds) {
    std::int32_t id = 0;
    std::int32_t count = 0;
    bool exact = false;
    LookupRecordByText(false, "", kind, &id, &count, &exact);
    if (id != 0) return id;
  }
  return 0;
}
