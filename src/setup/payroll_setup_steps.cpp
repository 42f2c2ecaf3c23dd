// The steps of the payroll set-up page; see payroll_setup_steps.h.
#include "setup/payroll_setup_steps.h"

#include "cards/card_deletion.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/window_kinds.h"
#include "payroll/expense_category_edits.h"
#include "payroll/payroll_category_frame.h"
#include "payroll/payroll_category_window.h"
#include "payroll/payroll_readiness.h"
#include "payroll/wage_category_edits.h"
#include "setup/linked_accounts_window.h"
#include "win/messagebox.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"
#include "windows/wait_notice.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kPageTexts = 1840;
// The notice shown while the payroll information is saved.
constexpr std::int16_t kPayrollInformationTexts = 6040, kItemSaving = 29;
constexpr std::int16_t kItemBarredStep = 86;
constexpr std::int16_t kItemNotReady = 87;
constexpr std::int16_t kItemSomeBarred = 89;
constexpr std::int16_t kItemAllBarred = 90;
constexpr std::int16_t kItemBadYear = 92;
constexpr std::int16_t kReadinessTexts = 20094;
constexpr std::int16_t kNotReadyAlert = 6043;
constexpr std::int16_t kLeaveUnsavedAlert = 1840;
constexpr std::int16_t kCheckKindQueue = 7;
constexpr int kLinkedAccountsSet = 791;
constexpr int kPayrollInUse = 792;
constexpr int kTablesLoaded = 793;
constexpr int kPayrollSection = 4;
// The check on leaving step 4 runs over roles 20 to 23. Role 19 lies outside this range, although
// it is among the roles asked for.
constexpr std::int32_t kFirstRequiredRole = 20;
constexpr std::int32_t kLastRequiredRole = 23;
constexpr std::int32_t kInformationKind = 102;
constexpr std::int32_t kTablesKind = 101;
constexpr std::int32_t kCategoryListKind = 103;
constexpr std::int32_t kCardKind = 40;
// The roles asked for in this order when one is missing.
constexpr std::int32_t kAskedRoles[] = {19, 20, 21, 22, 23};

// Gives the window kind whose restriction bars a step, or 0 for a step that no restriction can
// bar. The year and information steps share one kind, so they are barred or open together.
std::int32_t BarringKind(int step) {
  switch (step) {
    case kPayrollTablesStep: return kTablesKind;
    case kPayrollYearStep:
    case kPayrollInfoStep: return kInformationKind;
    case kPayrollLinkedStep: return kLinkedAccountsKind;
    case kPayrollCategoriesStep: return kCategoryListKind;
    case kPayrollEmployeesStep: return kCardKind;
    default: return 0;
  }
}

bool Barred(std::int32_t kind) { return IsWindowKindRestricted(kind, false); }

bool RequiredAccountsSet() {
  return LinkedAccounts_Check(LinkedAccounts_Construct(0), kFirstRequiredRole, kLastRequiredRole, true, true) != 0;
}

// Looks for an empty reference (0) in the asked-for order, so role 19 is reported before 20 when
// both are empty. If every role holds an account, the answer falls back to 23, so the caller still
// gets a role to point at.
std::int32_t FirstMissingRole() {
  for (std::int32_t role : kAskedRoles) {
    if (GetCompanyRecordRef(role) == 0) return role;
  }
  return kLastRequiredRole;
}

// Shows a step chosen by the user: a barred one is refused with a message.
void GoToStep(PayrollSetupPage& page, int step) {
  if (PayrollSetupPage_IsStepBarred(step)) {
    AlertFromStringList(kPageTexts, kItemBarredStep);
    return;
  }
  // The second half belongs to the year step alone, so moving to any other step drops it.
  if (step != kPayrollYearStep) page.secondHalf = false;
  PayrollSetupPage_MarkCurrent(page, step);
}

}  // namespace

bool PayrollSetupPage_IsStepBarred(int step) {
  const std::int32_t kind = BarringKind(step);
  return kind != 0 && Barred(kind);
}

// Moves at least one step, then keeps going while it stands on a barred step strictly between the
// first and the last. Going back from step 4 with the information kind barred passes 3 and 2 and
// stops at 1, or at 0 if the tables are barred too. The two end steps stop the walk without being
// tested.
int PayrollSetupPage_NextStep(int step, bool forward) {
  do {
    step += forward ? 1 : -1;
  } while (step > 0 && step < kPayrollLastStep && PayrollSetupPage_IsStepBarred(step));
  return step;
}

// The year step has a base for each half, which pushes the later steps up by a hundred. Tabs 0 to
// 4 give 700 to 1100, just below the employees' 1200, so tab 3 gives 1000; tab 99 has 1400 to
// itself.
std::int16_t PayrollSetupPage_StatusBase(const PayrollSetupPage& page) {
  switch (page.step) {
    case kPayrollYearStep: return page.secondHalf ? 400 : 300;
    case kPayrollInfoStep: return 500;
    case kPayrollLinkedStep: return 600;
    case kPayrollCategoriesStep: return static_cast<std::int16_t>(page.tab == 99 ? 1400 : 700 + 100 * page.tab);
    case kPayrollEmployeesStep: return 1200;
    case kPayrollTimesheetsStep: return 1500;
    case kPayrollLastStep: return 1300;
    default: return static_cast<std::int16_t>(100 * (page.step + 1));
  }
}

bool PayrollSetupPage_Begin(PayrollSetupPage& page) {
  const bool saved = PayrollSetUpFlag(kPayrollInUse);
  // Payroll not yet in use can't be set up without the tables, information and linked account
  // windows, so one restriction among them refuses the page before it is touched. Restricted
  // categories or cards only lead to the notice further down.
  if (!saved && (Barred(kTablesKind) || Barred(kInformationKind) || Barred(kLinkedAccountsKind))) {
    AlertFromStringList(kPageTexts, kItemAllBarred);
    return false;
  }
  page = PayrollSetupPage{};
  page.saved = saved;
  page.opened = LoadPayrollInformation();
  // Edits go into the working copy while the opened one keeps the values as loaded; saving hands
  // both over.
  page.working = page.opened;
  PayrollSetupPage_MarkCurrent(page, 0);
  for (std::int32_t kind : {kTablesKind, kInformationKind, kLinkedAccountsKind, kCategoryListKind, kCardKind}) {
    if (Barred(kind)) {
      AlertFromStringList(kPageTexts, kItemSomeBarred);
      break;
    }
  }
  return true;
}

// Keeps at most one step Current by turning the old one into Visited first. The step indexes the
// states without a check, so callers must pass a valid one.
void PayrollSetupPage_MarkCurrent(PayrollSetupPage& page, int step) {
  for (StepState& state : page.states) {
    if (state == StepState::Current) state = StepState::Visited;
  }
  page.states[step] = StepState::Current;
  page.step = step;
}

// Returns 0 when the required accounts are set and 1 when they aren't. The result of the save is
// dropped here, so 0 doesn't prove that anything was stored; Next reads ProgramFailureFlag for
// that.
int PayrollSetupPage_CompleteLinkedAccounts(PayrollSetupPage& page, bool ask) {
  const LinkedAccountBlock block = LinkedAccounts_Construct(0);
  if (LinkedAccounts_Check(block, kFirstRequiredRole, kLastRequiredRole, true, !ask) != 0) {
    PayrollSetupPage_SavePayrollInformation(page);
    return 0;
  }
  // Only an asking call moves the page, to the linked accounts step with the missing role noted. A
  // quiet call leaves the page where it is.
  if (ask) {
    page.missingRole = FirstMissingRole();
    page.secondHalf = false;
    PayrollSetupPage_MarkCurrent(page, kPayrollLinkedStep);
  }
  return 1;
}

// More than a query: for a step past the linked accounts it may save the payroll information on
// the way. After a save every step is open; before it, steps 0 and 1 are open, and those up to the
// linked accounts need the tables loaded.
bool PayrollSetupPage_CanEnterStep(PayrollSetupPage& page, int step) {
  if (page.saved || step <= kPayrollTablesStep) return true;
  if (!PayrollSetUpFlag(kTablesLoaded)) return false;
  if (step <= kPayrollLinkedStep) return true;
  PayrollSetupPage_CompleteLinkedAccounts(page, false);
  // The quiet call above may have just saved, so page.saved is read again here.
  if (!page.saved && PayrollSetUpFlag(kPayrollInUse)) PostAppEvent(kCheckKindQueue, kPayrollSetupKind);
  return PayrollSetUpFlag(kTablesLoaded) && PayrollSetUpFlag(kPayrollInUse) && PayrollSetUpFlag(kLinkedAccountsSet);
}

// Names the earliest gap: missing tables come before missing accounts, and the same choice picks
// both texts and the step gone to.
void PayrollSetupPage_ExplainStep(PayrollSetupPage& page, const char* text) {
  const bool tables = !PayrollSetUpFlag(kTablesLoaded);
  ParamText(text, GetIndString(kReadinessTexts, tables ? 2 : 3).c_str(),
            GetIndString(kReadinessTexts, tables ? 5 : 6).c_str(), "");
  AlertKind2(kNotReadyAlert);
  GoToStep(page, tables ? kPayrollTablesStep : kPayrollLinkedStep);
}

void PayrollSetupPage_Next(PayrollSetupPage& page) {
  if (page.step < 0 || page.step >= kPayrollLastStep) return;
  if (page.step == kPayrollTablesStep && !PayrollSetUpFlag(kTablesLoaded)) {
    PayrollSetupPage_ExplainStep(page, GetIndString(kPageTexts, kItemNotReady).c_str());
    return;
  }
  // Until payroll is saved, the first Next on the year step only turns to its second half; the
  // second Next leaves the step.
  if (page.step == kPayrollYearStep && !page.saved && !page.secondHalf) {
    page.secondHalf = true;
    return;
  }
  if (page.step == kPayrollLinkedStep && PayrollSetupPage_CompleteLinkedAccounts(page, true) != 0) return;
  // Catches a save that failed inside the linked accounts check, which still returned 0, and keeps
  // the page on its step.
  if (ProgramFailureFlag != 0) return;
  page.secondHalf = false;
  PayrollSetupPage_MarkCurrent(page, PayrollSetupPage_NextStep(page.step, true));
}

void PayrollSetupPage_Back(PayrollSetupPage& page) {
  if (page.step <= 0) return;
  if (page.step == kPayrollYearStep && page.secondHalf) {
    page.secondHalf = false;
    return;
  }
  // Tries to save quietly, but neither missing accounts nor a failed save may hold the user here,
  // so the result is ignored and the failure flag cleared.
  if (page.step == kPayrollLinkedStep) PayrollSetupPage_CompleteLinkedAccounts(page, false);
  ProgramFailureFlag = 0;
  page.secondHalf = false;
  PayrollSetupPage_MarkCurrent(page, PayrollSetupPage_NextStep(page.step, false));
}

void PayrollSetupPage_StepChosen(PayrollSetupPage& page, int step) {
  if (step < 0 || step >= kPayrollSetupSteps || step == page.step) return;
  if (!page.saved && page.step == kPayrollLinkedStep) {
    // Leaving the linked accounts forward asks for a missing account and stays; leaving backward
    // only tries to save and goes on.
    const bool forward = step > page.step;
    if (PayrollSetupPage_CompleteLinkedAccounts(page, forward) != 0 && forward) return;
    ProgramFailureFlag = 0;
  }
  if (!PayrollSetupPage_CanEnterStep(page, step)) {
    PayrollSetupPage_ExplainStep(page, GetIndString(kPageTexts, kItemNotReady).c_str());
    return;
  }
  GoToStep(page, step);
}

bool PayrollSetupPage_MayClose(PayrollSetupPage& page) {
  if (ProgramFailureFlag == 0 && !page.saved) {
    if (PayrollSetUpFlag(kPayrollInUse)) {
      if (PayrollSetupPage_CompleteLinkedAccounts(page, true) != 0) return false;
    } else if (AlertKind3(kLeaveUnsavedAlert) == 2) {
      ProgramFailureFlag = 1;
      return false;
    }
  }
  // With the step at -1, Next and Back both return at once.
  page.step = -1;
  return true;
}

bool PayrollSetupPage_SetLinkedAccount(std::int32_t role, std::int32_t account) {
  if (ProgramFailureFlag != 0) return false;
  // Choosing the account already linked needs no update. Account 0 doesn't take this way out and
  // goes through the checks below.
  if (account != 0 && GetCompanyRecordRef(role) == account) return true;
  if (!BeginUpdate()) return false;
  LinkedAccountBlock block = LinkedAccounts_Construct(0);
  bool stored = false;
  if (!AccountExists(account)) {
    if (LinkedAccounts_Get(block, role) != 0) win::MessageBeep(0);
    else LinkedAccounts_CheckRange(block, role, role);
    ProgramFailureFlag = 1;
  } else {
    stored = LinkedAccounts_SetAccount(&block, role, account) != 0 && ProgramFailureFlag == 0;
  }
  // The flag is set inside the same update as the account, once the last required role is filled.
  if (stored && !PayrollSetUpFlag(kLinkedAccountsSet) && RequiredAccountsSet()) {
    SetCompanyFlagBit(kLinkedAccountsSet, 1);
  }
  if (!stored) {
    ProgramFailureFlag = 1;
    // The abort must be marked before EndUpdate, which closes the update whether or not the
    // account was stored.
    MarkUpdateForAbort();
  }
  EndUpdate();
  return stored;
}

// Does nothing once saved, so callers may repeat it freely. CompleteLinkedAccounts calls it only
// after the required accounts pass their check.
bool PayrollSetupPage_SavePayrollInformation(PayrollSetupPage& page) {
  if (page.saved) return true;
  if (!PayrollSetUpFlag(kLinkedAccountsSet)) {
    FindFirstMissingSlot(kPayrollSection);
    ProgramFailureFlag = 0;
    if (!BeginUpdate()) return false;
    SetCompanyFlagBit(kLinkedAccountsSet, 1);
    EndUpdate();
  }
  WaitNotice_Open(GetIndString(kPayrollInformationTexts, kItemSaving).c_str(), nullptr);
  const bool stored = StorePayrollInformation(page.working, page.opened);
  WaitNotice_Close();
  if (!stored) {
    PostAppEvent(kCheckKindQueue, kPayrollSetupKind);
    ProgramFailureFlag = 1;
    return false;
  }
  page.saved = true;
  page.opened = page.working;
  page.opened.started = true;
  return true;
}

bool PayrollSetupPage_TakeYear(PayrollSetupPage& page, std::int32_t typed, std::int32_t currentYear) {
  // A year under 100 is put in the current century: 24 typed in 2025 gives 2025 / 100 * 100 + 24 =
  // 2024, and 99 gives 2099.
  const std::int32_t year = typed < 100 ? currentYear / 100 * 100 + typed : typed;
  // The year already held is accepted as it is; a new one must lie between 101 and 9998.
  if (year != page.working.year && (year <= 100 || year >= 9999)) {
    AlertFromStringList(kPageTexts, kItemBadYear);
    ProgramFailureFlag = 1;
    return false;
  }
  page.working.year = year;
  return true;
}

bool PayrollSetupPage_TakeHours(PayrollSetupPage& page, double hours) {
  if (hours == page.working.hours) return true;
  if (!TakeWeekHours(hours)) {
    ProgramFailureFlag = 1;
    return false;
  }
  page.working.hours = hours;
  // Before the first save the hours wait in the working copy and are stored with the rest.
  // Afterwards they are written to the company at once.
  if (!page.saved) return true;
  if (BeginExclusiveAccess() == 0) return false;
  if (BeginUpdate()) {
    SetDefaultHoursPerWeek(hours);
    EndUpdate();
  }
  EndExclusiveAccess();
  page.opened.hours = hours;
  return true;
}

namespace {

constexpr std::int32_t kWageWindowKind = 104;
constexpr std::int32_t kExpenseWindowKind = 108;
constexpr std::int16_t kSetupTexts = 1840;
constexpr std::int16_t kOnlyEmployerExpenses = 88;
constexpr std::int32_t kFirstDeletableMode = 2;

// The category's own window, when it shows the category, closes without
// its changes.
void DiscardCategoryWindow(std::int32_t kind, std::int32_t category) {
  auto* shown = dynamic_cast<PayrollCategoryWindow*>(GetKindController(kind));
  if (shown == nullptr || shown->ControllerWindowIndex() == -1 || shown->ShownCategory() != category) return;
  AppWindowSlot& slot = AppWindows[shown->ControllerWindowIndex()];
  // The changed mark has to go before the window is closed, so that its edits no longer count as
  // pending.
  slot.windowFlags &= ~kWindowContentsChanged;
  CloseAppWindow(slot.hwnd);
}

std::int32_t DeleteOfKind(const PayrollCategoryMember& member, std::int32_t category) {
  if (member.kind == kWageWindowKind) return WageCategory_Delete(member, category);
  if (member.kind == kExpenseWindowKind) return ExpenseCategory_Delete(member, category);
  return PayrollCategoryFrame_Delete(member, category);
}

}  // namespace

// Each early refusal returns the category unchanged; otherwise the result is what the kind's own
// delete returns. Exclusive access is held from closing the category's window until the delete is
// done.
std::int32_t PayrollSetupPage_DeleteCategory(std::int32_t kind, std::int32_t category) {
  const PayrollCategoryMember* member = FindPayrollCategoryMember(kind);
  if (member == nullptr || category == 0) return category;
  if (kind == kExpenseWindowKind && PayrollCategory_GetModeBits(category) < kFirstDeletableMode) {
    AlertFromStringList(kSetupTexts, kOnlyEmployerExpenses);
    ProgramFailureFlag = 1;
    return category;
  }
  if (BeginExclusiveAccess() == 0) {
    ProgramFailureFlag = 1;
    return category;
  }
  DiscardCategoryWindow(kind, category);
  const std::int32_t left = DeleteOfKind(*member, category);
  EndExclusiveAccess();
  return left;
}

// With no card selected (0), the question is never asked and the result is false.
bool PayrollSetupPage_DeleteEmployee(std::int32_t card) { return card != 0 && AskAndDeleteCard(card); }
