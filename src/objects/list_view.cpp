// List views, their set and their controller (list_view.h).
#include "objects/list_view.h"

#include "core/drawing_port.h"
#include "core/failure.h"
#include "gfx/gdi.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/window_messages.h"
#include "core/drawing_primitives.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/painting.h"
#include "windows/field_editing.h"
#include "windows/field_state.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kCellSpan = 4000;
constexpr std::int32_t kPolygonButtonType = 6;
constexpr std::int32_t kListKeyPageUp = 0x121;
constexpr std::int32_t kListKeyPageDown = 0x122;
constexpr std::int32_t kListKeyEnd = 0x123;
constexpr std::int32_t kListKeyHome = 0x124;
constexpr std::int32_t kListKeyUp = 0x126;
constexpr std::int32_t kListKeyDown = 0x128;
constexpr std::int32_t kFocusedCheckControl = 400;

win::HWND ControlHwnd(std::int32_t controlId) {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? win::GetDlgItem(slot->hwnd, controlId) : nullptr;
}

}  // namespace

// --- ListView -----------------------------------------------------------------------------

ListView::ListView(std::int32_t controlId, std::int32_t firstCellId, std::int32_t firstEditColumn,
                   std::int32_t lastEditColumn, std::int32_t listNumber)
    : controlId_(controlId),
      firstCellId_(firstCellId),
      listNumber_(listNumber),
      firstEditColumn_(firstEditColumn),
      lastEditColumn_(lastEditColumn) {}

ControlEntry* ListView::Control() const {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return nullptr;
  const std::int32_t index = FindControlIndex(controlId_, CurrentWindow);
  return index < 0 ? nullptr : &slot->controls[index];
}

// The cells per row; a list never laid out to the window counts them from
// its layout.
std::int32_t ListView::Columns() const {
  ControlEntry* control = Control();
  const AppWindowSlot* slot = CurrentSlot();
  if (control == nullptr || slot == nullptr) return 0;
  if (control->cellsPerRow == 0 && control->rows > 0) {
    std::int32_t cells = 0;
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
      if (slot->fields[i].id >= firstCellId_ && slot->fields[i].id <= firstCellId_ + kCellSpan) ++cells;
    }
    control->cellsPerRow = static_cast<std::int16_t>(cells / control->rows);
  }
  return control->cellsPerRow;
}

std::int32_t ListView::TopRow() const {
  const ControlEntry* control = Control();
  return control == nullptr ? 0 : control->firstRow;
}

std::int32_t ListView::VisibleRows() const {
  const ControlEntry* control = Control();
  return control == nullptr ? 0 : control->rows;
}

bool ListView::SetTopRow(std::int32_t top) {
  ControlEntry* control = Control();
  if (control == nullptr) return false;
  const std::int32_t most = control->rowCount - control->rows > 0 ? control->rowCount - control->rows : 0;
  if (top > most) top = most;
  if (top < 0) top = 0;
  if (top == control->firstRow) return false;
  control->firstRow = top;
  RefreshListScrollBars();
  return true;
}

std::int32_t ListView::RecordCount() {
  return listNumber_ == -1 ? 0 : RecordListCount(static_cast<std::int16_t>(listNumber_));
}

std::int32_t ListView::RecordIdAtVisibleRow(std::int32_t visibleRow) const {
  const std::int32_t row = TopRow() + visibleRow;
  if (listNumber_ == -1 || row < 0 || row >= RecordListCount(static_cast<std::int16_t>(listNumber_))) return 0;
  return RecordListBlock(static_cast<std::int16_t>(listNumber_))[row];
}

std::int32_t ListView::CurrentRecordId() {
  if (currentRow_ < 0 || currentRow_ >= RecordCount()) return 0;
  return RecordListBlock(static_cast<std::int16_t>(listNumber_))[currentRow_];
}

std::int32_t ListView::VisibleRowOfCell(std::int32_t cell) const {
  const std::int32_t columns = Columns();
  if (columns <= 0 || cell < firstCellId_ || cell > firstCellId_ + kCellSpan) return -1;
  return (cell - firstCellId_) / columns;
}

std::int32_t ListView::CellOf(std::int32_t visibleRow, std::int32_t column) const {
  return firstCellId_ + visibleRow * Columns() + column;
}

bool ListView::OwnsCell(std::int32_t fieldId) const {
  return active_ != 0 && fieldId >= firstCellId_ && fieldId <= firstCellId_ + kCellSpan;
}

std::int32_t ListView::IsColumnEnabled(std::int32_t column) {
  if (column == -1) return 0;
  return column == checkColumn || IsCheckColumn(column) != 0 || column == MarkColumn() ? 1 : 0;
}

void ListView::SetCellState(std::int32_t fieldIndex, std::int32_t enable, std::int32_t force, std::int32_t value) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (enable != 0 && OwnsCell(id) && Columns() > 0) enable = IsColumnEnabled((id - firstCellId_) % Columns());
  SetFieldState(fieldIndex, value, enable, force, CurrentWindow);
}

void ListView::RefreshRowsDefault(std::int32_t flag) {
  for (std::int32_t r = 0; r < VisibleRows(); ++r) {
    const std::int32_t record = RecordIdAtVisibleRow(r);
    for (std::int32_t k = 0; k < Columns(); ++k) {
      const std::int32_t index = FindFieldIndexById(CellOf(r, k), CurrentWindow);
      if (index >= 0) SetCellState(index, record != 0 ? 1 : 0, flag, record);
    }
  }
}

std::int32_t ListView::RefreshRows(std::int32_t flag) {
  ControlEntry* control = Control();
  if (control == nullptr) return 1;
  control->rowCount = RecordCount();
  SetTopRow(control->firstRow);
  if (active_ != 0) {
    RefreshRowsDefault(flag);
  } else {
    for (std::int32_t r = 0; r < VisibleRows(); ++r) {
      for (std::int32_t k = 0; k < Columns(); ++k) {
        const std::int32_t index = FindFieldIndexById(CellOf(r, k), CurrentWindow);
        if (index >= 0) SetFieldState(index, 0, 0, flag, CurrentWindow);
      }
    }
  }
  if (currentRow_ >= RecordCount()) currentRow_ = -1;
  if (CurrentRecordId() != selectedRecord_) selectedRecord_ = CurrentRecordId();
  return 1;
}

std::int32_t ListView::SelectRow(std::int32_t row, bool scroll) {
  const std::int32_t previous = currentRow_;
  bool acceptable = row >= 0 && row < RecordCount();
  if (acceptable && row >= TopRow() && row < TopRow() + VisibleRows()) {
    acceptable = RecordIdAtVisibleRow(row - TopRow()) != 0;
  }
  if (acceptable) {
    currentRow_ = row;
    if (scroll && (row < TopRow() || row >= TopRow() + VisibleRows())) {
      const std::int32_t top = TopRow();
      std::int32_t newTop = row;
      if (row == top - 1) newTop = top - 1;
      if (row == top + VisibleRows()) newTop = top + 1;
      if (SetTopRow(newTop)) RefreshRows(0);
    }
    InvalidateControl(kControlIdBase + controlId_);
  } else if (currentRow_ >= RecordCount()) {
    currentRow_ = -1;
  }
  if (currentRow_ != previous) selectedRecord_ = CurrentRecordId();
  return 1;
}

std::int32_t ListView::ClickRow(std::int32_t cell, std::int32_t /*extend*/) {
  const std::int32_t v = VisibleRowOfCell(cell);
  if (v < 0) return 0;
  SelectVisibleRow(v);
  return 1;
}

std::int32_t ListView::OpenSelected() {
  if (detailKind == -1 || selectedRecord_ == 0) return 0;
  PostRegistryCommand(detailKind, selectedRecord_);
  return 1;
}

std::int32_t ListView::OnButtonHit(std::int32_t id) {
  if (id == cellButton) {
    const AppWindowSlot* slot = CurrentSlot();
    id = slot != nullptr ? slot->focusFieldId : 0;
  }
  return ClickRow(id, 0) != 0 ? OpenSelected() : 0;
}

std::int32_t ListView::OnCellHit(std::int32_t fieldIndex, std::int32_t state, std::int32_t secondClick) {
  const std::int32_t cell = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (state != 0) {
    if (GetFieldType(fieldIndex, CurrentWindow) != kPolygonButtonType) return state;
    ClickRow(cell, TogglesMark());
    return 1;
  }
  const std::int32_t column = Columns() > 0 ? (cell - firstCellId_) % Columns() : -1;
  const bool check = column == checkColumn || IsCheckColumn(column) != 0;
  if ((column == checkColumn && cellsEditable == 0) || (secondClick != 0 && !check)) return OnButtonHit(cell);
  AppWindowSlot* slot = CurrentSlot();
  if (check) {
    const bool closeEdit = HasEditableCells() && slot != nullptr && slot->editFieldId != 0;
    if (closeEdit) {
      CommitFieldEdit(kCommitField);
      slot = CurrentSlot();
      slot->editFieldId = 0;
      slot->editHostFieldId = 0;
    }
    if (ProgramFailureFlag == 0) TrackCheckColumn(cell);
    if (closeEdit) CommitFieldEdit(kStartEdit);
    return 1;
  }
  if (TogglesMark() != 0) {
    ClickRow(cell, 1);
    return 1;
  }
  ClickRow(cell, 0);
  const std::int32_t e = CellId(currentRow_, column);
  if (e != -1 && slot != nullptr) {
    slot->editHostFieldId = cell;
    slot->editFieldId = e != 0 ? e : cell;
  }
  return 1;
}

void ListView::TrackCheckColumn(std::int32_t cell) {
  ClickRow(cell, 0);
  const std::int32_t state = IsCellChecked(selectedRecord_, cell) == 0 ? 1 : 0;
  SetCellChecked(selectedRecord_, cell, state);
  InvalidateFieldById(cell, 0);
  const std::int32_t columns = Columns();
  while (columns > 0 && StillDown()) {
    const ControlEntry* control = Control();
    if (control == nullptr) return;
    const win::POINT mouse = MouseInWindow(CurrentWindow);
    const std::int32_t v = VisibleRowOfCell(cell);
    const win::RECT rect = GetFieldRectById(cell, CurrentWindow);
    std::int32_t row = TopRow() + v;
    if (mouse.y >= rect.bottom) ++row;
    if (mouse.y < rect.top) --row;
    if (row == TopRow() + v || row < 0 || row >= RecordCount()) {
      WaitForMouseChange();
      continue;
    }
    ScrollRowIntoView(row);
    cell = CellOf(row - TopRow(), (cell - firstCellId_) % columns);
    ClickRow(cell, 0);
    SetCellChecked(selectedRecord_, cell, state);
    InvalidateFieldById(cell, 0);
  }
}

void ListView::ScrollRowIntoView(std::int32_t row) {
  std::int32_t top = TopRow();
  if (row < top) top = row;
  if (row >= top + VisibleRows()) top = row - VisibleRows() + 1;
  if (SetTopRow(top)) {
    RefreshRows(1);
    InvalidateControl(kControlIdBase + controlId_);
  }
}

std::int32_t ListView::StepEditCell(std::int32_t editColumn, std::int32_t row) {
  if (!HasEditableCells() || CurrentSlot() == nullptr) return 0;
  const std::int32_t step = NavigationState >= kNavigationBackArrow ? -1 : 1;
  std::int32_t column = editColumn;
  for (;;) {
    column += step;
    if (column < firstEditColumn_) {
      --row;
      column = lastEditColumn_;
    } else if (column > lastEditColumn_) {
      ++row;
      column = firstEditColumn_;
    }
    if (row < 0 || row >= RecordCount()) return 0;
    const std::int32_t offset = ColumnOffset(column);
    if (offset == -1) {
      SelectRow(row, false);
      continue;
    }
    ScrollRowIntoView(row);
    const std::int32_t cell = CellOf(row - TopRow(), offset);
    const std::int32_t index = FindFieldIndexById(cell, CurrentWindow);
    if (index < 0) continue;
    AppWindowSlot* slot = CurrentSlot();
    slot->editHostFieldId = cell;
    const bool enabled = IsFieldUsable(index, CurrentWindow);
    if (enabled) ClickRow(cell, 0);
    slot->editFieldId = column;
    if (enabled && IsFieldClickable(index, CurrentWindow)) return 1;
  }
}

std::int32_t ListView::FollowEditCell() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t v = VisibleRowOfCell(slot->editHostFieldId);
  if (v < 0) return 0;
  return StepEditCell(slot->editFieldId, TopRow() + v);
}

std::int32_t ListView::UpdateControlState(win::HWND control, std::int32_t /*flag*/) {
  const std::int32_t id = GetControlId(control);
  if (id == (kControlIdBase | controlId_)) {
    win::ShowWindow(control, active_ != 0 ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(control, active_);
    return 1;
  }
  if (id != editStateButton) return 0;
  ListViewController::ApplyButtonState(control, active_ != 0, toggleState_ != 0, active_ != 0, true);
  return 1;
}

void ListView::BuildList(std::int32_t force) {
  if (listNumber_ == -1) return;
  const auto n = static_cast<std::int16_t>(listNumber_);
  if (force != 0 || !IsRecordListBuilt(n)) BuildRecordList(n);
}

void ListView::DrawRows(std::int32_t /*first*/, std::int32_t /*last*/) {
  if (active_ == 0) return;
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  const ControlEntry* control = Control();
  for (std::int32_t k = 0; control != nullptr && k < Columns(); ++k) {
    if (ShowsColumnLine(k) == 0) continue;
    const win::RECT cell = GetFieldRectById(CellOf(0, k), CurrentWindow);
    gdi::MoveToEx(dc, cell.right, control->rect.top, nullptr);
    gdi::LineTo(dc, cell.right, control->rect.bottom);
  }
  AfterDraw();
  if (currentRow_ >= TopRow() && currentRow_ < TopRow() + VisibleRows()) {
    const win::RECT mark = GetFieldRectById(CellOf(currentRow_ - TopRow(), MarkColumn()), CurrentWindow);
    gdi::InvertRect(dc, &mark);
  }
  if (release) ReleasePortDC(dc);
}

std::int32_t ListView::OnKey(std::int32_t code) {
  std::int32_t top = TopRow();
  switch (code) {
    case kListKeyPageUp: top -= VisibleRows(); break;
    case kListKeyPageDown: top += VisibleRows(); break;
    case kListKeyEnd: top = RecordCount(); break;
    case kListKeyHome: top = 0; break;
    case kListKeyUp: return SelectRow(currentRow_ - 1, true);
    case kListKeyDown: return SelectRow(currentRow_ + 1, true);
    default: return 0;
  }
  if (SetTopRow(top)) {
    RefreshRows(1);
    InvalidateControl(kControlIdBase + controlId_);
  }
  return 1;
}

// --- ListViewSet ---------------------------------------------------------------------------

ListViewSet::~ListViewSet() {
  for (std::int32_t i = 0; i < count_; ++i) delete views_[i];
  delete editState;
}

std::int32_t ListViewSet::Add(ListView* view) {
  if (count_ >= kCapacity) return count_;
  views_[count_++] = view;
  return count_;
}

ListView* ListViewSet::Owner(std::int32_t fieldId) const {
  for (std::int32_t i = 0; i < count_; ++i) {
    if (views_[i]->OwnsCell(fieldId)) return views_[i];
  }
  return nullptr;
}

// --- ListViewController ----------------------------------------------------------------------

ListViewController::ListViewController(std::int32_t kind, std::int32_t firstFieldId, std::int32_t lastFieldId,
                                       std::int32_t firstCellFieldId, std::int32_t lastCellFieldId,
                                       std::int16_t recordType)
    : WindowController(kind, firstFieldId, lastFieldId, recordType),
      firstCellFieldId_(firstCellFieldId) {}

ListViewController::~ListViewController() { delete set_; }

std::int32_t ListViewController::AddListView(ListView* view) {
  if (set_ == nullptr) set_ = new ListViewSet();
  const std::int32_t before = set_->Count();
  const std::int32_t after = set_->Add(view);
  if (after == before) delete view;
  return after;
}

std::int32_t ListViewController::OnClose() {
  const std::int32_t result = WindowController::OnClose();
  if (result != 0) {
    delete set_;
    set_ = nullptr;
  }
  return result;
}

std::int32_t ListViewController::LoadList(std::int32_t rows) {
  for (std::int32_t i = 0; set_ != nullptr && i < set_->Count(); ++i) {
    ListView* view = set_->At(i);
    const std::int32_t visible = view->VisibleRows();
    const std::int32_t first = rows >= 0 ? 0 : (rows == -1 ? 0 : visible + rows);
    const std::int32_t last = rows >= 0 ? rows - 1 : visible - 1;
    view->DrawRows(first, last);
  }
  return 1;
}

std::int32_t ListViewController::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (id > kListCellIdBase && set_ != nullptr) {
    if (ListView* view = set_->Owner(id)) {
      if (view->OnCellHit(fieldIndex, 0, IsSecondClickOnField(id)) != 0) return 1;
    }
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t ListViewController::RouteButton(std::int32_t controlId) {
  for (std::int32_t i = 0; set_ != nullptr && i < set_->Count(); ++i) {
    ListView* view = set_->At(i);
    if (!view->Active()) continue;
    if (controlId == view->editStateButton) {
      view->SetToggleState(view->ToggleState() != 0 ? 0 : 1);
      ApplyButtonState(ControlHwnd(controlId), true, view->ToggleState() != 0, true, true);
      view->OnEditStateChanged(view->ToggleState());
      SetEditState(view->ToggleState() != 0 ? 2 : 1);
      return 1;
    }
    if (controlId == view->openButton || controlId == view->cellButton) {
      view->OnButtonHit(controlId);
      return 1;
    }
    if (controlId == kFocusedCheckControl && view->focusColumn != -1) {
      const AppWindowSlot* slot = CurrentSlot();
      if (slot == nullptr || !view->OwnsCell(slot->focusFieldId)) continue;
      const std::int32_t record = view->SelectedRecord();
      const std::int32_t cell = slot->focusFieldId;
      view->SetCellChecked(record, cell, view->IsCellChecked(record, cell) == 0 ? 1 : 0);
      InvalidateFieldById(cell, 0);
      return 1;
    }
  }
  return 0;
}

ListView* ListViewController::EditStateView() const {
  for (std::int32_t i = 0; set_ != nullptr && i < set_->Count(); ++i) {
    ListView* view = set_->At(i);
    if (view->Active() && view->editStateButton != -1) return view;
  }
  return nullptr;
}

void ListViewController::SetEditState(std::int16_t state) {
  if (set_ != nullptr && set_->editState != nullptr) set_->editState->Set(state);
}

std::int32_t ListViewController::OnSelectAll(std::int32_t flag) {
  if (flag != 0) {
    if (EditState() != nullptr) EditState()->Refresh();
    return 1;
  }
  for (std::int32_t i = 0; set_ != nullptr && i < set_->Count(); ++i) {
    ListView* view = set_->At(i);
    if (!view->Active() || view->editStateButton == -1) continue;
    view->SetToggleState(view->ToggleState() != 0 ? 0 : 1);
    ApplyButtonState(ControlHwnd(view->editStateButton), true, view->ToggleState() != 0, true,
                     true);
    view->OnEditStateChanged(view->ToggleState());
    SetEditState(view->ToggleState() != 0 ? 2 : 1);
  }
  return 1;
}

void ListViewController::CreateEditState(bool show) {
  if (set_ == nullptr) return;
  delete set_->editState;
  set_->editState = nullptr;
  if (!show) return;
  if (ListView* view = EditStateView()) set_->editState = new EditCommandState(view->editStateButton, 1);
}

void ListViewController::ApplyEditStateToViews() {
  const std::int32_t state = EditState() != nullptr && EditState()->Get() == 2 ? 1 : 0;
  for (std::int32_t i = 0; set_ != nullptr && i < set_->Count(); ++i) {
    ListView* view = set_->At(i);
    if (view->Active() && view->editStateButton != -1) view->SetToggleState(state);
  }
}

void ListViewController::SetEditStateFromViews(bool checked) {
  ListView* view = EditStateView();
  if (view == nullptr) {
    SetEditState(0);
    return;
  }
  SetEditState(checked ? 2 : 1);
  ApplyEditStateToViews();
  ApplyButtonState(ControlHwnd(view->editStateButton), true, checked, true, true);
}

void ListViewController::InitEditStateFromViews() {
  ListView* view = EditStateView();
  SetEditStateFromViews(view != nullptr && view->ToggleState() != 0);
}

void ListViewController::ApplyButtonState(win::HWND control, bool visible, bool checked, bool enabled,
                                          bool redraw) {
  if (control == nullptr) return;
  win::ShowWindow(control, visible ? win::SW_SHOW : win::SW_HIDE);
  win::EnableWindow(control, enabled ? 1 : 0);
  win::SendMessage(control, win::BM_SETCHECK, checked ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
  if (redraw) win::InvalidateRect(control, nullptr, 1);
}

std::int32_t ListViewController::OnItemHit(win::HWND control) {
  if (RouteButton(GetControlId(control)) != 0) return 1;
  return WindowController::OnItemHit(control);
}

std::int32_t ListViewController::OnTabKey() {
  if (firstFieldId_ != 0 || firstCellFieldId_ != 0) MoveFocusToNextField();
  return 1;
}

std::int32_t ListViewController::RefreshList(std::int32_t flag) {
  for (std::int32_t i = 0; set_ != nullptr && i < set_->Count(); ++i) set_->At(i)->RefreshRows(flag);
  return 1;
}

ListView* ListViewController::EditOwner() const {
  const AppWindowSlot* slot = CurrentSlot();
  return set_ != nullptr && slot != nullptr ? set_->Owner(slot->editHostFieldId) : nullptr;
}

std::int32_t ListViewController::AcceptHandedRecord(sys::CString& text, std::int32_t record,
                                                     std::int32_t queryOnly) {
  if (ListView* view = EditOwner()) view->AcceptHandedRecord(text, record, queryOnly);
  if (queryOnly != 0) return 1;
  return WindowController::AcceptHandedRecord(text, record, queryOnly);
}

std::int32_t ListViewController::OnFocusMoved(std::int32_t fieldId) {
  ListView* view = set_ != nullptr ? set_->Owner(fieldId) : nullptr;
  return view != nullptr ? view->ClickRow(fieldId, 0) : 1;
}

std::int32_t ListViewController::OnKey(KeyEvent key) {
  ListView* view = EditOwner();
  if (view == nullptr && set_ != nullptr) {
    const AppWindowSlot* slot = CurrentSlot();
    if (slot != nullptr) view = set_->Owner(slot->focusFieldId);
  }
  return view != nullptr ? view->OnKey(key.character) : 0;
}

std::int32_t ListViewController::ListViewEditBegin(std::int32_t flag, sys::CString& text) {
  if (flag == 0) {
    if (ListView* view = EditOwner()) view->OnEditText(text);
  }
  return OnFieldEditBegin(text);
}

std::int32_t ListViewController::ListViewEditEnd(std::int32_t flag, std::int32_t failed) {
  if (flag == 0) {
    if (ListView* view = EditOwner()) failed = view->OnEditEnd(failed);
  }
  return OnFieldEditEnd(failed);
}

std::int32_t ListViewController::ListViewAction(std::int32_t a, std::int32_t b) {
  for (std::int32_t i = 0; set_ != nullptr && i < set_->Count(); ++i) set_->At(i)->OnAction(a, b);
  return 1;
}

void ListViewController::SetListActive(std::int32_t controlId, bool active) {
  for (std::int32_t i = 0; set_ != nullptr && i < set_->Count(); ++i) {
    ListView* view = set_->At(i);
    if (view->ControlId() == controlId && view->Active() != active) view->SetActive(active);
  }
}

void ListViewController::BuildLists(std::int32_t force) {
  for (std::int32_t i = 0; set_ != nullptr && i < set_->Count(); ++i) {
    if (set_->At(i)->Active()) set_->At(i)->BuildList(force);
  }
}

std::int32_t ListViewController::UpdateViewControls(win::HWND control, std::int32_t flag) {
  for (std::int32_t i = 0; set_ != nullptr && i < set_->Count(); ++i) {
    if (set_->At(i)->UpdateControlState(control, flag) != 0) return 1;
  }
  return 0;
}
