// Rows, selection, keys and scrolling of the record list windows
// (list_window_controller.h).
#include "objects/list_window_controller.h"

#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "windows/event_queues.h"
#include "windows/window_table.h"

namespace {

ControlEntry* ListControl() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return nullptr;
  const std::int32_t index = FindControlIndex(kListControl, CurrentWindow);
  return index < 0 ? nullptr : &slot->controls[index];
}

}  // namespace

ListWindowController::ListWindowController(std::int32_t listNumber, std::int32_t detailKind)
    : listNumber_(listNumber), detailKind_(detailKind) {}

std::int32_t ListWindowController::TopRow() const {
  const ControlEntry* control = ListControl();
  return control == nullptr ? 0 : control->firstRow;
}

std::int32_t ListWindowController::RowCount() const {
  const ControlEntry* control = ListControl();
  return control == nullptr ? 0 : control->rowCount;
}

std::int32_t ListWindowController::VisibleRows() const {
  const ControlEntry* control = ListControl();
  return control == nullptr ? 0 : control->rows;
}

std::int32_t ListWindowController::ListRecordCount() const {
  return RecordListCount(static_cast<std::int16_t>(listNumber_));
}

std::int32_t ListWindowController::MaxTopRow() const {
  const std::int32_t most = RowCount() - VisibleRows();
  return most > 0 ? most : 0;
}

bool ListWindowController::SetTopRow(std::int32_t top) {
  ControlEntry* control = ListControl();
  if (control == nullptr) return false;
  if (top > MaxTopRow()) top = MaxTopRow();
  if (top < 0) top = 0;
  if (top == control->firstRow) return false;
  control->firstRow = top;
  return true;
}

std::int32_t ListWindowController::OpenList(std::int32_t listNumber) {
  if (AppWindowSlot* slot = CurrentSlot()) openerKind_ = slot->kind;
  if (listNumber != -1) listNumber_ = listNumber;
  const auto n = static_cast<std::int16_t>(listNumber_);
  if (!IsRecordListBuilt(n)) BuildRecordList(n);
  RefreshList(0);
  return 1;
}

std::int32_t ListWindowController::RecordIdAtVisibleRow(std::int32_t visibleRow) const {
  const std::int32_t row = TopRow() + visibleRow;
  if (row < 0 || row >= ListRecordCount()) return 0;
  return RecordListBlock(static_cast<std::int16_t>(listNumber_))[row];
}

std::int32_t ListWindowController::CurrentVisibleRow() const {
  return currentRow_ == -1 ? -1 : currentRow_ - TopRow();
}

std::int32_t ListWindowController::CurrentRecordId() const {
  if (currentRow_ < 0 || currentRow_ >= ListRecordCount()) return 0;
  return RecordListBlock(static_cast<std::int16_t>(listNumber_))[currentRow_];
}

std::int32_t ListWindowController::FindRowOfRecord(std::int32_t id) const {
  return FindFirstInRecordList(id, static_cast<std::int16_t>(listNumber_));
}

bool ListWindowController::IsListRowVisible(std::int32_t row) const {
  return row >= TopRow() && row < TopRow() + VisibleRows();
}

std::int32_t ListWindowController::RefreshList(std::int32_t /*flag*/) {
  ControlEntry* control = ListControl();
  if (control == nullptr) return 1;
  control->rowCount = ListRecordCount();
  SetTopRow(control->firstRow);
  SelectRecord(CurrentRecordId());
  if (CurrentRecordId() == 0) SelectRow(TopRow(), false);
  return 1;
}

std::int32_t ListWindowController::SelectRow(std::int32_t row, bool scroll) {
  const std::int32_t previous = currentRow_;
  const bool acceptable = row >= 0 && row < ListRecordCount() &&
                          (!IsListRowVisible(row) || RecordIdAtVisibleRow(row - TopRow()) != 0);
  if (acceptable) {
    currentRow_ = row;
    if (scroll && !IsListRowVisible(row)) {
      const std::int32_t top = TopRow();
      const std::int32_t visible = VisibleRows();
      std::int32_t newTop = row;
      if (row == top - 1) {
        newTop = top - 1;
      } else if (row == top + visible) {
        newTop = top + 1;
      } else if (previous >= 0 && (row - previous == visible || previous - row == visible)) {
        newTop = top + (row - previous);
      }
      if (SetTopRow(newTop)) RefreshList(0);
    }
  } else if (currentRow_ >= ListRecordCount()) {
    currentRow_ = -1;
  }
  if (currentRow_ != previous) SelectRecord(CurrentRecordId());
  return 1;
}

bool ListWindowController::SelectRecord(std::int32_t id) {
  if (listNumber_ == -1) return id == selectedRecord_;
  const std::int32_t row = FindRowOfRecord(id);
  if ((row == -1 || row == currentRow_ || SelectRow(row, false) != 0) && id != selectedRecord_) selectedRecord_ = id;
  return id == selectedRecord_;
}

void ListWindowController::ScrollRowIntoView(std::int32_t row) {
  if (IsListRowVisible(row)) return;
  if (SetTopRow(row)) RefreshList(0);
}

std::int32_t ListWindowController::OnFocusOutOfView() {
  if (currentRow_ >= 0 && !IsListRowVisible(currentRow_)) ScrollRowIntoView(currentRow_);
  return 1;
}

std::int32_t ListWindowController::OnKey(std::int32_t code) {
  std::int32_t top = TopRow();
  switch (code) {
    case kKeyPageUp: top -= VisibleRows(); break;
    case kKeyPageDown: top += VisibleRows(); break;
    case kKeyEnd: top = RowCount(); break;
    case kKeyHome: top = 0; break;
    case kKeyUp: return SelectRow(currentRow_ - 1, true);
    case kKeyDown: return SelectRow(currentRow_ + 1, true);
    default: return 0;
  }
  // The top row stays within the list, so a short list never scrolls past
  // its last row.
  if (SetTopRow(top)) RefreshList(1);
  return 1;
}

std::int32_t ListWindowController::OpenSelected() {
  if (detailKind_ == -1 || selectedRecord_ == 0) return 0;
  PostAppEvent(kOpenKindForValueQueue, detailKind_, selectedRecord_);
  return 1;
}

bool ListWindowController::HandSelectedToOpener() {
  if (detailKind_ == -1 || selectedRecord_ == 0) return false;
  PostAppEvent(kHandValueQueue, openerKind_, selectedRecord_);
  return true;
}
