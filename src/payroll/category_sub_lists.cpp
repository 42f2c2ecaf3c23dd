// The payroll category sub-lists; see category_sub_lists.h.
#include "payroll/category_sub_lists.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "objects/payroll_run.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "payroll/payroll_category_links.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kHeaderItem = 4;
constexpr std::int16_t kLeftOutItem = 7;
constexpr std::int32_t kHeaderField = 1;
constexpr std::int32_t kNameColumn = 1;

constexpr std::int32_t kCardIdColumn = 2;
constexpr std::int32_t kEmployeesSubList = 109;

constexpr CategorySubList kSubLists[] = {
    {109, 19, 0, 0, false, true},      // the category's employees
    {110, 58, 7020, 6, false, false},  // a deduction's taxes
    {111, 60, 7030, 6, false, false},  // an expense's wages
    {112, 59, 7040, 6, true, false},   // a wage's taxes and deductions
    {128, 76, 7030, 7, false, false},  // an accrual's hourly wages
    {196, 60, 7110, 6, false, false},  // a contribution's wages
};

EmployeeCategoryLink employeeLink = nullptr;

bool LinkEmployee(std::int32_t card, std::int32_t category, bool tick) {
  return employeeLink != nullptr && employeeLink(card, category, tick);
}

std::vector<std::int32_t> Links(const CategorySubList& list, std::int32_t category) {
  if (list.employees) {
    return LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, category);
  }
  return LoadCategoryIdList72(category);
}

void ShowWithName(std::int16_t texts, std::int16_t item, std::int32_t category) {
  AlertListStringParams(texts, item, PayrollCategory_GetName(category).c_str(), "", "", "");
}

bool IsLinked(const std::vector<std::int32_t>& links, std::int32_t row) {
  return std::find(links.begin(), links.end(), row) != links.end();
}

}  // namespace

void SetEmployeeCategoryLink(EmployeeCategoryLink link) { employeeLink = link; }

const CategorySubList* FindCategorySubList(std::int32_t kind) {
  for (const CategorySubList& list : kSubLists) {
    if (list.kind == kind) return &list;
  }
  return nullptr;
}

const std::vector<std::int32_t>& CategorySubListKinds() {
  static const std::vector<std::int32_t> kinds = [] {
    std::vector<std::int32_t> all;
    for (const CategorySubList& list : kSubLists) all.push_back(list.kind);
    return all;
  }();
  return kinds;
}

bool CategorySubList_MayChange(const CategorySubList& list, std::int32_t category, bool singleTick) {
  if (category == 0) return false;
  // The card file guards an employee's links itself.
  if (list.employees) return true;
  if (singleTick && list.guardsLeftOut && category == GetPayrollCategoryIdB()) {
    ShowWithName(list.texts, kLeftOutItem, category);
    return false;
  }
  if (IsCategoryInPayRun(category)) {
    ShowWithName(list.texts, list.inUseItem, category);
    return false;
  }
  return true;
}

bool CategorySubList_IsTicked(const CategorySubList& list, std::int32_t category, std::int32_t row) {
  return category != 0 && IsLinked(Links(list, category), row);
}

bool CategorySubList_ToggleRow(const CategorySubList& list, std::int32_t category, std::int32_t row, bool tick) {
  if (!BeginUpdate()) return false;
  if (list.employees) {
    const bool changed = LinkEmployee(row, category, tick);
    EndUpdate();
    return changed;
  }
  const bool wasAbsent = LinkCategories(tick, category, row);
  EndUpdate();
  return tick == wasAbsent;
}

bool CategorySubList_SetAll(const CategorySubList& list, std::int32_t category, bool tick) {
  if (!BeginUpdate()) return false;
  if (!IsRecordListBuilt(list.rows)) BuildRecordList(list.rows);
  const std::vector<std::int32_t> links = Links(list, category);
  const std::int32_t* rows = RecordListBlock(list.rows);
  const std::vector<std::int32_t> all(rows, rows + RecordListCount(list.rows));
  for (std::int32_t row : all) {
    if (IsLinked(links, row) == tick) continue;
    if (!list.employees) {
      LinkCategories(tick, category, row);
      continue;
    }
    LinkEmployee(row, category, tick);
    if (ProgramFailureFlag != 0) break;
  }
  EndUpdate();
  return ProgramFailureFlag == 0;
}

CategorySubListWindow::CategorySubListWindow(const CategorySubList& list)
    : ListWindowController(list.kind, list.rows, -1), list_(list) {
  SetWithEditState(true);
}

std::int32_t CategorySubListWindow::OnOpenWithRecord(std::int32_t category, std::int32_t /*doOpen*/) {
  if (category == 0) return 0;
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1 && category == category_) return 1;
  category_ = category;
  if (own != -1) {
    RebuildShownList(false);
    InvalidateWindowClient(own);
    return 1;
  }
  return OpenBuiltList();
}

std::int32_t CategorySubListWindow::OnClose() {
  category_ = 0;
  return ListWindowController::OnClose();
}

void CategorySubListWindow::SelectAll() {
  if (!EditState() || !CategorySubList_MayChange(list_, category_, false)) return;
  const bool tick = EditState()->IsState1();
  if (!CategorySubList_SetAll(list_, category_, tick)) return;
  ToggleEditState(FindChildWindowById(kEditToggleButtonId, ControllerWindowIndex()));
}

std::int32_t CategorySubListWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kEditToggleButtonId) {
    SelectAll();
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

std::int32_t CategorySubListWindow::OnSelectAll(std::int32_t flag) {
  if (flag != 0) return ListWindowController::OnSelectAll(flag);
  SelectAll();
  return 1;
}

std::int32_t CategorySubListWindow::IsCellChecked(std::int32_t recordId, std::int32_t /*cellId*/) {
  return CategorySubList_IsTicked(list_, category_, recordId) ? 1 : 0;
}

std::int32_t CategorySubListWindow::SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) {
  if (!CategorySubList_MayChange(list_, category_, true)) return IsCellChecked(recordId, cellId);
  CategorySubList_ToggleRow(list_, category_, recordId, checked != 0);
  return IsCellChecked(recordId, cellId);
}

std::int32_t CategorySubListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || category_ == 0) return 0;
  if (FindFieldIndexById(kHeaderField, own) >= 0) {
    const gdi::RECT rect = GetFieldRectById(kHeaderField, own);
    DrawWrappedText(FieldText(kHeaderField).c_str(), &rect, TextFormat{.justification = kJustifyCentre}, 0);
  }
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void CategorySubListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    for (std::int32_t column = kNameColumn; column <= (list_.employees ? kCardIdColumn : kNameColumn); ++column) {
      win::RECT cell = GetFieldRectById(p.firstCell + column, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (p.id != 0) DrawCellText(p.dc, cell, CellText(p.id, column).c_str(), 0, gdi::DT_LEFT, false);
    }
    if (p.id != 0) DrawCellCheck(p.firstCell, IsCellChecked(p.id, p.firstCell));
  });
}

sys::CString CategorySubListWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kHeaderField) {
    if (list_.employees) return PayrollCategory_GetName(category_);
    return NewListStringParams2(list_.texts, kHeaderItem, PayrollCategory_GetName(category_).c_str(), "", "", "");
  }
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t columns = own >= 0 ? GridColumnCount(own) : 0;
  if (columns <= 0 || fieldId < kGridFirstCellId) return WindowController::FieldText(fieldId);
  const std::int32_t id = RecordIdAtVisibleRow((fieldId - kGridFirstCellId) / columns);
  const std::int32_t column = (fieldId - kGridFirstCellId) % columns;
  if (id == 0 || column == 0) return sys::CString();
  return CellText(id, column);
}

// A row's name (a category's, or an employee's with its card identifier).
sys::CString CategorySubListWindow::CellText(std::int32_t id, std::int32_t column) const {
  if (!list_.employees) return column == kNameColumn ? PayrollCategory_GetName(id) : sys::CString();
  if (column == kNameColumn) return Card_GetDisplayName(id);
  return column == kCardIdColumn ? Card_GetCardId(id) : sys::CString();
}

namespace {

template <std::int32_t Kind>
void ShowSubList(std::int32_t category) {
  WindowController** slot = KindControllerSlot(Kind);
  if (*slot == nullptr) *slot = new CategorySubListWindow(*FindCategorySubList(Kind));
  if ((*slot)->OnOpenWithRecord(category, 1) == 0 && FindWindowNumberOfKind(Kind) == -1) DestroyKindControllers(Kind);
}

}  // namespace

void CloseSubListsShowing(std::int32_t category, std::int32_t ownSubList) {
  for (const std::int32_t kind : {kEmployeesSubList, ownSubList}) {
    const auto* window = dynamic_cast<const CategorySubListWindow*>(GetKindController(kind));
    if (window != nullptr && window->ShownCategory() == category) PostAppEvent(kCloseKindQueue, kind, 0);
  }
}

void RegisterCategorySubListProcedures() {
  RegisterKindProc(1, 109, ShowSubList<109>);
  RegisterKindProc(1, 110, ShowSubList<110>);
  RegisterKindProc(1, 111, ShowSubList<111>);
  RegisterKindProc(1, 112, ShowSubList<112>);
  RegisterKindProc(1, 128, ShowSubList<128>);
  RegisterKindProc(1, 196, ShowSubList<196>);
}
