// The card 1099 details window; see card_1099_window.h.
#include "payroll/card_1099_window.h"

#include <string>

#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/window_messages.h"
#include "payroll/card_1099_adjustments.h"
#include "payroll/card_1099_amounts.h"
#include "payroll/card_1099_marks.h"
#include "payroll/card_1099_slots.h"
#include "payroll/card_id_text.h"
#include "payroll/payroll_year_records.h"
#include "win/controls.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 503;
constexpr std::int16_t kSlotsList = 263;
constexpr std::int16_t kTexts = 1210;
constexpr std::int16_t kAdjustedMarkItem = 7;
constexpr std::int16_t kNoLongerVendorItem = 8;
constexpr std::int16_t kNoRecordItem = 9;
constexpr std::int16_t kDescriptions = 1211;
constexpr std::int16_t kSlotNames = 1212;
constexpr std::int16_t kColumnLines = 1212;
constexpr std::int32_t kOpenWithTable = 1;
constexpr std::int32_t kCardKind = 40;
constexpr std::int16_t kIdText = 7;
constexpr std::int32_t kFieldCardText = 5865;
constexpr std::int32_t kTextLength = 255;
constexpr std::int32_t kAmountWidth = 15;
constexpr std::int32_t kFirstTextSlot = 14, kLastTextSlot = 15;

bool IsTextSlot(std::int32_t slot) { return slot >= kFirstTextSlot && slot <= kLastTextSlot; }

Card1099Window* Controller() {
  WindowController** slot = KindControllerSlot(kCard1099Kind);
  if (*slot == nullptr) *slot = new Card1099Window();
  return static_cast<Card1099Window*>(*slot);
}

bool IsVendor(std::int32_t card) {
  const std::uint8_t* c = card > 0 ? UseRecord(kRecordTypeCard, card) : nullptr;
  if (c == nullptr) return false;
  const bool vendor = RecordImageKind(c) == card::kVendor;
  ReleaseRecord(kRecordTypeCard, card);
  return vendor;
}

// The vendor's 1099 record, made and linked when missing; 0 for a card
// that cannot have one.
std::int32_t EnsureYearRecord(std::int32_t card) {
  if (!IsVendor(card)) return 0;
  const std::int32_t existing = Card_1099RecordId(card);
  if (existing != 0 || !BeginUpdate()) return existing;
  const std::int32_t made = Employee_GetPayrollRecord(card);
  EndUpdate();
  return made;
}

std::string Trimmed(const sys::CString& text) {
  sys::CString t = text;
  t.Trim();
  return t.c_str();
}

}  // namespace

Card1099Window::Card1099Window() : LineGridWindow(kCard1099Kind, kCard1099TaxIdField, kSlotsList, kCard1099Columns) {}

std::int32_t Card1099Window::CellJustification(std::int32_t column) const {
  if (column == kCard1099MarkColumn) return 1;
  return column == kCard1099ValueColumn ? 2 : 0;
}

std::int32_t Card1099Window::OnOpenWithRecord(std::int32_t card, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (wasOpen && card == card_) {
    OpenControllerWindow(kCard1099Kind);
    return 1;
  }
  if (wasOpen && CommitCurrentField(0) == 0) return 0;
  if (EnsureYearRecord(card) == 0) {
    ProgramFailureFlag = 1;
    if (wasOpen) PostAppEvent(kCloseKindQueue, kCard1099Kind);
    return 0;
  }
  OpenControllerWindow(kCard1099Kind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  card_ = card;
  ForgetEdit();
  slots_ = LoadCard1099Slots();
  std::vector<std::int32_t> rows(slots_.begin(), slots_.end());
  SetRecordListFromArray(rows.data(), static_cast<std::int32_t>(rows.size()), kSlotsList);
  if (!wasOpen) AlignControlToField(kGrid, kAlignField);
  RefreshLines();
  ShowMarks();
  BeginEditField(kCard1099TaxIdField);
  return 1;
}

std::int32_t Card1099Window::OnClose() {
  CommitCurrentField(1);
  ProgramFailureFlag = 0;
  card_ = 0;
  ForgetEdit();
  slots_.clear();
  return WindowController::OnClose();
}

// A vendor that is no longer one, or has lost its 1099 record, closes the
// window with its message; otherwise the marks are shown afresh.
std::int32_t Card1099Window::OnRefresh() {
  if (card_ == 0) return 1;
  if (!IsVendor(card_) || Card_1099RecordId(card_) == 0) {
    const std::int16_t item = IsVendor(card_) ? kNoRecordItem : kNoLongerVendorItem;
    card_ = 0;
    ShowOptionalListMessage(kTexts, item, kCard1099Kind, 1);
    return 1;
  }
  ShowMarks();
  RefreshLines();
  return 1;
}

std::int32_t Card1099Window::SlotOfRow(std::int32_t row) const {
  if (row < 0 || row >= static_cast<std::int32_t>(slots_.size())) return 0;
  return slots_[static_cast<std::size_t>(row)];
}

bool Card1099Window::IsCellEditable(std::int32_t row, std::int32_t column) const {
  return column == kCard1099ValueColumn && SlotOfRow(row) != 0;
}

sys::CString Card1099Window::CellText(std::int32_t row, std::int32_t column) const {
  const std::int32_t slot = SlotOfRow(row);
  if (slot == 0) return {};
  switch (column) {
    case 0: return GetIndString(kSlotNames, static_cast<std::int16_t>(slot));
    case 1: return GetIndString(kDescriptions, static_cast<std::int16_t>(slot));
    case kCard1099ValueColumn:
      if (IsTextSlot(slot)) return Card_1099SlotText(card_, slot).c_str();
      return FormatCurrency(RoundToDecimals(2, Card_1099Amount(card_, slot)), 2, 1);
    case kCard1099MarkColumn:
      return !IsTextSlot(slot) && Card1099_Adjustment(card_, slot) != 0.0 ? GetIndString(kTexts, kAdjustedMarkItem)
                                                                          : sys::CString();
    default: return {};
  }
}

void Card1099Window::ShowMarks() {
  for (std::int32_t n = 1; n <= kCard1099Marks; ++n) {
    SetItemCheck(kCard1099FirstMarkBox + n - 1, Card_1099Mark(card_, n) ? 1 : 0);
  }
}

void Card1099Window::ToggleMark(std::int32_t box) {
  const std::int32_t mark = box - kCard1099FirstMarkBox + 1;
  if (mark < 1 || mark > kCard1099Marks || Card_1099RecordId(card_) == 0 || !BeginUpdate()) return;
  Card_Toggle1099Mark(card_, mark);
  EndUpdate();
  ShowMarks();
}

void Card1099Window::RemoveAdjustments() {
  if (card_ == 0 || CommitCurrentField(1) == 0) return;
  Card1099_ClearAdjustments(card_);
  RefreshLines();
}

std::int32_t Card1099Window::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || card_ == 0) return 0;
  if (slot->editFieldId == kCard1099TaxIdField) {
    ForgetEdit();
    AllowTextKeys(kTextLength);
    EditString = Card_GetText(card_, kIdText).c_str();
  } else if (slot->editFieldId > kListCellIdBase) {
    if (!TakeCellEdit(slot->editFieldId)) return 0;
    if (IsTextSlot(SlotOfRow(EditLine()))) {
      AllowTextKeys(kTextLength);
    } else {
      AllowAmountKeysDefault(kAmountWidth, true);
    }
    EditString = CellText(EditLine(), kCard1099ValueColumn);
  } else {
    return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t Card1099Window::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0 || ProgramFailureFlag != 0) return 0;
  const std::string text = Trimmed(EditString);
  if (slot->editFieldId == kCard1099TaxIdField) Card_StoreIdText(card_, text, kFieldCardText);
  const std::int32_t slotNumber = slot->editFieldId > kListCellIdBase ? SlotOfRow(EditLine()) : 0;
  if (IsTextSlot(slotNumber) && BeginUpdate()) {
    Card_Store1099SlotText(card_, slotNumber, text);
    EndUpdate();
  } else if (slotNumber != 0 && !IsTextSlot(slotNumber)) {
    Card1099_StoreTypedAmount(card_, slotNumber, RoundToDecimals(2, ParseDouble(text.c_str(), 2)));
  }
  editing_ = 0;
  RefreshLines();
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t Card1099Window::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kCard1099FirstMarkBox && id < kCard1099FirstMarkBox + kCard1099Marks) {
    ToggleMark(id);
    return 1;
  }
  switch (id) {
    case kCard1099RemoveButton: RemoveAdjustments(); return 1;
    case kCard1099CardButton:
      if (CommitCurrentField(1) != 0) PostAppEvent(kOpenKindForValueQueue, kCardKind, card_);
      return 1;
    case kOkButtonId:
      if (CommitCurrentField(1) != 0) PostAppEvent(kCloseKindQueue, kCard1099Kind);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t Card1099Window::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || card_ == 0) return 1;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kCard1099TaxIdField, kCard1099NameField, kCard1099AddressField}) {
    const std::int32_t i = FindFieldIndexById(field, CurrentWindow);
    if (i < 0 || field == slot->editFieldId) continue;
    gdi::RECT rect = slot->fields[i].rect;
    rect.left += 3;
    rect.right -= 3;
    if (field == kCard1099TaxIdField) DrawTextJustified(Card_GetText(card_, kIdText).c_str(), 0, &rect);
    if (field == kCard1099NameField) DrawTextJustified(Card_GetFullName(card_).c_str(), 0, &rect);
    if (field == kCard1099AddressField) DrawTextInLines(Card_FormatAddressBlock(0, card_).c_str(), &rect, 0, false);
  }
  PaintCells();
  DrawListColumnLines(kColumnLines, kGrid);
  return 1;
}

void ShowCard1099Window(std::int32_t card) { Controller()->OnOpenWithRecord(card, 1); }

void RegisterCard1099Window() { RegisterKindProc(kOpenWithTable, kCard1099Kind, ShowCard1099Window); }
