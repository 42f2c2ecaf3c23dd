// The W-2 form window; see w2_form_window.h.
#include "payroll/w2_form_window.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "payroll/card_id_text.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/w2_setup.h"
#include "payroll/w2_typed_amounts.h"
#include "win/controls.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 503;
constexpr std::int16_t kLinesList = 69;
constexpr std::int16_t kTexts = 8090;
constexpr std::int16_t kCodeKeysItem = 9;
constexpr std::int16_t kAdjustedMarkItem = 10;
constexpr std::int16_t kLineNames = 8091;
constexpr std::int16_t kBoxNames = 8094;
constexpr std::int32_t kOpenWithTable = 1;
constexpr std::int32_t kCardKind = 40;
constexpr std::int16_t kIdText = 7;
constexpr std::int32_t kFieldCardId = 5846;
constexpr std::int32_t kFieldFlags = 6389;
constexpr std::int32_t kFieldAmountChanged = 6439;
constexpr std::int32_t kW2Notice = 0x7ffffffb;
constexpr std::int32_t kIdLength = 11;
constexpr std::int32_t kCodeLength = 2;
constexpr std::int32_t kLabelLength = 11;
constexpr std::int32_t kAmountWidth = 15;
constexpr std::int32_t kLocalityLength = 30;
constexpr int kFlagsOffset = 168;
constexpr int kW2Size = 220;
constexpr std::int16_t kRecordTypeCardRecords = 12;
constexpr std::int32_t kStateKind = 16;
constexpr std::int32_t kLocalKind = 19;
// The bit of the box 13 flags each check box sets: 21 bit 0, 22 bit 2, 23 bit 1.
constexpr std::uint32_t kFlagBits[3] = {1u << 0, 1u << 2, 1u << 1};

W2FormWindow* Controller() {
  WindowController** slot = KindControllerSlot(kW2FormKind);
  if (*slot == nullptr) *slot = new W2FormWindow();
  return static_cast<W2FormWindow*>(*slot);
}

sys::CString Money(double x) { return FormatCurrency(RoundToDecimals(2, x), 2, 1); }

std::uint32_t Flags(std::int32_t employee) {
  const std::int32_t w2 = Employee_W2RecordId(employee);
  const std::uint8_t* r = w2 != 0 ? UseRecordAtLeast(kRecordTypeCardRecords, w2, kW2Size) : nullptr;
  if (r == nullptr) return 0;
  const std::uint32_t flags = GetField<std::uint32_t>(r, kFlagsOffset);
  ReleaseRecord(kRecordTypeCardRecords, w2);
  return flags;
}

std::string Trimmed(const sys::CString& text) {
  sys::CString t = text;
  t.Trim();
  return t.c_str();
}

}  // namespace

W2FormWindow::W2FormWindow() : LineGridWindow(kW2FormKind, kW2FormIdField, kLinesList, kW2FormColumns) {}

std::int32_t W2FormWindow::CellJustification(std::int32_t column) const {
  if (column == kW2FormMarkColumn) return 1;
  return column == 0 || column >= kW2FormAmountColumn ? 2 : 0;
}

std::int32_t W2FormWindow::OnOpenWithRecord(std::int32_t employee, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (wasOpen && employee == employee_) {
    OpenControllerWindow(kW2FormKind);
    return 1;
  }
  if (wasOpen && CommitCurrentField(0) == 0) return 0;
  if (Employee_EnsureW2Record(employee) == 0) {
    ProgramFailureFlag = 1;
    if (wasOpen) PostAppEvent(kCloseKindQueue, kW2FormKind);
    return 0;
  }
  OpenControllerWindow(kW2FormKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  employee_ = employee;
  ForgetEdit();
  lines_ = Employee_W2Lines(employee);
  SetRecordListFromArray(lines_.data(), static_cast<std::int32_t>(lines_.size()), kLinesList);
  if (!wasOpen) AlignControlToField(kGrid, kAlignField);
  RefreshLines();
  ShowFlags();
  BeginEditField(kW2FormIdField);
  return 1;
}

std::int32_t W2FormWindow::OnClose() {
  CommitCurrentField(1);
  ProgramFailureFlag = 0;
  employee_ = 0;
  ForgetEdit();
  lines_.clear();
  return WindowController::OnClose();
}

std::int32_t W2FormWindow::RowKind(std::int32_t row) const {
  if (row < 0 || row >= static_cast<std::int32_t>(lines_.size())) return 0;
  const std::int32_t value = lines_[static_cast<std::size_t>(row)];
  if (value < 0) {
    const std::int32_t box = -value;
    return box <= 11 ? box : (box <= 15 ? 12 : 14);
  }
  std::int32_t kind = PayrollCategory_TaxArea(value) == 1 ? kStateKind : kLocalKind;
  if (row > 0 && lines_[static_cast<std::size_t>(row - 1)] == value) ++kind;
  if (row > 1 && lines_[static_cast<std::size_t>(row - 2)] == value) ++kind;
  return kind;
}

// The history record of a wages (selector 2) or tax (selector 0) line, and
// of the first line of a locality (its name); 0 for other rows.
std::int32_t W2FormWindow::RowHistory(std::int32_t row) const {
  const std::int32_t kind = RowKind(row);
  if (kind <= kStateKind) return 0;
  const std::int32_t category = lines_[static_cast<std::size_t>(row)];
  const bool wages = kind == kStateKind + 1 || kind == kLocalKind + 1;
  return FindPayrollHistoryRecord(employee_, category, wages ? 2 : 0);
}

// The tax record of a locality's first line, which keeps the locality's
// name.
std::int32_t W2FormWindow::LocalityHistory(std::int32_t row) const {
  if (RowKind(row) != kLocalKind) return 0;
  return FindPayrollHistoryRecord(employee_, lines_[static_cast<std::size_t>(row)], 0);
}

double W2FormWindow::RowAmount(std::int32_t row) const {
  const std::int32_t kind = RowKind(row);
  if (kind == 0 || kind == kStateKind || kind == kLocalKind) return 0.0;
  const std::int32_t value = lines_[static_cast<std::size_t>(row)];
  if (value < 0) return W2_BoxAmount(employee_, -value);
  return RoundToDecimals(2, PayrollHistory_AdjustedYear(RowHistory(row)));
}

bool W2FormWindow::IsCellEditable(std::int32_t row, std::int32_t column) const {
  const std::int32_t kind = RowKind(row);
  if (kind == 0) return false;
  if (column == kW2FormCodeColumn) return kind == 12;
  if (column == kW2FormLabelColumn) return kind == 14;
  if (column == kW2FormAmountColumn) return kind != kStateKind && kind != kLocalKind;
  if (column == kW2FormLocalityColumn) return kind == kLocalKind && LocalityHistory(row) != 0;
  return false;
}

sys::CString W2FormWindow::CellText(std::int32_t row, std::int32_t column) const {
  const std::int32_t kind = RowKind(row);
  if (kind == 0) return {};
  const std::int32_t value = lines_[static_cast<std::size_t>(row)];
  const std::int32_t box = value < 0 ? -value : 0;
  switch (column) {
    case 0: return GetIndString(kBoxNames, static_cast<std::int16_t>(kind));
    case kW2FormCodeColumn: return kind == 12 ? EmployeeW2_Text(employee_, box).c_str() : "";
    case kW2FormLabelColumn: return kind == 14 ? EmployeeW2_Text(employee_, box).c_str() : "";
    case 3: return kind >= kStateKind ? PayrollCategory_StateCode(value).c_str() : "";
    case 4: return GetIndString(kLineNames, static_cast<std::int16_t>(box != 0 ? box : kind + 3));
    case kW2FormAmountColumn:
      return kind == kStateKind || kind == kLocalKind ? sys::CString() : Money(RowAmount(row));
    case kW2FormLocalityColumn:
      if (kind != kLocalKind) return {};
      return PayrollHistory_LocalityName(LocalityHistory(row), value).c_str();
    case kW2FormMarkColumn: {
      const double adjustment =
          box != 0 ? W2_BoxAdjustment(employee_, box) : PayrollHistory_Adjustment(RowHistory(row));
      const bool amountRow = kind != kStateKind && kind != kLocalKind;
      return amountRow && adjustment != 0.0 ? GetIndString(kTexts, kAdjustedMarkItem) : sys::CString();
    }
    default: return {};
  }
}

void W2FormWindow::ShowFlags() {
  const std::uint32_t flags = Flags(employee_);
  for (std::int32_t n = 0; n < 3; ++n) SetItemCheck(kW2FormFirstFlagBox + n, (flags & kFlagBits[n]) != 0 ? 1 : 0);
}

void W2FormWindow::ToggleFlag(std::int32_t box) {
  const std::int32_t n = box - kW2FormFirstFlagBox;
  const std::int32_t w2 = Employee_W2RecordId(employee_);
  if (n < 0 || n > 2 || w2 == 0 || !BeginUpdate()) return;
  if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeCardRecords, w2, kW2Size)) {
    PutField<std::uint32_t>(r, kFlagsOffset, GetField<std::uint32_t>(r, kFlagsOffset) ^ kFlagBits[n]);
    ReleaseRecord(kRecordTypeCardRecords, w2);
    MarkRecordChanged(kFieldFlags, w2);
  }
  EndUpdate();
  ShowFlags();
}

void W2FormWindow::RemoveAdjustments() {
  if (employee_ == 0 || CommitCurrentField(1) == 0) return;
  W2_RemoveAdjustments(employee_);
  NotifyFieldChanged(kFieldAmountChanged, kW2Notice);
  RefreshLines();
}

std::int32_t W2FormWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || employee_ == 0) return 0;
  if (slot->editFieldId == kW2FormIdField) {
    ForgetEdit();
    AllowTextKeys(kIdLength);
    EditString = Card_GetText(employee_, kIdText).c_str();
  } else if (slot->editFieldId > kListCellIdBase) {
    if (!TakeCellEdit(slot->editFieldId)) return 0;
    if (EditColumn() == kW2FormCodeColumn) AllowCodeKeys(GetIndString(kTexts, kCodeKeysItem).c_str(), kCodeLength, true);
    if (EditColumn() == kW2FormLabelColumn) AllowTextKeys(kLabelLength);
    if (EditColumn() == kW2FormAmountColumn) AllowAmountKeysDefault(kAmountWidth, true);
    if (EditColumn() == kW2FormLocalityColumn) AllowTextKeys(kLocalityLength);
    EditString = CellText(EditLine(), EditColumn());
  } else {
    return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t W2FormWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0 || ProgramFailureFlag != 0) return 0;
  const std::string text = Trimmed(EditString);
  if (slot->editFieldId == kW2FormIdField) Card_StoreIdText(employee_, text, kFieldCardId);
  if (slot->editFieldId > kListCellIdBase && IsCellEditable(EditLine(), EditColumn())) {
    const std::int32_t value = lines_[static_cast<std::size_t>(EditLine())];
    if (EditColumn() == kW2FormCodeColumn || EditColumn() == kW2FormLabelColumn) {
      // A refused code keeps the edit open with the error flag set.
      if (EditColumn() == kW2FormCodeColumn && !W2_CheckBox12Code(text)) return 0;
      if (EmployeeW2_StoreText(employee_, -value, text)) NotifyFieldChanged(kFieldAmountChanged, kW2Notice);
    }
    if (EditColumn() == kW2FormAmountColumn) {
      const double typed = RoundToDecimals(2, ParseDouble(text.c_str(), 2));
      const bool stored = value < 0 ? W2_StoreTypedAmount(employee_, -value, typed)
                                    : PayrollHistory_StoreTypedAmount(RowHistory(EditLine()), typed);
      if (stored) NotifyFieldChanged(kFieldAmountChanged, kW2Notice);
    }
    if (EditColumn() == kW2FormLocalityColumn) PayrollHistory_StoreLocalityName(LocalityHistory(EditLine()), value, text);
  }
  editing_ = 0;
  RefreshLines();
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t W2FormWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kW2FormFirstFlagBox && id < kW2FormFirstFlagBox + 3) {
    ToggleFlag(id);
    return 1;
  }
  switch (id) {
    case kW2FormRemoveButton: RemoveAdjustments(); return 1;
    case kW2FormCardButton:
      if (CommitCurrentField(1) != 0) PostAppEvent(kOpenKindForValueQueue, kCardKind, employee_);
      return 1;
    case kOkButtonId:
      if (CommitCurrentField(1) != 0) PostAppEvent(kCloseKindQueue, kW2FormKind);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t W2FormWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || employee_ == 0) return 1;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kW2FormIdField, kW2FormNameField, kW2FormAddressField}) {
    const std::int32_t i = FindFieldIndexById(field, CurrentWindow);
    if (i < 0 || field == slot->editFieldId) continue;
    gdi::RECT rect = slot->fields[i].rect;
    rect.left += 3;
    rect.right -= 3;
    if (field == kW2FormIdField) DrawTextJustified(Card_GetText(employee_, kIdText).c_str(), 0, &rect);
    if (field == kW2FormNameField) DrawTextJustified(Card_GetFullName(employee_).c_str(), 0, &rect);
    if (field == kW2FormAddressField) DrawTextInLines(Card_FormatAddressBlock(0, employee_).c_str(), &rect, 0, false);
  }
  PaintCells();
  return 1;
}

void ShowW2FormWindow(std::int32_t employee) { Controller()->OnOpenWithRecord(employee, 1); }

void RegisterW2FormWindow() { RegisterKindProc(kOpenWithTable, kW2FormKind, ShowW2FormWindow); }
