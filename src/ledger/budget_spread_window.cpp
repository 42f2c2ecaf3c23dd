// The budget spread window (see budget_spread_window.h).
#include "ledger/budget_spread_window.h"

#include <cmath>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "ledger/account_budgets_window.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Lets the user spread a budget over the twelve months of a fiscal year by one of five methods and
// store the result in an account. What the user types or picks goes into spread_; Spread() then
// derives periods_ from it and asks for a redraw, and Record() stores periods_. Fields are told
// apart by their id, which also decides the method they belong to, so ApplyStates() must run after
// a change of method. Amounts are held in the sign the user sees, which for credit-normal accounts
// is the opposite of the stored one.
constexpr std::int16_t kSpreadTexts = 1190;
constexpr std::int16_t kMethodNames = 1191;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kItemStartingAbove = 19;
constexpr std::int16_t kItemStartingBelow = 20;
constexpr std::int16_t kItemIncreaseAbove = 21;
constexpr std::int16_t kItemIncreaseBelow = 22;
constexpr std::int16_t kItemPeriodLabel = 26;
constexpr std::int16_t kItemReplaceStored = 27;
constexpr std::int16_t kItemAllZero = 28;
constexpr std::int16_t kItemSomeZero = 29;
constexpr std::int16_t kBudgetChangedParameter = 1321;
constexpr std::int32_t kAccountField = 1;
// Four quarter labels count up from this id and two half-year labels from the next constant.
// FieldText works out the months from the distance to these, so the ids must stay consecutive.
constexpr std::int32_t kFirstQuarterLabel = 13;
constexpr std::int32_t kFirstHalfLabel = 19;
constexpr double kStartingLimit = 9999999.99;
constexpr double kIncreaseLimit = 999999.99;

// The name of month m (1-12) of the fiscal year.
sys::CString FiscalMonthName(std::int32_t m) {
  // The last fiscal month is the offset: with a year ending in month 6, m = 1 gives (6 + 1 - 1) %
  // 12 + 1 = 7, and with a year ending in month 12 it gives 1.
  return GetIndString(kMonthNames, static_cast<std::int16_t>((GetLastFiscalMonth() + m - 1) % 12 + 1));
}

// Both arguments are fiscal months from 1 to 12, not calendar months; their names replace the ^0
// and ^1 marks in the label text.
sys::CString PeriodLabel(std::int32_t firstMonth, std::int32_t lastMonth) {
  sys::CString text = GetIndString(kSpreadTexts, kItemPeriodLabel);
  text.Replace("^0", FiscalMonthName(firstMonth));
  text.Replace("^1", FiscalMonthName(lastMonth));
  return text;
}

// The method of each field (-1: every method).
int MethodOfField(std::int32_t id) {
  // The results are compared with SpreadMethod cast to int, so they must keep the order of that
  // enum.
  switch (id) {
    case 3: case 4: case 5: return 0;
    case 7: case 8: return 1;
    case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: return 2;
    case 17: case 18: case 19: case 20: return 3;
    case 21: return 4;
    default: return -1;
  }
}

// Decides both which fields can be edited and which are aligned right. The percentage is left out,
// so callers test for it separately.
bool IsAmountField(std::int32_t id) {
  return id == 3 || id == 4 || id == 7 || (id >= 9 && id <= 12) || id == 17 || id == 18 || id == 21;
}

// Labels carry their method in the hundreds of their id (below 100: all).
int MethodOfLabel(std::int32_t id) { return id < 100 ? -1 : id / 100 - 1; }

// Copies the thirteen budgets of one year with the signs they have in the record; callers flip
// them by creditNormal where needed. Returns false for account 0 or when no record is obtained,
// leaving the outputs untouched. Year 0 selects the first set, and other values the second.
bool StoredBudgets(std::int32_t account, std::int32_t year, std::array<double, 13>* budgets, bool* creditNormal,
                   bool* detail) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const int base = year == 0 ? account::kFirstBudgets : account::kSecondBudgets;
  for (int i = 0; i < 13; ++i) (*budgets)[static_cast<std::size_t>(i)] = GetField<double>(r, base + 8 * i);
  *creditNormal = (GetField<std::uint32_t>(r, account::kFlags) & account::kCreditNormalBit) != 0;
  *detail = GetField<std::int16_t>(r, account::kDetail) != 0;
  // The values have been copied out by now, so r must not be used past this point.
  ReleaseRecord(kRecordTypeAccount, account);
  return true;
}

}  // namespace

double BudgetSpreadWindow::Total() const {
  // The sum is rounded to cents so that binary fractions left over from adding do not show in the
  // total.
  double total = 0;
  for (double p : periods_) total += p;
  return RoundToDecimals(2, total);
}

std::int32_t BudgetSpreadWindow::OnOpen() {
  if (WindowController::OnOpen() == 0) return 0;
  account_ = SelectedBudget.account;
  std::array<double, 13> stored{};
  bool creditNormal = false;
  bool detail = false;
  if (!StoredBudgets(account_, SelectedBudget.year, &stored, &creditNormal, &detail)) {
    // With no account to show, the window asks to be closed but still reports that the opening was
    // handled.
    PostClose();
    return 1;
  }
  spread_ = BudgetSpread{};
  // Budgets of credit-normal accounts change sign here, so a stored -500 is shown and edited as
  // 500. The thirteenth stored budget is not taken over.
  for (int i = 0; i < 12; ++i) spread_.loaded[static_cast<std::size_t>(i)] = NegateIf(creditNormal ? 1 : 0, stored[static_cast<std::size_t>(i)]);
  // This must come before the starting amount is set, because it resets spread_ except for the
  // loaded budgets.
  ChooseMethod(SpreadMethod::kStartingAmount);
  spread_.starting = spread_.loaded[0];
  Spread();
  // Replaces the months just computed, so the window opens showing the stored budgets. They stay
  // until an input really changes, as OnFieldEditEnd does not spread again for an equal amount.
  periods_ = spread_.loaded;
  ApplyStates();
  BeginEditField(kStartingField);
  return 1;
}

// Checks that the account can still be read and is still a detail account, and closes the window
// otherwise. The budgets are not loaded again, so amounts being worked on survive a refresh.
std::int32_t BudgetSpreadWindow::OnRefresh() {
  std::array<double, 13> stored{};
  bool creditNormal = false;
  bool detail = false;
  if (!StoredBudgets(account_, SelectedBudget.year, &stored, &creditNormal, &detail) || !detail) {
    AlertFromStringList(kSpreadTexts, 25);
    PostClose();
  }
  return 1;
}

std::int32_t BudgetSpreadWindow::FirstFieldOf(SpreadMethod method) const {
  // Indexed by the method's value, so the order must follow SpreadMethod.
  static constexpr std::int32_t kFirst[] = {kStartingField, kAnnualFromField, kFirstQuarterField, kFirstHalfField,
                                            kAnnualEvenlyField};
  return kFirst[static_cast<int>(method)];
}

// A new method starts afresh: an edit refused before is dropped.
void BudgetSpreadWindow::ChooseMethod(SpreadMethod method) {
  // The field gets back the text of its last accepted value, so the commit below does not end the
  // edit on refused text.
  if (const AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editFieldId != 0) {
    SetEditTextOfWindow(FieldText(slot->editFieldId), CurrentWindow);
  }
  ProgramFailureFlag = 0;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // The loaded budgets come from the record and not from typing, so they are carried over the
  // reset; typed amounts, the percentage and the chosen month are dropped.
  const std::array<double, 12> loaded = spread_.loaded;
  spread_ = BudgetSpread{};
  spread_.method = method;
  spread_.loaded = loaded;
  periods_ = {};
  Spread();
  ApplyStates();
  // Editing starts after ApplyStates, which has just unhidden the fields of the new method.
  BeginEditField(FirstFieldOf(method));
}

void BudgetSpreadWindow::ChooseFromMonth(std::int32_t kept) {
  // Months are kept from 0 to 11, so -1 becomes 0 and 12 becomes 11; FieldText adds one to get the
  // fiscal month.
  spread_.fromMonth = kept < 0 ? 0 : (kept > 11 ? 11 : kept);
  Spread();
}

// Amount and percentage exclude each other: choosing one clears the other, so a later spread
// cannot combine them. The radio buttons are set here as well, because typing in a field can also
// switch the mode.
void BudgetSpreadWindow::SetIncreaseMode(bool byPercentage) {
  spread_.byPercentage = byPercentage;
  if (byPercentage) spread_.increase = 0;
  else spread_.percentage = 0;
  for (std::int32_t id : {kByAmountRadio, kByPercentageRadio}) {
    if (win::HWND h = FindChildWindowById(id, CurrentWindow)) {
      win::SendMessage(h, win::BM_SETCHECK, (id == kByPercentageRadio) == byPercentage ? 1 : 0, 0);
    }
  }
  Spread();
}

void BudgetSpreadWindow::ChooseIncreaseByPercentage(bool byPercentage) {
  // The commit comes first because ending the edit can switch the mode itself; the button pressed
  // then has the last word. A refused amount leaves the mode as it was.
  if (CommitCurrentField(1) == 0) return;
  SetIncreaseMode(byPercentage);
  BeginEditField(byPercentage ? kPercentageField : kIncreaseField);
}

void BudgetSpreadWindow::Spread() {
  // The months are computed afresh from spread_ each time, so changes made directly to periods_
  // are lost here. Without a window slot the result is still updated and just the redraw is left
  // out.
  periods_ = SpreadBudget(spread_);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// Brings fields, labels and radio buttons into line with the current method. It changes no
// amounts, so it can be repeated.
void BudgetSpreadWindow::ApplyStates() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const int method = static_cast<int>(spread_.method);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    FieldEntry& field = slot->fields[i];
    const int own = MethodOfField(field.id);
    const bool shown = own == -1 || own == method;
    if (shown) field.flags &= ~kFieldHidden;
    else field.flags |= kFieldHidden;
    // The account, the total and the period labels can be visible without being enabled, as they
    // show derived text and take no input.
    const bool enabled = shown && (IsAmountField(field.id) || field.id == kPercentageField ||
                                   field.id == kFromMonthPopup || field.id == kMethodPopup);
    SetFieldState(i, shown ? 1 : 0, enabled ? 1 : 0, 1, CurrentWindow);
  }
  RebuildFieldRegions();
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    // A label with id 300 gives 300 / 100 - 1 = 2 and appears with the quarters, while one with id
    // 12 gives -1 and appears with each method.
    const int own = MethodOfLabel(slot->items[i].id);
    SetItemState(i, own == -1 || own == method ? 1 : 0, 0, 1);
  }
  const std::int32_t n = CurrentWindow;
  // The radio buttons are child windows and not fields, so the loops above do not reach them; they
  // belong to method 0.
  for (std::int32_t id : {kByAmountRadio, kByPercentageRadio}) {
    if (win::HWND h = FindChildWindowById(id, n)) {
      win::ShowWindow(h, method == 0 ? win::SW_SHOW : win::SW_HIDE);
      win::SendMessage(h, win::BM_SETCHECK, (id == kByPercentageRadio) == spread_.byPercentage ? 1 : 0, 0);
    }
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// Gives the place in spread_ that a field edits, or null for fields without a typed value, which
// callers must check. Two fields of different methods share the annual amount.
double* BudgetSpreadWindow::AmountOf(std::int32_t id) {
  switch (id) {
    case kStartingField: return &spread_.starting;
    case kIncreaseField: return &spread_.increase;
    case kPercentageField: return &spread_.percentage;
    case kAnnualFromField:
    case kAnnualEvenlyField: return &spread_.annual;
    case 9: case 10: case 11: case 12: return &spread_.quarters[static_cast<std::size_t>(id - kFirstQuarterField)];
    case 17: case 18: return &spread_.halves[static_cast<std::size_t>(id - kFirstHalfField)];
    default: return nullptr;
  }
}

sys::CString BudgetSpreadWindow::FieldText(std::int32_t id) {
  if (id == kAccountField) return Account_GetNumberAndName(account_, true);
  if (id == kTotalField) return FormatAmount(Total(), 0);
  if (id == kFromMonthPopup) return FiscalMonthName(spread_.fromMonth + 1);
  if (id == kMethodPopup) {
    sys::CString text = GetIndString(kMethodNames, static_cast<std::int16_t>(static_cast<int>(spread_.method) + 1));
    sys::CString year;
    // The selected budget year is an offset: 0 names the current fiscal year and 1 the one after
    // it.
    year.Format("%d", GetCurrentFiscalYear() + SelectedBudget.year);
    text.Replace("^0", year);
    return text;
  }
  if (id >= kFirstQuarterLabel && id < kFirstQuarterLabel + 4) {
    const std::int32_t q = id - kFirstQuarterLabel;
    // For the second quarter q is 1, giving months 4 to 6.
    return PeriodLabel(3 * q + 1, 3 * q + 3);
  }
  if (id == kFirstHalfLabel || id == kFirstHalfLabel + 1) {
    const std::int32_t h = id - kFirstHalfLabel;
    // For the second half h is 1, giving months 7 to 12.
    return PeriodLabel(6 * h + 1, 6 * h + 6);
  }
  if (id == kPercentageField) {
    sys::CString text;
    text.Format("%.2f%%", spread_.percentage);
    return text;
  }
  const double* amount = AmountOf(id);
  // A zero amount is shown as an empty field, and so is an id that has no amount.
  return amount != nullptr && *amount != 0 ? FormatAmount(*amount, 0) : sys::CString();
}

std::int32_t BudgetSpreadWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is skipped because its text belongs to the edit in progress; drawing
    // the kept value would cover what is being typed.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    if (field.id == kMethodPopup || field.id == kFromMonthPopup) {
      DrawPopupFieldDefault(&rect, FieldText(field.id).c_str(), 0);
      continue;
    }
    if ((field.flags & kFieldFilled) == 0) EraseRect(&rect);
    rect.left += 3;
    rect.right -= 3;
    if (field.id == kAccountField) TextFace(1);
    const bool right = IsAmountField(field.id) || field.id == kPercentageField || field.id == kTotalField;
    DrawTextJustified(FieldText(field.id).c_str(), right ? 2 : 0, &rect);
    if (field.id == kAccountField) TextFace(0);
  }
  return 1;
}

std::int32_t BudgetSpreadWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  text = FieldText(id);
  // The percentage is edited without the % sign that FieldText adds, and zero starts as an empty
  // text.
  if (id == kPercentageField) {
    if (spread_.percentage != 0) text.Format("%.2f", spread_.percentage);
    else text.Empty();
    AllowAmountKeys(8, 2, true);
  } else {
    AllowAmountKeys(14, 2, true);
  }
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t BudgetSpreadWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  double* amount = AmountOf(id);
  // After a failure the typed text is not taken over and spread_ keeps its value; the base class
  // still ends the edit.
  if (failed == 0 && ProgramFailureFlag == 0 && amount != nullptr) {
    const double typed = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
    std::int16_t refusal = 0;
    // The limit applies to the size and the sign picks the message: 10,000,000 is refused as too
    // high and -10,000,000 as too low.
    if (id == kStartingField && std::fabs(typed) > kStartingLimit) refusal = typed > 0 ? kItemStartingAbove : kItemStartingBelow;
    if (id == kIncreaseField && std::fabs(typed) > kIncreaseLimit) refusal = typed > 0 ? kItemIncreaseAbove : kItemIncreaseBelow;
    if (refusal != 0) {
      AlertFromStringList(kSpreadTexts, refusal);
      // The flag and the 0 returned report the refusal, and the old amount stays in place.
      ProgramFailureFlag = 1;
      return 0;
    }
    if (typed != *amount) {
      // Typing a new value into the field of the other mode switches to that mode. SetIncreaseMode
      // spreads once with the old value, so the spread after the assignment is still needed.
      if (id == kIncreaseField && spread_.byPercentage) SetIncreaseMode(false);
      if (id == kPercentageField && !spread_.byPercentage) SetIncreaseMode(true);
      *amount = typed;
      Spread();
    }
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t BudgetSpreadWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id != kMethodPopup && id != kFromMonthPopup) return WindowController::OnFieldHit(fieldIndex);
  // Pending input is committed before the list opens, since either choice spreads again from
  // spread_. If it is refused, the click counts as handled and no list appears.
  if (CommitCurrentField(1) == 0) return 1;
  void* list = NewEmptyStringList();
  std::int32_t current = 0;
  if (id == kFromMonthPopup) {
    for (std::int32_t m = 1; m <= 12; ++m) AppendStringToList(FiscalMonthName(m).c_str(), &list);
    current = spread_.fromMonth;
  } else {
    // FieldText names the current method, so each method is set briefly to collect its name. The
    // real one must be put back before anything spreads or draws.
    const SpreadMethod kept = spread_.method;
    for (int m = 0; m <= 4; ++m) {
      spread_.method = static_cast<SpreadMethod>(m);
      AppendStringToList(FieldText(kMethodPopup).c_str(), &list);
    }
    spread_.method = kept;
    current = static_cast<std::int32_t>(kept);
  }
  const gdi::RECT rect = GetFieldRect(fieldIndex, CurrentWindow);
  const std::int32_t chosen = PopupListSelectDefault(&rect, list, current, 0);
  DisposeHandle(list);
  // The list begins with the first fiscal month, so the chosen row serves directly as the month
  // counted from 0.
  if (chosen != current && id == kFromMonthPopup) ChooseFromMonth(chosen);
  if (chosen != current && id == kMethodPopup) {
    ChooseMethod(static_cast<SpreadMethod>(chosen));
    // ChooseMethod has already begun editing the new method's first field, so the call below is
    // not needed here.
    return 1;
  }
  BeginEditField(FirstFieldOf(spread_.method));
  return 1;
}

bool BudgetSpreadWindow::Record() {
  // Commits the open edit so that periods_ includes the last amount typed. Each refusal or
  // declined question from here on returns false before anything is stored and leaves the window
  // open.
  if (CommitCurrentField(1) == 0) return false;
  int zeros = 0;
  for (double p : periods_) zeros += p == 0 ? 1 : 0;
  // Twelve zeros bring the question for an empty budget, one to eleven the question for a partly
  // empty one.
  if (zeros > 0 && !AskQuestionFromList(kSpreadTexts, zeros == 12 ? kItemAllZero : kItemSomeZero, 0, 1)) return false;
  std::array<double, 13> stored{};
  bool creditNormal = false;
  bool detail = false;
  // The record is read again because the account may have changed since the window opened, and the
  // question about replacing must rest on its present budgets.
  if (!StoredBudgets(account_, SelectedBudget.year, &stored, &creditNormal, &detail) || !detail) return false;
  bool any = false;
  // The thirteenth budget is not looked at, so a value there alone does not bring up the question.
  for (int i = 0; i < 12; ++i) any = any || stored[static_cast<std::size_t>(i)] != 0;
  if (any && !AskQuestionFromList(kSpreadTexts, kItemReplaceStored, 0, 1)) return false;
  if (!Account_StoreBudgets(account_, SelectedBudget.year, periods_)) return false;
  void* block = nullptr;
  // The account id goes along as the parameter, telling the account budgets window which account
  // changed. This follows a successful store, so that window can read the new values.
  std::int64_t value = account_;
  AppendPackedParameter(&block, kBudgetChangedParameter, kCompareEqual, &value);
  NotifyCheckWindow(kAccountBudgetsKind, block);
  PostClose();
  return true;
}

std::int32_t BudgetSpreadWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kByAmountRadio: ChooseIncreaseByPercentage(false); return 1;
    case kByPercentageRadio: ChooseIncreaseByPercentage(true); return 1;
    case kCloseButtonId:
      // Closing ends the edit without looking at the result, so a refused amount does not keep the
      // window open. Nothing is stored.
      CommitCurrentField(0);
      PostClose();
      return 1;
    case kRecordButtonId: Record(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

namespace {

WindowController* SpreadController() {
  WindowController** slot = KindControllerSlot(kBudgetSpreadKind);
  // The controller is created on first use and then kept in its slot, so a later opening can meet
  // old values; OnOpen therefore sets the account, the inputs and the months again.
  if (*slot == nullptr) *slot = new BudgetSpreadWindow();
  return *slot;
}

}  // namespace

void RegisterBudgetSpreadProcedures() {
  // The controller is looked up when the window is opened, not at registration, so registering
  // creates no window object.
  RegisterKindProc(16, kBudgetSpreadKind, [](std::int32_t) { SpreadController()->OnOpen(); });
}
