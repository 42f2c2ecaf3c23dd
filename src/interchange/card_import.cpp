// The card importer: reads a record's fields, finds the card it names,
// and creates or updates that card in one update.
#include "interchange/card_import.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cards/card_codes.h"
#include "cards/card_creation.h"
#include "cards/card_currency.h"
#include "cards/card_fields.h"
#include "cards/card_terms.h"
#include "cards/expiry_dates.h"
#include "cards/payment_details.h"
#include "core/failure.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "interchange/account_import.h"
#include "interchange/card_import_record.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "ledger/account_tree.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "objects/transaction_lines.h"

namespace {

// Turns one record of an import file into a card. ImportCards drives it: ReadCardRecord maps
// columns to fields and ReadCardField hands each to a reader that checks it and stores it in a
// CardImportRecord. IdentifyBy, CheckKeys and FindMatch then decide which stored card is meant,
// and an update is opened only after that to create or change it. The stages share
// ImportStatusCode: below zero the record is refused and an open update is aborted, while positive
// codes are remarks that let it go on. The readers also share the character rule that an Allow
// call sets up, so each check must follow its own Allow call.
constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kItemYesWord = 121;
constexpr std::int16_t kNameTexts = 20071;
constexpr std::int16_t kItemLastNameFirst = 4;
constexpr std::int16_t kItemMask = 173;

constexpr std::int16_t kIndexTypeName = 4;
// Two bytes of card kind followed by the sort name twice, as MakeNameKey fills it.
constexpr std::int16_t kNameKeyLength = 2 + 2 * card::kSortNameLength;

// These three values also pick the row of the order table in IdentifyBy, so renumbering them means
// reordering that table.
constexpr std::int32_t kByName = 0;
constexpr std::int32_t kByCardId = 1;
constexpr std::int32_t kByRecordId = 2;
constexpr std::int32_t kRejectDuplicates = 0;
constexpr std::int32_t kUpdateExisting = 1;
constexpr std::int32_t kAddDuplicates = 2;

// Record status codes.
constexpr std::int32_t kNameRefused = -20;
constexpr std::int32_t kFirstNameRefused = -21;
constexpr std::int32_t kNoCard = -23;
constexpr std::int32_t kDuplicate = -24;
constexpr std::int32_t kCardIdRefused = -104;
constexpr std::int32_t kKeyCut = -172;
constexpr std::int32_t kCardIdTakenAsNew = -173;
// The import kind is subtracted, so each kind has its own code: kind 6 gives -168 - 6 = -174.
constexpr std::int32_t kOtherKindByCardId = -168;  // - import kind
// With kinds 6 to 9 this yields -265 to -268, which fits between kNoKeyByName and kNoKeyByCardId;
// a further kind would run into -269.
constexpr std::int32_t kOtherKind = -259;          // - import kind
constexpr std::int32_t kNoKeyByName = -264;
constexpr std::int32_t kNoKeyByCardId = -269;
constexpr std::int32_t kNoKeyByRecordId = -270;
// Positive codes are remarks: ImportCards, ReadCardRecord and WriteFields stop only on a status
// below zero.
constexpr std::int32_t kLastNameCut = 102;
constexpr std::int32_t kFirstNameCut = 103;
constexpr std::int32_t kNameCut = 104;
constexpr std::int32_t kCardIdTaken = 312;
constexpr std::int32_t kCardIdNotFree = 463;
constexpr std::int32_t kBadStatus = 401;
constexpr std::int32_t kIdentifiersCut = 100;
constexpr std::int32_t kIdentifiersRefused = 101;
constexpr std::int32_t kStreetCut = 88;
constexpr std::int32_t kStreetRefused = 89;
// Indexed by address, counted from 0: the third address reports 308.
constexpr std::int32_t kJoinedStreetTooLong[5] = {105, 106, 308, 309, 310};
constexpr std::int32_t kCardNumberRefused = 337;
constexpr std::int32_t kExpiryCut = 338;
constexpr std::int32_t kExpiryRefused = 339;
constexpr std::int32_t kMethodNotFound = 331;
constexpr std::int32_t kSalespersonRefused = 321;
constexpr std::int32_t kSalespersonNotFound = 322;
constexpr std::int32_t kBadDeliveryCode = 594;
constexpr std::int16_t kDeliveryField = 164;
constexpr std::int16_t kCurrencyField = 24;
// The three currency codes below zero refuse the whole record, unlike kNoCurrencyGiven and
// kCurrenciesOff, which leave the card to be written.
constexpr std::int32_t kCurrencyCut = -70;
constexpr std::int32_t kCurrencyInUse = -71;
constexpr std::int32_t kCurrencyNotFound = -72;
constexpr std::int32_t kNoCurrencyGiven = 246;
constexpr std::int32_t kCurrenciesOff = 275;
constexpr std::int16_t kIndexTypeCardId = 5;

constexpr std::uint8_t kCustomers = 1;
constexpr std::uint8_t kVendors = 2;
constexpr std::uint8_t kEmployees = 4;
// The union of the four kind bits, 1 + 2 + 4 + 8.
constexpr std::uint8_t kAllKinds = 15;  // personal cards too

// One bit for each import kind, counted from the customer kind: employees, kind 8, give 1 << 2 =
// 4. A kind below kCustomerImportKind would shift by a negative count, so callers must pass a card
// kind.
std::uint8_t KindBit(std::int32_t kind) { return static_cast<std::uint8_t>(1u << (kind - kCustomerImportKind)); }

// A text of the card's main text record.
struct TextField {
  std::int16_t field;
  std::int32_t limit;
  // Code noted when the text is shortened to the limit; the shortened text is still used.
  std::int32_t cut;
  // Code noted when a character is refused; the field is then dropped.
  std::int32_t refused;
  std::int16_t item;
  // Change mark handed to Card_SetTextItem together with the item.
  std::int32_t mark;
  // KindBit mask of the kinds that have this field. For another kind ReadCardField passes over the
  // row and tries its later readers.
  std::uint8_t kinds;
  bool paymentCard;  // read only with a payment method of a card kind
};
constexpr TextField kTextFields[] = {
    {23, 255, 98, 99, 1, 5859, kAllKinds, false},
    {37, 19, 259, 259, 7, 5865, kCustomers | kVendors, false},
    {111, 255, 317, 318, 13, 5869, kAllKinds, false},
    {112, 255, 317, 318, 14, 5870, kAllKinds, false},
    {113, 255, 317, 318, 15, 5871, kAllKinds, false},
    {122, 255, 344, 345, 2, 6017, kCustomers | kVendors, false},
    {125, 255, 332, 333, card::kItemPaymentNotes, 5876, kCustomers | kVendors, true},
    {126, 50, 334, 335, card::kItemNameOnCard, 5873, kCustomers | kVendors, true},
    {140, 28, 538, 539, card::kItemBillingLine, 6146, kCustomers | kVendors, true},
    {141, 10, 540, 541, card::kItemBillingPostcode, 6147, kCustomers | kVendors, true},
};

// The first bank account of a vendor: routing number, account number and
// name, in the card's bank text record (an employee's accounts are written
// by the employee bank import).
struct BankField {
  std::int16_t field;
  std::int16_t item;
  std::int32_t mark;
};
constexpr BankField kBankFields[] = {{149, 8, 5886}, {152, 9, 5866}, {155, 10, 5887}};

// An address item other than the street lines: its limit, codes and its
// field of addresses 1 to 5.
struct AddressItem {
  std::int16_t item;
  std::int32_t limit;
  std::int32_t cut;
  std::int32_t refused;
  // Indexed by address, so fields[2] is the import field that fills this item of address 3.
  std::int16_t fields[5];
};
// In the order a new card's address is written.
constexpr AddressItem kAddressItems[] = {
    {2, 255, 130, 131, {7, 14, 63, 80, 97}},     {3, 255, 132, 133, {8, 15, 64, 81, 98}},
    {4, 10, 90, 91, {9, 16, 65, 82, 99}},        {5, 255, 94, 95, {44, 49, 66, 83, 100}},
    {7, 21, 92, 93, {17, 50, 67, 84, 101}},      {8, 21, 92, 93, {18, 51, 68, 85, 102}},
    {9, 21, 92, 93, {45, 52, 69, 86, 103}},      {10, 21, 92, 93, {19, 53, 70, 87, 104}},
    {12, 255, 346, 347, {46, 54, 71, 88, 105}},  {13, 255, 347, 348, {47, 55, 72, 89, 106}},
    {6, 15, 94, 95, {21, 57, 74, 91, 108}},      {11, 25, 96, 97, {22, 56, 73, 90, 107}},
};
constexpr std::int16_t kStreetLines[5][4] = {{3, 4, 5, 6}, {10, 11, 12, 13}, {59, 60, 61, 62}, {76, 77, 78, 79}, {93, 94, 95, 96}};
constexpr std::size_t kStreetLimit = 255;

// Number fields: the rule, limit, decimals, code and the kinds they apply to.
enum class NumberRule { kAmount, kPercent, kDigits };
struct NumberField {
  std::int16_t field;
  NumberRule rule;
  std::int32_t limit;
  std::int32_t decimals;
  // Code for options other than updating; refusedUpdate is used when existing cards are updated.
  std::int32_t refusedNew;
  std::int32_t refusedUpdate;
  // Exclusive upper bound, tested after rounding: 6.0 for field 28 admits 0 to 5, and 100.0 for a
  // percentage refuses 100 itself.
  double below;
  std::uint8_t kinds;
};
constexpr NumberField kNumberFields[] = {
    {25, NumberRule::kAmount, 10, 4, 242, 242, 1e10, kCustomers | kVendors | kEmployees},
    {26, NumberRule::kAmount, 10, 4, 243, 243, 1e10, kVendors | kEmployees},
    {36, NumberRule::kAmount, 13, 2, 258, 269, 10000000.0, kCustomers | kVendors},
    {40, NumberRule::kPercent, 6, 2, 260, 270, 100.0, kAllKinds},
    {28, NumberRule::kDigits, 1, 0, 252, 261, 6.0, kCustomers | kVendors},
    {29, NumberRule::kDigits, 3, 0, 253, 262, 1000.0, kCustomers | kVendors},
    {30, NumberRule::kDigits, 3, 0, 254, 264, 1000.0, kCustomers | kVendors},
    {31, NumberRule::kPercent, 6, 2, 255, 266, 100.0, kCustomers | kVendors},
    {32, NumberRule::kPercent, 6, 2, 256, 267, 100.0, kCustomers | kVendors},
};

template <typename T, std::size_t N>
const T* FindField(const T (&table)[N], std::int16_t field) {
  // Tables are short, so a linear search does; field numbers are unique within a table, and a null
  // result means the table has no such field.
  for (const T& entry : table) {
    if (entry.field == field) return &entry;
  }
  return nullptr;
}

bool Updating() { return ImportSettings.duplicateOption == kUpdateExisting; }

// Checks the text against the rule set up before: false (with the refusal
// code) when a character is refused; a cut text keeps its cut code.
bool CheckRule(std::string& text, std::int32_t cut, std::int32_t refused) {
  // The check works on a copy that it may shorten. The caller's text is replaced only when the
  // check passes, so a refused text stays as it was read.
  sys::CString checked(text.c_str());
  const std::int32_t check = CheckImportFieldChars(checked);
  if (check == kImportFieldRefused) {
    NoteImportError(refused);
    return false;
  }
  if (check == kImportFieldCut) NoteImportError(cut);
  text = checked.c_str();
  return true;
}

// Parses a number into *value, rounded to the rule's decimals, and accepts it from 0 up to but not
// including rule.below. It notes no code itself; ReadCardField picks one by the duplicate option.
bool ReadNumber(const NumberField& rule, std::string text, double* value) {
  if (rule.rule == NumberRule::kAmount) AllowAmountImportChars(rule.limit, true, false);
  if (rule.rule == NumberRule::kPercent) AllowPercentImportChars(rule.limit, true, false);
  if (rule.rule == NumberRule::kDigits) AllowDigitImportChars(rule.limit, false, false);
  sys::CString checked(text.c_str());
  // A cut number is refused as well, because dropping digits would change its value.
  // ParseFractionNumber leaves its result in the global ParsedNumberValue, which has to be read
  // before anything else parses a number.
  if (CheckImportFieldChars(checked) != kImportFieldOk || ParseFractionNumber(checked, rule.decimals) == 0) return false;
  *value = RoundToDecimals(rule.decimals, ParsedNumberValue);
  return *value >= 0 && *value < rule.below;
}

// Street line n (1 to 4) of an address: at most 255 characters counted
// with the lines before it.
bool ReadStreetLine(CardImportRecord& r, std::int32_t address, std::int32_t line, std::string text) {
  std::size_t before = 0;
  for (std::int32_t k = 0; k < line - 1; ++k) before += r.lines[address][k].size();
  const auto limit = static_cast<std::int32_t>(before >= kStreetLimit ? 0 : kStreetLimit - before);
  if (!CheckAnyImportText(text, limit, kStreetCut, kStreetRefused)) return false;
  r.lines[address][line - 1] = text;
  return true;
}

// The last reader tried by ReadCardField. It looks for the field among the street lines and other
// items of the five addresses, and its false result is what drops a field that no reader knows.
// Street lines go to r.lines, to be joined later; other items go to r.texts.
bool ReadAddressField(std::int16_t field, const std::string& text, CardImportRecord& r) {
  for (std::int32_t a = 0; a < 5; ++a) {
    for (std::int32_t k = 0; k < 4; ++k) {
      if (kStreetLines[a][k] == field) return ReadStreetLine(r, a, k + 1, text);
    }
    for (const AddressItem& item : kAddressItems) {
      if (item.fields[a] != field) continue;
      std::string value = text;
      if (!CheckAnyImportText(value, item.limit, item.cut, item.refused)) return false;
      r.texts[field] = value;
      return true;
    }
  }
  return false;
}

bool ReadName(std::int16_t field, std::string text, CardImportRecord& r) {
  // Second mode has shorter limits for both names, and a cut of field 1 is not remarked on there.
  if (field == 1) AllowAnyImportChars(r.secondMode ? 31 : 50);
  if (field == 2) AllowAnyImportChars(r.secondMode ? 15 : 20);
  sys::CString checked(text.c_str());
  const std::int32_t check = CheckImportFieldChars(checked);
  if (check == kImportFieldRefused) {
    if (field == 2) NoteImportError(kFirstNameRefused);
    // Under the other duplicate options a refused name is just dropped, so the record can still go
    // on if a card ID or record ID identifies it.
    if (field == 1 && ImportSettings.duplicateOption == kRejectDuplicates) NoteImportError(kNameRefused);
    return false;
  }
  if (check == kImportFieldCut && field == 2) NoteImportError(kFirstNameCut);
  if (check == kImportFieldCut && field == 1 && !r.secondMode) {
    NoteImportError(kNameCut);
    // Remembered for CheckKeys, which refuses the record if the cut name is also its key.
    r.nameCut = true;
  }
  r.texts[field] = checked.c_str();
  return true;
}

bool ReadCardId(std::string text, CardImportRecord& r) {
  AllowAnyImportChars(15);
  sys::CString checked(text.c_str());
  const std::int32_t check = CheckImportFieldChars(checked);
  if (check == kImportFieldRefused) {
    if (ImportSettings.duplicateOption == kRejectDuplicates) NoteImportError(kCardIdRefused);
    return false;
  }
  // A cut ID is kept for now; CheckKeys refuses it only when the card is to be found by it.
  r.cardIdCut = check == kImportFieldCut;
  // The text from LoadCardText287 counts as no card ID, so it is neither stored nor searched for.
  if (checked == LoadCardText287()) return false;
  r.texts[42] = checked.c_str();
  return true;
}

bool ReadRecordId(std::string text, CardImportRecord& r) {
  // When duplicates are added the record always makes a new card, so a record ID has no use.
  if (ImportSettings.duplicateOption == kAddDuplicates) return false;
  AllowDigitImportChars(10, false, false);
  sys::CString checked(text.c_str());
  if (CheckImportFieldChars(checked) != kImportFieldOk) return false;
  r.numbers[142] = std::strtod(checked.c_str(), nullptr);
  // Ten digits can reach 9999999999, more than the 32-bit ID it is later cast to, hence the upper
  // bound. The number is already stored here, but the field counts as given only if this returns
  // true.
  return r.numbers[142] > 0 && r.numbers[142] <= 0x7FFFFFFF;
}

bool ReadIdentifiers(std::string text, CardImportRecord& r) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  AllowUpperLetterImportChars(10);
  if (!CheckRule(text, kIdentifiersCut, kIdentifiersRefused)) return false;
  std::uint32_t set = 0;
  // Letter A sets bit 0 and Z bit 25, so "BAD" gives 2 + 1 + 8 = 11, and a repeated letter changes
  // nothing. The shift relies on the rule above having let through only capital letters.
  for (char c : text) set |= 1u << (c - 'A');
  r.numbers[20] = set;
  return true;
}

// Compares only the first character with that of the yes word in the text list, so a full word and
// its initial count alike. An empty text is not a yes.
bool IsYesWord(const std::string& text) {
  return !text.empty() && GetIndString(kRunTexts, kItemYesWord).c_str()[0] ==
                              static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

bool ReadCode(std::int16_t field, std::string text, CardImportRecord& r) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  switch (field) {
    case 33:
      AllowAnyImportChars(3);
      if (!CheckRule(text, Updating() ? 268 : 257, Updating() ? 268 : 257)) return false;
      r.numbers[33] = FindTaxCodeByCode(text.c_str());
      // A customer's tax code must also pass TaxCode_ExcludesTypes1_4_9; a code that exists but
      // fails this gets the same refusal as an unknown one.
      if (r.numbers[33] == 0 || (r.kind == kCustomerImportKind && !TaxCode_ExcludesTypes1_4_9(static_cast<std::int32_t>(r.numbers[33])))) {
        NoteImportError(Updating() ? 268 : 257);
        return false;
      }
      return true;
    case 43:
      AllowAnyImportChars(1);
      if (!CheckRule(text, kBadStatus, kBadStatus)) return false;
      // A character other than the yes initial is stored as 0 and not refused, so on an update it
      // clears the stored value.
      r.numbers[43] = IsYesWord(text) ? 1 : 0;
      return true;
    default:
      return false;
  }
}

// Notes 319 when the text cannot be parsed as an account number and 320 when no account has that
// number; both are remarks, and only the field is lost.
bool ReadAccountField(const std::string& text, CardImportRecord& r) {
  std::int16_t classification = 0;
  std::int32_t number = 0;
  if (ParseImportAccountNumber(sys::CString(text.c_str()), &classification, &number) != 0) {
    NoteImportError(319);
    return false;
  }
  r.numbers[118] = FindAccountByNumber(classification, number);
  if (r.numbers[118] == 0) NoteImportError(320);
  return r.numbers[118] != 0;
}

// Judged by field 124 of this record, not by the method stored on an existing card. An update that
// leaves out the method therefore brings in no payment card details.
bool PaymentCardMethod(const CardImportRecord& r) {
  const auto kind = PaymentMethodKind(static_cast<std::int32_t>(r.Number(124)));
  return kind == 2 || kind == 3;
}

bool ReadPaymentField(std::int16_t field, std::string text, CardImportRecord& r) {
  if (field == 124) {
    AllowAnyImportChars(20);
    if (!CheckRule(text, 329, 330)) return false;
    r.numbers[124] = FindPaymentMethodByName(text.c_str());
    if (r.numbers[124] == 0) NoteImportError(kMethodNotFound);
    return r.numbers[124] != 0;
  }
  // Columns are handled in file order, so the column with the method must come before those with
  // the card details, or they are dropped without a remark. If a field comes twice, the first
  // accepted one stands.
  if (!PaymentCardMethod(r) || r.Has(field)) return false;
  if (field == 127) {
    AllowAnyImportChars(25);
    // Lower-case letters are taken out of the allowed set for this field.
    for (int c = 'a'; c <= 'z'; ++c) RemoveCharFromSet(ImportRule.allowed, static_cast<std::uint8_t>(c));
    const sys::CString mask = GetIndString(kNameTexts, kItemMask);
    // A number containing the mask text is refused, since it would otherwise be stored as the card
    // number. The empty test is needed because find matches an empty string in any text, which
    // would refuse them all.
    if (!mask.IsEmpty() && text.find(mask.c_str()) != std::string::npos) {
      NoteImportError(kCardNumberRefused);
      return false;
    }
    if (!CheckRule(text, 336, kCardNumberRefused)) return false;
  } else if (field == 128) {
    AllowAnyImportChars(5);
    if (!CheckRule(text, kExpiryCut, kExpiryRefused)) return false;
    // The length test comes on top of the rule, which limits the text to five characters but does
    // not ask for that many.
    if (text.size() != 5 || !NormalizeExpiryDate(text, false, "")) {
      NoteImportError(kExpiryRefused);
      return false;
    }
  } else {
    const TextField* rule = FindField(kTextFields, field);
    if (rule == nullptr || !CheckAnyImportText(text, rule->limit, rule->cut, rule->refused)) return false;
  }
  r.texts[field] = text;
  return true;
}

// The delivery code of forms: an empty or unknown letter is remarked on and
// dropped.
bool ReadDeliveryCode(const std::string& text, CardImportRecord& r) {
  const sys::CString letter(text.c_str());
  if (!IsImportLetterCode(letter)) {
    NoteImportError(kBadDeliveryCode);
    return false;
  }
  r.numbers[kDeliveryField] = ImportLetterCode(letter);
  return true;
}

// The customer's salesperson by the card ID (field 135) or the name (field
// 119) of an employee card; found later, when the record is written.
bool ReadSalesperson(std::int16_t field, std::string text, CardImportRecord& r) {
  AllowAnyImportChars(field == 135 ? 15 : 52);
  sys::CString checked(text.c_str());
  // A cut text is dropped too, not just a refused one, as a shortened name or ID could find a
  // different employee. Only the name field leaves a remark.
  if (CheckImportFieldChars(checked) != kImportFieldOk) {
    if (field == 119) NoteImportError(kSalespersonRefused);
    return false;
  }
  if (field == 135 && checked == LoadCardText287()) return false;
  r.texts[field] = checked.c_str();
  return true;
}

// The card's currency by its code, only with multiple currencies on; the
// local currency is kept as none.
bool ReadCurrency(std::string text, CardImportRecord& r) {
  if (!IsMultiCurrencyEnabled()) {
    NoteImportError(kCurrenciesOff);
    return false;
  }
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  AllowAnyImportChars(3);
  sys::CString checked(text.c_str());
  const std::int32_t check = CheckImportFieldChars(checked);
  if (check == kImportFieldCut) NoteImportError(kCurrencyCut);
  // A refused text takes the same path as an unknown code. A cut one has already noted
  // kCurrencyCut, so the record is refused even if the shortened code is found.
  const std::int32_t currency = check == kImportFieldRefused ? 0 : FindCurrencyByCode(checked.c_str(), true);
  if (currency == 0) {
    NoteImportError(kCurrencyNotFound);
    return false;
  }
  // Zero with the field present means the local currency was named, which WriteCurrency tells
  // apart from no currency given.
  r.numbers[kCurrencyField] = IsLocalCurrency(currency) ? 0 : currency;
  return true;
}

// Applies one non-empty field; false when it is dropped.
bool ReadCardField(std::int16_t field, const std::string& text, CardImportRecord& r) {
  if (field == 1 || field == 2) return ReadName(field, text, r);
  if (field == 42) return ReadCardId(text, r);
  if (field == 142) return ReadRecordId(text, r);
  if (field == 20) return ReadIdentifiers(text, r);
  if (field == 33 || field == 43) return ReadCode(field, text, r);
  // Tests run from the most specific to the most general, and a table row counts only if the
  // record's kind is in its mask. A field that fits no reader ends at ReadAddressField, which
  // returns false.
  if (const TextField* rule = FindField(kTextFields, field); rule != nullptr && (rule->kinds & KindBit(r.kind)) != 0) {
    if (rule->paymentCard) return ReadPaymentField(field, text, r);
    std::string value = text;
    if (!CheckAnyImportText(value, rule->limit, rule->cut, rule->refused)) return false;
    r.texts[field] = value;
    return true;
  }
  if (const NumberField* rule = FindField(kNumberFields, field); rule != nullptr && (rule->kinds & KindBit(r.kind)) != 0) {
    double value = 0;
    if (!ReadNumber(*rule, text, &value)) {
      NoteImportError(Updating() ? rule->refusedUpdate : rule->refusedNew);
      return false;
    }
    r.numbers[field] = value;
    return true;
  }
  bool handled = false;
  // The handled flag separates "not my field" from "my field, but dropped": only the first lets
  // the search go on, and the same holds for ReadCardSetupField below.
  if (const bool bank = ReadCardBankField(field, text, r, &handled); handled) return bank;
  if (field == 118 && (KindBit(r.kind) & (kCustomers | kVendors)) != 0) return ReadAccountField(text, r);
  if ((field == 119 || field == 135) && r.kind == kCustomerImportKind) return ReadSalesperson(field, text, r);
  if (field == kDeliveryField) return ReadDeliveryCode(text, r);
  if (field == kCurrencyField) return ReadCurrency(text, r);
  if (field >= 124 && field <= 128 && (KindBit(r.kind) & (kCustomers | kVendors)) != 0) return ReadPaymentField(field, text, r);
  const bool setup = ReadCardSetupField(field, text, r, &handled);
  if (handled) return setup;
  if (r.kind == 8 && field >= 145) return ReadEmployeeCardField(field, text, r);
  return ReadAddressField(field, text, r);
}

// The fields whose empty column is remarked on by the field's rule; other
// empty columns are skipped.
bool ReadsEmptyColumn(std::int32_t kind, std::int16_t field) {
  return field == kDeliveryField || (kind == 8 && EmployeeFieldReadsEmpty(field));
}

// Reads every column of the record; false when it held no field at all.
bool ReadCardRecord(CardImportRecord& r) {
  const ImportFieldList fields(ImportSettings.importKind);
  const auto positions = static_cast<std::int32_t>(ImportFieldOrder.size());
  bool any = false;
  std::int32_t column = 0;
  do {
    sys::CString read = ReadImportField();
    ++column;
    read.Trim();
    const std::string text = read.c_str();
    // In a do-while loop, continue jumps to the loop condition. A refused record is thus still
    // read to its end, and the next record starts at the right place.
    if (ImportStatusCode < 0) continue;
    for (std::int32_t p = 1; p <= positions && p <= fields.Count(); ++p) {
      // ImportFieldOrder holds a column number for each position in the field list. With {3, 1},
      // column 1 fills the second listed field and column 3 the first; a column that no position
      // names is skipped.
      if (ImportFieldOrder[static_cast<std::size_t>(p - 1)] != column) continue;
      const std::int16_t field = fields.GetField(p);
      if (field <= 0 || field > kLastCardImportField || (text.empty() && !ReadsEmptyColumn(r.kind, field))) continue;
      // Set before the field is checked, so a record whose fields were all dropped still counts as
      // one with content.
      any = any || !text.empty();
      // The present bit is set only for an accepted field. Readers may leave a value behind when
      // they fail, so later steps ask Has before using it.
      if (ReadCardField(field, text, r)) r.present.set(static_cast<std::size_t>(field));
    }
  } while (!AtImportRecordEnd() && ProgramFailureFlag == 0);
  // A quote left open ends its record at the line where it opened.
  return any || ImportQuoteOpenAtEnd();
}

// The key of the cards of a kind by display name, as the card file keeps
// it: the kind, then the sort name twice.
void MakeNameKey(std::int16_t kind, const std::string& name, std::uint8_t* key) {
  // Clearing first matters because the whole key is compared: bytes after a short name must be
  // zero. Names are cut to kSortNameLength - 1, so two longer names that differ only beyond that
  // give the same key.
  std::memset(key, 0, kNameKeyLength);
  std::memcpy(key, &kind, sizeof kind);
  const std::size_t n = std::min(name.size(), static_cast<std::size_t>(card::kSortNameLength - 1));
  std::memcpy(key + 2, name.data(), n);
  std::memcpy(key + 2 + card::kSortNameLength, name.data(), n);
}

// Uses r.individual, which CheckKeys sets, so it gives the right name only after CheckKeys has
// run.
std::string DisplayName(const CardImportRecord& r) {
  return ImportedCardDisplayName(r.Text(1), r.Text(2), r.individual);
}

// The cards of the kind with the record's name: at most two.
std::vector<std::int32_t> CardsNamed(const CardImportRecord& r) {
  // Two are enough to tell one match from several. Card types are the import kind plus 9, so kind
  // 6 looks among cards of type 15.
  return CardsOfTypeNamed(static_cast<std::int16_t>(r.kind + 9), DisplayName(r), 2);
}

std::int32_t CardWithId(const std::string& cardId) { return CardWithCardId(cardId); }

bool CardExists(std::int32_t id) { return id > 0 && GetKey(kRecordTypeCard, id) != 0; }

// An employee card by its card ID: the kind, then the ID twice.
std::int32_t EmployeeWithCardId(const std::string& cardId) {
  std::uint8_t key[2 + 2 * card::kCardIdLength] = {};
  const std::int16_t kind = card::kEmployee;
  std::memcpy(key, &kind, sizeof kind);
  const std::size_t n = std::min(cardId.size(), static_cast<std::size_t>(card::kCardIdLength - 1));
  std::memcpy(key + 2, cardId.data(), n);
  std::memcpy(key + 2 + card::kCardIdLength, cardId.data(), n);
  return FindRecordId(kRecordTypeCard, kIndexTypeCardId, key, sizeof key, kRelationEqual);
}

// An employee card by its display name; 0 for none or several.
std::int32_t EmployeeNamed(const std::string& name) {
  std::uint8_t key[kNameKeyLength];
  MakeNameKey(card::kEmployee, name, key);
  const std::int32_t first = FindRecordId(kRecordTypeCard, kIndexTypeName, key, kNameKeyLength, kRelationEqual);
  if (first == 0) return 0;
  const std::int32_t second = NextMatchingRecordId(kRecordTypeCard, kIndexTypeName, key, kNameKeyLength, kRelationEqual);
  // The search may hand back the first card again; that counts as a single match, not as two.
  return second == 0 || second == first ? first : 0;
}

// The salesperson the record names, 0 for none; a name that names no
// employee is remarked on.
std::int32_t FindSalesperson(const CardImportRecord& r) {
  // The card ID takes precedence. If it finds no employee, the name is not tried and nothing is
  // remarked on.
  if (r.Has(135)) return EmployeeWithCardId(r.Text(135));
  if (!r.Has(119)) return 0;
  const std::int32_t found = EmployeeNamed(r.Text(119));
  if (found == 0) NoteImportError(kSalespersonNotFound);
  return found;
}

// What the record is identified by, from the option and the fields given.
std::int32_t IdentifyBy(const CardImportRecord& r) {
  const std::int32_t option = ImportSettings.identificationOption;
  if (ImportSettings.duplicateOption == kAddDuplicates) return option;
  // Each row starts with the field of the chosen option and continues with the substitutes. With
  // option 1, a record that has a name and a record ID but no card ID is identified by field 142.
  const std::int32_t order[3][3] = {{1, 142, 42}, {42, 142, 1}, {142, 42, 1}};
  for (std::int16_t field : order[option < 0 || option > 2 ? 0 : option]) {
    if (r.Has(field)) return field == 1 ? kByName : field == 42 ? kByCardId : kByRecordId;
  }
  // None of the three fields was given; CheckKeys then refuses the record with the code that
  // belongs to the option.
  return option;
}

// Refuses a record without a usable key and prepares the names for the search. It must run before
// FindMatch, which relies on the shortened last name and on r.individual.
void CheckKeys(CardImportRecord& r, std::int32_t by) {
  // A record ID that no card has is dropped. If no other key is left, the record gets
  // kNoKeyByRecordId; otherwise FindMatch, still told to look by record ID, notes kNoCard.
  if (ImportSettings.identificationOption == kByRecordId && Updating() && r.Has(142) &&
      !CardExists(static_cast<std::int32_t>(r.Number(142)))) {
    r.Drop(142);
  }
  if (!r.Has(1) && !r.Has(42) && !r.Has(142)) {
    const std::int32_t option = ImportSettings.identificationOption;
    NoteImportError(option == kByCardId ? kNoKeyByCardId : option == kByRecordId ? kNoKeyByRecordId : kNoKeyByName);
    return;
  }
  // A shortened key could belong to a different card, so a cut is fatal here, though for a field
  // that is not the key it is harmless.
  if ((by == kByCardId && r.cardIdCut) || (by == kByName && r.nameCut)) NoteImportError(kKeyCut);
  // With a first name, field 1 is a last name, whose limit is tighter than the one ReadName
  // applied.
  if (r.Has(2) && r.Text(1).size() > static_cast<std::size_t>(card::kLastNameLength - 1)) {
    r.texts[1].resize(card::kLastNameLength - 1);
    NoteImportError(kLastNameCut);
  }
  r.individual = r.Has(2);
}

// The card the record names, 0 for none; a card ID that another card has
// is dropped from a record that names no card by it.
std::int32_t FindMatch(CardImportRecord& r, std::int32_t by) {
  std::int32_t match = 0;
  // Looked up however the record is identified: the owner can be the match itself, settle which of
  // several cards with one name is meant, or show that the ID is taken.
  std::int32_t idOwner = r.Has(42) ? CardWithId(r.Text(42)) : 0;
  if (idOwner != 0 && by == kByCardId) {
    match = idOwner;
    if (ImportSettings.duplicateOption == kRejectDuplicates) NoteImportError(kDuplicate);
    if (ImportSettings.duplicateOption == kAddDuplicates) NoteImportError(kCardIdTakenAsNew);
  }
  if (ImportSettings.duplicateOption != kAddDuplicates && by == kByName) {
    const std::vector<std::int32_t> named = CardsNamed(r);
    // One card with the name is the match. With several, an update can still be settled by the
    // owner of the card ID; otherwise the name is ambiguous and the record is refused as a
    // duplicate.
    if (named.size() == 1) {
      match = named[0];
    } else if (named.size() > 1 && Updating() && idOwner != 0) {
      match = idOwner;
    } else if (named.size() > 1) {
      NoteImportError(kDuplicate);
      return 0;
    }
  }
  if (by == kByRecordId) {
    match = static_cast<std::int32_t>(r.Number(142));
    if (Updating() && !CardExists(match)) NoteImportError(kNoCard);
  }
  if (match != 0 && by == kByRecordId && idOwner != 0 && idOwner != match) {
    r.Drop(42);
    r.texts[42].clear();
    NoteImportError(kCardIdTaken);
    return 0;
  }
  if (!CardExists(match)) return 0;
  if (ImportSettings.duplicateOption == kRejectDuplicates) NoteImportError(kDuplicate);
  // When duplicates are added a match is not reported, so ImportCards goes on to create a card.
  return ImportSettings.duplicateOption == kAddDuplicates ? 0 : match;
}

// Street lines joined by line ends; trailing empty lines add nothing.
std::string JoinedStreet(const CardImportRecord& r, std::int32_t a) {
  std::int32_t last = -1;
  for (std::int32_t k = 0; k < 4; ++k) {
    if (r.Has(kStreetLines[a][k]) && !r.lines[a][k].empty()) last = k;
  }
  std::string joined;
  for (std::int32_t k = 0; k <= last; ++k) {
    if (k > 0) joined += "\r\n";
    joined += r.lines[a][k];
  }
  return joined;
}

bool HasStreet(const CardImportRecord& r, std::int32_t a) {
  for (std::int16_t field : kStreetLines[a]) {
    if (r.Has(field)) return true;
  }
  return false;
}

// Writes the given items of an address; each only when it differs.
void WriteAddress(std::uint8_t* card, std::int32_t a, const CardImportRecord& r, bool created) {
  const std::int32_t cardId = RecordImageId(card);
  const int offset = card::kAddressBase + 4 * a;
  std::int32_t address = GetField<std::int32_t>(card, offset);
  const std::int32_t before = address;
  const auto write = [&](std::int16_t item, const std::string& text) {
    if (GetType18Text(item, address) != sys::CString(text.c_str())) {
      address = SetType18Text(item, kRecordTypeCard, cardId, address, text.c_str());
    }
  };
  // A single given line replaces the whole street, because lines that are not given are joined as
  // empty.
  if (HasStreet(r, a)) {
    std::string joined = JoinedStreet(r, a);
    // The line ends can push the street over the limit: three lines with 255 characters in all
    // join to 259. On an update the excess is cut and remarked on.
    if (!created && joined.size() > kStreetLimit) {
      joined.resize(kStreetLimit);
      NoteImportError(kJoinedStreetTooLong[a]);
    }
    write(1, joined);
  }
  for (const AddressItem& item : kAddressItems) {
    if (r.Has(item.fields[a])) write(item.item, r.Text(item.fields[a]));
  }
  // SetType18Text returns the address ID to use from then on. When it differs from the one the
  // card holds, the card must be given the new one, or it would not point to the texts just
  // written.
  if (address != before) {
    PutField<std::int32_t>(card, offset, address);
    MarkRecordChanged(card::FieldId(7 + a), cardId);
  }
}

void WriteTexts(std::uint8_t* card, const CardImportRecord& r) {
  for (const TextField& field : kTextFields) {
    if (!r.Has(field.field) || (field.paymentCard && !PaymentCardMethod(r))) continue;
    Card_SetTextItem(card, field.item, field.mark, r.Text(field.field).c_str());
  }
  if (PaymentCardMethod(r) && r.Has(128)) Card_SetTextItem(card, card::kItemCardExpiry, card::FieldId(243), r.Text(128).c_str());
  if (PaymentCardMethod(r) && r.Has(127)) Card_StoreCardNumber(card, r.Text(127).c_str());
  for (const BankField& field : kBankFields) {
    if (r.kind != 8 && r.Has(field.field)) Card_SetBankDetailItem(card, field.item, field.mark, r.Text(field.field).c_str());
  }
}

// Credit terms: the due code first, day counts of day-of-month rules kept
// as day - 1 within 1 to 31.
void WriteTerms(std::uint8_t* card, CardImportRecord& r) {
  // The rule is stored before ReadTermsValues, so the test below sees the new rule, or the one the
  // card already has if field 28 is not given.
  if (r.Has(28)) Card_SetTermsValue(card, kTermsFieldRule, static_cast<std::int16_t>(r.Number(28)), 0.0);
  TermsValues stored;
  ReadTermsValues(GetField<std::int32_t>(card, card::kTerms), &stored);
  const bool dayOfMonth = IsDayOfMonthRule(stored.rule);
  const struct {
    std::int16_t field;
    std::int32_t termsField;
    std::int32_t code;
    std::int16_t fallback;
  } days[] = {{29, kTermsFieldDays1, 253, 0}, {30, kTermsFieldDays2, 254, 30}};
  for (const auto& d : days) {
    if (!r.Has(d.field)) continue;
    auto value = static_cast<std::int16_t>(r.Number(d.field));
    // Day 15 is stored as 14. A value of 0 or 45 is remarked on and replaced by the fallback, with
    // no further subtraction. Under other rules the count is stored as given.
    if (dayOfMonth && (value < 1 || value > 31)) {
      NoteImportError(d.code);
      value = d.fallback;
    } else if (dayOfMonth) {
      --value;
    }
    Card_SetTermsValue(card, d.termsField, value, 0.0);
  }
  if (r.Has(31)) Card_SetTermsValue(card, kTermsFieldDiscount, 0, r.Number(31));
  if (r.Has(32)) Card_SetTermsValue(card, kTermsFieldLateCharge, 0, r.Number(32));
}

// The fields kept in the card record itself.
void WriteCardValues(std::uint8_t* card, CardImportRecord& r) {
  const std::int32_t cardId = RecordImageId(card);
  // Here and below a value is written and marked as changed only if it differs, so importing the
  // same data again leaves these fields unmarked.
  if (r.Has(43) && GetField<std::int16_t>(card, card::kInactive) != r.Number(43)) {
    PutField<std::int16_t>(card, card::kInactive, static_cast<std::int16_t>(r.Number(43)));
    MarkRecordChanged(5781, cardId);
  }
  if (r.Has(20) && GetField<std::uint32_t>(card, card::kIdentifiers) != r.Number(20)) {
    PutField<std::uint32_t>(card, card::kIdentifiers, static_cast<std::uint32_t>(r.Number(20)));
    MarkRecordChanged(5791, cardId);
  }
  if (r.Has(124)) Card_ChangePaymentMethod(card, static_cast<std::int32_t>(r.Number(124)));
  if (r.Has(kDeliveryField) && GetField<std::int16_t>(card, card_terms::kValue316) != r.Number(kDeliveryField)) {
    PutField<std::int16_t>(card, card_terms::kValue316, static_cast<std::int16_t>(r.Number(kDeliveryField)));
    MarkRecordChanged(card_terms::kFieldValue316, cardId);
  }
  if (r.kind == 6 || r.kind == 7) WriteTerms(card, r);
}

// Holds the setters that take a card ID instead of the record image; WriteFields calls it once the
// image is released.
void WriteCardById(std::int32_t cardId, const CardImportRecord& r) {
  if (r.Has(33)) Card_SetTaxCode(cardId, static_cast<std::int32_t>(r.Number(33)));
  if (r.Has(118)) Card_SetAccount(cardId, static_cast<std::int32_t>(r.Number(118)));
  if (r.Has(25)) Card_SetRate224(cardId, r.Number(25));
  if (r.Has(26)) Card_SetRate216(cardId, r.Number(26));
  if (r.Has(36)) Card_SetCreditLimit(cardId, r.Number(36));
  if (r.Has(40)) Card_SetPercent272(cardId, r.Number(40));
  if (r.Has(119) || r.Has(135)) {
    // The employee is searched for only now. If none is found, the card keeps the link it had.
    const std::int32_t salesperson = FindSalesperson(r);
    if (salesperson != 0) Card_SetLinkedCard(cardId, salesperson);
  }
}

// A new card without a currency is in the local one; an existing card
// changes currency only while nothing has been recorded with it.
void WriteCurrency(std::uint8_t* card, const CardImportRecord& r, bool created) {
  if (!r.Has(kCurrencyField)) {
    if (created && IsMultiCurrencyEnabled()) NoteImportError(kNoCurrencyGiven);
    return;
  }
  const auto currency = static_cast<std::int32_t>(r.Number(kCurrencyField));
  // Naming the currency the card already has is accepted even when the card has history, as
  // nothing would change.
  if (GetField<std::int32_t>(card, card::kCurrency) == currency) return;
  if (!created && !Card_HasNoHistory(RecordImageId(card), false)) {
    NoteImportError(kCurrencyInUse);
    return;
  }
  Card_ChangeCurrency(card, currency);
}

// Writes the accepted fields, first through the card's record image and then by card ID. Used for
// new and existing cards alike; created tells the writers which it is.
void WriteFields(std::int32_t cardId, CardImportRecord& r, bool created) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) {
    // Sets the failure flag so that ImportCards aborts the update and does not keep a half-written
    // card.
    ProgramFailureFlag = 1;
    return;
  }
  // The currency goes first because it can still refuse the record. The image must be released on
  // that way out too, to pair with UseCard.
  WriteCurrency(card, r, created);
  if (ImportStatusCode < 0) {
    ReleaseCard(cardId);
    return;
  }
  for (std::int32_t a = 0; a < 5; ++a) WriteAddress(card, a, r, created);
  // Stores the payment method before WriteTexts adds the card details that belong to it.
  WriteCardValues(card, r);
  WriteTexts(card, r);
  ReleaseCard(cardId);
  WriteCardById(cardId, r);
  WriteCardSetupFields(cardId, r);
  WriteVendorReportingCode(cardId, r, created);
  if (r.kind == 8) WriteEmployeeCardFields(cardId, r, created);
  if (r.kind == 7 || r.kind == 8) WriteCardBankAccounts(cardId, r, created);
}

std::int32_t CreateImportedCard(CardImportRecord& r) {
  if (!r.Has(1)) {
    NoteImportError(kNoCard);
    return 0;
  }
  std::string cardIdText = r.Has(42) ? r.Text(42) : std::string();
  // A card ID in use does not stop the import: the card is created without one and the record gets
  // a remark.
  if (!cardIdText.empty() && !IsCardIdFree(cardIdText.c_str())) {
    NoteImportError(kCardIdTaken);
    cardIdText.clear();
  }
  std::int32_t cardId = 0;
  // CreateCard numbers the kinds from 1, so import kind 6 becomes 1.
  CreateCard(&cardId, r.kind - 5, r.Text(1).c_str(), cardIdText.c_str(), r.individual, r.Number(43) != 0, false);
  if (cardId == 0) return 0;
  if (r.individual) {
    std::uint8_t* card = UseCard(cardId);
    if (card == nullptr) return 0;
    CardRecord_StoreFirstName(card, r.Text(2).c_str());
    ReleaseCard(cardId);
    // CreateCard was given only the last name, so the sort name is stored again once the first
    // name is in the record.
    Card_StoreSortName(cardId);
  }
  WriteFields(cardId, r, true);
  if (r.secondMode) {
    // In second mode the freight tax code follows the record's tax code, or a default if the
    // record has none.
    Card_SetFreightTaxCode(cardId, r.Has(33) ? static_cast<std::int32_t>(r.Number(33)) : GetSalesPurchasesDefaultId(1));
  }
  return cardId;
}

// Names and the card ID of an existing card; the names only when the card
// is not named by them.
void UpdateNamesAndId(std::int32_t cardId, const CardImportRecord& r, std::int32_t by) {
  if (r.Has(42) && sys::CString(r.Text(42).c_str()) != Card_GetCardId(cardId)) {
    // If another card has the ID, this card keeps its old one and the rest of the record is still
    // imported.
    if (IsCardIdFree(r.Text(42).c_str())) {
      Card_SetCardId(cardId, r.Text(42).c_str());
    } else {
      NoteImportError(kCardIdNotFree);
    }
  }
  if (by == kByName || (!r.Has(1) && !r.Has(2))) return;
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  const bool individual = (GetField<std::uint32_t>(card, card::kFlags) & card::kFlagIndividual) != 0;
  if (r.Has(1)) {
    // The stored card decides whether field 1 is a last name or a company name. A first name given
    // for a company card is ignored, so an import does not turn one sort into the other.
    if (individual) {
      CardRecord_StoreLastName(card, r.Text(1).c_str());
    } else {
      CardRecord_StoreCompanyName(card, r.Text(1).c_str());
    }
    MarkRecordChanged(5778, cardId);
  }
  if (r.Has(2) && individual) {
    CardRecord_StoreFirstName(card, r.Text(2).c_str());
    MarkRecordChanged(5848, cardId);
  }
  ReleaseCard(cardId);
  Card_StoreSortName(cardId);
}

void UpdateImportedCard(std::int32_t cardId, CardImportRecord& r, std::int32_t by) {
  // A record ID in the record must agree with the card found, even when the card was found by name
  // or card ID; otherwise the record is refused.
  if (r.Has(142) && static_cast<std::int32_t>(r.Number(142)) != cardId) {
    NoteImportError(kOtherKind - r.kind);
    return;
  }
  // Lookups by card ID or record ID are not limited to one kind, so a customer import could arrive
  // at a vendor's card. This stops it before anything is written.
  if (Card_GetType(cardId) != r.kind + 9) {
    NoteImportError(by == kByCardId ? kOtherKindByCardId - r.kind : kOtherKind - r.kind);
    return;
  }
  UpdateNamesAndId(cardId, r, by);
  WriteFields(cardId, r, false);
}

}  // namespace

std::string UpperCaseText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Sets up the any-character rule for the width and checks the text against it at once, so the
// caller need not prepare a rule. The text may come back shortened.
bool CheckAnyImportText(std::string& text, std::int32_t width, std::int32_t cut, std::int32_t refused) {
  AllowAnyImportChars(width);
  return CheckRule(text, cut, refused);
}

// Returns the ID of the card written, or 0 when the record was empty or refused or no card was
// made. An empty record returns early and is not logged.
std::int32_t ImportCards(bool secondMode) {
  // Cleared for each record, so that a refusal does not carry over to the next one.
  ImportStatusCode = 0;
  CardImportRecord r;
  r.kind = ImportSettings.importKind;
  r.secondMode = secondMode;
  const bool any = ReadCardRecord(r);
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (!any) return 0;
  const std::int32_t by = IdentifyBy(r);
  if (ImportStatusCode >= 0) CheckKeys(r, by);
  std::int32_t match = 0;
  if (ImportStatusCode >= 0) match = FindMatch(r, by);
  std::int32_t id = 0;
  // Matching is finished by now, so a record refused for its keys never opens an update.
  if (ImportStatusCode >= 0 && ProgramFailureFlag == 0 && BeginUpdate()) {
    if (match != 0) {
      UpdateImportedCard(match, r, by);
      id = match;
    } else {
      id = CreateImportedCard(r);
    }
    // Must come before EndUpdate. A record refused halfway, say by kCurrencyInUse, would otherwise
    // leave some of its changes in place.
    if (ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
  }
  const bool refused = ImportStatusCode < 0 || ProgramFailureFlag != 0;
  LogImportRecord();
  return refused ? 0 : id;
}

void ImportCardRecord() { ImportCards(false); }

// The text must equal the sort name kept in the card file, since CardsNamed searches by it. For a
// person it is the list pattern filled with the last name, followed by the first name; for others,
// field 1 unchanged.
std::string ImportedCardDisplayName(const std::string& last, const std::string& first, bool individual) {
  if (!individual) return last;
  sys::CString text;
  LoadListStringParams(text, kNameTexts, kItemLastNameFirst, last.c_str(), "", "", "");
  return std::string(text.c_str()) + first;
}

// Walks the name index and collects up to limit IDs in index order; the result is empty when no
// card has the name.
std::vector<std::int32_t> CardsOfTypeNamed(std::int16_t type, const std::string& displayName, std::size_t limit) {
  std::uint8_t key[kNameKeyLength];
  MakeNameKey(type, displayName, key);
  std::vector<std::int32_t> found;
  for (std::int32_t id = FindRecordId(kRecordTypeCard, kIndexTypeName, key, kNameKeyLength, kRelationEqual);
       id != 0 && found.size() < limit;
       id = NextMatchingRecordId(kRecordTypeCard, kIndexTypeName, key, kNameKeyLength, kRelationEqual)) {
    // The same ID twice in a row means the search is not advancing, so the loop ends without
    // listing the card again.
    if (!found.empty() && found.back() == id) break;
    found.push_back(id);
  }
  return found;
}

// The key has no kind in it, unlike that of EmployeeWithCardId, so a card of another kind can be
// returned and callers must check the type. The ID is cut to kCardIdLength - 1 and padded with
// zeros; 0 means no card has it.
std::int32_t CardWithCardId(const std::string& cardId) {
  std::uint8_t key[2 * card::kCardIdLength] = {};
  const std::size_t n = std::min(cardId.size(), static_cast<std::size_t>(card::kCardIdLength - 1));
  std::memcpy(key, cardId.data(), n);
  std::memcpy(key + card::kCardIdLength, cardId.data(), n);
  return FindRecordId(kRecordTypeCard, card::kIndexCardId, key, sizeof key, kRelationEqual);
}
