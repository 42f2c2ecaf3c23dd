// The flagged entries windows; see flagged_entries_windows.h.
#include "payroll/flagged_entries_windows.h"

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/list_entries.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/record_texts.h"
#include "objects/window_messages.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

constexpr int kFlagByteOffset = 28;
constexpr std::uint8_t kFlagBit = 0x01;
constexpr std::int16_t kChooseFirst = 3;
constexpr std::int16_t kDeleteItem = 4;
constexpr std::int16_t kFlagSet = 5;
constexpr std::int16_t kFlagClear = 6;
constexpr std::int32_t kZoomColumn = 0;
constexpr std::int32_t kNameColumn = 2;
constexpr std::int32_t kFlagColumn = 3;
constexpr std::int32_t kOpenTable = 16;
constexpr std::int32_t kOpenWithValueTable = 1;

// The kind's controller, made on first use in the kind's slot.
template <typename Window>
Window* KindWindow(std::int32_t kind) {
  WindowController** slot = KindControllerSlot(kind);
  if (*slot == nullptr) *slot = new Window();
  return static_cast<Window*>(*slot);
}

}  // namespace

bool FlaggedEntry_Exists(std::int32_t entry) {
  const std::uint8_t* r = entry > 0 ? UseRecord(kRecordTypeListEntry, entry) : nullptr;
  if (r == nullptr) return false;
  ReleaseRecord(kRecordTypeListEntry, entry);
  return true;
}

bool FlaggedEntry_IsFlagged(std::int32_t entry) {
  const std::uint8_t* r = entry > 0 ? UseRecord(kRecordTypeListEntry, entry) : nullptr;
  if (r == nullptr) return false;
  const bool flagged = GetRecordSize(r) > kFlagByteOffset && (r[kFlagByteOffset] & kFlagBit) != 0;
  ReleaseRecord(kRecordTypeListEntry, entry);
  return flagged;
}

sys::CString FlaggedEntry_FlagText(std::int32_t entry) {
  return GetIndString(kFlaggedEntryTexts, FlaggedEntry_IsFlagged(entry) ? kFlagSet : kFlagClear);
}

FlaggedEntriesWindow::FlaggedEntriesWindow()
    : ListWindowController(kFlaggedEntriesKind, kFlaggedEntriesList, kFlaggedEntryKind) {}

std::int32_t FlaggedEntriesWindow::OnOpen() {
  const std::int32_t opened = OpenBuiltList();
  if (opened != 0 && SelectedRecord() == 0) SelectRow(0, true);
  return opened;
}

std::int32_t FlaggedEntriesWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kOpenButtonId) {
    if (SelectedRecord() == 0) {
      AlertFromStringList(kFlaggedEntryTexts, kChooseFirst);
      return 1;
    }
    if (!FlaggedEntry_Exists(SelectedRecord())) {
      RebuildShownList(true);
      return 1;
    }
  }
  return ListWindowController::OnItemHit(control);
}

std::int32_t FlaggedEntriesWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(SelectedRecord() != 0, kFlaggedEntryTexts, kDeleteItem, text);
}

// Deletes nothing: an entry no longer there only brings the list up to date.
std::int32_t FlaggedEntriesWindow::Revert() {
  if (SelectedRecord() != 0 && !FlaggedEntry_Exists(SelectedRecord())) RebuildShownList(true);
  return 1;
}

std::int32_t FlaggedEntriesWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void FlaggedEntriesWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    const bool present = p.id != 0 && FlaggedEntry_Exists(p.id);
    for (const std::int32_t column : {kZoomColumn, kNameColumn, kFlagColumn}) {
      win::RECT cell = GetFieldRectById(p.firstCell + column, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (!present) continue;
      if (column == kZoomColumn) DrawZoomArrow(p.dc, cell.left + 5, (cell.top + cell.bottom) / 2);
      if (column == kNameColumn) DrawCellText(p.dc, cell, ListEntry_GetName(p.id).c_str(), 0, gdi::DT_LEFT, false);
      if (column == kFlagColumn) {
        DrawCellText(p.dc, cell, FlaggedEntry_FlagText(p.id).c_str(), 0, gdi::DT_CENTER, false);
      }
    }
  });
}

FlaggedEntryWindow::FlaggedEntryWindow() : WindowController(kFlaggedEntryKind, 0, 0, 0) {}

std::int32_t FlaggedEntryWindow::OnOpenWithRecord(std::int32_t entry, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() == -1) {
    if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  } else {
    ActivateAppWindow(AppWindows[ControllerWindowIndex()].hwnd, 1);
  }
  shown_ = entry > 0 ? entry : 0;
  InvalidateWindowClient(ControllerWindowIndex());
  return 1;
}

std::int32_t FlaggedEntryWindow::OnClose() {
  if (WindowController::OnClose() == 0) return 0;
  shown_ = 0;
  return 1;
}

sys::CString FlaggedEntryWindow::FieldText(std::int32_t fieldId) {
  if (shown_ == 0 || !FlaggedEntry_Exists(shown_)) return {};
  if (fieldId == kFlaggedEntryNameField) return ListEntry_GetName(shown_);
  if (fieldId == kFlaggedEntryFlagField) return FlaggedEntry_FlagText(shown_);
  return {};
}

std::int32_t FlaggedEntryWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 1;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (const std::int32_t field : {kFlaggedEntryNameField, kFlaggedEntryFlagField}) {
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    EraseRect(&inset);
    DrawTextJustified(FieldText(field).c_str(), 0, &inset);
  }
  return 1;
}

void RegisterFlaggedEntriesWindows() {
  RegisterKindProc(kOpenTable, kFlaggedEntriesKind,
                   [](std::int32_t) { KindWindow<FlaggedEntriesWindow>(kFlaggedEntriesKind)->OnOpen(); });
  RegisterKindProc(kOpenTable, kFlaggedEntryKind,
                   [](std::int32_t) { KindWindow<FlaggedEntryWindow>(kFlaggedEntryKind)->OnOpenWithRecord(0, 1); });
  RegisterKindProc(kOpenWithValueTable, kFlaggedEntryKind, [](std::int32_t entry) {
    KindWindow<FlaggedEntryWindow>(kFlaggedEntryKind)->OnOpenWithRecord(entry, 1);
  });
}
