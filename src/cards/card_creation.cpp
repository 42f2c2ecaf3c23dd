// Card creation and card IDs.
#include "cards/card_creation.h"

#include <cstring>
#include <string>

#include "cards/card_fields.h"
#include "cards/card_notifications.h"
#include "cards/card_terms.h"
#include "cards/employee_payroll.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/payroll_standard_pay.h"
#include "objects/transaction_lines.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

// Company record fields of the defaults of new cards, per side.
constexpr int kCompanyCreditLimit = 68;  // + 8 x side
// The field id moves with the side as the offset does: sales is offset 68 with field 566,
// purchases offset 76 with field 567.
constexpr std::int32_t kFieldCompanyCreditLimit = 566;
constexpr int kCompanySalesperson = 496;
constexpr std::int32_t kFieldSalesperson = 863;
// Side 0 is sales, for customers, and side 1 purchases, for vendors. The account of new vendors is
// therefore read at 500 + 4 = 504.
constexpr int kCompanyAccount = 500;        // + 4 x side
constexpr int kCompanyFreightCode = 508;    // + 4 x side
constexpr int kCompanyRefA = 516;           // + 4 x side
constexpr int kCompanyRefB = 524;           // + 4 x side
constexpr int kCompanyAmount = 532;         // + 8 x side
constexpr int kCompanyPurchasesAmount2 = 548;
constexpr int kCompanyOption = 556;         // + 2 x side
constexpr int kCompanyPaymentMethod = 572;  // + 4 x side
constexpr int kCompanyShortB = 440;

constexpr std::int16_t kItemDefaultCardId = 287;
constexpr std::int16_t kItemCardIdTaken = 278;
constexpr std::int16_t kItemCardIdReplaced = 289;
// Indexed by the type number less one: customer 950, vendor 949, employee 951, personal 952. The
// first two do not run in ascending order.
constexpr std::int16_t kDesignationPreference[4] = {950, 949, 951, 952};
// These limits count characters without a terminating zero, as they are passed to substr.
constexpr int kCompanyNameLimit = 51;
constexpr int kLastNameLimit = 30;
constexpr int kFirstNameLimit = 20;

// This and the next two helpers give zero when there is no company record, so a card can still be
// created, with empty defaults.
std::int32_t CompanyLongOrZero(int offset) { return GetCompanyInfoRecord() == 0 ? 0 : GetCompanyLong(offset); }
double CompanyDoubleOrZero(int offset) { return GetCompanyInfoRecord() == 0 ? 0.0 : GetCompanyDouble(offset); }
std::int16_t CompanyShortOrZero(int offset) { return GetCompanyInfoRecord() == 0 ? 0 : GetCompanyShort(offset); }

// Strips spaces but not tabs. A text of nothing but spaces gives an empty string, which the first
// test must catch before the positions are subtracted.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Copies the company's defaults of one side into a card the caller holds and marks as changed. The
// side must be 0 or 1, as it is multiplied into the offsets unchecked.
void StoreCustomerVendorDefaults(std::uint8_t* card, std::int32_t side) {
  PutField<double>(card, card::kCreditLimit, GetDefaultCreditLimit(side));
  PutField<std::int32_t>(card, card::kTerms, GetSalesPurchasesDefaultValue(side));
  PutField<std::int32_t>(card, card::kTaxCode, GetSalesPurchasesDefaultId(side));
  PutField<std::int32_t>(card, card::kFreightTaxCode, CompanyLongOrZero(kCompanyFreightCode + 4 * side));
  PutField<std::int32_t>(card, card::kListEntry208, CompanyLongOrZero(kCompanyRefA + 4 * side));
  PutField<std::int32_t>(card, card::kListEntry204, CompanyLongOrZero(kCompanyRefB + 4 * side));
  PutField<std::int32_t>(card, card::kAccount, CompanyLongOrZero(kCompanyAccount + 4 * side));
  PutField<std::int32_t>(card, card::kPaymentMethod, CompanyLongOrZero(kCompanyPaymentMethod + 4 * side));
  PutField<double>(card, card::kRate224, CompanyDoubleOrZero(kCompanyAmount + 8 * side));
  PutField<std::int16_t>(card, card::kLayout, CompanyShortOrZero(kCompanyOption + 2 * side));
  // Vendors take a second rate that has no sales counterpart. Customers take the reporting value
  // and the default salesperson as their linked card.
  if (side == 1) {
    PutField<double>(card, card::kRate216, CompanyDoubleOrZero(kCompanyPurchasesAmount2));
  } else {
    PutField<std::int16_t>(card, card::kReporting, CompanyShortOrZero(kCompanyShortB));
    PutField<std::int32_t>(card, card::kLinkedCard, GetDefaultSalespersonCard());
  }
}

// Bits of the company's third flag word: payroll is set up; new employees
// get standard pay built from their categories.
constexpr std::uint32_t kPayrollSetUpBit = 1u << 8;
// Tested together with the payroll bit, as 256 + 512 = 768.
constexpr std::uint32_t kStandardPayBit = 1u << 9;

// Payroll needs its resource files besides the company's bits.
bool CompanyFlagWord3Has(std::uint32_t bits) {
  // Without the payroll resources the answer is false, whatever the company's bits say.
  if (!PayrollAvailable) return false;
  std::uint32_t word = 0;
  GetCompanyFlagWord3(&word);
  // All requested bits must be set: a word of 256 passes for 256 but fails for 768.
  return (word & bits) == bits;
}

void StoreEmployeeDefaults(std::uint8_t* card) {
  PutField<std::int16_t>(card, card::kLayout, 1);
  std::uint32_t flags = GetField<std::uint32_t>(card, card::kFlags);
  // The payment kind is a two-bit field, so both bits are cleared before 1 is put in; the other
  // flags stay as they were.
  flags = (flags & ~(3u << card::kPaymentKindShift)) | (1u << card::kPaymentKindShift);
  PutField<std::uint32_t>(card, card::kFlags, flags);
  PutField<std::int16_t>(card, card::kTerminationReason, 3);
  // Hours and payment method come from the company once payroll is set up. Otherwise the week is
  // 40 hours and the payment method is left alone.
  if (CompanyFlagWord3Has(kPayrollSetUpBit)) {
    PutField<double>(card, card::kPeriodHours, GetDefaultHoursPerWeek());
    PutField<std::int32_t>(card, card::kPaymentMethod, GetCompanyListHeadC());
  } else {
    PutField<double>(card, card::kPeriodHours, 40.0);
  }
}

void SetIndividual(std::uint8_t* card, bool individual) {
  std::uint32_t flags = GetField<std::uint32_t>(card, card::kFlags);
  flags = individual ? (flags | card::kFlagIndividual) : (flags & ~card::kFlagIndividual);
  PutField<std::uint32_t>(card, card::kFlags, flags);
}

// The card IDs of the cards' index: the text twice, each cut to 15
// characters in a zeroed 16-byte field.
void MakeCardIdKey(const char* text, std::uint8_t* key) {
  // The search compares the whole key, so the bytes behind a short text must be zero or a stored
  // ID would not be found.
  std::memset(key, 0, 2 * card::kCardIdLength);
  const size_t n = strnlen(text, card::kCardIdLength - 1);
  std::memcpy(key, text, n);
  std::memcpy(key + card::kCardIdLength, text, n);
}

// Reads type, currency and activity from the record, so the caller must still hold it. The lists
// at 172 + b run from 173 for customers to 176 for personal cards.
void AnnounceCardId(const std::uint8_t* card) {
  const std::int32_t b = CardRecord_GetType(card) - 14;
  const bool active = GetField<std::int16_t>(card, card::kInactive) == 0;
  const std::int32_t currency = GetField<std::int32_t>(card, card::kCurrency);
  for (std::int32_t list : {178, 172 + b, 177, 329}) PostCardList(static_cast<std::int16_t>(list), 307, 0);
  PostCardList(320);
  // Inactive cards leave out the lists at 152 + b and 157, and further down list 166.
  if (active) {
    PostCardList(static_cast<std::int16_t>(152 + b));
    PostCardList(157);
  }
  NotifyCardCurrencyLists(currency, b);
  NotifyCardCurrencyLists(currency, 0);
  if (b == 2 || b == 3) {
    PostCardList(184);
    if (active) PostCardList(166);
  }
  PostCardList(22, 644, 2);
}

// Types other than customer and employee post nothing here, whatever value is passed.
void PostCreationLists(std::int32_t typeNumber, std::int32_t value) {
  if (typeNumber == 1 || typeNumber == 3) PostCardList(15, 609, value);
}

}  // namespace

// A side other than 0 or 1 gives a limit of 0.0, so no offset outside the two stored limits is
// read.
double GetDefaultCreditLimit(std::int32_t side) {
  return side < 0 || side > 1 ? 0.0 : CompanyDoubleOrZero(kCompanyCreditLimit + 8 * side);
}

void SetDefaultCreditLimit(std::int32_t side, double limit) {
  if (side < 0 || side > 1) return;
  SetCompanyDouble(kCompanyCreditLimit + 8 * side, kFieldCompanyCreditLimit + side, limit);
}

std::int32_t GetDefaultSalespersonCard() { return CompanyLongOrZero(kCompanySalesperson); }

void SetDefaultSalespersonCard(std::int32_t card) {
  // The comparison spares the company record a write when the card is already the default.
  if (GetDefaultSalespersonCard() != card) SetCompanyLong(kCompanySalesperson, kFieldSalesperson, card);
}

sys::CString LoadCardText287() { return GetIndString(kCardMessages, kItemDefaultCardId); }

// Compares the first 15 characters, the most a card ID keeps, so a longer text that starts like
// the default counts as the default.
bool IsDefaultCardId(const char* text) {
  return std::strncmp(text, LoadCardText287().c_str(), card::kCardIdLength - 1) == 0;
}

// The default ID may be shared by any number of cards and is free without a search. Other texts
// are looked up by the key that MakeCardIdKey builds.
bool IsCardIdFree(const char* text) {
  if (IsDefaultCardId(text)) return true;
  std::uint8_t key[2 * card::kCardIdLength];
  MakeCardIdKey(text, key);
  return FindRecordId(kRecordTypeCard, card::kIndexCardId, key, sizeof key, kRelationEqual) == 0;
}

void Card_SetCardId(std::int32_t cardId, const char* text) {
  // Kept in a variable of its own because id may point into its buffer until the ID is stored.
  const sys::CString fallback = LoadCardText287();
  const char* id = text[0] == '\0' ? fallback.c_str() : text;
  // Tested before the card is opened, so a refused ID leaves the record untouched.
  if (!IsCardIdFree(id)) {
    AlertListStringParams(kCardMessages, kItemCardIdTaken, id, "", "", "");
    ProgramFailureFlag = 1;
    return;
  }
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  PutFieldText(card, card::kCardId, id, card::kCardIdLength);
  MarkRecordChanged(card::FieldId(5), cardId);
  // Must come before the release, as the notices are worked out from the record.
  AnnounceCardId(card);
  ReleaseCard(cardId);
}

void Card_StoreSortName(std::int32_t cardId) {
  // Starts zeroed so that the whole field can be compared and copied, with no leftover bytes
  // behind a short name.
  char sortName[card::kSortNameLength] = {};
  const sys::CString name = Card_GetDisplayName(cardId);
  std::memcpy(sortName, name.c_str(), strnlen(name.c_str(), card::kSortNameLength - 1));
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  // An unchanged sort name is not written, and the card is then not marked as changed.
  if (std::memcmp(card + card::kSortName, sortName, card::kSortNameLength) != 0) {
    std::memcpy(card + card::kSortName, sortName, card::kSortNameLength);
    MarkRecordChanged(card::FieldId(4), cardId);
  }
  ReleaseCard(cardId);
}

// Works from the type already in the record, so the record must have been created with its type.
// Changes are not marked here; both creation routines do that themselves. Personal cards receive
// just the type group.
void Card_SetDefaults(std::uint8_t* card) {
  const std::int16_t type = CardRecord_GetType(card);
  // Subtracting the customer type gives the side: 0 for a customer, 1 for a vendor.
  if (type == card::kCustomer || type == card::kVendor) StoreCustomerVendorDefaults(card, type - card::kCustomer);
  PutField<std::int16_t>(card, card::kTypeGroup, type == card::kVendor || type == card::kEmployee ? 1 : 0);
  if (type == card::kEmployee) StoreEmployeeDefaults(card);
}

bool IsNewCardIndividual(std::int32_t typeIndex) {
  if (typeIndex < 0 || typeIndex >= 4) return false;
  return GetPreferenceFlag(kDesignationPreference[typeIndex]) != 0;
}

// Stores designation and name first, then the defaults, and releases the card before the routines
// that open it by id. The return value speaks of a replaced card ID, not of success.
bool CreateCard(std::int32_t* cardId, std::int32_t typeNumber, const char* name, const char* cardIdText,
                bool individual, bool inactive, bool fromWindow) {
  *cardId = 0;
  // Type numbers 1 to 4 become record types 15 to 18.
  NewRecord(kRecordTypeCard, static_cast<std::int16_t>(typeNumber + 14), cardId);
  PostCreationLists(typeNumber, typeNumber == 1 ? 1 : 2);
  std::uint8_t* card = UseCard(*cardId);
  if (card == nullptr) return false;
  MarkRecordChanged(card::kFieldWhole, *cardId);
  SetIndividual(card, individual);
  // Remembers the choice for the next new card of this type, which IsNewCardIndividual reads back.
  // Cards created without the window leave the preference alone.
  if (fromWindow) SetPreferenceFlag(kDesignationPreference[typeNumber - 1], individual ? 1 : 0);
  PutField<std::int16_t>(card, card::kInactive, inactive ? 1 : 0);
  PutFieldText(card, card::kName, name, individual ? card::kLastNameLength : card::kCompanyNameLength);
  Card_SetDefaults(card);
  ReleaseCard(*cardId);
  Card_StoreSortName(*cardId);
  // From the window a typed ID counts just when the preference for cards by ID is on; other
  // callers have theirs used regardless.
  const bool useText = cardIdText[0] != '\0' && (GetPreferenceValue(kPrefCardsById) != 0 || !fromWindow);
  std::string idText = useText ? cardIdText : "";
  const bool replaced = !idText.empty() && !IsCardIdFree(idText.c_str());
  // An emptied text makes Card_SetCardId store the default. Passing the taken ID on would raise
  // its message and the failure flag.
  if (replaced) idText.clear();
  Card_SetCardId(*cardId, idText.c_str());
  MarkRecordChanged(card::kFieldWhole, *cardId);
  Employee_SetPayrollDefaults(*cardId);
  return replaced;
}

void CardIdReplacedMessage(const char* cardIdText) {
  AlertListStringParams(kCardMessages, kItemCardIdReplaced, cardIdText, "", "", "");
}

void Employee_SetPayrollDefaults(std::int32_t cardId) {
  // Does nothing for other card types, so callers need not check the type first.
  if (Card_GetType(cardId) != card::kEmployee || !CompanyFlagWord3Has(kPayrollSetUpBit)) return;
  Employee_SetTaxDefaults(cardId);
  for (std::int32_t category : {GetPayrollCategoryIdC(), GetPayrollCategoryIdA(), GetPayrollCategoryIdB()}) {
    if (category != 0) AddCategoryToEmployee(cardId, category);
  }
  // Standard pay is built from categories, so it follows their assignment and needs both company
  // bits.
  if (!CompanyFlagWord3Has(kPayrollSetUpBit | kStandardPayBit)) return;
  TransactionLine* lines = nullptr;
  StandardPay_Rebuild(cardId, 0, &lines, false);
  TransactionHeader* none = nullptr;
  // The lines handed back by the rebuild are not used here and are just freed; there is no header
  // to free with them.
  FreeTransaction(&none, &lines);
}

// Splits at the first comma, so "Smith, John, Jr" gives "Smith" and "John, Jr". Without a comma,
// or with one at the very start, the whole text becomes the last name. The parts are cut before
// they are trimmed, so the space after the comma counts towards the 20 characters.
void SplitIndividualName(const char* text, sys::CString* last, sys::CString* first) {
  const std::string whole = text;
  const size_t comma = whole.find(',');
  if (comma == std::string::npos || comma == 0) {
    *last = whole.substr(0, kLastNameLimit).c_str();
    *first = "";
    return;
  }
  *last = Trimmed(whole.substr(0, comma).substr(0, kLastNameLimit)).c_str();
  *first = Trimmed(whole.substr(comma + 1).substr(0, kFirstNameLimit)).c_str();
}

std::int32_t CreateCardFromName(const char* text, std::int32_t typeNumber, bool individual) {
  if (typeNumber < 1 || typeNumber > 4) return 0;
  if (!BeginUpdate()) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (!BeginTransactionChecked()) {
    ProgramFailureFlag = 1;
    // The update is already open at this point and must be closed before leaving.
    EndUpdate();
    return 0;
  }
  std::int32_t cardId = 0;
  NewRecord(kRecordTypeCard, static_cast<std::int16_t>(typeNumber + 14), &cardId);
  std::uint8_t* card = UseCard(cardId);
  if (card != nullptr) {
    PostCreationLists(typeNumber, 0);
    for (std::int16_t list : {306, 307, 319, 320}) PostCardList(list);
    SetIndividual(card, individual);
    if (individual) {
      sys::CString last;
      sys::CString first;
      SplitIndividualName(text, &last, &first);
      CardRecord_StoreLastName(card, last.c_str());
      CardRecord_StoreFirstName(card, first.c_str());
    } else {
      CardRecord_StoreCompanyName(card, std::string(text).substr(0, kCompanyNameLimit).c_str());
    }
    Card_SetDefaults(card);
    MarkRecordChanged(card::kFieldWhole, cardId);
    ReleaseCard(cardId);
    Card_StoreSortName(cardId);
    // An empty text selects the default ID, which is free by definition, so this call cannot be
    // refused as taken.
    Card_SetCardId(cardId, "");
    Employee_SetPayrollDefaults(cardId);
    Card_AnnounceListChanges(cardId, 0);
    Card_AnnounceListChanges(cardId, 1);
  }
  // Also runs when the card could not be opened, so the transaction and the update are both
  // closed.
  CommitOrAbortTransaction();
  EndUpdate();
  // The record was released above; the pointer is just tested here for whether it was ever
  // obtained.
  return card != nullptr ? cardId : 0;
}
