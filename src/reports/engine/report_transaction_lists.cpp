// The transaction and recurring transaction reports' record lists
// (report_transaction_lists.h).
#include "reports/engine/report_transaction_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "ledger/transaction_row_matchers.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "objects/restricted_kinds.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kLinesOfEntry = 2;
constexpr std::int16_t kLinesByCard = 6;
// Journal lines by user, entry date and entry time.
constexpr std::int16_t kLinesByEntry = 3;
constexpr std::int16_t kCardsOfKind = 4;
constexpr std::int32_t kEveryJournal = 6;
// The transaction kinds whose lines the user's restrictions leave out.
constexpr std::int16_t kRestrictableKinds[] = {8, 9, 19, 22, 23, 26, 27, 35, 36, 113, 149, 185, 206, 232};
constexpr std::uint32_t kCardLineKindMask = 0xC;
constexpr std::uint32_t kCardLineKind = 0x4;
constexpr std::uint32_t kLinkKindShift = 4;
constexpr std::uint32_t kLinkKindMask = 0xF;
constexpr std::int32_t kLinkPayment = 1;
constexpr std::int32_t kLinkDeposit = 2;
constexpr std::int16_t kOrderStatus = 1;
constexpr int kDocumentAmount = 32;
constexpr std::int16_t kPreferCardIds = 861;
constexpr std::int16_t kAccountsList = 10;
constexpr std::int16_t kVendorKind = 16;
constexpr std::int16_t kPurchasesJournal = 3;
constexpr std::int16_t kPayBillsKind = 31;
constexpr std::uint32_t kLinkedLineFlag = 0x800;
// The transaction kinds of sales, purchases and money entries.
constexpr std::int16_t kSalesAndPurchasesKinds[] = {1, 19, 22, 23, 24, 26, 27};

// Recurring transactions (record type 8) by window kind, and recurring sales
// and purchases (record type 21) by kind 30 or 31.
constexpr std::int16_t kRecordTypeRecurring = 8;
constexpr std::int16_t kRecurringByWindow = 4;
constexpr int kRecurringLine = 56;
constexpr std::int16_t kRecurringWindows[] = {19, 206, 22, 23};
constexpr std::int16_t kRecordTypeRecurringDocument = 21;
constexpr std::int16_t kRecurringDocumentsByKind = 3;
constexpr int kRecurringDocumentLayout = 86;
constexpr std::int16_t kRecurringSales = 30;
constexpr std::int16_t kRecurringPurchases = 31;

const ReportRequest& Request() { return CurrentReportRequest; }

bool LineInRange(const RecordImage& line) {
  return InReportDateRange(line.Get<DayNumber>(journal::kDate),
                           (line.Get<std::uint32_t>(journal::kFlags) & journal::kYearEnd) != 0);
}

bool RestrictedForUser(std::int16_t kind) {
  const bool listed = std::find(std::begin(kRestrictableKinds), std::end(kRestrictableKinds), kind) !=
                      std::end(kRestrictableKinds);
  return listed && IsKindRestricted(kind);
}

// The entry date within the second range; an end of 0 leaves that side
// open.
bool EntryDateInSecondRange(const RecordImage& line) {
  const ReportRequest& r = Request();
  const auto entered = line.Get<DayNumber>(journal::kEntryDate);
  if (r.secondToDate != 0 && entered > r.secondToDate) return false;
  return r.secondFromDate == 0 || entered >= r.secondFromDate;
}

bool PassesLineFilters(std::int32_t id) {
  const ReportRequest& r = Request();
  const RecordImage line(kRecordTypeJournal, id);
  if (!line.Exists() || !LineInRange(line)) return false;
  if ((r.numberFromText[0] != '\0' || r.numberToText[0] != '\0') &&
      !IsTextInRange(line.Text(journal::kReference, journal::kReferenceLength).c_str(), r.numberFromText, r.numberToText,
                     true)) {
    return false;
  }
  if ((r.rangeFromAmount != 0 || r.rangeToAmount != 0) && !MatchAmountRange(id, r.rangeFromAmount, r.rangeToAmount))
    return false;
  if (!LinePassesMemoAndCurrency(id)) return false;
  if (!EntryDateInSecondRange(line) || !SlotAccepts(8, line.Get<std::int32_t>(journal::kUser))) return false;
  if (r.reportMode != kEveryJournal && line.Get<std::int16_t>(journal::kJournalClass) != r.reportMode) return false;
  if (!SlotAccepts(9, GetRecordCurrency(kRecordTypeJournal, id, false))) return false;
  return !RestrictedForUser(line.Get<std::int16_t>(journal::kSecondKind));
}

// The lines the signed-on user entered since the company file was opened,
// in the order they were entered; lines of a transaction kind the user may
// not see are left out.
void AppendSessionLines(std::int16_t n) {
  const std::int32_t user = CompanyFile.userId;
  for (std::int32_t id = GetFirstUserEntrySince(); id != 0; id = NextRecordId(kRecordTypeJournal, kLinesByEntry)) {
    const RecordImage line(kRecordTypeJournal, id);
    if (line.Get<std::int32_t>(journal::kUser) != user) break;
    if (!RestrictedForUser(line.Get<std::int16_t>(journal::kSecondKind))) AppendToRecordList(n, id);
  }
}

void BuildFilteredLines(std::int16_t n) {
  const std::int32_t journal = Request().reportMode;
  if (journal < 0) return;
  if (journal > kEveryJournal) {
    AppendSessionLines(n);
    return;
  }
  std::vector<std::int32_t> lines;
  if (journal == kEveryJournal) {
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, kLinesOfEntry); id != 0;
         id = NextRecordId(kRecordTypeJournal, kLinesOfEntry)) {
      lines.push_back(id);
    }
  } else {
    lines = JournalLinesInReportRange(static_cast<std::int16_t>(journal));
  }
  for (std::int32_t id : lines) {
    if (PassesLineFilters(id)) AppendToRecordList(n, id);
  }
}

void BuildCardLinesOfSide(std::int16_t n) {
  const auto kind = static_cast<std::int16_t>(Request().ledgerSide + 15);
  for (std::int32_t card : RecordIdsUnder(kRecordTypeCard, kCardsOfKind, &kind, 2)) {
    if (!SlotAccepts(0, card)) continue;
    for (std::int32_t id : RecordIdsUnder(kRecordTypeJournal, kLinesByCard, &card, 4)) {
      const RecordImage line(kRecordTypeJournal, id);
      if ((line.Get<std::uint32_t>(journal::kFlags) & kCardLineKindMask) == kCardLineKind && LineInRange(line))
        AppendToRecordList(n, id);
    }
  }
  if (GetPreferenceValue(kPreferCardIds) != 0) SortListBy({6026}, kRecordTypeJournal);
}

// Each vendor's purchases-journal lines dated in the range, vendor by
// vendor; lines of a transaction kind the user may not see are left out.
void BuildVendorPurchaseLines(std::int16_t n) {
  const std::int16_t kind = kVendorKind;
  for (std::int32_t card : RecordIdsUnder(kRecordTypeCard, kCardsOfKind, &kind, 2)) {
    if (!SlotAccepts(0, card)) continue;
    for (std::int32_t id : RecordIdsUnder(kRecordTypeJournal, kLinesByCard, &card, 4)) {
      const RecordImage line(kRecordTypeJournal, id);
      if (line.Get<std::int16_t>(journal::kJournalClass) != kPurchasesJournal || !LineInRange(line)) continue;
      if (!RestrictedForUser(line.Get<std::int16_t>(journal::kSecondKind))) AppendToRecordList(n, id);
    }
  }
}


// The lines of the journal the choice names (0 to 4; 5 and up every line in
// entry order) dated in the range; nothing when the range runs backwards.
std::vector<std::int32_t> LinesOfChosenJournal(std::int32_t journal) {
  std::vector<std::int32_t> lines;
  if (journal >= 0 && journal <= 4) return JournalLinesInReportRange(static_cast<std::int16_t>(journal));
  const ReportRequest& r = Request();
  if (FiscalDateBefore(r.toDate, r.toAdjustment, r.fromDate, r.fromAdjustment) != 0) return lines;
  for (std::int32_t id = FirstRecordId(kRecordTypeJournal, kLinesOfEntry); id != 0;
       id = NextRecordId(kRecordTypeJournal, kLinesOfEntry)) {
    lines.push_back(id);
  }
  return lines;
}

bool IsSalesAndPurchasesKind(std::int16_t kind) {
  return std::find(std::begin(kSalesAndPurchasesKinds), std::end(kSalesAndPurchasesKinds), kind) !=
         std::end(kSalesAndPurchasesKinds);
}

bool WithinLineAmountBounds(double amount) {
  const ReportRequest& r = Request();
  if (r.rangeFromAmount != 0 && amount < r.rangeFromAmount) return false;
  return r.rangeToAmount == 0 || amount <= r.rangeToAmount;
}

// What the walk of list 383 keeps between lines: the transaction last
// opened and the freight amount its document still has to meet.
struct SalesAndPurchasesWalk {
  std::int16_t n;
  std::int32_t set = 0;
  std::int32_t document = 0;
  std::int32_t card = 0;
  double freight = 0;
};

// The first line of a sale's or purchase's transaction: the document's
// item and plain lines within the amount range, as negated ids, when its
// number lies in the number range; its freight is remembered for the
// journal line that carries it.
void OpenDocumentOfLine(SalesAndPurchasesWalk& walk, const RecordImage& line) {
  const ReportRequest& r = Request();
  walk.set = line.Get<std::int32_t>(journal::kSetId);
  walk.freight = 0;
  walk.document = 0;
  const RecordImage document(kRecordTypeDocument, line.IdAt(journal::kDocument));
  if (!document.Exists()) return;
  if ((r.numberFromText[0] != '\0' || r.numberToText[0] != '\0') &&
      !IsTextInRange(document.Text(sale::kNumber, sale::kNumberLength).c_str(), r.numberFromText, r.numberToText, true)) {
    return;
  }
  walk.document = document.Id();
  walk.card = document.IdAt(sale::kCard);
  const auto layout = document.Get<std::int16_t>(sale::kLayout);
  const double freight = RoundToDecimals(2, document.Get<double>(sale::kFreight));
  if ((layout == 0 || layout == 1) && freight != 0) walk.freight = freight;
  const std::int32_t id = document.Id();
  for (std::int32_t lineId : RecordIdsUnder(kRecordTypeDocumentLine, sale_line::kIndexDocument, &id, 4)) {
    const RecordImage documentLine(kRecordTypeDocumentLine, lineId);
    if (documentLine.Get<std::int16_t>(sale_line::kLineKind) != 0) continue;
    if (WithinLineAmountBounds(documentLine.Get<double>(sale_line::kAmount)) && SlotAccepts(0, walk.card))
      AppendToRecordList(walk.n, -lineId);
  }
}

void TakeSalesAndPurchasesLine(SalesAndPurchasesWalk& walk, std::int32_t id) {
  const RecordImage line(kRecordTypeJournal, id);
  const auto journalKind = line.Get<std::int16_t>(journal::kJournalClass);
  const auto kind = line.Get<std::int16_t>(journal::kSecondKind);
  if (journalKind == 5 || !IsSalesAndPurchasesKind(kind) || IsKindRestricted(kind) || !LineInRange(line)) return;
  const std::int32_t chosen = Request().reportMode;
  if (chosen <= 4 && journalKind != chosen) return;
  const bool sameSet = walk.set != 0 && line.Get<std::int32_t>(journal::kSetId) == walk.set;
  if (line.IdAt(journal::kDocument) != 0 || sameSet) {
    if (!sameSet) OpenDocumentOfLine(walk, line);
    if (walk.freight != 0 && walk.document != 0 && line.IdAt(journal::kDocument) == walk.document &&
        std::abs(RoundToDecimals(2, line.Get<double>(journal::kAmount))) == std::abs(walk.freight)) {
      if (SlotAccepts(0, walk.card)) AppendToRecordList(walk.n, id);
      walk.freight = 0;
    }
    return;
  }
  const std::uint32_t flags = line.Get<std::uint32_t>(journal::kFlags);
  if ((flags & (kLinkedLineFlag | journal::kExchangeLine)) != 0) return;
  if ((kind == 22 || kind == 23) && line.Get<std::int32_t>(journal::kLineNumber) == 0) return;
  if (SlotAccepts(0, line.IdAt(journal::kCard))) AppendToRecordList(walk.n, id);
}

// Sales, purchases and money entries of the chosen journal: the lines of
// each sale's or purchase's document (negated ids) with the journal line of
// its freight, and the lines of the other entries.
void BuildSalesAndPurchasesLines(std::int16_t n) {
  SalesAndPurchasesWalk walk{n};
  for (std::int32_t id : LinesOfChosenJournal(Request().reportMode)) TakeSalesAndPurchasesLine(walk, id);
}

// Whether the bill a payment line pays has its number within the number
// range and its customer reference within the text range (each when set).
bool PaidDocumentTextsInRanges(const RecordImage& line) {
  const ReportRequest& r = Request();
  const bool numbers = r.numberFromText[0] != '\0' || r.numberToText[0] != '\0';
  const bool texts = r.shortText1[0] != '\0' || r.shortText2[0] != '\0';
  if (!numbers && !texts) return true;
  const RecordImage document(kRecordTypeDocument, line.IdAt(journal::kDocument));
  if (!document.Exists()) return false;
  if (numbers &&
      !IsTextInRange(document.Text(sale::kNumber, sale::kNumberLength).c_str(), r.numberFromText, r.numberToText, true))
    return false;
  return !texts || IsTextInRange(document.Text(sale::kCustomerReference, sale::kCustomerReferenceLength).c_str(),
                                 r.shortText1, r.shortText2, true);
}

// A vendor's bill payment line of the purchases journal against the
// report's filters: the payment's card line, so that each payment counts
// once however many of its lines name the vendor.
bool VendorPaymentLinePasses(std::int32_t id) {
  const ReportRequest& r = Request();
  const RecordImage line(kRecordTypeJournal, id);
  if (!line.Exists() || !LineInRange(line) || line.Get<std::int16_t>(journal::kJournalClass) != kPurchasesJournal) return false;
  if ((line.Get<std::uint32_t>(journal::kFlags) & kCardLineKindMask) != kCardLineKind) return false;
  const auto kind = line.Get<std::int16_t>(journal::kSecondKind);
  if (kind != kPayBillsKind || IsKindRestricted(kind)) return false;
  const bool split = (line.Get<std::uint32_t>(journal::kFlags) & journal::kSplitJobs) != 0;
  if (!split && !SlotAccepts(4, line.IdAt(journal::kJob))) return false;
  if (!SlotAccepts(9, GetRecordCurrency(kRecordTypeJournal, id, false)) ||
      !SlotAccepts(8, line.Get<std::int32_t>(journal::kUser)) || !EntryDateInSecondRange(line)) {
    return false;
  }
  if ((r.rangeFromText[0] != '\0' || r.rangeToText[0] != '\0') &&
      !IsTextInRange(line.Text(journal::kReference, journal::kReferenceLength).c_str(), r.rangeFromText, r.rangeToText,
                     true)) {
    return false;
  }
  if (r.filterMemo[0] != '\0' && !MatchJournalText(id, r.filterMemo)) return false;
  if ((r.rangeFromAmount != 0 || r.rangeToAmount != 0) && !MatchAmountRange(id, r.rangeFromAmount, r.rangeToAmount))
    return false;
  return PaidDocumentTextsInRanges(line);
}

// Each vendor's bill payment lines dated in the range, vendor by vendor
// (those of slot 0 in its order, else every vendor by name).
void BuildVendorPaymentLines(std::int16_t n) {
  std::vector<std::int32_t> vendors = Request().filterSlots[0];
  const std::int16_t kind = kVendorKind;
  if (vendors.empty()) vendors = RecordIdsUnder(kRecordTypeCard, kCardsOfKind, &kind, 2);
  for (std::int32_t card : vendors) {
    if (RecordImage(kRecordTypeCard, card).Kind() != kVendorKind) continue;
    for (std::int32_t id : RecordIdsUnder(kRecordTypeJournal, kLinesByCard, &card, 4)) {
      if (VendorPaymentLinePasses(id)) AppendToRecordList(n, id);
    }
  }
}

// Calls take on each payment or deposit line of journals 1 to 4 in the
// range with the document it refers to.
template <typename Take>
void ForEachPaymentDocument(Take take) {
  for (std::int16_t journal = 1; journal <= 4; ++journal) {
    for (std::int32_t id : JournalLinesInReportRange(journal)) {
      const RecordImage line(kRecordTypeJournal, id);
      const auto link = static_cast<std::int32_t>((line.Get<std::uint32_t>(journal::kFlags) >> kLinkKindShift) &
                                                  kLinkKindMask);
      const RecordImage document(kRecordTypeDocument, line.IdAt(journal::kDocument));
      if (document.Exists()) take(line, link, document);
    }
  }
}

bool DocumentRestricted(const RecordImage& document) {
  return HasRestrictedKinds(kRecordTypeDocument) && IsKindRestricted(document.Get<std::int16_t>(sale::kSourceKind));
}

void SortByDocumentDateAndNumber() { SortListBy({7896, 7904, 25279, 7876}, kRecordTypeDocument); }

void BuildDocumentsAfterPayments(std::int16_t n) {
  const std::int32_t wanted = Request().yearChoice;
  ForEachPaymentDocument([n, wanted](const RecordImage& line, std::int32_t link, const RecordImage& document) {
    if (link != kLinkPayment && link != kLinkDeposit) return;
    const std::int16_t kind = document.Kind();
    if ((wanted == 1 && kind != 22) || (wanted == 2 && kind != 23)) return;
    const bool later = FiscalDateAfter(document.Get<DayNumber>(sale::kDate),
                                       (document.Get<std::uint32_t>(sale::kFlags) & sale::kFlagYearEnd) != 0 ? 1 : 0,
                                       line.Get<DayNumber>(journal::kDate),
                                       (line.Get<std::uint32_t>(journal::kFlags) & journal::kYearEnd) != 0 ? 1 : 0) != 0;
    if (!later || DocumentRestricted(document)) return;
    if (link == kLinkDeposit && document.Get<std::int16_t>(sale::kStatus) != kOrderStatus) return;
    if (!IsInRecordList(document.Id(), n)) AppendToRecordList(n, document.Id());
  });
  SortByDocumentDateAndNumber();
}

void BuildOrdersOfPayments(std::int16_t n) {
  ForEachPaymentDocument([n](const RecordImage&, std::int32_t, const RecordImage& document) {
    if (document.Get<std::int16_t>(sale::kStatus) != kOrderStatus || document.Get<double>(kDocumentAmount) == 0) return;
    if (DocumentRestricted(document) || IsInRecordList(document.Id(), n)) return;
    AppendToRecordList(n, document.Id());
  });
  SortByDocumentDateAndNumber();
}

// The recurring transactions of the window kinds the choice names (1 to 4
// one kind, else all four), those that name no journal line.
std::vector<std::int32_t> RecurringTransactions(std::int32_t choice) {
  std::vector<std::int16_t> windows(std::begin(kRecurringWindows), std::end(kRecurringWindows));
  if (choice >= 1 && choice <= 4) windows = {kRecurringWindows[choice - 1]};
  std::vector<std::int32_t> ids;
  for (std::int16_t window : windows) {
    for (std::int32_t id : RecordIdsUnder(kRecordTypeRecurring, kRecurringByWindow, &window, 2)) {
      if (RecordImage(kRecordTypeRecurring, id).Get<std::int32_t>(kRecurringLine) == 0) ids.push_back(id);
    }
  }
  return ids;
}

// Recurring sales (choice 1 or 5), purchases (2 or 6) or both; with a
// layout option, those of its layout only (option - 1).
std::vector<std::int32_t> RecurringDocuments(std::int32_t choice, bool layoutTest, std::int32_t option) {
  std::vector<std::int16_t> kinds = {kRecurringSales, kRecurringPurchases};
  if (choice == 1 || choice == 5) kinds = {kRecurringSales};
  if (choice == 2 || choice == 6) kinds = {kRecurringPurchases};
  std::vector<std::int32_t> ids;
  for (std::int16_t kind : kinds) {
    for (std::int32_t id : RecordIdsUnder(kRecordTypeRecurringDocument, kRecurringDocumentsByKind, &kind, 2)) {
      const auto layout = RecordImage(kRecordTypeRecurringDocument, id).Get<std::int16_t>(kRecurringDocumentLayout);
      if (!layoutTest || option == 0 || layout == option - 1) ids.push_back(id);
    }
  }
  return ids;
}

void BuildRecurringTransactions(std::int16_t n) {
  for (std::int32_t id : RecurringTransactions(Request().reportMode)) AppendToRecordList(n, id);
  if (Request().reportMode == 0) SortListBy({4224}, kRecordTypeRecurring);
}

// The recurring sales and purchases of the report mode (1 sales, 2
// purchases, else both) and of the layout its year pop-up chooses.
void BuildRecurringDocuments(std::int16_t n) {
  const std::int32_t mode = Request().reportMode;
  const std::int32_t choice = mode == 1 || mode == 2 ? mode : 0;
  for (std::int32_t id : RecurringDocuments(choice, true, Request().yearChoice)) AppendToRecordList(n, id);
  if (mode == 0) SortListBy({11042}, kRecordTypeRecurringDocument);
}

void BuildRecurringEntries(std::int16_t n) {
  // The recurring transactions list hands over the templates it shows, of
  // every kind, in its own order.
  const std::vector<std::int32_t>& listed = Request().filterSlots[0];
  if (!listed.empty()) {
    for (const std::int32_t id : listed) AppendToRecordList(n, id);
    return;
  }
  const std::int32_t choice = Request().reportMode;
  if (choice != 5 && choice != 6) {
    for (std::int32_t id : RecurringTransactions(choice)) AppendToRecordList(n, -id);
  }
  if (choice < 1 || choice > 4) {
    for (std::int32_t id : RecurringDocuments(choice, choice != 0, Request().yearChoice)) AppendToRecordList(n, id);
  }
  if (choice == 0) SortListBy({27099}, 0);
}

// The open lines at the as-of date of the chosen cards or accounts, else of
// every account of list 10 that has been reconciled.
void BuildOpenLines(std::int16_t n) {
  const DayNumber asOf = Request().asOfDate;
  std::vector<std::int32_t> holders = Request().filterSlots[0];
  if (holders.empty()) {
    if (RecordListBlock(kAccountsList) == nullptr) BuildRecordList(kAccountsList);
    const RecordListInUse hold(kAccountsList);
    const std::int32_t* accounts = RecordListBlock(kAccountsList);
    for (std::int32_t i = 0; accounts != nullptr && i < RecordListCount(kAccountsList); ++i) {
      if (RecordImage(kRecordTypeAccount, accounts[i]).Get<std::int32_t>(account::kReconciledDate) != 0)
        holders.push_back(accounts[i]);
    }
  }
  for (std::int32_t holder : holders) AppendOpenLinesOfCard(n, holder, true, 0, asOf, false);
}

template <std::int32_t Count>
void BuildNumbers(std::int16_t n) {
  for (std::int32_t i = 1; i <= Count; ++i) AppendToRecordList(n, i);
}

}  // namespace

void RegisterReportTransactionLists() {
  SetRecordListCase(kFilteredLinesList, BuildFilteredLines);
  SetRecordListCase(kRecurringTransactionsList, BuildRecurringTransactions);
  SetRecordListCase(kNumbersTo26List, BuildNumbers<26>);
  SetRecordListCase(kOpenLinesList, BuildOpenLines);
  SetRecordListCase(kVendorPurchaseLinesList, BuildVendorPurchaseLines);
  SetRecordListCase(kRecurringDocumentsList, BuildRecurringDocuments);
  SetRecordListCase(kNumbersTo14List, BuildNumbers<14>);
  SetRecordListCase(kCardLinesOfSideList, BuildCardLinesOfSide);
  SetRecordListCase(kDocumentsAfterPaymentsList, BuildDocumentsAfterPayments);
  SetRecordListCase(kRecurringEntriesList, BuildRecurringEntries);
  SetRecordListCase(kOrdersOfPaymentsList, BuildOrdersOfPayments);
  SetRecordListCase(kSalesAndPurchasesLinesList, BuildSalesAndPurchasesLines);
  SetRecordListCase(kVendorPaymentLinesList, BuildVendorPaymentLines);
}
