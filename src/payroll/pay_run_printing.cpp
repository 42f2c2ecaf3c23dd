// Printing a pay run's paychecks (pay_run_printing.h).
#include "payroll/pay_run_printing.h"

#include "core/alerts.h"
#include "data/preferences.h"
#include "objects/batch_selection.h"
#include "objects/user_restrictions.h"
#include "windows/event_queues.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kFormsBatchKind = 75;
constexpr std::int32_t kFormsBatchFilterKind = 74;
constexpr std::int16_t kFilterWithBatchPreference = 1000;
constexpr std::int16_t kCommandMessages = 20044;
constexpr std::int16_t kOtherFormOpenItem = 1;
constexpr std::int16_t kPaychecksBarredItem = 49;
constexpr std::int32_t kPayrollMenu = 14;
constexpr std::int32_t kPrintPaychecksCommand = 6;

void PresetPaycheckBatch(BatchSelection* s, const PayRun& run) {
  ChangeBatchGroup(s, kGroupCheques);
  SetChequeSource(s, kChequeSourcePaychecks);
  s->paychequeBatch = true;
  s->useDateRange = true;
  s->fromDate = s->toDate = run.payDate;
  s->fromYearEnd = s->toYearEnd = 0;
  s->bankAccountHandOver = run.chequeAccount;
  s->nextChequeNumber = 0;
}

}  // namespace

void ProcessPayroll_PrintPaychecks(const PayRun& run) {
  if (IsCommandRestricted(kPayrollMenu, kPrintPaychecksCommand)) {
    AlertFromStringList(kCommandMessages, kPaychecksBarredItem);
    return;
  }
  BatchSelection& selection = CurrentBatchSelection();
  const std::int32_t open = FindWindowSlot(kFormsBatchKind);
  if (open >= 0) {
    if (selection.formGroup != kGroupCheques) AlertFromStringList(kCommandMessages, kOtherFormOpenItem);
    win::BringWindowToTop(AppWindows[open].hwnd);
    return;
  }
  PresetPaycheckBatch(&selection, run);
  PostAppEvent(kOpenKindQueue, kFormsBatchKind);
  if (GetPreferenceFlag(kFilterWithBatchPreference) != 0) PostAppEvent(kOpenKindQueue, kFormsBatchFilterKind);
}
