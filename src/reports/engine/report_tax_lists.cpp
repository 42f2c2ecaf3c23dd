// The sales tax reports' record lists (report_tax_lists.h).
#include "reports/engine/report_tax_lists.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "data/tax_summary.h"
#include "objects/currency_records.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "objects/restricted_kinds.h"
#include "objects/reversal.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

// Tax record (record type 19) fields: its kind is the owner's record type.
constexpr int kTaxTaxable = 24;
constexpr int kTaxAmount = 32;
constexpr int kTaxRate = 40;
constexpr int kTaxOwner = 56;
constexpr int kTaxCode = 60;
constexpr int kTaxExempt = 64;
constexpr int kTaxFlags = 68;
constexpr std::uint32_t kTaxChecked = 1;
constexpr std::uint32_t kTaxSideBits = 0x18;
constexpr std::uint32_t kTaxGeneralJournalSalesSide = 0x8;
constexpr std::int16_t kTaxByOwner = 2;
constexpr std::int16_t kTaxByCode = 3;
constexpr std::int16_t kDocumentsBySideStatus = 3;

constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kSaleKind = 22;
// The tax report over both sides, and the one over every code.
constexpr std::int32_t kBothSidesTaxReport = 107;
constexpr std::int32_t kEveryCodeTaxReport = 112;
constexpr std::int16_t kSaleWindow = 26;
constexpr std::int16_t kPurchaseWindow = 27;
constexpr std::int16_t kGeneralJournalWindow = 19;
constexpr std::int16_t kSpendMoneyWindow = 22;
constexpr std::int16_t kReceiveMoneyWindow = 23;
constexpr std::int16_t kJournalByAccountPeriod = 5;
constexpr std::uint32_t kJournalLinkedLine = 0x800;

// The journals list 375 walks, in order: sales, purchases, money.
constexpr std::int16_t kTaxedJournals[] = {0, 3, 4};
constexpr std::int16_t kCodeTypeNumbers = 1700;

const ReportRequest& Request() { return CurrentReportRequest; }

bool IsMoneyReceivedKind(std::int16_t kind) { return kind == 23 || kind == 30 || kind == 32; }
bool IsMoneyPaidKind(std::int16_t kind) { return kind == 22 || kind == 31 || kind == 33; }

bool OnChosenSide(std::int16_t sourceKind) {
  switch (Request().yearChoice) {
    case 0: return IsMoneyReceivedKind(sourceKind);
    case 1: return IsMoneyPaidKind(sourceKind);
    case 2: return IsMoneyReceivedKind(sourceKind) || IsMoneyPaidKind(sourceKind);
    default: return false;
  }
}

bool HasTaxRecord(std::int16_t ownerType, std::int32_t ownerId, std::int32_t code) {
  std::uint8_t key[10];
  std::memcpy(key, &ownerType, 2);
  std::memcpy(key + 2, &ownerId, 4);
  std::memcpy(key + 6, &code, 4);
  return FindRecordId(kRecordTypeTaxSummary, kTaxByOwner, key, sizeof key, kRelationEqual) != 0;
}

// The card test: with slot 1 or a card kind chosen, the line's card (for a
// transfer entry the card of the transaction's first line) must be chosen
// and of that kind.
bool CardPasses(const RecordImage& line) {
  const ReportRequest& r = Request();
  if (r.filterSlots[1].empty() && r.reportMode == 0) return true;
  std::int32_t card = line.IdAt(journal::kBalanceCard);
  if (card == 0) card = RecordImage(kRecordTypeJournal, GetTransactionFirstLine(line.Id())).IdAt(journal::kBalanceCard);
  const RecordImage record(kRecordTypeCard, card);
  if (!record.Exists() || !SlotAccepts(1, card)) return false;
  return r.reportMode == 0 || record.Kind() == r.reportMode + 14;
}

bool TaxLineQualifies(std::int32_t id) {
  const RecordImage line(kRecordTypeJournal, id);
  if (!line.Exists()) return false;
  const auto sourceKind = line.Get<std::int16_t>(journal::kSourceKind);
  if (!OnChosenSide(sourceKind) || IsKindRestricted(line.Get<std::int16_t>(journal::kSecondKind))) return false;
  if (!SlotAccepts(9, GetRecordCurrency(kRecordTypeJournal, id, false))) return false;
  if (!CardPasses(line)) return false;
  const bool ownLine = sourceKind == kGeneralJournalWindow || sourceKind == kSpendMoneyWindow ||
                       sourceKind == kReceiveMoneyWindow;
  const std::int16_t ownerType = ownLine ? kRecordTypeJournal : kRecordTypeDocument;
  const std::int32_t ownerId = ownLine ? id : line.IdAt(journal::kDocument);
  return ownerId != 0 && HasTaxRecord(ownerType, ownerId, Request().currentTaxCode);
}

void BuildTaxLinesOfCode(std::int16_t n) {
  for (std::int16_t kind : kTaxedJournals) {
    std::vector<std::int32_t> lines = JournalLinesInReportRange(kind);
    std::reverse(lines.begin(), lines.end());
    for (std::int32_t id : lines) {
      if (TaxLineQualifies(id)) AppendToRecordList(n, id);
    }
  }
}

// The code type that item k of the type list names; the first item's type
// for a position outside the list.
std::int16_t CodeTypeAtPosition(std::int32_t k) {
  sys::CString text = GetIndString(kCodeTypeNumbers, k);
  if (text.IsEmpty()) text = GetIndString(kCodeTypeNumbers, 1);
  if (text.IsEmpty() || ParseFractionNumber(text, 0) == 0) return -1;
  return static_cast<std::int16_t>(ParsedNumberValue);
}

void BuildTaxCodesOfType(std::int16_t n) {
  const auto k = static_cast<std::int16_t>(Request().reportMode);
  const std::int16_t wanted = k < 1 ? -1 : CodeTypeAtPosition(k);
  std::vector<std::int32_t> codes = Request().filterSlots[0];
  if (codes.empty()) {
    for (std::int32_t id = FirstRecordId(kRecordTypeTaxCode, tax_code::kIndexCode); id != 0;
         id = NextRecordId(kRecordTypeTaxCode, tax_code::kIndexCode)) {
      codes.push_back(id);
    }
  }
  for (std::int32_t code : codes) {
    if (k < 1 || GetTaxCodeType(code) == wanted) AppendToRecordList(n, code);
  }
}

bool IsPurchasesSideRecord(const RecordImage& tax) {
  const std::int32_t owner = tax.IdAt(kTaxOwner);
  if (tax.Kind() == kRecordTypeDocument) return RecordImage(kRecordTypeDocument, owner).Kind() == kPurchaseKind;
  if (tax.Kind() != kRecordTypeJournal) return false;
  const auto word = RecordImage(kRecordTypeJournal, owner).Get<std::int16_t>(journal::kSourceKind);
  return word == 22 || word == 31 || word == 33;
}

// The tax code's account of the record's side; 0 when none.
std::int32_t TaxAccountOf(const RecordImage& tax) {
  const RecordImage code(kRecordTypeTaxCode, tax.IdAt(kTaxCode));
  return code.IdAt(IsPurchasesSideRecord(tax) ? tax_code::kPurchasesAccount : tax_code::kSalesAccount);
}

bool DocumentInRange(const RecordImage& document) {
  return InReportDateRange(document.Get<DayNumber>(sale::kDate),
                           (document.Get<std::uint32_t>(sale::kFlags) & sale::kFlagYearEnd) != 0);
}

bool JournalLineInRange(const RecordImage& line) {
  return InReportDateRange(line.Get<DayNumber>(journal::kDate),
                           (line.Get<std::uint32_t>(journal::kFlags) & journal::kYearEnd) != 0);
}

// A posted sale or purchase (status above 1) of an unrestricted window,
// dated in the range.
bool PostedDocumentInRange(const RecordImage& document) {
  const auto status = document.Get<std::int16_t>(sale::kStatus);
  const std::int16_t window = document.Kind() == kPurchaseKind ? kPurchaseWindow : kSaleWindow;
  return status > 1 && !IsKindRestricted(window) && DocumentInRange(document);
}

bool TaxSourceInRange(const RecordImage& tax) {
  const RecordImage source(tax.Kind(), tax.IdAt(kTaxOwner));
  if (!source.Exists()) return false;
  if (tax.Kind() == kRecordTypeDocument) return PostedDocumentInRange(source);
  if (tax.Kind() == kRecordTypeJournal) {
    return !IsKindRestricted(source.Get<std::int16_t>(journal::kSourceKind)) && JournalLineInRange(source);
  }
  return false;
}

// The request's dates become the first day of its first period and the
// last day of its last period.
void TakePeriodRangeDates() {
  ReportRequest& r = CurrentReportRequest;
  const auto year = static_cast<std::int16_t>(r.fiscalYear);
  FiscalPeriodToDate(static_cast<std::int16_t>(r.firstPeriod), year, true, &r.fromDate, &r.fromAdjustment);
  FiscalPeriodToDate(static_cast<std::int16_t>(r.lastPeriod), year, false, &r.toDate, &r.toAdjustment);
}

std::vector<std::int32_t> AllTaxRecordsByCode() {
  return RecordIdsUnder(kRecordTypeTaxSummary, kTaxByCode, nullptr, 0);
}

void AppendTaxRecordsForPeriods(std::int16_t n) {
  TakePeriodRangeDates();
  for (std::int32_t id : AllTaxRecordsByCode()) {
    const RecordImage tax(kRecordTypeTaxSummary, id);
    const std::int32_t code = tax.IdAt(kTaxCode);
    if (code == 0 || IsConsolidatedTaxCode(code) || GetTaxCodeType(code) == tax_code::kNoTax) continue;
    if (tax.Get<double>(kTaxAmount) == 0) continue;
    const std::int32_t account = TaxAccountOf(tax);
    if (account == 0 || !SlotAccepts(0, account)) continue;
    if (TaxSourceInRange(tax)) AppendToRecordList(n, id);
  }
}

// The account's journal lines in the range, on the account and period index.
std::vector<std::int32_t> AccountLinesInRange(std::int32_t account) {
  const ReportRequest& r = Request();
  const FiscalPeriod from = FiscalPeriodOf(r.fromDate, r.fromAdjustment);
  std::uint8_t key[kKeyBufferSize] = {};
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &from.yearIndex, 2);
  std::memcpy(key + 6, &from.period, 2);
  std::memcpy(key + 8, &from.day, 4);
  std::vector<std::int32_t> lines;
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, 12, kRelationGreaterOrEqual);
       id != 0; id = NextRecordId(kRecordTypeJournal, kJournalByAccountPeriod)) {
    const RecordImage line(kRecordTypeJournal, id);
    if (line.IdAt(journal::kAccount) != account) break;
    const bool yearEnd = (line.Get<std::uint32_t>(journal::kFlags) & journal::kYearEnd) != 0;
    if (FiscalDateAfter(line.Get<DayNumber>(journal::kDate), yearEnd ? 1 : 0, r.toDate, r.toAdjustment) != 0) break;
    const auto kind = line.Get<std::int16_t>(journal::kJournalClass);
    if (kind == 1 || kind == 2 || (line.Get<std::uint32_t>(journal::kFlags) & kJournalLinkedLine) != 0) continue;
    if (JournalLineInRange(line)) lines.push_back(id);
  }
  return lines;
}

void BuildTaxRecordsWithLines(std::int16_t n) {
  AppendTaxRecordsForPeriods(n);
  const std::vector<std::int32_t> records(RecordListBlock(n), RecordListBlock(n) + RecordListCount(n));
  std::set<std::int32_t> accounts;
  for (std::int32_t id : records) {
    const std::int32_t account = TaxAccountOf(RecordImage(kRecordTypeTaxSummary, id));
    if (!accounts.insert(account).second) continue;
    for (std::int32_t line : AccountLinesInRange(account)) {
      if (!IsInRecordList(-line, n)) AppendToRecordList(n, -line);
    }
  }
  SortListBy({Request().yearChoice == 0 ? 26732 : 26733}, kRecordTypeTaxCode);
}

// Whether the source of a tax record whose tax is off counts: a posted
// document of the wanted side, or a journal line of the wanted side (money
// paid, or a general journal line not marked as the sales side), each of an
// unrestricted window and dated in the range.
bool WrongAmountSourceCounts(const RecordImage& tax, bool purchases) {
  const RecordImage source(tax.Kind(), tax.IdAt(kTaxOwner));
  if (!source.Exists()) return false;
  if (tax.Kind() == kRecordTypeDocument) {
    return (source.Kind() == kPurchaseKind) == purchases && PostedDocumentInRange(source);
  }
  if (tax.Kind() != kRecordTypeJournal) return true;
  const auto window = source.Get<std::int16_t>(journal::kSourceKind);
  if (IsKindRestricted(window)) return false;
  const bool purchasesSide =
      window == kSpendMoneyWindow ||
      (window == kGeneralJournalWindow && (tax.Get<std::uint32_t>(kTaxFlags) & kTaxSideBits) != kTaxGeneralJournalSalesSide);
  return purchasesSide == purchases && JournalLineInRange(source);
}

bool TaxAmountIsWrong(const RecordImage& tax) {
  if ((tax.Get<std::uint32_t>(kTaxFlags) & kTaxChecked) == 0 || tax.Get<std::int32_t>(kTaxExempt) != 0) return false;
  const double expected = RoundToDecimals(2, tax.Get<double>(kTaxTaxable) * tax.Get<double>(kTaxRate) / 100);
  return expected != RoundToDecimals(2, tax.Get<double>(kTaxAmount));
}

void BuildWrongTaxAmounts(std::int16_t n) {
  const bool purchases = Request().reportChoice5 == 1;
  std::vector<std::int32_t> records;
  const std::vector<std::int32_t>& codes = Request().filterSlots[0];
  if (codes.empty()) {
    records = AllTaxRecordsByCode();
  } else {
    for (std::int32_t code : codes) {
      for (std::int32_t id = FindRecordId(kRecordTypeTaxSummary, kTaxByCode, reinterpret_cast<const std::uint8_t*>(&code),
                                          4, kRelationEqual);
           id != 0; id = NextMatchingRecordId(kRecordTypeTaxSummary, kTaxByCode,
                                              reinterpret_cast<const std::uint8_t*>(&code), 4, kRelationEqual)) {
        records.push_back(id);
      }
    }
  }
  for (std::int32_t id : records) {
    const RecordImage tax(kRecordTypeTaxSummary, id);
    if (TaxAmountIsWrong(tax) && WrongAmountSourceCounts(tax, purchases)) AppendToRecordList(n, id);
  }
}


// The tax report's records (list 361): the tax records of the codes slot 0
// holds, in slot order, or of every code by code; report 112 takes every
// code whatever the slot holds.
std::vector<std::int32_t> TaxReportRecords() {
  const std::vector<std::int32_t>& codes = Request().filterSlots[0];
  if (Request().reportId == kEveryCodeTaxReport || codes.empty()) return AllTaxRecordsByCode();
  std::vector<std::int32_t> records;
  for (std::int32_t code : codes) {
    const std::vector<std::int32_t> ofCode = RecordIdsUnder(kRecordTypeTaxSummary, kTaxByCode, &code, 4);
    records.insert(records.end(), ofCode.begin(), ofCode.end());
  }
  return records;
}

// A posted sale or purchase of the side the report takes (report 107 and
// the choice 2 both, the choice 1 purchases, else sales), of a window the
// user may open, dated in the range, in a currency slot 9 takes.
bool TaxReportSourcePasses(const RecordImage& source) {
  if (source.Kind() != kSaleKind && source.Kind() != kPurchaseKind) return false;
  const bool bothSides = Request().reportId == kBothSidesTaxReport || Request().reportMode == 2;
  if (!bothSides && (source.Kind() == kPurchaseKind) != (Request().reportMode == 1)) return false;
  if (!PostedDocumentInRange(source)) return false;
  if (Request().filterSlots[9].empty()) return true;
  const std::int32_t held = source.IdAt(sale::kCurrencyRecord);
  return SlotAccepts(9, held != 0 ? GetRecordCurrency(kRecordTypeTransactionCurrency, held, true) : 0);
}

// The source's card, when the report tests one: slot 1 holds it (but for
// report 112), and it carries the identifiers asked for.
bool TaxReportCardPasses(std::int32_t card) {
  if (Request().reportId != kEveryCodeTaxReport && !SlotAccepts(1, card)) return false;
  if (!RecordImage(kRecordTypeCard, card).Exists()) return false;
  return !ReportHasIdentifierFilter(Request().rangeCode.data()) || CardHasIdentifiers(Request().rangeCode.data(), card);
}

void BuildTaxReportRecords(std::int16_t n) {
  const bool testsCard = ReportHasIdentifierFilter(Request().rangeCode.data()) || !Request().filterSlots[1].empty();
  for (std::int32_t id : TaxReportRecords()) {
    const RecordImage tax(kRecordTypeTaxSummary, id);
    if (tax.Kind() != kRecordTypeDocument || IsConsolidatedTaxCode(tax.IdAt(kTaxCode))) continue;
    const RecordImage source(kRecordTypeDocument, tax.IdAt(kTaxOwner));
    if (!source.Exists() || !TaxReportSourcePasses(source)) continue;
    if (testsCard && !TaxReportCardPasses(source.IdAt(sale::kCard))) continue;
    AppendToRecordList(n, id);
  }
}

// The tax-exception rule of the second choice on a record's tax code
// against the code expected of it: 1 takes records without a code, any
// other non-zero choice records whose code differs, 0 both.
bool TaxCodeIsException(std::int32_t code, std::int32_t expected) {
  const bool noCode = code == 0;
  const bool differs = code != 0 && code != expected;
  switch (Request().yearChoice) {
    case 0: return noCode || differs;
    case 1: return noCode;
    default: return differs;
  }
}

std::int32_t AccountTaxCode(std::int32_t account) {
  return RecordImage(kRecordTypeAccount, account).IdAt(account::kTaxCode);
}

// A journal line of a money or general journal entry whose tax code does
// not suit its account.
bool JournalLineIsTaxException(std::int32_t id, std::int16_t journalKind) {
  const RecordImage line(kRecordTypeJournal, id);
  if (!line.Exists() || line.Get<std::int16_t>(journal::kJournalClass) != journalKind) return false;
  if ((line.Get<std::uint32_t>(journal::kFlags) & (kJournalLinkedLine | journal::kExchangeLine)) != 0) return false;
  if (!TaxCodeIsException(line.IdAt(journal::kTaxCode), AccountTaxCode(line.IdAt(journal::kAccount)))) return false;
  if (Request().includeZeroRows == 0 && RoundToDecimals(2, line.Get<double>(journal::kAmount)) == 0) return false;
  const auto window = line.Get<std::int16_t>(journal::kSourceKind);
  const bool entryLine = window == kGeneralJournalWindow ||
                         ((window == kSpendMoneyWindow || window == kReceiveMoneyWindow) &&
                          line.Get<std::int32_t>(journal::kLineNumber) != 0);
  return entryLine && !IsKindRestricted(window) && JournalLineInRange(line);
}

void BuildTaxExceptionLines(std::int16_t n) {
  const ReportRequest& r = Request();
  const std::pair<std::int16_t, std::int32_t> journals[] = {
      {4, r.taxJournal4Part}, {3, r.taxJournal3Part}, {0, r.taxJournal0Part}};
  for (const auto& [kind, part] : journals) {
    if (part == 0) continue;
    for (std::int32_t id : JournalLinesInReportRange(kind)) {
      if (JournalLineIsTaxException(id, kind)) AppendToRecordList(n, id);
    }
  }
}

bool WithinAmountBounds(double amount) {
  const ReportRequest& r = Request();
  amount = RoundToDecimals(2, amount);
  if (r.rangeFromAmount != 0 && amount < RoundToDecimals(2, r.rangeFromAmount)) return false;
  return r.rangeToAmount == 0 || amount <= RoundToDecimals(2, r.rangeToAmount);
}

bool HasAmountBounds() { return Request().rangeFromAmount != 0 || Request().rangeToAmount != 0; }

// The document's own filters: dates, number range, salesperson (slot 3),
// referral source (5), category (7), shipping method (6), the second date
// range on the word at 116 and currency (slot 9).
bool ExceptionDocumentPasses(const RecordImage& document) {
  const ReportRequest& r = Request();
  if (!DocumentInRange(document)) return false;
  if ((r.numberFromText[0] != '\0' || r.numberToText[0] != '\0') &&
      !IsTextInRange(document.Text(sale::kNumber, sale::kNumberLength).c_str(), r.numberFromText, r.numberToText, true)) {
    return false;
  }
  if (!SlotAccepts(3, document.IdAt(sale::kSalesperson)) || !SlotAccepts(5, document.IdAt(sale::kReferralSource)) ||
      !SlotAccepts(7, document.IdAt(sale::kCategory)) || !SlotAccepts(6, document.IdAt(sale::kShipVia))) {
    return false;
  }
  if (!InSecondDateRange(document.Get<DayNumber>(sale::kPromisedDate))) return false;
  return SlotAccepts(9, GetRecordCurrency(kRecordTypeDocument, document.Id(), false));
}

// The account a line's item posts to: its income account on a sale, else
// its asset account when its stock is tracked, else its cost account.
std::int32_t ItemLineAccount(std::int16_t lineKind, const RecordImage& item) {
  if (lineKind == kKindSaleLine) return item.IdAt(item::kIncomeAccount);
  return item.Get<std::int16_t>(item::kInventoried) != 0 ? item.IdAt(item::kAssetAccount) : item.IdAt(item::kCostAccount);
}

struct ExceptionCard {
  std::int32_t taxCode;
  std::int32_t freightTaxCode;
  bool governs;  // the card's code rules its lines: a foreign card, or flag bit 7
};

ExceptionCard CardOfDocument(const RecordImage& document) {
  const RecordImage card(kRecordTypeCard, document.IdAt(sale::kCard));
  const std::int32_t currency = card.IdAt(card::kCurrency);
  const bool foreign = currency != 0 && currency != GetLocalCurrencyId();
  return {card.IdAt(card::kTaxCode), card.IdAt(card::kFreightTaxCode),
          foreign || (card.Get<std::uint32_t>(card::kFlags) & 0x80) != 0};
}

// The code a line's tax code is held against: with the tax-code word 0
// the code of the account the line posts to; else the card's when the card
// rules, else the item's own code of the side (or the account's, without
// an item).
std::int32_t ExpectedLineCode(const RecordImage& line, const ExceptionCard& card) {
  const std::int32_t itemId = line.IdAt(sale_line::kItem);
  const RecordImage item(kRecordTypeItem, itemId);
  const bool hasItem = itemId != 0 && item.Exists();
  if (Request().reportChoice2 == 0) {
    return AccountTaxCode(hasItem ? ItemLineAccount(line.Kind(), item) : line.IdAt(sale_line::kAccount));
  }
  if (card.governs) return card.taxCode;
  if (!hasItem) return AccountTaxCode(line.IdAt(sale_line::kAccount));
  return item.IdAt(line.Kind() == kKindSaleLine ? item::kSellTaxCode : item::kBuyTaxCode);
}

void AppendExceptionsOfDocument(std::int16_t n, const RecordImage& document) {
  const ExceptionCard card = CardOfDocument(document);
  const auto layout = document.Get<std::int16_t>(sale::kLayout);
  const double freight = document.Get<double>(sale::kFreight);
  if ((layout == 0 || layout == 1) && TaxCodeIsException(document.IdAt(sale::kFreightTaxCode), card.freightTaxCode) &&
      (Request().includeZeroRows != 0 || RoundToDecimals(2, freight) != 0) &&
      (!HasAmountBounds() || WithinAmountBounds(freight))) {
    AppendToRecordList(n, -document.Id());
  }
  const std::int32_t id = document.Id();
  for (std::int32_t lineId : RecordIdsUnder(kRecordTypeDocumentLine, sale_line::kIndexDocument, &id, 4)) {
    const RecordImage line(kRecordTypeDocumentLine, lineId);
    if (line.Get<std::int16_t>(sale_line::kLineKind) != 0) continue;
    if (HasAmountBounds() && !WithinAmountBounds(line.Get<double>(sale_line::kAmount))) continue;
    if (TaxCodeIsException(line.IdAt(sale_line::kTaxCode), ExpectedLineCode(line, card))) AppendToRecordList(n, lineId);
  }
}

void AppendTaxExceptionDocuments(std::int16_t n, std::int16_t kind) {
  const StatusRange range = StatusRangeOfChoice(Request().reportMode, false);
  for (std::int16_t status = range.first; status <= range.last; ++status) {
    std::uint8_t key[4];
    std::memcpy(key, &kind, 2);
    std::memcpy(key + 2, &status, 2);
    for (std::int32_t id : RecordIdsUnder(kRecordTypeDocument, kDocumentsBySideStatus, key, sizeof key)) {
      const RecordImage document(kRecordTypeDocument, id);
      if (document.Exists() && ExceptionDocumentPasses(document)) AppendExceptionsOfDocument(n, document);
    }
  }
}

void BuildTaxExceptionDocuments(std::int16_t n) {
  if (Request().taxSalesPart != 0) AppendTaxExceptionDocuments(n, kKindSale);
  if (Request().taxPurchasesPart != 0) AppendTaxExceptionDocuments(n, kPurchaseKind);
}

}  // namespace

void RegisterReportTaxLists() {
  SetRecordListCase(kTaxLinesOfCodeList, BuildTaxLinesOfCode);
  SetRecordListCase(kTaxCodesOfTypeList, BuildTaxCodesOfType);
  SetRecordListCase(kWrongTaxAmountList, BuildWrongTaxAmounts);
  SetRecordListCase(kTaxRecordsOfPeriodsList, AppendTaxRecordsForPeriods);
  SetRecordListCase(kTaxRecordsOfPeriodsList2, AppendTaxRecordsForPeriods);
  SetRecordListCase(kTaxRecordsWithLinesList, BuildTaxRecordsWithLines);
  SetRecordListCase(kTaxExceptionLinesList, BuildTaxExceptionLines);
  SetRecordListCase(kTaxExceptionDocumentsList, BuildTaxExceptionDocuments);
  SetRecordListCase(kTaxReportList, BuildTaxReportRecords);
}
