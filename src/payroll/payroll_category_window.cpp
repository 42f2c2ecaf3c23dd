// The payroll category detail windows; see payroll_category_window.h.
#include "payroll/payroll_category_window.h"

#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/payroll_run.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "win/painting.h"
#include "win/rects.h"
#include "objects/payroll_categories.h"
#include "payroll/payroll_category_audit.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_values.h"
#include "objects/window_messages.h"
#include "payroll/accrual_category_window.h"
#include "payroll/contribution_category_window.h"
#include "payroll/expense_category_window.h"
#include "payroll/wage_category_window.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kNameLength = 31;
constexpr std::int32_t kPercentLength = 10;
constexpr std::int32_t kAmountLength = 15;
constexpr std::int32_t kDecimals = 5;
// The Edit menu's Display List command, which opens the edited field's list.
constexpr std::int32_t kEditMenuId = 203;
constexpr std::int32_t kDisplayListItem = 16;
constexpr int kFrameMargin = 2;  // the bevelled box around an account field and its arrow
constexpr std::int32_t kDrawnFields[] = {kCategoryNameField, kBasisPercentField,  kBasisAmountField,
                                         kLimitPercentField, kLimitAmountField,   kPayableNumberField,
                                         kPayableNameField,  kPayableNameBesideField, kBasisPeriodField,
                                         kLimitPeriodField,  kBasisCategoryField,     kLimitCategoryField};
constexpr std::uint32_t kPercentCode = 1;  // a percent of a category
constexpr std::uint32_t kAmountCode = 2;   // an amount per period
constexpr std::uint32_t kEditFlags = kFieldClickable | kFieldFramed | kFieldFilled;

// The deduction's and the contribution's basis and limit lookups; a
// contribution offers the periods of its basis for its limit as well.
struct BasisFieldsRow {
  std::int32_t kind;
  CategoryBasisFields fields;
};
constexpr BasisFieldsRow kBasisFieldRows[] = {
    {106, {kBasisCategoryField, kBasisCategoryArrow, kLimitCategoryField, kLimitCategoryArrow, kBasisPeriodField,
           kLimitPeriodField, kBasisPeriodChoices, kLimitPeriodChoices}},
    {195, {kContributionBasisCategoryField, kContributionBasisCategoryArrow, kContributionLimitCategoryField,
           kContributionLimitCategoryArrow, kContributionBasisPeriodField, kContributionLimitPeriodField,
           kBasisPeriodChoices, kBasisPeriodChoices}},
};

const CategoryBasisFields* FindCategoryBasisFields(std::int32_t kind) {
  for (const BasisFieldsRow& row : kBasisFieldRows) {
    if (row.kind == kind) return &row.fields;
  }
  return nullptr;
}

bool IsLimitField(std::int32_t field) { return field == kLimitPercentField || field == kLimitAmountField; }
bool IsAmountField(std::int32_t field) { return field == kBasisAmountField || field == kLimitAmountField; }

template <std::int32_t Kind, class Window>
void OpenMember(std::int32_t category) {
  WindowController** slot = KindControllerSlot(Kind);
  if (*slot == nullptr) *slot = new Window(*FindPayrollCategoryMember(Kind));
  if ((*slot)->OnOpenWithRecord(category, 1) == 0 && FindWindowNumberOfKind(Kind) == -1) {
    DestroyKindControllers(Kind);
  }
}

}  // namespace

void ShowCategoryRadio(std::int32_t id, bool on, bool visible, std::int32_t window) {
  win::HWND control = FindChildWindowById(id, window);
  if (control == nullptr) return;
  win::SendMessage(control, win::BM_SETCHECK, on ? 1 : 0, 0);
  win::ShowWindow(control, visible ? win::SW_SHOW : win::SW_HIDE);
  win::InvalidateRect(control, nullptr, 1);
}

PayrollCategoryWindow::PayrollCategoryWindow(const PayrollCategoryMember& member)
    : WindowController(member.kind, 0, 0, 0), member_(member), basis_(FindCategoryBasisFields(member.kind)) {}

std::int32_t PayrollCategoryWindow::OnOpenWithRecord(std::int32_t category, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() == -1) {
    if (BeginExclusiveAccess() == 0) {
      ProgramFailureFlag = 1;
      return 0;
    }
    if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) {
      EndExclusiveAccess();
      return 0;
    }
    accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
    if (accountsByName_) TakeAccountEditsByName();
    if (member_.typeCode == payroll_category::kDeductions && !IsRecordListBuilt(kBasisCategoryChoices)) {
      BuildRecordList(kBasisCategoryChoices);
    }
  } else {
    ActivateAppWindow(AppWindows[ControllerWindowIndex()].hwnd, 1);
    if (category != 0 && category == shown_) return 1;
    if (CommitCurrentField(1) == 0 || ProgramFailureFlag != 0) return 1;
  }
  if (category == 0) {
    if (BeginUpdate() == 0) {
      PostClose();
      return 1;
    }
    category = PayrollCategoryFrame_Create(member_, GetIndString(member_.texts, member_.defaultName).c_str());
    EndUpdate();
  }
  shown_ = category;
  ShowCodes();
  InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(kCategoryNameField);
  return 1;
}

std::int32_t PayrollCategoryWindow::OnClose() {
  if (WindowController::OnClose() == 0) return 0;
  shown_ = 0;
  EndExclusiveAccess();
  return 1;
}

sys::CString PayrollCategoryWindow::FieldText(std::int32_t fieldId) {
  if (shown_ == 0) return sys::CString();
  if (fieldId == kCategoryNameField) return PayrollCategory_GetName(shown_);
  if (const CategoryAccountField* row = AccountRow(fieldId); row != nullptr) {
    const std::int32_t account = CategoryAccountFieldAccount(shown_, *row);
    const bool nameForm = fieldId == row->nameField;
    if (account == 0 || !AccountFieldUsable(*row) || nameForm != accountsByName_) return {};
    return fieldId == row->numberField ? Account_GetNumberText(account, true) : Account_GetName(account);
  }
  bool limit = false;
  if (IsCategoryField(fieldId, &limit)) {
    const int offset = limit ? payroll_category::kLimitBasis : payroll_category::kCalculationBasis;
    return PayrollCategory_GetName(PayrollCategoryValue<std::int32_t>(shown_, offset));
  }
  if (IsPeriodField(fieldId, &limit)) {
    const std::int16_t period = PayrollCategoryFrame_Period(shown_, limit);
    return GetIndString(limit ? basis_->limitPeriods : basis_->basisPeriods, static_cast<std::int16_t>(period + 1));
  }
  const bool amount = IsAmountField(fieldId);
  const double value = PayrollCategoryFrame_Value(shown_, IsLimitField(fieldId), amount);
  if (amount) return FormatCurrencyMinDecimals(value, kDecimals);
  if (fieldId == kBasisPercentField || fieldId == kLimitPercentField) return FormatNumberWithSuffix(value, kDecimals);
  return sys::CString();
}

std::int32_t PayrollCategoryWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field != kCategoryNameField && shown_ == 0) return 0;
  if (const CategoryAccountField* row = AccountRow(field); row != nullptr) {
    if (field != AccountEditField(*row) || !AccountFieldUsable(*row)) return 0;
    std::int32_t unused = 0;
    AccountField_Handle(1, CategoryAccountFieldAccount(shown_, *row), row->classification, &unused,
                        AccountLabel(*row).c_str(), true, false);
    editing_ = 1;
    return 1;
  }
  if (bool limit = false; IsCategoryField(field, &limit)) {
    const int offset = limit ? payroll_category::kLimitBasis : payroll_category::kCalculationBasis;
    std::int32_t unused = 0;
    PayrollCategoryField_Handle(1, PayrollCategoryValue<std::int32_t>(shown_, offset), BasisCategoryChoices(), &unused);
    // A lookup edit, so that a name naming several opens the list.
    slot->editKind = kLookupEditKind;
    editing_ = 1;
    return 1;
  }
  switch (field) {
    case kCategoryNameField:
      EditString = FieldText(field);
      AllowTextKeys(kNameLength);
      break;
    case kBasisPercentField:
    case kLimitPercentField:
      EditString = FormatGroupedNumberTrimmed(PayrollCategoryFrame_Value(shown_, IsLimitField(field), false), kDecimals);
      AllowPercentKeys(kPercentLength, kDecimals, false);
      break;
    case kBasisAmountField:
    case kLimitAmountField:
      EditString = FormatGroupedNumberTrimmed(PayrollCategoryFrame_Value(shown_, IsLimitField(field), true), kDecimals);
      AllowAmountKeys(kAmountLength, kDecimals, false);
      break;
    default: return 0;
  }
  editing_ = 1;
  return 1;
}

bool PayrollCategoryWindow::TakeTyped(std::int32_t field, const sys::CString& text) {
  if (field == kCategoryNameField) {
    if (shown_ != 0) return PayrollCategoryFrame_Rename(member_, shown_, text.c_str());
    sys::CString name = text;
    if (name.Trim().IsEmpty()) return PayrollCategoryFrame_Rename(member_, 0, "");
    if (BeginUpdate() == 0) return false;
    shown_ = PayrollCategoryFrame_Create(member_, name.c_str());
    EndUpdate();
    ShowCodes();
    return shown_ != 0;
  }
  if (const CategoryAccountField* row = AccountRow(field); row != nullptr) return StoreAccount(*row);
  if (bool limit = false; IsCategoryField(field, &limit)) return StoreBasisCategory(limit, BasisCategoryChoices());
  const double value = ParseDouble(text.c_str(), -1);
  std::int32_t radio = 0;
  const bool limit = IsLimitField(field);
  const bool stored = IsAmountField(field) ? PayrollCategoryFrame_StoreAmount(member_, shown_, limit, value, &radio)
                                           : PayrollCategoryFrame_StorePercent(member_, shown_, limit, value, &radio);
  if (stored && radio != 0) ClickCode(limit, static_cast<std::uint32_t>(radio - (limit ? kFirstLimitRadio : kFirstBasisRadio)));
  return stored;
}

std::int32_t PayrollCategoryWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  sys::CString text = EditString;
  text.Trim();
  if (!TakeTyped(field, text)) {
    if (field == kCategoryNameField && text.IsEmpty()) EditString = FieldText(field);
    ProgramFailureFlag = 1;
    return 0;
  }
  InvalidateWindowClient(ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

void PayrollCategoryWindow::ClickCode(bool limit, std::uint32_t code) {
  if (shown_ != 0) PayrollCategoryFrame_SetCode(member_, shown_, limit, code);
  // A refused code puts the radios back on the stored one.
  ShowCodes();
}

// An account's arrow opens the accounts list for its field on the stored
// account or, with the field empty, on the classification it expects.
std::int32_t PayrollCategoryWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t field = GetFieldIdAt(fieldIndex, ControllerWindowIndex());
  const CategoryAccountField* row = AccountRow(field);
  if (row != nullptr && (field == row->numberArrow || field == row->nameArrow)) {
    const std::int32_t hit = WindowController::OnFieldHit(fieldIndex);
    const AppWindowSlot* slot = CurrentSlot();
    if (ProgramFailureFlag != 0 || slot == nullptr || slot->editFieldId != AccountEditField(*row)) return hit;
    AccountField_ShowSelection(CategoryAccountFieldAccount(shown_, *row), row->classification);
    return hit;
  }
  if (const std::int32_t target = CategoryFieldOfArrow(field); target != 0) {
    const std::int32_t hit = WindowController::OnFieldHit(fieldIndex);
    const AppWindowSlot* slot = CurrentSlot();
    // The arrow edits its field and asks for the field's list.
    if (ProgramFailureFlag == 0 && slot != nullptr && slot->editFieldId == target) {
      PostAppEvent(kMenuCommandQueue, kEditMenuId, kDisplayListItem);
    }
    return hit;
  }
  bool limit = false;
  if (!IsPeriodField(field, &limit)) return WindowController::OnFieldHit(fieldIndex);
  if (shown_ == 0 || CommitCurrentField(1) == 0 || ProgramFailureFlag != 0) return 1;
  const std::int16_t current = PayrollCategoryFrame_Period(shown_, limit);
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, limit ? basis_->limitPeriods : basis_->basisPeriods, current);
  if (chosen != current) ChoosePeriod(limit, static_cast<std::int16_t>(chosen));
  return 1;
}

void PayrollCategoryWindow::ChoosePeriod(bool limit, std::int16_t period) {
  if (shown_ == 0 || !PayrollCategoryFrame_SetPeriod(member_, shown_, limit, period)) return;
  ClickCode(limit, kAmountCode);
  InvalidateWindowClient(ControllerWindowIndex());
}

std::int32_t PayrollCategoryWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                      std::int32_t queryOnly) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t edited = own == -1 ? 0 : AppWindows[own].editFieldId;
  const CategoryAccountField* row = AccountRow(edited);
  const bool accountField = row != nullptr && edited == AccountEditField(*row);
  bool limit = false;
  const bool categoryField = IsCategoryField(edited, &limit);
  if (!accountField && !categoryField) return WindowController::AcceptHandedRecord(text, value, queryOnly);
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

bool PayrollCategoryWindow::IsCategoryField(std::int32_t field, bool* limit) const {
  if (basis_ == nullptr || (field != basis_->basisCategory && field != basis_->limitCategory)) return false;
  *limit = field == basis_->limitCategory;
  return true;
}

bool PayrollCategoryWindow::IsPeriodField(std::int32_t field, bool* limit) const {
  if (basis_ == nullptr || (field != basis_->basisPeriod && field != basis_->limitPeriod)) return false;
  *limit = field == basis_->limitPeriod;
  return true;
}

bool PayrollCategoryWindow::IsBasisLookupField(std::int32_t field) const {
  bool limit = false;
  return IsCategoryField(field, &limit) || IsPeriodField(field, &limit);
}

std::int16_t PayrollCategoryWindow::BasisCategoryChoices() const { return kBasisCategoryChoices; }

const CategoryAccountField* PayrollCategoryWindow::AccountRow(std::int32_t field) const {
  return FindCategoryAccountField(member_.kind, field);
}

std::int32_t PayrollCategoryWindow::AccountEditField(const CategoryAccountField& row) const {
  return accountsByName_ ? row.nameField : row.numberField;
}

sys::CString PayrollCategoryWindow::AccountLabel(const CategoryAccountField& row) const {
  return GetIndString(member_.texts, row.labelItem);
}

bool PayrollCategoryWindow::AccountFieldUsable(const CategoryAccountField& /*row*/) const { return shown_ != 0; }

// By name the name field takes the edit (its frame, click and place in the
// focus order) and the number field is neither drawn nor edited.
void PayrollCategoryWindow::TakeAccountEditsByName() {
  const std::int32_t own = ControllerWindowIndex();
  for (const CategoryAccountField& row : CategoryAccountFields(member_.kind)) {
    MoveFieldEdit(row.numberField, row.nameField, own);
  }
  RebuildFieldRegions();
}

void MoveFieldEdit(std::int32_t from, std::int32_t to, std::int32_t window) {
  AppWindowSlot* slot = &AppWindows[window];
  const std::int32_t fromIndex = FindFieldIndexById(from, window);
  const std::int32_t toIndex = FindFieldIndexById(to, window);
  if (fromIndex < 0 || toIndex < 0) return;
  slot->fields[toIndex].flags |= slot->fields[fromIndex].flags & kEditFlags;
  slot->fields[fromIndex].flags &= ~kEditFlags;
  for (std::int32_t k = 0; k < slot->focusOrderCount; ++k) {
    if (slot->focusOrder[k].fieldId == from) slot->focusOrder[k].fieldId = to;
  }
}

void PayrollCategoryWindow::EnableAccountFields() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  for (const CategoryAccountField& row : CategoryAccountFields(member_.kind)) {
    const bool usable = AccountFieldUsable(row);
    for (const std::int32_t field : {row.numberField, row.nameField, row.numberArrow, row.nameArrow}) {
      const bool nameForm = field == row.nameField || field == row.nameArrow;
      const bool on = usable && nameForm == accountsByName_;
      SetFieldEnabledById(field, on ? 1 : 0, 1, own);
      SetFieldHiddenById(field, on ? 0 : 1, 1, own);
    }
  }
}

std::int32_t PayrollCategoryWindow::CategoryFieldOfArrow(std::int32_t arrowFieldId) const {
  if (basis_ == nullptr || shown_ == 0) return 0;
  if (arrowFieldId == basis_->basisArrow) return basis_->basisCategory;
  return arrowFieldId == basis_->limitArrow ? basis_->limitCategory : 0;
}

std::int32_t PayrollCategoryWindow::ArrowTargetField(std::int32_t arrowFieldId) {
  if (const std::int32_t target = CategoryFieldOfArrow(arrowFieldId); target != 0) return target;
  const CategoryAccountField* row = AccountRow(arrowFieldId);
  if (row == nullptr) return WindowController::ArrowTargetField(arrowFieldId);
  const bool arrow = arrowFieldId == row->numberArrow || arrowFieldId == row->nameArrow;
  return arrow && AccountFieldUsable(*row) ? AccountEditField(*row) : 0;
}

// The typed account replaces the stored one; a text naming no account, or
// several, keeps the edit open on the lookup list. An account of another
// classification is warned about and taken all the same. A refused change
// puts the stored account's text back.
bool PayrollCategoryWindow::StoreAccount(const CategoryAccountField& row) {
  const std::int32_t stored = CategoryAccountFieldAccount(shown_, row);
  std::int32_t chosen = stored;
  AccountField_Handle(0, stored, row.classification, &chosen, AccountLabel(row).c_str(), true, false);
  if (ProgramFailureFlag != 0) return false;
  if (chosen == 0 || chosen == stored) return true;
  if (StoreCategoryAccountField(shown_, row, chosen)) return true;
  std::int32_t unused = 0;
  AccountField_Handle(1, stored, row.classification, &unused, AccountLabel(row).c_str(), true, false);
  return false;
}

// The typed category becomes the basis (or limit) category, refused while
// the open pay run uses the category; a change selects the percent's radio.
bool PayrollCategoryWindow::StoreBasisCategory(bool limit, std::int16_t choices) {
  const int offset = limit ? payroll_category::kLimitBasis : payroll_category::kCalculationBasis;
  const auto stored = PayrollCategoryValue<std::int32_t>(shown_, offset);
  // The record chosen in the lookup list, else the one the typed name names.
  std::int32_t chosen = TakeHandedLookupRecord();
  if (!IsRecordListBuilt(choices)) BuildRecordList(choices);
  if (chosen != 0 && IsInRecordList(chosen, choices)) {
    EndLookupEdit();
  } else {
    chosen = stored;
    PayrollCategoryField_Handle(0, stored, choices, &chosen);
    if (ProgramFailureFlag != 0) return false;
  }
  if (chosen == 0 || chosen == stored) return true;
  if (IsCategoryInPayRun(shown_)) {
    // The pay run keeps the stored category, and the edit shows it again.
    EditString = PayrollCategory_GetName(stored);
    return PayrollCategoryFrame_Refuse(member_, member_.changeInPayRun);
  }
  if (BeginUpdate() == 0) return false;
  if (limit) {
    PayrollCategory_SetLimitCategory(shown_, chosen);
  } else {
    PayrollCategory_SetBasisCategory(shown_, chosen);
    LogBasisCategoryChange(member_, shown_);
  }
  EndUpdate();
  ClickCode(limit, kPercentCode);
  return true;
}

void PayrollCategoryWindow::ShowCodes() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  EnableAccountFields();
  const std::uint32_t basis = PayrollCategoryFrame_Code(shown_, false);
  const std::uint32_t limit = PayrollCategoryFrame_Code(shown_, true);
  for (std::uint32_t code = 0; code < 3; ++code) {
    ShowCategoryRadio(kFirstBasisRadio + static_cast<std::int32_t>(code), code == basis, shown_ != 0, own);
    ShowCategoryRadio(kFirstLimitRadio + static_cast<std::int32_t>(code), code == limit, shown_ != 0, own);
  }
}

std::int32_t PayrollCategoryWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kFirstBasisRadio && id < kFirstBasisRadio + 3) {
    ClickCode(false, static_cast<std::uint32_t>(id - kFirstBasisRadio));
    return 1;
  }
  if (id >= kFirstLimitRadio && id < kFirstLimitRadio + 3) {
    ClickCode(true, static_cast<std::uint32_t>(id - kFirstLimitRadio));
    return 1;
  }
  switch (id) {
    case kCloseButtonId:
      if (CommitCurrentField(1) != 0 && ProgramFailureFlag == 0) PostClose();
      return 1;
    case kNewButtonId: return OnOpenWithRecord(0, 1);
    case kFirstSubListButton:
    case kFirstSubListButton + 1:
      if (shown_ != 0) PostRegistryCommand(member_.subKinds[id - kFirstSubListButton], shown_);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t PayrollCategoryWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(shown_ != 0, member_.texts, member_.deleteMenuText, text);
}

std::int32_t PayrollCategoryWindow::Revert() {
  if (shown_ == 0) return 0;
  CommitCurrentField(0);
  if (DeleteShown() != 0) {
    BeginEditField(kCategoryNameField);
    return 0;
  }
  shown_ = 0;
  PostClose();
  return 1;
}

std::span<const std::int32_t> PayrollCategoryWindow::DrawnFields() const { return kDrawnFields; }

std::int32_t PayrollCategoryWindow::DeleteShown() { return PayrollCategoryFrame_Delete(member_, shown_); }

void PayrollCategoryWindow::DrawLookupFrames(std::int32_t own) const {
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  for (const CategoryAccountField& row : CategoryAccountFields(member_.kind)) {
    pairs.emplace_back(row.numberField, row.numberArrow);
    pairs.emplace_back(row.nameField, row.nameArrow);
  }
  if (basis_ != nullptr && shown_ != 0) {
    pairs.emplace_back(basis_->basisCategory, basis_->basisArrow);
    pairs.emplace_back(basis_->limitCategory, basis_->limitArrow);
  }
  for (const auto& [field, arrow] : pairs) DrawLookupFrame(field, arrow, own);
}

void DrawLookupFrame(std::int32_t field, std::int32_t arrow, std::int32_t window) {
  const std::int32_t index = FindFieldIndexById(field, window);
  if (index < 0 || FindFieldIndexById(arrow, window) < 0 || IsFieldHidden(index, window)) return;
  const win::RECT text = GetFieldRectById(field, window);
  const win::RECT button = GetFieldRectById(arrow, window);
  win::RECT box{};
  win::UnionRect(&box, &text, &button);
  win::InflateRect(&box, kFrameMargin, kFrameMargin);
  DrawBevelBox(&box, true);
}

std::int32_t PayrollCategoryWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  DrawLookupFrames(own);
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : DrawnFields()) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  return 1;
}

void RegisterPayrollCategoryWindows() {
  RegisterKindProc(1, 104, OpenMember<104, WageCategoryWindow>);
  RegisterKindProc(1, 106, OpenMember<106, PayrollCategoryWindow>);
  RegisterKindProc(1, 108, OpenMember<108, ExpenseCategoryWindow>);
  RegisterKindProc(1, 127, OpenMember<127, AccrualCategoryWindow>);
  RegisterKindProc(1, 195, OpenMember<195, ContributionCategoryWindow>);
}
