// The receivables and payables reconciliation list
// (report_reconciliation_lists.h).
#include "reports/engine/report_reconciliation_lists.h"

#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "ledger/account_period_balances.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_currency_amounts.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kDocumentsBySideStatus = 3;
constexpr std::int16_t kJournalByAccountPeriod = 5;
constexpr std::uint32_t kUnlistedLine = 0x8000;
constexpr std::uint32_t kCardLineKindMask = 0xC;
constexpr std::uint32_t kCardLineKind = 0x4;
// Window kinds whose lines never explain a difference here.
constexpr std::int16_t kExcludedWindows[] = {8, 9};

const ReportRequest& Request() { return CurrentReportRequest; }

std::int16_t SideKind() { return static_cast<std::int16_t>(Request().ledgerSide == 1 ? 23 : 22); }

bool DatedByFromDate(DayNumber day, bool yearEnd) {
  const ReportRequest& r = Request();
  return FiscalDateAfter(day, yearEnd ? 1 : 0, r.fromDate, r.fromAdjustment) == 0;
}

// What the side's open sales or purchases (statuses 2 to 4) dated by the
// from date still owed on that date, in the stored sign.
double OpenDocumentsTotal() {
  const std::int16_t kind = SideKind();
  double total = 0;
  for (std::int16_t status = 2; status <= 4; ++status) {
    std::uint8_t key[4];
    std::memcpy(key, &kind, 2);
    std::memcpy(key + 2, &status, 2);
    std::vector<std::int32_t> ids;
    for (std::int32_t id = FindRecordId(kRecordTypeDocument, kDocumentsBySideStatus, key, 4, kRelationEqual); id != 0;
         id = NextMatchingRecordId(kRecordTypeDocument, kDocumentsBySideStatus, key, 4, kRelationEqual)) {
      ids.push_back(id);
    }
    for (std::int32_t id : ids) {
      const RecordImage document(kRecordTypeDocument, id);
      if (DatedByFromDate(document.Get<DayNumber>(sale::kDate),
                          (document.Get<std::uint32_t>(sale::kFlags) & sale::kFlagYearEnd) != 0)) {
        total = RoundToDecimals(2, total + DocumentBalanceAsOf(id));
      }
    }
  }
  return total;
}

// A card line whose document is a sale or purchase of the report's side
// explains itself; so does every line of a window kind left out here.
bool ExplainsItself(const RecordImage& line) {
  const auto window = line.Get<std::int16_t>(journal::kSourceKind);
  for (std::int16_t excluded : kExcludedWindows) {
    if (window == excluded) return true;
  }
  const std::uint32_t flags = line.Get<std::uint32_t>(journal::kFlags);
  if (line.IdAt(journal::kBalanceCard) == 0 || (flags & kCardLineKindMask) != kCardLineKind) return false;
  const RecordImage document(kRecordTypeDocument, line.IdAt(journal::kDocument));
  return !document.Exists() || document.Kind() == SideKind();
}

// The account's lines dated by the from date that nothing explains.
void AppendUnexplainedLines(std::int16_t n, std::int32_t account) {
  const bool restricted = HasRestrictedKinds(kRecordTypeJournal);
  std::vector<std::int32_t> lines;
  const auto* key = reinterpret_cast<const std::uint8_t*>(&account);
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, 4, kRelationEqual)) {
    lines.push_back(id);
  }
  for (std::int32_t id : lines) {
    const RecordImage line(kRecordTypeJournal, id);
    const std::uint32_t flags = line.Get<std::uint32_t>(journal::kFlags);
    if (!DatedByFromDate(line.Get<DayNumber>(journal::kDate), (flags & journal::kYearEnd) != 0)) break;
    if ((flags & kUnlistedLine) != 0) continue;
    if (restricted && IsKindRestricted(line.Get<std::int16_t>(journal::kSourceKind))) continue;
    if (!ExplainsItself(line)) AppendToRecordList(n, id);
  }
}

void BuildControlAccountExceptions(std::int16_t n) {
  const std::int32_t account = GetLinkedAccount(Request().ledgerSide == 1 ? kPayablesRole : kReceivablesRole, 0);
  if (account == 0) return;
  const double balance =
      RoundToDecimals(2, GetAccountPeriodBalance(account, Request().fromDate, Request().fromAdjustment));
  if (balance == OpenDocumentsTotal()) return;
  AppendUnexplainedLines(n, account);
  if (RecordListCount(n) == 0) AppendToRecordList(n, -1);
}

}  // namespace

void RegisterReportReconciliationLists() {
  SetRecordListCase(kControlAccountExceptionsList, BuildControlAccountExceptions);
}
