// The tax code information window (see tax_code_window.h).
#include "objects/tax_code_window.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/notifications.h"
#include "data/updates.h"
#include "data/preferences.h"
#include "objects/display_names.h"
#include "objects/field_arrows.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "objects/tax_codes_list_window.h"
#include "objects/transaction_tax_summary.h"
#include "objects/window_messages.h"
#include "win/controls.h"
#include "win/painting.h"
#include "win/rects.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTypeNumbers = 1700;
constexpr std::int16_t kTypeSettings = 1701;
constexpr std::int16_t kMessages = 1708;
constexpr std::int16_t kDeleteItem = 29;
constexpr std::int16_t kRenamedInUseItem = 25;
constexpr std::int16_t kRateUsedItem = 28;
constexpr std::int16_t kRateUsedFirstItem = 39;
constexpr std::int16_t kRateUsedSecondItem = 55;
constexpr std::int16_t kCheckMessages = 20071;
constexpr std::int16_t kNoComponentsItem = 41;
constexpr std::int16_t kTypeMenu = 1705;
constexpr std::int32_t kCodeKeys = 3;
constexpr std::int32_t kDescriptionKeys = 255;
constexpr double kStartingThreshold = 57123.0;
constexpr std::int32_t kTaxCodeLookupType = 19;
constexpr std::int32_t kAccountWindowKind = 16;
constexpr std::int32_t kCardWindowKind = 40;

bool IsZoomField(std::int32_t id) {
  return id == TaxCodeWindow::kSalesZoomField || id == TaxCodeWindow::kPurchasesZoomField ||
         id == TaxCodeWindow::kCardZoomField;
}

bool IsListArrow(std::int32_t id) {
  return id == TaxCodeWindow::kSalesListArrow || id == TaxCodeWindow::kPurchasesListArrow ||
         id == TaxCodeWindow::kCardListArrow;
}

std::int32_t TypeCount() { return std::atoi(GetIndString(kTypeSettings, 2).c_str()); }

// The default type: string list 1701 item 1 when it is one of the listed
// types, else consolidated.
std::int16_t DefaultType() {
  const auto type = static_cast<std::int16_t>(std::atoi(GetIndString(kTypeSettings, 1).c_str()));
  for (std::int32_t p = 1; p <= TypeCount(); ++p) {
    if (TaxCodeTypeAtPosition(p) == type) return type;
  }
  return tax_code::kConsolidated;
}

bool IsNegativeRateType(std::int16_t type) { return type == 7 || type == 8; }

constexpr std::int16_t kLabels = 1150;
constexpr std::int16_t kCardList = 174;

bool SalesSideType(std::int16_t t) { return t == 2 || t == 3 || (t >= 5 && t <= 10); }
bool PurchasesSideType(std::int16_t t) { return t == 1 || t == 3 || t == 5 || (t >= 7 && t <= 10); }
bool CardType(std::int16_t t) { return (t >= 1 && t <= 3) || (t >= 5 && t <= 10); }

bool AccountsByName() { return GetPreferenceValue(kPrefAccountsByName) != 0; }

// Preference 903 as the window read it when it opened: accounts are then
// edited by name in fields 13 and 22, else by number in fields 9 and 18.
bool editByName = false;

bool IsSalesAccountField(std::int32_t id) {
  return id == TaxCodeWindow::kSalesAccountField || id == TaxCodeWindow::kSalesNameField;
}
bool IsPurchasesAccountField(std::int32_t id) {
  return id == TaxCodeWindow::kPurchasesAccountField || id == TaxCodeWindow::kPurchasesNameField;
}
// The field of a side that takes the typed account.
std::int32_t AccountEditField(bool sales) {
  if (sales) return editByName ? TaxCodeWindow::kSalesNameField : TaxCodeWindow::kSalesAccountField;
  return editByName ? TaxCodeWindow::kPurchasesNameField : TaxCodeWindow::kPurchasesAccountField;
}
bool IsAccountEditField(std::int32_t id) { return id == AccountEditField(true) || id == AccountEditField(false); }

// By name the name fields take the edit (their frame, click and place in
// the focus order) and the number fields only show the number.
void MoveAccountEditsToNameFields() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  constexpr std::uint32_t kEditFlags = kFieldClickable | kFieldFramed | kFieldFilled;
  for (const auto& [number, name] : {std::pair{TaxCodeWindow::kSalesAccountField, TaxCodeWindow::kSalesNameField},
                                     std::pair{TaxCodeWindow::kPurchasesAccountField, TaxCodeWindow::kPurchasesNameField}}) {
    const std::int32_t from = FindFieldIndexById(number, CurrentWindow);
    const std::int32_t to = FindFieldIndexById(name, CurrentWindow);
    if (from < 0 || to < 0) continue;
    slot->fields[to].flags |= slot->fields[from].flags & kEditFlags;
    slot->fields[from].flags &= ~kEditFlags;
    for (std::int32_t k = 0; k < slot->focusOrderCount; ++k) {
      if (slot->focusOrder[k].fieldId == number) slot->focusOrder[k].fieldId = static_cast<std::int16_t>(name);
    }
  }
  RebuildFieldRegions();
}

// The control of list 9 in the window's control table, -1 without one.
ControlEntry* ComponentListControl() {
  AppWindowSlot* slot = CurrentSlot();
  const std::int32_t list = FindListControlIndex(TaxCodeWindow::kComponentList, CurrentWindow);
  return list >= 0 && slot != nullptr ? &slot->controls[list] : nullptr;
}

// Erases the part of a rectangle inside the component list, whose frame
// stays.
void EraseInsideComponentList(const gdi::RECT& rect) {
  const ControlEntry* list = ComponentListControl();
  gdi::RECT inside{};
  if (list != nullptr && win::IntersectRect(&inside, &rect, &list->rect) != 0) EraseRect(&inside);
}

std::int32_t ColumnOfCell(std::int32_t fieldId) {
  return (fieldId - kGridFirstCellId) % TaxCodeWindow::kComponentColumns;
}

}  // namespace

std::int16_t TaxCodeTypeAtPosition(std::int32_t position) {
  if (position < 1 || position > TypeCount()) return DefaultType();
  return static_cast<std::int16_t>(std::atoi(GetIndString(kTypeNumbers, position).c_str()));
}

std::int32_t TaxCodeTypePosition(std::int16_t type) {
  for (std::int32_t p = 1; p <= TypeCount(); ++p) {
    if (std::atoi(GetIndString(kTypeNumbers, p).c_str()) == type) return p;
  }
  return 1;
}

std::int32_t TaxCodeWindow::OnOpenWithRecord(std::int32_t code, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (!wasOpen) {
    if (WindowController::OnOpen() == 0) return 0;
    editByName = AccountsByName();
    if (editByName) MoveAccountEditsToNameFields();
  }
  if (wasOpen && code == state_.code && code != 0) return 1;
  ShowCode(code > 0 ? code : 0);
  return 1;
}

std::int16_t TaxCodeWindow::ShownType() const { return state_.code != 0 ? GetTaxCodeType(state_.code) : DefaultType(); }

bool TaxCodeWindow::CheckComplete() {
  if (state_.code == 0 || !state_.changed) return true;
  const std::int16_t type = GetTaxCodeType(state_.code);
  if (SalesSideType(type) && GetTaxCodeAccount40(state_.code) == 0) return RefuseMissingAccount(AccountEditField(true));
  if (PurchasesSideType(type) && GetTaxCodeAccount44(state_.code) == 0) {
    return RefuseMissingAccount(AccountEditField(false));
  }
  if (type == tax_code::kConsolidated && !TaxCode_HasComponents(state_.code)) {
    AlertFromStringList(kCheckMessages, kNoComponentsItem);
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

// The code needs the account of the field's side: the message names the
// side, and the edit goes to the field.
bool TaxCodeWindow::RefuseMissingAccount(std::int32_t fieldId) {
  TaxCode_ReportMissingAccount(IsSalesAccountField(fieldId) ? 1 : 0, state_.code);
  ProgramFailureFlag = 0;
  BeginEditField(fieldId);
  ProgramFailureFlag = 1;
  return false;
}

bool TaxCodeWindow::ShowCode(std::int32_t code) {
  CommitCurrentField(0);
  if (code != state_.code && !CheckComplete()) return false;
  state_.code = code;
  state_.changed = code != 0;
  if (ControlEntry* list = ComponentListControl()) list->firstRow = 0;
  rememberedThreshold_ = code != 0 && GetTaxCodeType(code) == tax_code::kThresholdType
                             ? GetTaxCodeThreshold(code)
                             : RoundToDecimals(2, kStartingThreshold);
  ApplyFieldStates();
  sys::CString eraseText;
  SetEraseItemText(eraseText);
  BeginEditField(kCodeField);
  return true;
}

void TaxCodeWindow::ApplyFieldStates() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const bool stored = state_.code != 0;
  const std::int16_t type = ShownType();
  SetControlData(kComponentList, ComponentRowCount());
  RefreshListScrollBars();
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    bool enabled = (slot->fields[i].flags & kFieldClickable) != 0;
    if (id == kDescriptionField) enabled = enabled && stored;
    if (id == kRateField) enabled = enabled && stored && type != tax_code::kConsolidated;
    if (id == kThresholdField) enabled = enabled && stored && type == tax_code::kThresholdType;
    if (!IsEnabledForType(id, type)) enabled = false;
    if (IsZoomField(id)) enabled = ZoomedRecord(id) != 0;
    if (IsListArrow(id)) enabled = IsEnabledForType(id - 1, type);
    SetFieldState(i, slot->fields[i].value, enabled ? 1 : 0, 1, CurrentWindow);
  }
  if (win::HWND h = FindChildWindowById(kTypeButton, CurrentWindow)) win::EnableWindow(h, stored ? 1 : 0);
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t TaxCodeWindow::ZoomedRecord(std::int32_t zoomField) const {
  const std::int32_t c = state_.code;
  if (c == 0) return 0;
  const std::int16_t type = GetTaxCodeType(c);
  switch (zoomField) {
    case kSalesZoomField: return IsEnabledForType(kSalesAccountField, type) ? GetTaxCodeAccount40(c) : 0;
    case kPurchasesZoomField: return IsEnabledForType(kPurchasesAccountField, type) ? GetTaxCodeAccount44(c) : 0;
    case kCardZoomField: return IsEnabledForType(kCardField, type) ? GetTaxCodeCard(c) : 0;
    default: return 0;
  }
}

bool TaxCodeWindow::IsEnabledForType(std::int32_t id, std::int16_t type) const {
  if (IsSalesAccountField(id)) return state_.code != 0 && SalesSideType(type);
  if (IsPurchasesAccountField(id)) return state_.code != 0 && PurchasesSideType(type);
  if (id == kCardField) return state_.code != 0 && CardType(type);
  const std::int32_t row = RowOfCell(id);
  if (row < 0) return true;
  return type == tax_code::kConsolidated && ColumnOfCell(id) == kComponentCodeColumn && row < ComponentRowCount();
}

// A consolidated code's rows: one per component and the empty one.
std::int32_t TaxCodeWindow::ComponentRowCount() const {
  if (state_.code == 0 || GetTaxCodeType(state_.code) != tax_code::kConsolidated) return 0;
  return static_cast<std::int32_t>(TaxCode_ComponentIds(state_.code).size()) + 1;
}

std::int32_t TaxCodeWindow::TopRow() const {
  const ControlEntry* list = ComponentListControl();
  return list != nullptr ? list->firstRow : 0;
}

std::int32_t TaxCodeWindow::VisibleRows() const {
  const ControlEntry* list = ComponentListControl();
  return list != nullptr ? list->rows : 0;
}

std::int32_t TaxCodeWindow::RowOfCell(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return -1;
  return TopRow() + (fieldId - kGridFirstCellId) / kComponentColumns;
}

void TaxCodeWindow::ScrollToRow(std::int32_t row) {
  ControlEntry* list = ComponentListControl();
  if (list == nullptr) return;
  std::int32_t top = list->firstRow;
  if (row < top) top = row;
  if (row >= top + list->rows) top = row - list->rows + 1;
  if (top == list->firstRow) return;
  list->firstRow = std::max(0, top);
  RefreshListScrollBars();
  ApplyFieldStates();
}

std::int32_t TaxCodeWindow::ComponentCell(std::int32_t row) {
  if (row < 0 || row >= ComponentRowCount()) return 0;
  ScrollToRow(row);
  return kGridFirstCellId + (row - TopRow()) * kComponentColumns + kComponentCodeColumn;
}

// The rows that scrolled into view are being drawn: only their states.
std::int32_t TaxCodeWindow::LoadList(std::int32_t) {
  ApplyFieldStates();
  return 1;
}

std::int32_t TaxCodeWindow::RefreshList(std::int32_t) {
  ApplyFieldStates();
  return 1;
}

// Tab and Shift+Tab from a component row go to the next or previous row,
// scrolling the list when that row is out of view.
std::int32_t TaxCodeWindow::OnTabKey() {
  const std::int32_t row = RowOfCell(EditFieldId());
  if (row >= 0 && NavigationState >= kNavigationForwardArrow) {
    const std::int32_t next = row + (NavigationState >= kNavigationBackArrow ? -1 : 1);
    const bool outOfView = next < TopRow() || next >= TopRow() + VisibleRows();
    if (next >= 0 && next < ComponentRowCount() && outOfView) {
      const std::int32_t cell = ComponentCell(next);
      editing_ = 0;
      NavigationState = kNavigationNone;
      return BeginEditField(cell) != 0 ? 1 : 0;
    }
  }
  return WindowController::OnTabKey();
}

// The row being edited stays in view.
std::int32_t TaxCodeWindow::OnFocusOutOfView() {
  const std::int32_t row = RowOfCell(EditFieldId());
  if (row >= 0) ScrollToRow(row);
  return 1;
}

std::int32_t TaxCodeWindow::EditFieldId() const {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? slot->editFieldId : 0;
}

sys::CString TaxCodeWindow::FieldText(std::int32_t id) {
  const std::int32_t c = state_.code;
  const std::int16_t type = ShownType();
  switch (id) {
    case kCodeField: return c != 0 ? sys::CString(GetTaxCodeName(c).c_str()) : sys::CString();
    case kDescriptionField: return c != 0 ? sys::CString(GetTaxCodeDescription(c).c_str()) : sys::CString();
    case kTypeField: return TaxCodeTypeName(type);
    case kRateField: {
      if (c == 0 || type == tax_code::kConsolidated) return {};
      const double rate = GetTaxCodeRate(c);
      return FormatNumberWithSuffix(IsNegativeRateType(type) ? -rate : rate, 4);
    }
    case kComponentsField:
      return c != 0 && type == tax_code::kConsolidated ? FormatNumberWithSuffix(SumComponentRates(c), 4)
                                                        : sys::CString();
    case kSalesLabelField: return GetIndString(kLabels, IsNegativeRateType(type) ? 12 : 7);
    case kPurchasesLabelField: return GetIndString(kLabels, type == 1 ? 10 : IsNegativeRateType(type) ? 13 : 8);
    case kCardLabelField: return GetIndString(kLabels, type == 1 ? 11 : 9);
    case kSalesAccountField:
    case kPurchasesAccountField: {
      const std::int32_t account = id == kSalesAccountField ? GetTaxCodeAccount40(c) : GetTaxCodeAccount44(c);
      if (c == 0 || account == 0) return {};
      return editByName ? Account_GetNumberText(account, true) : Account_GetDisplayName(account);
    }
    case kSalesNameField:
    case kPurchasesNameField: {
      const std::int32_t account = id == kSalesNameField ? GetTaxCodeAccount40(c) : GetTaxCodeAccount44(c);
      return c != 0 && account != 0 ? Account_GetName(account) : sys::CString();
    }
    case kCardField: {
      const std::int32_t card = c != 0 ? GetTaxCodeCard(c) : 0;
      return card != 0 ? Card_GetDisplayName(card) : sys::CString();
    }
    case kThresholdField:
      return type == tax_code::kThresholdType ? FormatAmount(c != 0 ? GetTaxCodeThreshold(c) : rememberedThreshold_, 0)
                                              : sys::CString();
    default: break;
  }
  return ComponentText(id);
}

sys::CString TaxCodeWindow::ComponentText(std::int32_t id) const {
  const std::int32_t row = RowOfCell(id);
  if (row < 0 || row >= ComponentRowCount() - 1) return {};
  const std::int32_t component = TaxCode_ComponentIds(state_.code)[static_cast<std::size_t>(row)];
  switch (ColumnOfCell(id)) {
    case kComponentCodeColumn: return GetTaxCodeName(component).c_str();
    case kComponentDescriptionColumn: return GetTaxCodeDescription(component).c_str();
    default: return FormatNumberWithSuffix(GetTaxCodeRate(component), 4);
  }
}

std::int32_t TaxCodeWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    gdi::RECT rect = field.rect;
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || IsListArrow(field.id)) continue;
    if (IsZoomField(field.id)) {
      EraseRect(&rect);
      if ((field.flags & kFieldEnabled) != 0) {
        DrawZoomArrow(CurrentPortDC(), (rect.left + rect.right) / 2 - 2, (rect.top + rect.bottom) / 2);
      }
      continue;
    }
    // The component rows' code cells show their boxes while they take a
    // code, and nothing on rows that hold none.
    const bool cell = field.id >= kGridFirstCellId;
    if ((field.flags & kFieldFilled) == 0) EraseRect(&rect);
    if (cell && !IsFieldDrawnActive(field)) EraseInsideComponentList(rect);
    if (cell && IsFieldDrawnActive(field)) FrameRect(&rect);
    // The account and card labels line up with the window's other labels.
    const bool label = field.id == kSalesLabelField || field.id == kPurchasesLabelField || field.id == kCardLabelField;
    if (!label) rect.left += 3;
    const bool right = field.id == kRateField || field.id == kThresholdField ||
                       (field.id >= kGridFirstCellId && ColumnOfCell(field.id) == kComponentRateColumn);
    if (right) rect.right -= 3;
    DrawTextJustified(FieldText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t TaxCodeWindow::OnRefresh() {
  if (state_.code != 0 && GetTaxCodeType(state_.code) < 0) {
    ShowWindowMessageText(GetIndString(kMessages, 24).c_str(), kKind);
    state_ = TaxCodeEditState{};
  }
  ApplyFieldStates();
  return 1;
}

std::int32_t TaxCodeWindow::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t id = EditFieldId();
  text = FieldText(id);
  std::int32_t unused = 0;
  if (IsAccountEditField(id)) {
    const std::int32_t c = state_.code;
    AccountField_Handle(1, IsSalesAccountField(id) ? GetTaxCodeAccount40(c) : GetTaxCodeAccount44(c), -1, &unused,
                        "", true, false);
    text = EditString;
  } else if (id == kCardField) {
    CardField_HandleNoNew(1, GetTaxCodeCard(state_.code), kCardList, &unused);
    text = EditString;
  } else if (RowOfCell(id) >= 0) {
    AllowTextKeys(kCodeKeys);
    // A component's code is looked up among the tax codes.
    AppWindowSlot* slot = CurrentSlot();
    slot->editKind = kLookupEditKind;
    slot->lookupListKind = kTaxCodeLookupType;
  } else if (id == kCodeField) {
    AllowTextKeys(kCodeKeys);
  } else if (id == kDescriptionField) {
    AllowTextKeys(kDescriptionKeys);
  } else if (id == kRateField) {
    AllowPercentKeys(12, 4, false);
  } else {
    AllowAmountKeys(15, 2, false);
  }
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t TaxCodeWindow::OnFieldEditEnd(std::int32_t failed) {
  const std::int32_t id = EditFieldId();
  if (failed == 0 && ProgramFailureFlag == 0 && FieldText(id) != EditString) {
    lookingUp_ = false;
    if (!StoreField(id, EditString)) {
      ProgramFailureFlag = 1;
      // Text that names no single record stays in the field: the lookup
      // list opens on it. Any other refusal shows the stored value again.
      if (!lookingUp_) SetEditTextOfWindow(FieldText(id), CurrentWindow);
    }
  }
  const std::int32_t r = WindowController::OnFieldEditEnd(failed);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return r;
}

std::int32_t TaxCodeWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

bool TaxCodeWindow::StoreLink(std::int32_t id, const sys::CString& typed) {
  const std::int32_t c = state_.code;
  if (c == 0 || !IsEnabledForType(id, GetTaxCodeType(c))) return false;
  EditString = typed;
  bool stored = false;
  if (IsAccountEditField(id)) {
    const std::int32_t current = IsSalesAccountField(id) ? GetTaxCodeAccount40(c) : GetTaxCodeAccount44(c);
    std::int32_t chosen = current;
    AccountField_Handle(0, current, -1, &chosen, "", true, false);
    lookingUp_ = ProgramFailureFlag != 0;
    if (lookingUp_) return false;
    stored = TaxCodeEdit_PutAccount(c, IsSalesAccountField(id) ? 0 : 1, chosen);
  } else if (id == kCardField) {
    std::int32_t chosen = GetTaxCodeCard(c);
    CardField_HandleNoNew(0, chosen, kCardList, &chosen);
    lookingUp_ = ProgramFailureFlag != 0;
    if (lookingUp_) return false;
    stored = TaxCodeEdit_PutCard(c, typed.IsEmpty() ? 0 : chosen);
  } else {
    sys::CString text = typed;
    text.TrimLeft();
    text.TrimRight();
    stored = TaxCodeEdit_PutComponent(c, RowOfCell(id), text.c_str());
    lookingUp_ = !stored && !text.IsEmpty() && FindTaxCodeByCode(text.c_str()) == 0;
  }
  if (!stored) return false;
  state_.changed = true;
  NotifyListUpdate(kTaxCodesListRecords, nullptr, false);
  ApplyFieldStates();
  return true;
}

bool TaxCodeWindow::StoreField(std::int32_t id, const sys::CString& typed) {
  if (IsAccountEditField(id) || id == kCardField || RowOfCell(id) >= 0) {
    return StoreLink(id, typed);
  }
  sys::CString text = typed;
  text.TrimRight();
  text.TrimLeft();
  if (id == kCodeField) {
    if (text.GetLength() > kCodeKeys) text = text.Left(kCodeKeys);
    const std::int32_t before = state_.code;
    const bool renaming = before != 0 && FindTaxCodeByCode(text.c_str()) == 0;
    if (!TaxCodeEdit_PutCode(&state_, text.c_str(), DefaultType())) return false;
    if (renaming && TaxCode_IsInUse(before)) AlertFromStringList(kMessages, kRenamedInUseItem);
    if (state_.code != before) {
      rememberedThreshold_ = GetTaxCodeType(state_.code) == tax_code::kThresholdType
                                 ? GetTaxCodeThreshold(state_.code)
                                 : rememberedThreshold_;
      sys::CString eraseText;
      SetEraseItemText(eraseText);
    }
    ApplyFieldStates();
    return true;
  }
  const std::int32_t c = state_.code;
  if (c == 0 || GetTaxCodeType(c) < 0) return false;
  if (BeginUpdate() == 0) return false;
  const std::int16_t type = GetTaxCodeType(c);
  bool stored = true;
  if (id == kDescriptionField) {
    SetTaxCodeDescription(c, text.c_str());
  } else if (id == kRateField && type != tax_code::kConsolidated) {
    const double typedRate = RoundToDecimals(4, ParseDouble(text.c_str(), 4));
    SetTaxCodeRate(c, IsNegativeRateType(type) ? -typedRate : typedRate);
  } else if (id == kThresholdField && type == tax_code::kThresholdType) {
    rememberedThreshold_ = RoundToDecimals(2, ParseDouble(text.c_str(), 2));
    SetTaxCodeThreshold(c, rememberedThreshold_);
  } else {
    stored = false;
  }
  EndUpdate();
  if (stored) NotifyListUpdate(kTaxCodesListRecords, nullptr, false);
  // Only what is recorded already carries the old rate: a code that is a
  // default or sits on cards and items takes the new one from now on.
  if (stored && id == kRateField && TaxCode_UsedInTransactions(c)) {
    const sys::CString first = GetIndString(kMessages, kRateUsedFirstItem);
    const sys::CString second = type != 1 && type != 4 ? GetIndString(kMessages, kRateUsedSecondItem) : sys::CString();
    AlertListStringParams(kMessages, kRateUsedItem, first.c_str(), second.c_str(), "", "");
  }
  return stored;
}

bool TaxCodeWindow::ChooseTypeAt(std::int32_t position) {
  const std::int32_t c = state_.code;
  if (c == 0) return false;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  const std::int16_t type = TaxCodeTypeAtPosition(position);
  if (!TaxCode_ChangeType(c, type, rememberedThreshold_)) return false;
  state_.changed = true;
  NotifyListUpdate(kTaxCodesListRecords, nullptr, false);
  ApplyFieldStates();
  return true;
}

bool TaxCodeWindow::DeleteShown() {
  const std::int32_t c = state_.code;
  if (c == 0) return false;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (!TaxCode_Delete(c)) return false;
  state_ = TaxCodeEditState{};
  ShowCode(0);
  return true;
}

std::int32_t TaxCodeWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(state_.code != 0, kMessages, kDeleteItem, text);
}

std::int32_t TaxCodeWindow::Revert() { return DeleteShown() ? 1 : 0; }

std::int32_t TaxCodeWindow::OnClose() {
  CommitCurrentField(0);
  if (!CheckComplete()) return 0;
  state_ = TaxCodeEditState{};
  return WindowController::OnClose();
}

// A zoom arrow opens the linked account or card in its own window; a list
// arrow opens the lookup list of its field.
std::int32_t TaxCodeWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (IsListArrow(id)) {
    if ((slot->fields[fieldIndex].flags & kFieldEnabled) != 0) {
      const std::int32_t target = id == kSalesListArrow    ? AccountEditField(true)
                                  : id == kPurchasesListArrow ? AccountEditField(false)
                                                              : id - 1;
      ClickFieldArrow(FindFieldIndexById(target, CurrentWindow), nullptr);
    }
    return 1;
  }
  if (!IsZoomField(id)) return WindowController::OnFieldHit(fieldIndex);
  CommitCurrentField(0);
  const std::int32_t record = ZoomedRecord(id);
  if (ProgramFailureFlag == 0 && record != 0) {
    PostRegistryCommand(id == kCardZoomField ? kCardWindowKind : kAccountWindowKind, record);
  }
  return 1;
}

std::int32_t TaxCodeWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kTypeButton: {
      win::RECT rect{};
      win::GetWindowRect(control, &rect);
      win::MapWindowPoints(nullptr, CurrentSlot()->hwnd, reinterpret_cast<win::POINT*>(&rect), 2);
      std::int32_t current = TaxCodeTypePosition(ShownType()) - 1;
      if (TrackPopupAtRect(&rect, kTypeMenu, &current, 3) != 0) ChooseTypeAt(current + 1);
      return 1;
    }
    case kNewButtonId: ShowCode(0); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

namespace {

WindowController* TaxCodeWindowController() {
  WindowController** slot = KindControllerSlot(TaxCodeWindow::kKind);
  if (*slot == nullptr) *slot = new TaxCodeWindow();
  return *slot;
}

}  // namespace

void RegisterTaxCodeWindowProcedures() {
  RegisterKindProc(16, TaxCodeWindow::kKind, [](std::int32_t) { TaxCodeWindowController()->OnOpen(); });
  RegisterKindProc(1, TaxCodeWindow::kKind,
                   [](std::int32_t code) { TaxCodeWindowController()->OnOpenWithRecord(code, 1); });
}
