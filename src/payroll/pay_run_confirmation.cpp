#include "payroll/pay_run_confirmation.h"

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "objects/display_names.h"
#include "objects/preference_check_dialog.h"
#include "payroll/paycheck_checks.h"
#include "windows/dialog_classes.h"
#include "windows/event_queues.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kRunMessages = 16200;
constexpr std::int16_t kNoneTickedItem = 87;
constexpr std::int16_t kElectronicOffItem = 88;
constexpr std::int16_t kNetZeroSecondItem = 90;
constexpr std::int16_t kJobsItem = 92;
constexpr std::int16_t kJobsSecondItem = 93;
constexpr std::int16_t kNetZeroItem = 94;
constexpr std::int16_t kChequeUsedItem = 102;
constexpr std::int16_t kConfirmItem = 103;
constexpr std::int16_t kConfirmSecondItem = 104;
constexpr std::int16_t kCategoryGoneItem = 112;
constexpr std::int16_t kPluralItem = 135;
constexpr std::int16_t kPrefNoConfirmation = 1005;
constexpr std::int32_t kConfirmDialog = 9626;
constexpr std::int32_t kChoiceDialog = 679;
constexpr std::int32_t kPayEmployeeKind = 113;
constexpr std::int16_t kCancelButton = 2;
constexpr std::int32_t kPayMethodCash = 0;

std::string NameOf(const PaycheckModel& paycheck) { return Card_GetDisplayName(paycheck.employee).c_str(); }

std::string ListText(std::int16_t item, const char* p0, const char* p1 = "") {
  sys::CString text = GetIndString(kRunMessages, item);
  SubstituteParams(text, p0, p1, "", "");
  return text.c_str();
}

// A question of the record step: true when the user stops.
bool AskStops(std::int16_t item, const char* p0, const char* p1 = "") {
  AlertListParamsCancel(p0, p1, "", "", kRunMessages, item);
  const bool stop = ProgramFailureFlag != 0;
  ProgramFailureFlag = 0;
  return stop;
}

// A choice of three buttons over the message and a second text.
std::int16_t AskChoice(const std::string& message, std::int16_t secondItem) {
  ParamText(message.c_str(), GetIndString(kRunMessages, secondItem).c_str(), "", "");
  AlertDialogE choice(kChoiceDialog);
  return choice.Result();
}

bool Confirmed(std::int32_t ticked) {
  if (GetPreferenceFlag(kPrefNoConfirmation) != 0) return true;
  const std::string count = std::to_string(ticked);
  const std::string plural = ticked != 1 ? GetIndString(kRunMessages, kPluralItem).c_str() : "";
  ParamText(ListText(kConfirmItem, count.c_str(), plural.c_str()).c_str(),
            ListText(kConfirmSecondItem, plural.c_str()).c_str(), "", "");
  PreferenceCheckDialog confirm(kConfirmDialog, kPrefNoConfirmation);
  return confirm.Result() != kCancelButton && confirm.Result() != 0;
}

void PayInCash(const PayRun& run, PayRunLine& line) {
  line.paycheck.payMethod = kPayMethodCash;
  line.paycheck.payFromAccount = run.cashAccount;
  if (LineCount(line.lines) > 0) line.lines[0].account = run.cashAccount;
}

// The questions of one ticked paycheck; false when the user stops.
bool AskAboutPaycheck(PayRun* run, std::int32_t index) {
  PayRunLine& line = *run->lines[static_cast<std::size_t>(index)];
  const std::string name = NameOf(line.paycheck);
  if (PaycheckCheck_ElectronicEnabled(line.paycheck) != 0) {
    if (AskStops(kElectronicOffItem, name.c_str())) return false;
    PayInCash(*run, line);
  }
  std::int32_t jobLine = -1;
  if (PaycheckCheck_JobsRequired(line.lines, &jobLine) != 0) {
    const std::int16_t button = AskChoice(ListText(kJobsItem, name.c_str()), kJobsSecondItem);
    if (button == 1) ProcessPayroll_EditLine(run, index);
    if (button != 2) return false;
  }
  if (PaycheckCheck_ChequeNumber(line.paycheck) != 0 &&
      AskStops(kChequeUsedItem, line.paycheck.reference.c_str(), name.c_str())) {
    return false;
  }
  if (PaycheckCheck_Category(line.paycheck) == 24) {
    if (AskStops(kCategoryGoneItem, name.c_str())) return false;
    line.paycheck.trackingCategory = 0;
  }
  if (!line.paycheck.reviewed && PaycheckCheck_NetPayNotZero(line.lines) != 0) {
    const std::int16_t button = AskChoice(ListText(kNetZeroItem, name.c_str(), "0.00"), kNetZeroSecondItem);
    if (button == 2) line.included = false;
    if (button != 1 && button != 2) return false;
  }
  return true;
}

std::int32_t TickedCount(const PayRun& run) {
  std::int32_t n = 0;
  for (const std::unique_ptr<PayRunLine>& line : run.lines) n += line != nullptr && line->included ? 1 : 0;
  return n;
}

}  // namespace

bool ProcessPayroll_ConfirmAndRecord(PayRun* run) {
  if (FindWindowSlot(kPayEmployeeKind) >= 0) CloseWindowsOfKind(kPayEmployeeKind);
  const std::int32_t ticked = TickedCount(*run);
  if (ticked == 0) {
    AlertFromStringList(kRunMessages, kNoneTickedItem);
    return false;
  }
  if (!Confirmed(ticked)) return false;
  for (std::size_t i = 0; i < run->lines.size(); ++i) {
    if (run->lines[i] == nullptr || !run->lines[i]->included) continue;
    if (!AskAboutPaycheck(run, static_cast<std::int32_t>(i))) return false;
  }
  if (ProcessPayroll_RecordRun(run) < 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}
