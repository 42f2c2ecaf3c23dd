// Display texts of accounts, items, cards and jobs, read from their records.
#include "objects/display_names.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/company_links.h"
#include "core/small_utils.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "objects/text_scrambler.h"

namespace {

constexpr std::int32_t kAccountNumberList = 20510;
constexpr std::int32_t kAccountNumberItem = 60;
constexpr std::int32_t kNameList = 20071;
constexpr std::int32_t kLastNameFirstItem = 4;
constexpr std::int32_t kFirstNameItem = 5;
constexpr std::int32_t kFiveDigitMethodItems[2] = {166, 168};
constexpr std::int32_t kMaskItem = 173;
// Card addresses are type-18 text records of five parts.
constexpr std::int16_t kRecordTypeAddressText = 18;
constexpr std::int32_t kJoinStateItem = 21;
constexpr std::int32_t kJoinPostcodeItem = 25;
constexpr std::int32_t kJoinCountryItem = 178;
constexpr std::int32_t kForeignCurrencyItem = 174;
// Account classification names (item classification + 1) and type names:
// every type (item type), the asset types 1-5 and the liability types 6-10
// (item type - 5).
constexpr std::int16_t kClassificationNames = 527;
constexpr std::int16_t kTypeNames = 1107;
constexpr std::int16_t kAssetTypeNames = 1108;
constexpr std::int16_t kLiabilityTypeNames = 1109;
constexpr int kUserName = 528;
constexpr int kUserNameLength = 26;
constexpr std::int32_t kReportFieldLists[2] = {4012, 4011};
constexpr std::int32_t kReportFieldNameCount = 800;
constexpr int kNormalizedLength = 6;

// The value at the offset; false for an id of 0 or below, a missing record
// or one too short to hold the value (a damaged file).
template <typename T>
bool RecordValue(std::int16_t type, std::int32_t id, int offset, T* value) {
  if (id <= 0) return false;
  const std::uint8_t* record = UseRecord(type, id);
  if (record == nullptr) return false;
  // The whole value must fit, so a 4-byte value needs offset + 4 bytes. On failure *value keeps
  // what the caller put there, which is how callers supply their defaults.
  const bool held = GetRecordSize(record) >= offset + static_cast<int>(sizeof(T));
  if (held) *value = GetField<T>(record, offset);
  // Runs whether or not the value was held, so each record taken into use is released again.
  ReleaseRecord(type, id);
  return held;
}

// A card that is missing or too short to hold the flags counts as not an individual, so the name
// getters then use the name field alone.
bool IsIndividual(std::int32_t card) {
  std::uint8_t flags = 0;
  return RecordValue(kRecordTypeCard, card, card_text::kFlags, &flags) && (flags & card_text::kIndividual) != 0;
}

std::string CardField(std::int32_t card, int offset, int limit) {
  return RecordText(kRecordTypeCard, card, offset, limit);
}
// The next field's offset bounds the read: 47 - 16 = 31 bytes for the name and 122 - 47 = 75 for
// the first name. For an individual the name field holds the last name.
std::string CardName(std::int32_t card) { return CardField(card, card_text::kName, card_text::kFirstName - card_text::kName); }
std::string CardFirstName(std::int32_t card) {
  return CardField(card, card_text::kFirstName, card_text::kCardId - card_text::kFirstName);
}

// Callers append the other name directly to the result, so any space or punctuation between the
// two must come from the list item.
sys::CString Joined(std::int32_t item, const std::string& part) {
  sys::CString text;
  LoadListStringParams(text, kNameList, item, part.c_str(), "", "", "");
  return text;
}

// Adds a non-empty part to the line, joined by the list item.
void AddToLine(std::string* line, const std::string& part, std::int32_t item) {
  // An empty part brings no joiner with it, and the first non-empty part starts the line bare, so
  // missing parts leave no stray separators.
  if (part.empty()) return;
  if (line->empty()) {
    *line = part;
    return;
  }
  sys::CString joined;
  LoadListStringParams(joined, kNameList, item, line->c_str(), part.c_str(), "", "");
  *line = joined.c_str();
}

}  // namespace

sys::CString FormatAccountNumber(std::int32_t number, std::int32_t classification, bool separatorFormat) {
  std::string numberPart;
  if (number >= 0) {
    numberPart = std::to_string(number);
    // Pads to four digits: 50 becomes "0050", while 12345 stays as it is.
    if (numberPart.size() < 4) numberPart.insert(0, 4 - numberPart.size(), '0');
  }
  // Comes before the format test, so without a classification the separator is never used.
  if (classification == -1) return numberPart.c_str();
  // Classifications are stored from 0 but shown from 1: classification 0 with number 50 gives
  // "10050" when the separator format is off.
  const std::string digit = std::to_string(classification + 1);
  if (!separatorFormat) return (digit + numberPart).c_str();
  sys::CString text;
  LoadListStringParams(text, kAccountNumberList, kAccountNumberItem, digit.c_str(), numberPart.c_str(), "", "");
  return text;
}

sys::CString NormalizeAccountNumberText(const char* typed, bool pad) {
  const std::string text = typed == nullptr ? "" : typed;
  const bool singleDigit = text.size() == 1 && std::isdigit(static_cast<unsigned char>(text[0]));
  // An empty text or a lone digit comes back as typed, even when pad is set.
  if (text.empty() || singleDigit) return text.c_str();
  std::string prefix;
  // Only a leading digit counts as the classification. If the text starts with anything else, the
  // prefix stays empty and all its digits go to the rest.
  if (std::isdigit(static_cast<unsigned char>(text[0]))) prefix = text.substr(0, 1);
  std::string rest;
  for (size_t i = prefix.size(); i < text.size(); ++i) {
    // Dropping everything but digits makes typed separators irrelevant: "4-1000" and "41000" both
    // split into "4" and "1000", and the list text then puts in the standard separator.
    if (std::isdigit(static_cast<unsigned char>(text[i]))) rest += text[i];
  }
  sys::CString joined;
  LoadListStringParams(joined, kAccountNumberList, kAccountNumberItem, prefix.c_str(), rest.c_str(), "", "");
  std::string result = joined.c_str();
  // The account-number texts are single-byte, so cutting at six never splits
  // a character.
  if (pad && result.size() < kNormalizedLength) result.append(kNormalizedLength - result.size(), '0');
  // Padding and cutting exclude each other: with pad a longer text keeps its full length, and
  // without it a short text stays short.
  if (!pad && result.size() > kNormalizedLength) result.resize(kNormalizedLength);
  return result.c_str();
}

// The result is built completely before the assignment, so reading from and writing to the same
// string does not clash. This form cuts but does not pad.
void NormalizeAccountNumberInPlace(sys::CString* text) { *text = NormalizeAccountNumberText(text->c_str(), false); }

std::int32_t AccountNumberToClassification(const char* text) {
  if (text == nullptr || !std::isdigit(static_cast<unsigned char>(text[0]))) return -1;
  std::int32_t value = 0;
  // Reads up to four leading digits and stops at the first other character, so "4-1000" gives 4
  // and returns 3. The text must have a separator after the classification digit. A leading "0"
  // alone gives -1, the same as no digit.
  for (int i = 0; i < 4 && std::isdigit(static_cast<unsigned char>(text[i])); ++i) value = value * 10 + (text[i] - '0');
  return value - 1;
}

sys::CString Account_GetNumberText(std::int32_t accountId, bool separatorFormat) {
  std::int32_t number = 0;
  std::int16_t classification = 0;
  // Both values must be readable; otherwise the text is empty rather than a number built from the
  // zero defaults.
  if (!RecordValue(kRecordTypeAccount, accountId, account::kNumber, &number) ||
      !RecordValue(kRecordTypeAccount, accountId, account::kClassification, &classification)) {
    return {};
  }
  return FormatAccountNumber(number, classification, separatorFormat);
}

sys::CString Account_GetName(std::int32_t accountId) {
  return RecordText(kRecordTypeAccount, accountId, account::kName, account::kNameLength).c_str();
}

sys::CString Account_GetNumberAndName(std::int32_t accountId, bool separatorFormat) {
  const sys::CString number = Account_GetNumberText(accountId, separatorFormat);
  const sys::CString name = Account_GetName(accountId);
  return (std::string(number.c_str()) + " " + name.c_str()).c_str();
}

sys::CString Account_GetDisplayName(std::int32_t accountId) {
  if (GetPreferenceValue(kPrefAccountsByName) != 0) return Account_GetName(accountId);
  return Account_GetNumberText(accountId, true);
}

// Differs from Account_GetDisplayName only when accounts are not shown by name: the number is then
// followed by the name.
sys::CString Account_GetNumberOrNumberAndName(std::int32_t accountId) {
  if (GetPreferenceValue(kPrefAccountsByName) != 0) return Account_GetName(accountId);
  return Account_GetNumberAndName(accountId, true);
}

std::int16_t Account_GetClassification(std::int32_t accountId) {
  // Returned unchanged when the account cannot be read, so callers must expect 100 beside the real
  // classifications.
  std::int16_t classification = 100;
  RecordValue(kRecordTypeAccount, accountId, account::kClassification, &classification);
  return classification;
}

sys::CString AccountTypeText(bool header, std::int16_t classification, std::int16_t type) {
  // List items count from 1, so classification 1 reads item 2. The type plays no part for a
  // header.
  if (header) return GetIndString(kClassificationNames, static_cast<std::int16_t>(classification + 1));
  // Liability types start at 6 but their list starts at 1: type 6 reads item 1 and type 10 reads
  // item 5.
  if (classification == 1) return GetIndString(kLiabilityTypeNames, static_cast<std::int16_t>(type - 5));
  return GetIndString(classification == 0 ? kAssetTypeNames : kTypeNames, type);
}

sys::CString Account_GetTypeText(std::int32_t accountId) {
  const std::uint8_t* record = UseRecord(kRecordTypeAccount, accountId);
  if (record == nullptr) return {};
  const bool header = GetField<std::int16_t>(record, account::kHeader) != 0;
  const auto classification = GetField<std::int16_t>(record, account::kClassification);
  // A record that ends before the type field counts as type 0.
  const auto type = GetRecordSize(record) >= account::kType + 2 ? GetField<std::int16_t>(record, account::kType) : 0;
  // All needed values are copied by now, so the record is not held while the text is looked up.
  ReleaseRecord(kRecordTypeAccount, accountId);
  return AccountTypeText(header, classification, static_cast<std::int16_t>(type));
}

sys::CString Account_GetNameWithCurrency(std::int32_t accountId, bool nameOnly) {
  std::string text = (nameOnly ? Account_GetName(accountId) : Account_GetNumberOrNumberAndName(accountId)).c_str();
  std::int32_t currency = 0;
  // The mark needs a currency that was read and is not local; an account whose currency cannot be
  // read stays unmarked.
  if (RecordValue(kRecordTypeAccount, accountId, account::kCurrency, &currency) && !CompanyIsLocalCurrency(currency)) {
    text += std::string(" ") + GetIndString(kNameList, kForeignCurrencyItem).c_str();
  }
  return text.c_str();
}

void Account_CopyNumberText(std::int32_t accountId, char* buffer) {
  CopyToBuffer256(Account_GetNumberText(accountId, true), buffer);
}

void Account_CopyName(std::int32_t accountId, char* buffer) { CopyToBuffer256(Account_GetName(accountId), buffer); }

sys::CString Item_GetNumber(std::int32_t item) {
  // The name field follows the number, which bounds the number at 170 - 138 = 32 bytes.
  return RecordText(kRecordTypeItem, item, item_text::kNumber, item_text::kName - item_text::kNumber).c_str();
}

sys::CString Item_GetName(std::int32_t item) { return RecordText(kRecordTypeItem, item, item_text::kName, 256).c_str(); }

void Item_GetNumberInto(std::int32_t item, sys::CString* text) { *text = Item_GetNumber(item); }

void Item_GetNameInto(std::int32_t item, sys::CString* text) { *text = Item_GetName(item); }

sys::CString Item_GetDisplayName(std::int32_t item) {
  return GetPreferenceFlag(kPrefItemsByName) != 0 ? Item_GetName(item) : Item_GetNumber(item);
}

sys::CString Job_GetText(std::int32_t job) {
  return RecordText(kRecordTypeJob, job, job_text::kNumber, job_text::kNumberLength).c_str();
}

sys::CString Card_GetName(std::int32_t card) { return CardName(card).c_str(); }

sys::CString Card_GetCardId(std::int32_t card) { return CardField(card, card_text::kCardId, 256).c_str(); }

std::int32_t Card_GetDefaultAccount(std::int32_t card) {
  std::int32_t account = 0;
  RecordValue(kRecordTypeCard, card, card_text::kDefaultAccount, &account);
  return account;
}

// Gives an individual's last name, the joiner from list item 4, then the first name. Other cards
// show the name field alone.
sys::CString Card_GetDisplayName(std::int32_t card) {
  const std::string last = CardName(card);
  if (!IsIndividual(card)) return last.c_str();
  const std::string first = CardFirstName(card);
  // Returns before the list item is applied, so a last name without a first name has no trailing
  // joiner.
  if (first.empty()) return last.c_str();
  return (std::string(Joined(kLastNameFirstItem, last).c_str()) + first).c_str();
}

// Mirrors Card_GetDisplayName with the first name in front. It uses its own list item because the
// joiner after a first name is kept separately.
sys::CString Card_GetFullName(std::int32_t card) {
  const std::string last = CardName(card);
  if (!IsIndividual(card)) return last.c_str();
  const std::string first = CardFirstName(card);
  if (first.empty()) return last.c_str();
  return (std::string(Joined(kFirstNameItem, first).c_str()) + last).c_str();
}

// The temporary string lives until the return statement ends, so its c_str() is still valid while
// the result is built.
sys::CString Card_GetFirstName(std::int32_t card) { return IsIndividual(card) ? CardFirstName(card).c_str() : ""; }

sys::CString Card_GetLastName(std::int32_t card) { return IsIndividual(card) ? CardName(card).c_str() : ""; }

sys::CString Card_GetDisplayNameOrId(std::int32_t card) {
  return GetPreferenceValue(kPrefCardsById) != 0 ? Card_GetCardId(card) : Card_GetDisplayName(card);
}

sys::CString Card_GetNameAndId(std::int32_t card) {
  std::string text = Card_GetDisplayName(card).c_str();
  // Added only after a non-empty name, so a card without one shows its id with no leading space.
  if (!text.empty()) text += ' ';
  return (text + Card_GetCardId(card).c_str()).c_str();
}

sys::CString MaskNumberText(const char* number, const char* methodName) {
  std::string method = methodName == nullptr ? "" : methodName;
  // Only the method name is put in upper case, so a list mark must itself be upper case to match.
  for (char& ch : method) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  size_t visible = 4;
  for (std::int32_t item : kFiveDigitMethodItems) {
    const sys::CString mark = GetIndString(kNameList, item);
    // An empty mark has to be skipped: find would locate it in every method name and five
    // characters would always stay visible.
    if (!mark.IsEmpty() && method.find(mark.c_str()) != std::string::npos) visible = 5;
  }
  const std::string text = number == nullptr ? "" : number;
  // Also keeps the unsigned subtraction below from wrapping round for a text shorter than the
  // visible part.
  if (text.size() < visible) return text.c_str();
  std::string masked;
  const std::string mask = GetIndString(kNameList, kMaskItem).c_str();
  // One mask per hidden character: with four visible, a 16-character number gets 12 masks and then
  // its last four characters.
  for (size_t i = 0; i < text.size() - visible; ++i) masked += mask;
  return (masked + text.substr(text.size() - visible)).c_str();
}

sys::CString MaskWholeText(const char* text) {
  const std::string mask = GetIndString(kNameList, kMaskItem).c_str();
  std::string masked;
  // A null text has length 0 and gives an empty result.
  for (size_t i = 0, n = text == nullptr ? 0 : std::strlen(text); i < n; ++i) masked += mask;
  return masked.c_str();
}

double RoundToPlaces(double x, std::int32_t places) {
  double scale = 1;
  for (std::int32_t i = 0; i < places; ++i) scale *= 10;
  // For 1.25 at one place: 12.5 + 0.5 = 13, divided by 10 gives 1.3. With places at 0 or below the
  // scale stays 1 and x is rounded to a whole number.
  return std::trunc(x * scale + 0.5) / scale;
}

void GetWidestDateRange(DayNumber* first, DayNumber* last) {
  *first = DayNumberOf(100, 1, 1);
  *last = DayNumberOf(9999, 12, 31);
}

sys::CString Job_GetDescription(std::int32_t job) {
  std::int32_t text = 0;
  // The job holds only the id of a type-2 text record, so the description takes a second lookup,
  // which is skipped when the job cannot be read.
  if (!RecordValue(kRecordTypeJob, job, job_text::kText, &text)) return {};
  return GetType2Text(1, text);
}

std::int32_t Card_GetAddressId(std::int32_t card, std::int32_t n) {
  std::int32_t id = 0;
  if (n < 1 || n > 5) return 0;
  // The ids lie side by side, four bytes each: address 3 is at 140 + 8 = 148.
  RecordValue(kRecordTypeCard, card, card_text::kAddressIds + 4 * (n - 1), &id);
  return id;
}

// For callers that already have the card record in use; it neither takes nor releases the record.
std::int32_t Card_GetAddressIdFromRecord(const std::uint8_t* card, std::int32_t n) {
  if (card == nullptr || n < 1 || n > 5) return 0;
  return GetField<std::int32_t>(card, card_text::kAddressIds + 4 * (n - 1));
}

sys::CString Card_GetAddressText(std::int32_t card, std::int32_t n, std::int16_t m) {
  return GetType18Text(m, Card_GetAddressId(card, n));
}

// Takes the address number before the card, the reverse of Card_GetAddressText. Both are 32-bit
// integers, so swapped arguments still compile.
sys::CString Card_GetAddressStreet(std::int32_t n, std::int32_t card) { return Card_GetAddressText(card, n, 1); }

sys::CString Card_FormatAddress(std::int32_t n, bool withPostcode, std::int32_t card) {
  // The five parts read with one use of the address record.
  const std::vector<sys::CString> parts = GetPackedTexts(kRecordTypeAddressText, 5, Card_GetAddressId(card, n));
  std::string street = parts[0].c_str();
  const std::string city = parts[1].c_str();
  const std::string state = parts[2].c_str();
  // A postcode left out on request is treated like an empty one, so the joining below needs no
  // special case.
  const std::string postcode = withPostcode ? parts[3].c_str() : "";
  const std::string country = parts[4].c_str();
  // Also true when all four parts are empty, but then the line is empty and the function returns
  // before this is used.
  const bool onlyPostcode = city.empty() && state.empty() && country.empty();
  std::string line = city;
  AddToLine(&line, state, kJoinStateItem);
  AddToLine(&line, postcode, kJoinPostcodeItem);
  AddToLine(&line, country, kJoinCountryItem);
  // With no second line the street is returned as stored; its trailing blanks are removed only
  // when something follows it.
  if (line.empty()) return street.c_str();
  while (!street.empty() && street.back() == ' ') street.pop_back();
  // A street of blanks only is empty after the trimming, so the line then stands alone without a
  // leading break.
  if (street.empty()) return line.c_str();
  // A lone postcode stays on the street's line, using the same joiner that precedes a postcode in
  // the full line.
  if (onlyPostcode) {
    sys::CString joined;
    LoadListStringParams(joined, kNameList, kJoinPostcodeItem, street.c_str(), line.c_str(), "", "");
    return joined;
  }
  return (street + "\r\n" + line).c_str();
}

sys::CString Card_FormatAddressBlock(std::int32_t n, std::int32_t card) { return Card_FormatAddress(n, true, card); }

sys::CString Card_FormatNameAndAddress(std::int32_t n, std::int32_t card) {
  std::string text = Card_GetFullName(card).c_str();
  const std::string block = Card_FormatAddressBlock(n, card).c_str();
  // The break is added only between two non-empty texts, so a missing name or address leaves no
  // blank line.
  if (!text.empty() && !block.empty()) text += "\r\n";
  return (text + block).c_str();
}

sys::CString Card_FormatAddress1(std::int32_t card) { return Card_FormatAddress(1, true, card); }

sys::CString Card_FormatAddress2(std::int32_t card) { return Card_FormatAddress(2, true, card); }

sys::CString Card_FormatNameAndAddress1(std::int32_t card) { return Card_FormatNameAndAddress(1, card); }

sys::CString User_GetName(std::int32_t user) {
  return RecordText(kRecordTypeSystem, user, kUserName, kUserNameLength).c_str();
}

// Only read in this code. Pointer and count must be changed together, because User_GetEntryName
// checks its index against the count alone.
std::uint8_t* LoadedUserEntries = nullptr;
std::int32_t LoadedUserEntryCount = 0;

sys::CString User_GetEntryName(std::int32_t n) {
  if (LoadedUserEntries == nullptr || n < 1 || n > LoadedUserEntryCount) return {};
  // Entries count from 1: the name of entry 2 starts at 268 + 12 = 280.
  const char* name = reinterpret_cast<const char*>(LoadedUserEntries + (n - 1) * kUserEntrySize + kUserEntryName);
  // The length limit keeps a name without a terminator from running on into the rest of the entry.
  return std::string(name, strnlen(name, kUserEntryNameLength)).c_str();
}

sys::CString GetStoredScrambledText(std::int16_t kind, std::int32_t recordId, std::int16_t m) {
  sys::CString stored;
  if (kind == 2) stored = GetType2Text(m, recordId);
  if (kind == 3) stored = GetType3Text(m, recordId);
  // Unscrambling applies to both kinds, so callers get readable text and must not unscramble it
  // again.
  return UnscrambleCString(stored.c_str()).c_str();
}

sys::CString ReportFieldListName(std::int32_t n, bool firstList, bool stripBrackets) {
  if (n < 1 || n > kReportFieldNameCount) return {};
  // The array holds 4012 before 4011, so firstList picks index 1, list 4011.
  std::string name = GetIndString(kReportFieldLists[firstList ? 1 : 0], n).c_str();
  if (stripBrackets && !name.empty() && name.front() == '[') name.erase(0, 1);
  // The second empty test is needed because a name of just "[" has become empty by now. Each
  // bracket is removed on its own, without requiring its partner.
  if (stripBrackets && !name.empty() && name.back() == ']') name.pop_back();
  return name.c_str();
}
