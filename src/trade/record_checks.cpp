// The checks before recording a sale or purchase (record_checks.h).
#include "trade/record_checks.h"

#include <cstring>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/resource_files.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "ledger/category_allocation.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "objects/transaction_tax_summary.h"
#include "objects/transaction_type_tests.h"
#include "objects/window_messages.h"
#include "trade/credit_limit.h"
#include "trade/inventory_projection.h"
#include "trade/payment_with_document.h"
#include "trade/receipt_tests.h"
#include "trade/sale_purchase_posting_plan.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kList = 20007;
constexpr std::int16_t kSalesTexts = 20006;
constexpr std::int16_t kQuestionVariant = 1;
constexpr std::int16_t kCheckWindowQueue = 7;
constexpr std::int16_t kRecordTypeListEntry = 20;
constexpr std::int16_t kEmployeeCard = 17;
constexpr std::int16_t kActivityKind = 57;
constexpr std::int16_t kLineKindHeading = 2;
constexpr std::int16_t kRefusedLocationAlert = 637;
constexpr std::int16_t kCardHoldAlert = 647;
constexpr std::int32_t kActivityInformationKind = 153;
constexpr std::int32_t kHistoricalSaleKind = 8;
constexpr std::int32_t kHistoricalPurchaseKind = 9;
constexpr int kLocationFlags = 62;
constexpr std::uint32_t kLocationNotForSale = 2;
constexpr std::uint32_t kCardOnHold = 1u << 22;
constexpr std::int32_t kLinkedReceivedItems = 14;
constexpr std::int16_t kClosedYear = 87;
constexpr std::int16_t kPrefItemsInTimeBilling = 910;
constexpr std::int16_t kJournalIndexSourceDocument = 21;  // journal lines by cost-adjustment source

double R2(double x) { return RoundToDecimals(2, x); }

bool Failed() { return ProgramFailureFlag != 0; }
void Stop() { ProgramFailureFlag = 1; }

RecordCheckReport lastReport;

// A bad reference: the window of the document's kind is told what is at
// fault, so that it shows the field; an unattended caller only learns of
// the refusal.
void ReportToWindow(const SalePurchaseHeader& h, const RecordCheckOptions& o, RecordCheckFault fault,
                    std::int32_t line = -1) {
  if (!o.unattended) {
    lastReport = RecordCheckReport{fault, line};
    PostAppEvent(kCheckWindowQueue, h.SourceKind, 0);
  }
  Stop();
}

bool Exists(std::int16_t recordType, std::int32_t id) { return id != 0 && GetKey(recordType, id) != 0; }

std::int16_t CardKind(std::int32_t cardId) {
  const std::uint8_t* r = cardId != 0 ? UseRecord(kRecordTypeCard, cardId) : nullptr;
  if (r == nullptr) return 0;
  const std::int16_t kind = RecordImageKind(r);
  ReleaseRecord(kRecordTypeCard, cardId);
  return kind;
}

// A tax code a sale or purchase may carry: a sale takes the not-taxable
// code, as its window does, and otherwise no code of a kind sales cannot
// carry.
bool TaxCodeAcceptable(const SalePurchaseHeader& h, std::int32_t code) {
  if (!Exists(kRecordTypeTaxCode, code)) return false;
  return h.IsPurchase == 0 ? code == kTaxCodeNotTaxable || TaxCode_ExcludesTypes1_4_9(code)
                           : TaxSummary_CodeTypeUnchanged(h.TaxSummary, h.TaxCodeLinks, code);
}

bool LineIsSignificant(const SalePurchaseHeader& h, const SalePurchaseLine& line) {
  if (line.LineKind == kLineKindHeading) return false;
  if (line.Amount != 0) return true;
  return h.Layout == kLayoutItem && line.ItemId != 0 && (line.Quantity != 0 || line.BackorderQuantity != 0);
}

// An empty document asks before it is recorded; Cancel stops.
void AskAboutEmptyDocument(const SalePurchaseDocument& d) {
  const SalePurchaseHeader& h = d.header;
  bool significant = false;
  for (const SalePurchaseLine& line : d.lines) significant = significant || LineIsSignificant(h, line);
  if (Lines_AnyNotEmpty(d.lines) && significant) return;
  const std::int16_t kind = h.DocumentStage == kStageQuote ? 43
                            : h.DocumentStage == kStageOrder ? 15
                            : h.IsPurchase != 0              ? 1
                                                             : 2;
  if (AlertListParamsOffset(GetIndString(kList, kind), "", "", "", kList, 16, kQuestionVariant) == 2) Stop();
}

void CheckHeader(const SalePurchaseHeader& h, const RecordCheckOptions& o) {
  if (h.DocumentNumber[0] == '\0') {
    AlertFromStringList(kList, 17);
    return Stop();
  }
  if (std::strlen(h.DocumentNumber) > sale::kMaxNumberCharacters) {
    AlertFromStringList(kList, 88);
    return Stop();
  }
  if (h.CardId == 0) {
    AlertFromStringList(kList, h.IsPurchase != 0 ? 18 : 19);
    return Stop();
  }
  const CategoryRecordRef category{kRecordTypeDocument, o.storedId};
  if (!CategoryField_Validate(h.CategoryId, category, static_cast<std::int16_t>(h.SourceKind), !o.unattended)) {
    return Stop();
  }
  if (CardKind(h.CardId) != card::kCustomer + h.IsPurchase) return ReportToWindow(h, o, kFaultCard);
  if (h.SalespersonId != 0 && CardKind(h.SalespersonId) != kEmployeeCard) {
    return ReportToWindow(h, o, kFaultSalesperson);
  }
  for (std::int32_t entry : {h.ShipViaId, h.PaymentMethodId, h.ReferralSourceId}) {
    if (entry != 0 && !Exists(kRecordTypeListEntry, entry)) return ReportToWindow(h, o, kFaultListEntry);
  }
  if (h.Layout == kLayoutTimeBilling && (InstalledFilesCode() & kInstalledTimeBillingFile) == 0) {
    return ReportToWindow(h, o, kFaultTimeBilling);
  }
  if (!TaxSummary_TypesUnchanged(h.TaxSummary, h.TaxCodeLinks)) return ReportToWindow(h, o, kFaultTaxSummary);
  for (std::int32_t code : {h.FreightTaxCodeId, h.TaxCodeId}) {
    if (code != 0 && !TaxCodeAcceptable(h, code)) return ReportToWindow(h, o, kFaultTaxCode);
  }
}

// An item line: the item must be sold (or bought), a line with a location
// must be of an inventoried item, and an inventoried item's line takes the
// one location while there is only one.
void CheckItemLine(SalePurchaseLine* line, std::int32_t index, const SalePurchaseHeader& h,
                   const RecordCheckOptions& o, bool severalLocations) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, line->ItemId, item::kSize);
  if (r == nullptr) return ReportToWindow(h, o, kFaultItem, index);
  const bool traded = GetField<std::int16_t>(r, h.IsPurchase != 0 ? item::kBought : item::kSold) != 0;
  const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  ReleaseRecord(kRecordTypeItem, line->ItemId);
  if (!traded || (line->LocationId != 0 && !inventoried)) return ReportToWindow(h, o, kFaultItem, index);
  if (inventoried && line->LocationId == 0 && !severalLocations) line->LocationId = 1;
}

void CheckLocation(const SalePurchaseLine& line, std::int32_t index, const SalePurchaseHeader& h,
                   const RecordCheckOptions& o, bool severalLocations) {
  if (line.LocationId == 0) return;
  bool refused = !Exists(kRecordTypeLocation, line.LocationId);
  if (!refused && severalLocations && h.IsPurchase == 0 && o.recordMode != 4) {
    const std::uint8_t* r = UseRecord(kRecordTypeLocation, line.LocationId);
    refused = r != nullptr && GetRecordSize(r) > kLocationFlags && (r[kLocationFlags] & kLocationNotForSale) != 0;
    if (r != nullptr) ReleaseRecord(kRecordTypeLocation, line.LocationId);
  }
  if (!refused) return;
  if (!o.unattended) return ReportToWindow(h, o, kFaultLocation, index);
  sys::CString text;
  LoadListStringParams(text, kSalesTexts, 115, Recurring_GetName(o.recurringTemplate).c_str(), "", "", "");
  ParamText(text, "", "", "");
  AlertKind0(kRefusedLocationAlert);
  Stop();
}

void CheckActivityLine(const SalePurchaseLine& line, std::int32_t index, const SalePurchaseHeader& h,
                       const RecordCheckOptions& o) {
  if (line.ItemId == 0) return;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, line.ItemId, item::kSize);
  if (r == nullptr) return ReportToWindow(h, o, kFaultActivity, index);
  const bool sold = GetField<std::int16_t>(r, item::kSold) != 0;
  const bool activity = RecordImageKind(r) == kActivityKind;
  const std::int32_t income = GetField<std::int32_t>(r, item::kIncomeAccount);
  ReleaseRecord(kRecordTypeItem, line.ItemId);
  if (h.IsPurchase == 0 && !sold) return ReportToWindow(h, o, kFaultActivity, index);
  if (activity && line.Amount != 0 && Account_IsUnusable(income)) {
    sys::CString text;
    LoadListStringParams(text, kList, 38, Item_GetNumber(line.ItemId), "", "", "");
    ShowMessage(text);
    PostAppEvent(kOpenKindForValueQueue, kActivityInformationKind, line.ItemId);
    Stop();
  }
}

// Whether the account is the side's receivables (payables) account, which
// only the document's own journal line may post to: a line on it would
// leave the card balances apart from the account. A historical sale or
// purchase posts its one line there on purpose.
bool IsTradeAccountOfLine(std::int32_t account, const SalePurchaseHeader& h, const RecordCheckOptions& o) {
  constexpr std::int32_t kLinkedReceivables = 6, kLinkedPayables = 12;
  if (h.SourceKind == kHistoricalSaleKind || h.SourceKind == kHistoricalPurchaseKind) return false;
  const std::int32_t currency = o.currency != nullptr ? o.currency->currency : 0;
  return account == GetLinkedAccount(h.IsPurchase != 0 ? kLinkedPayables : kLinkedReceivables, currency);
}

// A line's account, job and tax code.
void CheckLineReferences(const SalePurchaseLine& line, std::int32_t index, const SalePurchaseHeader& h,
                         const RecordCheckOptions& o) {
  if (line.AccountId == 0) {
    const bool needsAccount = h.Layout != kLayoutItem && h.Layout != kLayoutTimeBilling;
    if (line.LineKind != kLineKindHeading && needsAccount && line.Amount != 0) {
      AlertFromStringList(kList, 41);
      Stop();
    }
  } else {
    const std::uint8_t* a = UseRecordAtLeast(kRecordTypeAccount, line.AccountId, account::kSize);
    bool bad = a == nullptr || GetField<std::int16_t>(a, account::kHeader) != 0 ||
               IsTradeAccountOfLine(line.AccountId, h, o);
    if (a != nullptr) {
      const std::int32_t currency = GetField<std::int32_t>(a, account::kCurrency);
      const std::int32_t counterpart = GetField<std::int32_t>(a, account::kExchangeAccount);
      ReleaseRecord(kRecordTypeAccount, line.AccountId);
      if (!bad && IsMultiCurrencyEnabled() && currency != 0) {
        const std::int32_t documentCurrency = o.currency != nullptr ? o.currency->currency : 0;
        bad = !IsAccountInCurrency(line.AccountId, documentCurrency, true) || counterpart == 0 ||
              !Exists(kRecordTypeCurrency, currency);
      }
    }
    if (bad) return ReportToWindow(h, o, kFaultAccount, index);
  }
  if (Failed()) return;
  if (line.JobId != 0) {
    const std::uint8_t* j = UseRecordAtLeast(kRecordTypeJob, line.JobId, job::kSize);
    const bool bad = j == nullptr || GetField<std::int16_t>(j, job::kHeader) != 0;
    if (j != nullptr) ReleaseRecord(kRecordTypeJob, line.JobId);
    if (bad) return ReportToWindow(h, o, kFaultJob, index);
  }
  if (line.TaxCodeId != 0 && !TaxCodeAcceptable(h, line.TaxCodeId)) ReportToWindow(h, o, kFaultLineTaxCode, index);
}

void CheckLines(SalePurchaseDocument* d, const RecordCheckOptions& o) {
  const SalePurchaseHeader& h = d->header;
  const bool severalLocations = HasSeveralLocations();
  const auto count = static_cast<std::int32_t>(d->lines.size());
  const auto at = [d](std::int32_t i) -> SalePurchaseLine& { return d->lines[static_cast<std::size_t>(i)]; };
  if (h.Layout == kLayoutItem) {
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Failed() && at(i).ItemId != 0) CheckItemLine(&at(i), i, h, o, severalLocations);
    }
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Failed()) CheckLocation(at(i), i, h, o, severalLocations);
    }
  }
  if (h.Layout == kLayoutTimeBilling) {
    for (std::int32_t i = 0; i < count; ++i) {
      if (!Failed()) CheckActivityLine(at(i), i, h, o);
    }
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (!Failed()) CheckLineReferences(at(i), i, h, o);
  }
}

// A purchase receiving items holds receipts (2), a bill of received items
// is made from them (5).
void SetReceiptCode(SalePurchaseDocument* d) {
  SalePurchaseHeader& h = d->header;
  if (h.IsPurchase == 0 || h.Layout != kLayoutItem) return;
  if (h.DocumentStage == kStageReceiveItems) h.ReceiptCode = 2;
  if (IsPostedTransactionType(h.ReceiptCode, 0, nullptr) && h.DocumentStage == kStageInvoice &&
      AnyLinePreviouslyReceived(d->lines, false)) {
    h.ReceiptCode = 5;
  }
}

// The receivable, payable or received-items account the journal will name.
void CheckTradeAccount(const SalePurchaseHeader& h, const LinkedAccountBlock& linked) {
  const std::int32_t role = PostingPlan_Of(h).documentLinkedAccount;
  if (LinkedAccounts_CheckRole(linked, role, false) == 0) return Stop();
  if (h.IsPurchase != 0 && h.Layout == kLayoutItem && role != kLinkedReceivedItems && h.ReceiptCode >= 2 &&
      LinkedAccounts_CheckRole(linked, kLinkedReceivedItems, false) == 0) {
    Stop();
  }
}

bool AnyCostFreightTax(const SalePurchaseHeader& h) {
  for (int t : {1, 2, 4, 6, 9, 10}) {
    if (h.FreightTax[t] != 0) return true;
  }
  return false;
}

bool AnyTax(const double* tax) {
  for (int t = 0; t < kTaxTypeCount; ++t) {
    if (tax[t] != 0) return true;
  }
  return false;
}

// The freight and tax accounts the posting will need.
void CheckPostingAccounts(const SalePurchaseDocument& d, const LinkedAccountBlock& linked) {
  const SalePurchaseHeader& h = d.header;
  if (h.SourceKind == kHistoricalPurchaseKind) return;
  const bool sale = h.IsPurchase == 0;
  const bool freightSeparate = !sale && TaxCode_HasTypeIn13578(h.FreightTaxCodeId, h.TaxSummary, h.TaxCodeLinks);
  if (h.Uninvoiced == 0) {
    if ((h.Freight != 0 || (!sale && AnyCostFreightTax(h))) &&
        LinkedAccounts_CheckRole(linked, sale ? 8 : 15, false) == 0) {
      return Stop();
    }
    if (AnyTax(h.FreightTax) && (sale || freightSeparate) &&
        !TaxCode_CheckLinkedAccounts(sale, h.FreightTaxCodeId, h.TaxSummary, h.TaxCodeLinks, h.SourceKind, true)) {
      return Stop();
    }
  }
  for (const SalePurchaseLine& line : d.lines) {
    if (Failed() || line.TaxCodeId == 0 || !AnyTax(line.Tax)) continue;
    if ((sale || TaxCode_HasTypeIn13578(line.TaxCodeId, h.TaxSummary, h.TaxCodeLinks)) &&
        !TaxCode_CheckLinkedAccounts(sale, line.TaxCodeId, h.TaxSummary, h.TaxCodeLinks, h.SourceKind, true)) {
      Stop();
    }
  }
  if (!Failed() && h.Uninvoiced != 0 && h.PaidToday != 0 &&
      LinkedAccounts_CheckRole(linked, sale ? 9 : 16, false) == 0) {
    Stop();
  }
}

struct StoredFigures {
  bool found = false;
  std::int16_t stamp = 0;
  double balanceDue = 0;
};

StoredFigures ReadStored(std::int32_t id) {
  StoredFigures s;
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize) : nullptr;
  if (r == nullptr) return s;
  s.found = true;
  s.stamp = GetField<std::int16_t>(r, sale::kStamp);
  s.balanceDue = GetField<double>(r, sale::kBalanceDue);
  ReleaseRecord(kRecordTypeDocument, id);
  return s;
}

// Items on the lines: the item layout, and time billing while its
// activities may be items.
bool ItemsOnLines(std::int32_t layout) {
  return layout == kLayoutItem || (layout == kLayoutTimeBilling && GetPreferenceValue(kPrefItemsInTimeBilling) != 0);
}

// Whether an automatic cost adjustment of the stored sale is dated before
// the current fiscal year: its sold items' costs are closed with that year.
// Each adjustment's first line stands for its transaction.
bool HasCostAdjustmentsInClosedPeriod(std::int32_t documentId) {
  if (documentId == 0) return false;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, documentId);
  const DayNumber yearStart = GetFiscalYearStartDate(1);
  bool closed = false;
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeJournal, kJournalIndexSourceDocument, &position);
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, kJournalIndexSourceDocument, prefix, 4, kRelationEqual);
       r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, kJournalIndexSourceDocument, prefix, 4, kRelationEqual)) {
    const bool first = GetField<std::int32_t>(r, journal::kLineNumber) == 0;
    const auto date = static_cast<DayNumber>(GetField<std::int32_t>(r, journal::kDate));
    const std::int32_t yearEnd = (journal::Flags(r) & kJournalYearEndFlag) != 0 ? 1 : 0;
    ReleaseRecord(kRecordTypeJournal, RecordImageId(r));
    closed = closed || (first && FiscalDateBefore(date, yearEnd, yearStart, 0) != 0);
  }
  SetCurrentPosition(kRecordTypeJournal, kJournalIndexSourceDocument, position);
  return closed;
}

void CheckCardHold(std::int32_t cardId) {
  const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize);
  if (c == nullptr) return;
  const bool held = (GetField<std::uint32_t>(c, card::kFlags) & kCardOnHold) != 0;
  ReleaseRecord(kRecordTypeCard, cardId);
  if (!held) return;
  sys::CString text;
  LoadListStringParams(text, kList, 65, Card_GetFullName(cardId), "", "", "");
  ParamText(text, GetIndString(kList, 66), "", "");
  AlertKind0(kCardHoldAlert);
  Stop();
}

bool IsAutomaticNumber(const SalePurchaseHeader& h) {
  return SalePurchase_AutomaticNumberText() == h.DocumentNumber;
}

// The number the document would be given: the next of its side, or in the
// miscellaneous layout the next of its document kind.
std::string NextNumber(const SalePurchaseHeader& h) {
  if (h.Layout == kLayoutMiscellaneous) return FormatNextDocumentNumber(h.IsPurchase + 1);
  return SalePurchaseNumber_NextFree(h.IsPurchase);
}

void TakeNumber(SalePurchaseHeader* h) {
  const std::string number = NextNumber(*h);
  if (h->Layout == kLayoutMiscellaneous) {
    SetNextDocumentNumber(h->IsPurchase + 1, number.c_str());
  } else {
    SalePurchaseNumber_MarkUsed(h->IsPurchase, number.c_str());
  }
  SalePurchase_CopyText(h->DocumentNumber, kDocumentNumberSize, number.c_str(), sale::kMaxNumberCharacters);
}

void GiveNumberBack(SalePurchaseHeader* h) {
  if (h->Layout == kLayoutMiscellaneous) {
    ReleaseDocumentNumber(h->IsPurchase + 1, h->DocumentNumber);
  } else {
    SalePurchaseNumber_Release(h->IsPurchase, h->DocumentNumber);
  }
  SalePurchase_CopyText(h->DocumentNumber, kDocumentNumberSize, SalePurchase_AutomaticNumberText(),
                        kDocumentNumberSize - 1);
}

// The number, checked inside the recording update, where another user's
// sale recorded meanwhile shows: a proposal taken meanwhile becomes the
// next free number; a typed number is asked about when the side checks
// duplicates.
void CheckNumber(SalePurchaseHeader* h, const RecordCheckOptions& o) {
  if (IsAutomaticNumber(*h)) return;
  const bool proposed =
      o.storedId == 0 && o.proposedNumber != nullptr && std::strcmp(o.proposedNumber, h->DocumentNumber) == 0;
  const std::int32_t kind = kDocumentSale + (h->IsPurchase != 0 ? 1 : 0);
  if (proposed) {
    if (IsDocumentNumberTaken(kind, h->DocumentNumber)) {
      SalePurchase_CopyText(h->DocumentNumber, kDocumentNumberSize, SalePurchaseNumber_NextFree(h->IsPurchase).c_str(),
                            sale::kMaxNumberCharacters);
    }
    return;
  }
  CheckDocumentNumberUnique(h->IsPurchase, h->DocumentNumber, o.storedId, h->Layout, h->DocumentStage);
}

// Steps after the references: the stored record changed meanwhile, the
// inventory, a past date, card hold and credit limit.
void AskBeforeRecording(SalePurchaseDocument* d, const RecordCheckOptions& o, const StoredFigures& stored) {
  const SalePurchaseHeader& h = d->header;
  if (stored.found && stored.stamp != h.RecordStamp) ConfirmFromList(kList, h.IsPurchase != 0 ? 1 : 2);
  if (Failed() || !SalePurchase_ProjectInventory(*d, o)) return;
  if (h.Uninvoiced == 0 && o.pastDateQuestion && static_cast<DayNumber>(h.Date) < TodayDayNumber &&
      AlertListParamsOffset(GetIndString(kList, h.IsPurchase != 0 ? 1 : 2), "", "", "", kList, 29,
                            kQuestionVariant) == 2) {
    return Stop();
  }
  if (h.IsPurchase == 0 && h.Uninvoiced == 0 && ItemsOnLines(h.Layout) &&
      HasCostAdjustmentsInClosedPeriod(o.storedId)) {
    AlertFromStringList(kList, kClosedYear);
    return Stop();
  }
  if (o.fromRegister) return;
  CheckCardHold(h.CardId);
  if (Failed()) return;
  double amount = h.BalanceDue;
  if (h.StageAsLoaded > kStageOrder && stored.found) amount = R2(h.BalanceDue - stored.balanceDue);
  const std::string number = IsAutomaticNumber(h) ? NextNumber(h) : std::string(h.DocumentNumber);
  SalePurchase_CheckCreditLimit(number.c_str(), FormatDate(h.Date, h.YearEndAdjustment), h.CardId, amount,
                                h.DocumentStage, o.unattended, o.recordMode);
}

}  // namespace

const RecordCheckReport& SalePurchase_LastCheckReport() { return lastReport; }

bool SalePurchase_CheckBeforeRecord(SalePurchaseDocument* document, const RecordCheckOptions& options) {
  lastReport = RecordCheckReport{};
  if (document == nullptr) return false;
  SalePurchaseHeader& h = document->header;
  ProgramFailureFlag = 0;
  const StoredFigures stored = ReadStored(options.storedId);
  AskAboutEmptyDocument(*document);
  if (!Failed()) CheckHeader(h, options);
  if (!Failed()) CheckNumber(&h, options);
  if (!Failed()) CheckLines(document, options);
  const bool referencesFailed = Failed();
  const LinkedAccountBlock linked = LinkedAccounts_Construct(GetRecordCurrency(kRecordTypeCard, h.CardId, true));
  SetReceiptCode(document);
  if (!referencesFailed) CheckTradeAccount(h, linked);
  if (!Failed()) CheckPostingAccounts(*document, linked);
  if (!Failed()) AskBeforeRecording(document, options, stored);
  bool reserved = false;
  if (IsAutomaticNumber(h) && !referencesFailed) {
    TakeNumber(&h);
    reserved = true;
  }
  SalePurchase_PreparePayment(&h, options.fromRegister);
  if (Failed() && reserved) GiveNumberBack(&h);
  return !Failed();
}
