// The customise window's columns page (customise_report_window.h): the
// report's columns in the order they print, each ticked when it prints,
// beside the printed columns alone. Show or Hide ticks the chosen column,
// Move Up and Move Down move it, Select All ticks every column and then
// becomes Clear All. The page edits the report context's column table,
// which the run lays the report out by; Cancel puts back the table the
// window opened with.
#include <algorithm>
#include <string>

#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "reports/customise/customise_report_window.h"
#include "win/controls.h"
#include "win/messages.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kColumnsHeadingItem = 181;
constexpr std::int16_t kPrintedHeadingItem = 182;
constexpr std::int16_t kSelectAllItem = 183;
constexpr std::int16_t kClearAllItem = 184;
// Where the lists stand: below the record selections every page shows.
constexpr int kListsTop = 146;
constexpr int kListsHeight = 330;
constexpr int kHeadingTop = 124;
constexpr int kColumnsLeft = 12;
constexpr int kColumnsWidth = 300;
constexpr int kPrintedLeft = 324;
constexpr int kPrintedWidth = 196;

bool IsColumnsPageChild(std::int32_t id) {
  return id == kSelectAllColumnsButton || id == kShowHideColumnButton || id == kMoveColumnUpButton ||
         id == kMoveColumnDownButton || id == kColumnsList || id == kPrintedColumnsList || id == kColumnsHeading ||
         id == kPrintedHeading;
}

std::string RowText(const ReportColumn& column) {
  return (column.visible != 0 ? "[X]  " : "[  ]  ") + ReportColumnName(column);
}

// A child at a place given in the layout's coordinates, scaled as the
// window's own elements are.
void AddChild(win::HWND parent, const char* cls, const char* text, win::DWORD style, int x, int y, int w, int h,
              std::int32_t id) {
  win::RECT place{x, y, x + w, y + h};
  ScaleRect(&place);
  win::CreateWindow(cls, text, win::WS_CHILD | style, place.left, place.top, place.right - place.left,
                    place.bottom - place.top, parent, reinterpret_cast<win::HMENU>(static_cast<win::UINT_PTR>(id)),
                    nullptr, nullptr);
}

}  // namespace

ReportColumnTable* CustomiseReportWindow::Columns(std::int32_t* count) const {
  return ContextColumns(ContextIndex(), count);
}

void CustomiseReportWindow::CreateColumnLists() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  if (FindChildWindowById(kColumnsList, CurrentWindow) == nullptr) {
    const win::DWORD listStyle = win::WS_BORDER | win::WS_TABSTOP | win::WS_VSCROLL | win::LBS_NOTIFY;
    AddChild(slot->hwnd, "static", GetIndString(kCustomiseTexts, kColumnsHeadingItem).c_str(), 0, kColumnsLeft,
             kHeadingTop, kColumnsWidth, 18, kColumnsHeading);
    AddChild(slot->hwnd, "static", GetIndString(kCustomiseTexts, kPrintedHeadingItem).c_str(), 0, kPrintedLeft,
             kHeadingTop, kPrintedWidth, 18, kPrintedHeading);
    AddChild(slot->hwnd, "listbox", "", listStyle, kColumnsLeft, kListsTop, kColumnsWidth, kListsHeight, kColumnsList);
    AddChild(slot->hwnd, "listbox", "", listStyle, kPrintedLeft, kListsTop, kPrintedWidth, kListsHeight,
             kPrintedColumnsList);
  }
  std::int32_t count = 0;
  const ReportColumnTable* columns = Columns(&count);
  openedColumns_ = columns != nullptr ? *columns : EmptyColumnTable();
  selectAllState_ = 1;
  selectAllMenu_ = std::make_unique<EditCommandState>(0, 1);
  FillColumnLists(0);
}

void CustomiseReportWindow::FillColumnLists(std::int32_t selected) {
  win::HWND all = FindChildWindowById(kColumnsList, CurrentWindow);
  win::HWND printed = FindChildWindowById(kPrintedColumnsList, CurrentWindow);
  std::int32_t count = 0;
  const ReportColumnTable* columns = Columns(&count);
  if (all == nullptr || printed == nullptr || columns == nullptr) return;
  win::SendMessage(all, win::LB_RESETCONTENT, 0, 0);
  win::SendMessage(printed, win::LB_RESETCONTENT, 0, 0);
  for (std::int32_t p = 0; p < count; ++p) {
    const ReportColumn& column = (*columns)[static_cast<std::size_t>(p)];
    if (column.fieldId == 0) continue;
    const std::string row = RowText(column);
    const auto added = win::SendMessage(all, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(row.c_str()));
    win::SendMessage(all, win::LB_SETITEMDATA, static_cast<win::WPARAM>(added), p);
    if (column.visible != 0) {
      const std::string name = ReportColumnName(column);
      win::SendMessage(printed, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(name.c_str()));
    }
  }
  win::SendMessage(all, win::LB_SETCURSEL, static_cast<win::WPARAM>(selected), 0);
  const sys::CString caption = GetIndString(kCustomiseTexts, selectAllState_ == 1 ? kSelectAllItem : kClearAllItem);
  if (win::HWND button = FindChildWindowById(kSelectAllColumnsButton, CurrentWindow))
    win::SetWindowText(button, caption.c_str());
}

std::int32_t CustomiseReportWindow::ChosenColumnRow() const {
  win::HWND all = FindChildWindowById(kColumnsList, CurrentWindow);
  return all == nullptr ? -1 : static_cast<std::int32_t>(win::SendMessage(all, win::LB_GETCURSEL, 0, 0));
}

// The table position of a row of the columns list (rows skip the unused
// columns).
std::int32_t CustomiseReportWindow::ColumnPositionOfRow(std::int32_t row) const {
  win::HWND all = FindChildWindowById(kColumnsList, CurrentWindow);
  if (all == nullptr || row < 0) return -1;
  const auto data = win::SendMessage(all, win::LB_GETITEMDATA, static_cast<win::WPARAM>(row), 0);
  return data == win::LB_ERR ? -1 : static_cast<std::int32_t>(data);
}

void CustomiseReportWindow::ToggleColumn(std::int32_t row) {
  std::int32_t count = 0;
  ReportColumnTable* columns = Columns(&count);
  const std::int32_t p = ColumnPositionOfRow(row);
  if (columns == nullptr || p < 0 || p >= count) return;
  ReportColumn& column = (*columns)[static_cast<std::size_t>(p)];
  column.visible = column.visible != 0 ? 0 : 1;
  FillColumnLists(row);
}

void CustomiseReportWindow::MoveColumn(std::int32_t row, std::int32_t step) {
  std::int32_t count = 0;
  ReportColumnTable* columns = Columns(&count);
  const std::int32_t from = ColumnPositionOfRow(row);
  const std::int32_t to = ColumnPositionOfRow(row + step);
  if (columns == nullptr || from < 0 || to < 0) return;
  MoveColumnEntry(columns, count, from, to);
  FillColumnLists(row + step);
}

void CustomiseReportWindow::SelectAllColumns() {
  std::int32_t count = 0;
  ReportColumnTable* columns = Columns(&count);
  if (columns == nullptr) return;
  const std::int16_t shown = selectAllState_ == 1 ? 1 : 0;
  for (std::int32_t p = 0; p < count; ++p) {
    ReportColumn& column = (*columns)[static_cast<std::size_t>(p)];
    if (column.fieldId != 0) column.visible = shown;
  }
  selectAllState_ = selectAllState_ == 1 ? 2 : 1;
  if (selectAllMenu_) selectAllMenu_->Set(static_cast<std::int16_t>(selectAllState_));
  FillColumnLists(std::max(ChosenColumnRow(), 0));
}

std::int32_t CustomiseReportWindow::OnSelectAll(std::int32_t flag) {
  if (!selectAllMenu_) return 0;
  if (flag != 0) {
    selectAllMenu_->Refresh();
  } else if (page_ == kCustomiseColumnsPage) {
    SelectAllColumns();
  }
  return 1;
}

bool CustomiseReportWindow::ColumnCommand(std::int32_t id) {
  const std::int32_t row = ChosenColumnRow();
  switch (id) {
    case kSelectAllColumnsButton: SelectAllColumns(); return true;
    case kShowHideColumnButton: ToggleColumn(row); return true;
    case kMoveColumnUpButton: MoveColumn(row, -1); return true;
    case kMoveColumnDownButton: MoveColumn(row, 1); return true;
    default: return false;
  }
}

void CustomiseReportWindow::ShowColumnsPage(bool shown) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (win::HWND child = win::GetWindow(slot->hwnd, win::GW_CHILD); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    if (child == slot->editHwnd || !IsColumnsPageChild(GetControlId(child))) continue;
    win::ShowWindow(child, shown ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(child, shown ? 1 : 0);
  }
}

void CustomiseReportWindow::RestoreColumns() {
  std::int32_t count = 0;
  if (ReportColumnTable* columns = Columns(&count)) *columns = openedColumns_;
}

bool CustomiseReportWindow::ColumnsChanged() const {
  std::int32_t count = 0;
  const ReportColumnTable* columns = Columns(&count);
  return columns != nullptr && !(*columns == openedColumns_);
}
