// The verification pass's checks of the card file (record type 11), of the
// card histories and card links kept beside it (record type 12), and of
// the tax lines of recorded transactions (record type 19): the links each
// record holds, the kind of record each link must name and the records
// that must name each other back.
#include <cstring>

#include "data/company_record.h"
#include "data/list_entries.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"

namespace {

constexpr std::int16_t kKindPersonalCard = 18;
constexpr std::int16_t kRecordTypeAddress = 18;
constexpr std::int16_t kRecordTypePayrollTax = 23;
constexpr std::int16_t kRecordTypeTerms = 29;
constexpr std::int16_t kKindCardHistory = 19;
constexpr std::int16_t kKindEmployeeLink = 44;
constexpr std::int16_t kKindVendorLink = 47;

// A text or address record names its owner: the owner's record type at 20
// and its id at 16.

// Card fields the checks read.
constexpr int kCardSortName = 68;
constexpr int kCardSortNameLength = 54;
constexpr int kCardAddresses[] = {140, 144};
constexpr int kCardTexts[] = {160, 236};
constexpr int kCardTerms = 164;
constexpr int kCardTaxCode = 168;
constexpr int kCardFlags = 176;
constexpr int kCardAccount = 184;
constexpr int kCardCurrency = 212;
constexpr int kCardPaymentMethod = 232;
constexpr int kEmployeeLink = 304;
constexpr int kEmployeeTaxes[] = {308, 312};
constexpr int kEmployeeLines[] = {316, 320};
constexpr int kVendorReporting = 318;
constexpr int kVendorLink = 328;
constexpr std::uint32_t kEmployeeRepairBit = 1u << 21;
constexpr int kRepairEmployeeLinks = 24;

// Card history and link fields.
constexpr int kHistoryCard = 16;
constexpr int kHistoryYear = 20;
constexpr int kEmployeeLinkText = 220;
constexpr int kVendorLinkText = 264;
constexpr std::int16_t kHistoryIndex = 2;  // kind, card, year
constexpr int kRepairHistoryYears = 1;
constexpr int kYearsKept = 5;

// Tax line fields.
constexpr int kTaxLineOwner = 56;
constexpr int kTaxLineCode = 60;

bool IsCustomerOrVendor(std::int16_t kind) { return kind == kKindCustomerCard || kind == kKindVendorCard; }

// The card's history or link record of the given kind, which must exist
// and belong to the card.
void CheckCardLinkRecord(std::int32_t id, std::int16_t kind, std::int32_t card) {
  std::uint8_t* r = UseRecord(card_history::kRecordType, id);
  if (r == nullptr) {
    ReportVerifyProblem(55);
    return;
  }
  const std::int16_t found = KindOf(r);
  const auto owner = FieldAt<std::int32_t>(r, kHistoryCard);
  ReleaseRecord(card_history::kRecordType, id);
  if (found != kind) ReportVerifyProblem(56);
  if (owner != card) ReportVerifyProblem(53);
}

void CheckCardName(const std::uint8_t* r) {
  char stored[kCardSortNameLength + 1] = {};
  std::memcpy(stored, r + kCardSortName, kCardSortNameLength);
  const sys::CString shown = Card_GetDisplayName(IdOf(r));
  // The card keeps the name cut to its field.
  if (std::strncmp(stored, shown.c_str(), kCardSortNameLength - 1) != 0) ReportVerifyProblem(54);
}

void CheckCardSettings(const std::uint8_t* r, std::int16_t kind) {
  const bool buyerOrSeller = IsCustomerOrVendor(kind);
  const auto terms = FieldAt<std::int32_t>(r, kCardTerms);
  if ((terms != 0) != buyerOrSeller) ReportVerifyProblem(57);
  CheckLink(kRecordTypeTerms, terms, 58);
  CheckLink(kRecordTypeListEntry, FieldAt<std::int32_t>(r, kCardPaymentMethod), 131);
  const auto taxCode = FieldAt<std::int32_t>(r, kCardTaxCode);
  if ((taxCode != 0) != buyerOrSeller) ReportVerifyProblem(59);
  CheckLink(kRecordTypeTaxCode, taxCode, 60);
  const auto account = FieldAt<std::int32_t>(r, kCardAccount);
  if (account != 0 && kind == kKindPersonalCard) ReportVerifyProblem(52);
  CheckLink(kRecordTypeAccount, account, 4);
}

void CheckVendorCard(const std::uint8_t* r) {
  const auto link = FieldAt<std::int32_t>(r, kVendorLink);
  if (FieldAt<std::int16_t>(r, kVendorReporting) != 0 && link == 0) ReportVerifyProblem(55);
  if (link != 0) CheckCardLinkRecord(link, kKindVendorLink, IdOf(r));
}

void CheckEmployeeCard(const std::uint8_t* r) {
  for (int offset : kEmployeeTaxes) CheckLink(kRecordTypePayrollTax, FieldAt<std::int32_t>(r, offset), 61);
  for (int offset : kEmployeeLines) CheckLink(kRecordTypeJournal, FieldAt<std::int32_t>(r, offset), 62);
  const auto link = FieldAt<std::int32_t>(r, kEmployeeLink);
  if (link != 0) CheckCardLinkRecord(link, kKindEmployeeLink, IdOf(r));
  if ((FieldAt<std::uint32_t>(r, kCardFlags) & kEmployeeRepairBit) != 0) RequestRepair(kRepairEmployeeLinks);
}

// The card a history or link record belongs to: it must exist and be of
// one of the kinds allowed (52); gives the card's kind, 0 when missing.
std::int16_t CheckHistoryCard(std::int32_t card, bool required) {
  if (card == 0) {
    if (required) ReportVerifyProblem(18);
    return 0;
  }
  bool found = false;
  const auto kind = FieldOfRecord<std::int16_t>(kRecordTypeCard, card, kRecordKindOffset, &found);
  if (!found) ReportVerifyProblem(6);
  return found ? kind : 0;
}

// The card's link at the offset names this record (53).
void CheckNamedBack(std::int32_t card, int offset, std::int32_t id) {
  bool found = false;
  if (FieldOfRecord<std::int32_t>(kRecordTypeCard, card, offset, &found) != id) ReportVerifyProblem(53);
}

void CheckYearHistory(const std::uint8_t* r, std::int32_t card) {
  const auto year = FieldAt<std::int16_t>(r, kHistoryYear);
  const std::int16_t current = GetCurrentFiscalYear();
  if (year < current - kYearsKept || year > current + 1) RequestRepair(kRepairHistoryYears);
  std::uint8_t key[8];
  const std::int16_t kind = kKindCardHistory;
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &card, 4);
  std::memcpy(key + 6, &year, 2);
  std::int32_t position = 0;
  GetCurrentPosition(card_history::kRecordType, kHistoryIndex, &position);
  std::int32_t same = 0;
  for (std::int32_t id = FindRecordId(card_history::kRecordType, kHistoryIndex, key, 8, kRelationEqual); id != 0;
       id = NextMatchingRecordId(card_history::kRecordType, kHistoryIndex, key, 8, kRelationEqual)) {
    ++same;
  }
  SetCurrentPosition(card_history::kRecordType, kHistoryIndex, position);
  if (same > 1) RequestRepair(kRepairHistoryYears);
}

}  // namespace

void CheckCardRecord(const std::uint8_t* r) {
  const std::int16_t kind = KindOf(r);
  const std::int32_t id = IdOf(r);
  CheckCardName(r);
  for (int offset : kCardAddresses) {
    CheckOwnedRecord(kRecordTypeAddress, FieldAt<std::int32_t>(r, offset), kRecordTypeCard, id, 49, 53);
  }
  for (int offset : kCardTexts) {
    CheckOwnedRecord(kRecordTypeText2, FieldAt<std::int32_t>(r, offset), kRecordTypeCard, id, 49, 53);
  }
  if (IsMultiCurrencyEnabled()) CheckLink(kRecordTypeCurrency, FieldAt<std::int32_t>(r, kCardCurrency), 117);
  CheckCardSettings(r, kind);
  if (kind == kKindVendorCard) CheckVendorCard(r);
  if (kind == kKindEmployeeCard) CheckEmployeeCard(r);
}

void CheckCardHistoryRecord(const std::uint8_t* r) {
  const std::int16_t kind = KindOf(r);
  const std::int32_t id = IdOf(r);
  const auto card = FieldAt<std::int32_t>(r, kHistoryCard);
  const std::int16_t cardKind = CheckHistoryCard(card, kind != kKindEmployeeLink);
  if (kind == kKindCardHistory) {
    const bool heldByKind = cardKind == kKindCustomerCard || cardKind == kKindVendorCard || cardKind == kKindEmployeeCard;
    if (cardKind != 0 && !heldByKind) ReportVerifyProblem(52);
    CheckYearHistory(r, card);
  } else if (kind == kKindEmployeeLink) {
    if (cardKind != 0 && cardKind != kKindEmployeeCard) ReportVerifyProblem(52);
    if (cardKind == kKindEmployeeCard) CheckNamedBack(card, kEmployeeLink, id);
    CheckOwnedRecord(kRecordTypeText2, FieldAt<std::int32_t>(r, kEmployeeLinkText), card_history::kRecordType, id, 49,
                     53);
  } else if (kind == kKindVendorLink) {
    if (cardKind != 0 && cardKind != kKindVendorCard) ReportVerifyProblem(52);
    if (cardKind == kKindVendorCard) CheckNamedBack(card, kVendorLink, id);
    CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kVendorLinkText), 49);
  }
}

// A tax line belongs to the transaction its kind names: a sale or purchase
// (kind 15) or a journal entry's first line (kind 7).
void CheckTaxLineRecord(const std::uint8_t* r) {
  const auto owner = FieldAt<std::int32_t>(r, kTaxLineOwner);
  if (owner == 0) {
    ReportVerifyProblem(22);
  } else if (!RecordExists(KindOf(r), owner)) {
    ReportVerifyProblem(20);
  }
  const auto taxCode = FieldAt<std::int32_t>(r, kTaxLineCode);
  if (taxCode == 0) {
    ReportVerifyProblem(11);
  } else if (!RecordExists(kRecordTypeTaxCode, taxCode)) {
    ReportVerifyProblem(77);
  }
}
