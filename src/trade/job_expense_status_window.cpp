// The job expenses billed-status window (see job_expense_status_window.h).
#include "trade/job_expense_status_window.h"

#include <algorithm>

#include "cards/card_window.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/window_messages.h"
#include "trade/job_expense_billing.h"
#include "win/controls.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// The report of the job's expenses, in the job reports' group, over the
// allocations of the jobs of filter slot 4.
constexpr std::int32_t kJobExpensesReport = 97;
constexpr std::int32_t kJobReportGroup = 1;
constexpr std::int32_t kJobExpensesList = 387;
constexpr std::int32_t kJobSlot = 4;

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kTitlesField = 501;
constexpr std::int32_t kAlignField = 502;
constexpr std::int32_t kCustomerField = 15;
constexpr std::int32_t kJobField = 42;
constexpr std::int32_t kTotalField = 44;
constexpr std::int32_t kOkButton = 1;
constexpr std::int32_t kCloseButton = 2;
constexpr std::int32_t kMarkAllButton = 4;
constexpr std::int32_t kUnbilledTab = 11;
constexpr std::int32_t kBilledTab = 12;

// The window's texts.
constexpr std::int16_t kTexts = 13140;
// The title of column c is text 1 + c, so column 2 takes text 3. Index 8 is the check mark, which
// leaves room for seven titles.
constexpr std::int16_t kColumnTitleFirst = 1;  // + column
constexpr std::int16_t kCheckMark = 8;
constexpr std::int16_t kMarkAllText = 9;
constexpr std::int16_t kUnmarkAllText = 10;
constexpr std::int16_t kOkPlain = 14;
constexpr std::int16_t kOkMarking = 15;
constexpr std::int16_t kOkUnmarking = 16;
constexpr std::int16_t kJobDeleted = 17;

// Sums are rounded after each addition so that binary fractions don't pile up: 0.1 + 0.2 is held
// as 0.3, not 0.30000000000000004.
double R2(double x) { return RoundToDecimals(2, x); }

// Copies the ids out of the shared list block, so the result doesn't depend on the list being kept
// after it is rebuilt or freed. A list without a block gives an empty vector.
std::vector<std::int32_t> ListMembers(std::int16_t n) {
  const std::int32_t* block = RecordListBlock(n);
  const std::int32_t count = RecordListCount(n);
  return block != nullptr ? std::vector<std::int32_t>(block, block + count) : std::vector<std::int32_t>();
}

// Gives 0 for no job, for a job that can't be read and for a job without a customer, so callers
// test one value. The field is copied out before the release because r points into the record, and
// only a successful UseRecord is released.
std::int32_t JobCustomerOf(std::int32_t jobId) {
  const std::uint8_t* r = jobId != 0 ? UseRecord(kRecordTypeJob, jobId) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t customer = GetField<std::int32_t>(r, job::kCustomer);
  ReleaseRecord(kRecordTypeJob, jobId);
  return customer;
}

bool Contains(const std::vector<std::int32_t>& v, std::int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

// The controller is created on first use and kept in the kind's slot. The cast relies on that slot
// holding no other controller type.
JobExpenseStatusWindow* JobExpenseStatusController() {
  WindowController** slot = KindControllerSlot(kJobExpenseStatusKind);
  if (*slot == nullptr) *slot = new JobExpenseStatusWindow();
  return static_cast<JobExpenseStatusWindow*>(*slot);
}

JobExpenseStatusWindow::JobExpenseStatusWindow() : WindowController(kJobExpenseStatusKind, kAlignField, 4999) {}

std::int32_t JobExpenseStatusWindow::OnOpen() {
  // Must be read before the window is opened; afterwards the kind would count as open and the
  // first-time setup below would be skipped.
  const bool wasOpen = IsKindOpen(kJobExpenseStatusKind);
  OpenControllerWindow(kJobExpenseStatusKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  // Only a fresh window starts on the unbilled tab without marks. Opening it again while it is up
  // keeps the tab and the pending marks.
  if (!wasOpen) {
    AlignControlToField(kGrid, kAlignField);
    if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
    tab_ = 0;
    marks_[0].clear();
    marks_[1].clear();
  }
  RefreshStates();
  RefreshRows();
  return 1;
}

std::int32_t JobExpenseStatusWindow::OnOpenWithRecord(std::int32_t jobId, std::int32_t doOpen) {
  if (doOpen == 0 || OnOpen() == 0) return 0;
  // The same job again, or no job, leaves lists and marks as they are. A different job starts over
  // on tab 0, and its lists are built by ReloadLists.
  if (jobId <= 0 || jobId == job_) return 1;
  job_ = jobId;
  tab_ = 0;
  marks_[0].clear();
  marks_[1].clear();
  ReloadLists();
  return 1;
}

ReportPrintOrder JobExpenseStatusWindow::PrintOrder() const {
  ReportPrintOrder order;
  order.reportId = kJobExpensesReport;
  order.group = kJobReportGroup;
  order.listNumber = kJobExpensesList;
  // The tab doubles as the report mode: 0 prints the unbilled expenses, 1 the billed ones.
  order.reportMode = tab_;
  order.filterSlot = kJobSlot;
  order.filterRecord = job_;
  return order;
}

std::int32_t JobExpenseStatusWindow::OnPrint() {
  RunReportPrintOrder(PrintOrder());
  return 1;
}

std::int32_t JobExpenseStatusWindow::OnClose() {
  marks_[0].clear();
  marks_[1].clear();
  members_[0].clear();
  members_[1].clear();
  // Without this reset, opening the window again for the same job would match the old id in
  // OnOpenWithRecord and return before the lists are built.
  job_ = 0;
  DocumentListSettingsNow().allocationJob = 0;
  FreeRecordList(kJobUnbilledList);
  FreeRecordList(kJobBilledList);
  return WindowController::OnClose();
}

std::int32_t JobExpenseStatusWindow::OnRefresh() {
  if (job_ == 0) return 1;
  // The record is read only to learn whether the job still exists; its contents aren't used, but a
  // successful read still needs the release below.
  if (UseRecord(kRecordTypeJob, job_) == nullptr) {
    ShowOptionalListMessage(kTexts, kJobDeleted, kJobExpenseStatusKind, 1);
    return 1;
  }
  ReleaseRecord(kRecordTypeJob, job_);
  return 1;
}

// Builds the job's two lists again; a mark whose expense left its list goes.
void JobExpenseStatusWindow::ReloadLists() {
  // BuildRecordList takes just a list number, so the job reaches it through this shared setting,
  // which has to be set before either build.
  DocumentListSettingsNow().allocationJob = job_;
  for (std::int32_t t = 0; t < 2; ++t) {
    const std::int16_t list = t == 0 ? kJobUnbilledList : kJobBilledList;
    BuildRecordList(list);
    members_[t] = ListMembers(list);
    std::vector<std::int32_t>& marks = marks_[t];
    // Runs after members_ is replaced, because it filters against the new ids: marks 5 and 8 with
    // new members 5 and 9 leave only 5. This keeps marks a subset of the members, which the size
    // comparisons in RefreshStates and MarkAll depend on.
    marks.erase(std::remove_if(marks.begin(), marks.end(), [&](std::int32_t id) { return !Contains(members_[t], id); }),
                marks.end());
  }
  RefreshStates();
  RefreshRows();
}

// Any value but 1 selects tab 0. The marks of the tab being left are kept, and the list goes back
// to its top so that a position deep in a long list isn't carried over to a shorter one.
void JobExpenseStatusWindow::ChooseTab(std::int32_t tab) {
  tab_ = tab == 1 ? 1 : 0;
  ScrollListToRow(kGrid, 0);
  RefreshStates();
  RefreshRows();
}

void JobExpenseStatusWindow::RefreshStates() {
  if (CurrentSlot() == nullptr) return;
  SetItemCheck(kUnbilledTab, tab_ == 0 ? 1 : 0);
  SetItemCheck(kBilledTab, tab_ == 1 ? 1 : 0);
  if (win::HWND h = FindChildWindowById(kOkButton, CurrentWindow)) {
    // The caption says what OK will do on this tab: text 14 without marks, 15 with marks on tab 0,
    // 16 with marks on tab 1.
    const std::int16_t caption = marks_[tab_].empty() ? kOkPlain : tab_ == 0 ? kOkMarking : kOkUnmarking;
    win::SetWindowText(h, GetIndString(kTexts, caption).c_str());
  }
  if (win::HWND h = FindChildWindowById(kMarkAllButton, CurrentWindow)) {
    // Comparing sizes is enough because marks hold members of this tab, each once. The empty test
    // keeps a list of no expenses, where 0 equals 0, from counting as fully marked.
    const bool all = !members_[tab_].empty() && marks_[tab_].size() == members_[tab_].size();
    win::SetWindowText(h, GetIndString(kTexts, all ? kUnmarkAllText : kMarkAllText).c_str());
  }
}

void JobExpenseStatusWindow::RefreshRows() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const auto count = static_cast<std::int32_t>(members_[tab_].size());
  SetControlData(kGrid, count);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t column = (id - kGridFirstCellId) % kStatusColumns;
    const std::int32_t row = ListRowOfCell(kGrid, kStatusColumns, id);
    // The grid can have more cells than there are expenses: with three members, rows 0 to 2 are
    // shown and row 3 is not. A negative row is left out too.
    const bool shown = row >= 0 && row < count;
    SetFieldState(i, shown ? 1 : 0, shown && column == kStatusMark ? 1 : 0, 0, CurrentWindow);
  }
  // The cell texts are drawn in OnPaintExtra, so a change to the rows or marks becomes visible
  // only through a repaint; the null rectangle covers the whole content window.
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// Marks are stored as expense ids, not row numbers, so they still fit when a reload moves the
// rows. A click on a row outside the list changes nothing.
void JobExpenseStatusWindow::ToggleMark(std::int32_t row) {
  const std::vector<std::int32_t>& members = members_[tab_];
  if (row < 0 || row >= static_cast<std::int32_t>(members.size())) return;
  const std::int32_t id = members[static_cast<std::size_t>(row)];
  std::vector<std::int32_t>& marks = marks_[tab_];
  const auto at = std::find(marks.begin(), marks.end(), id);
  if (at != marks.end()) marks.erase(at);
  else marks.push_back(id);
  RefreshStates();
  RefreshRows();
}

void JobExpenseStatusWindow::MarkAll() {
  std::vector<std::int32_t>& marks = marks_[tab_];
  const bool all = !members_[tab_].empty() && marks.size() == members_[tab_].size();
  // A partly marked list is completed first: with three of five marked, one press marks all five
  // and the next clears them.
  marks = all ? std::vector<std::int32_t>() : members_[tab_];
  RefreshStates();
  RefreshRows();
}

// Applies the marks of the shown tab only. Without any, OK closes the window, unless the other tab
// still has marks; then the focus goes to that tab's radio button, so they aren't dropped
// unnoticed. Both cases return false.
bool JobExpenseStatusWindow::Confirm() {
  const std::int32_t other = 1 - tab_;
  if (marks_[tab_].empty()) {
    if (marks_[other].empty()) {
      PostAppEvent(kCloseKindQueue, kJobExpenseStatusKind);
    } else if (win::HWND h = FindChildWindowById(other == 0 ? kUnbilledTab : kBilledTab, CurrentWindow)) {
      FocusChildWindow(h, 1, CurrentWindow);
    }
    return false;
  }
  // When the update can't begin, the marks stay, so the user can press OK again.
  if (ProgramFailureFlag != 0 || BeginUpdate() == 0) return false;
  // Tab 0 passes true and turns its marked expenses billed; tab 1 passes false and turns them back
  // to unbilled.
  JobExpense_SetBilled(marks_[tab_], tab_ == 0);
  EndUpdate();
  marks_[tab_].clear();
  // The changed expenses switch lists, so both are built again once the update has ended. Marks on
  // the other tab survive if their expenses are still listed there, and wait for their own OK.
  ReloadLists();
  return true;
}

std::int32_t JobExpenseStatusWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kOkButton: Confirm(); return 1;
    // The close is posted to the event queue, not carried out inside this handler, which still
    // runs for a control of the window.
    case kCloseButton: PostAppEvent(kCloseKindQueue, kJobExpenseStatusKind); return 1;
    case kMarkAllButton: MarkAll(); return 1;
    case kUnbilledTab:
    case kBilledTab: ChooseTab(id == kBilledTab ? 1 : 0); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t JobExpenseStatusWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  if (field.id == kCustomerField) {
    OpenCustomer();
    return 1;
  }
  // The customer field is handled above because its id lies below the first cell and would
  // otherwise go to the base class here.
  if (field.id < kGridFirstCellId) return WindowController::OnFieldHit(fieldIndex);
  const std::int32_t row = ListRowOfCell(kGrid, kStatusColumns, field.id);
  const std::int32_t column = (field.id - kGridFirstCellId) % kStatusColumns;
  if (column == kStatusMark) ToggleMark(row);
  // ToggleMark checks the row itself, but this branch indexes the members directly and needs its
  // own range check.
  if (column == kStatusCard && row >= 0 && row < static_cast<std::int32_t>(members_[tab_].size())) {
    JobExpense_OpenSource(members_[tab_][static_cast<std::size_t>(row)]);
  }
  return 1;
}

// The job's customer opens in its card; a job without one beeps.
void JobExpenseStatusWindow::OpenCustomer() const {
  const std::int32_t customer = JobCustomerOf(job_);
  if (customer == 0) {
    win::MessageBeep(0);
    return;
  }
  PostAppEvent(kOpenKindForValueQueue, kCardWindowKind, customer);
}

// Redraws from the ids already held, while RefreshList builds the lists again from the records.
std::int32_t JobExpenseStatusWindow::LoadList(std::int32_t) {
  RefreshRows();
  return 1;
}

std::int32_t JobExpenseStatusWindow::RefreshList(std::int32_t) {
  if (job_ != 0) ReloadLists();
  return 1;
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString JobExpenseStatusWindow::CellText(std::int32_t row, std::int32_t column) const {
  const std::vector<std::int32_t>& members = members_[tab_];
  if (row < 0 || row >= static_cast<std::int32_t>(members.size())) return {};
  const std::int32_t allocation = members[static_cast<std::size_t>(row)];
  const ExpenseFacts f = JobExpense_Read(allocation);
  std::int32_t date = 0;
  // One call yields both the card and, through the pointer, the date. A date left at 0 shows as an
  // empty cell.
  const std::int32_t card = JobExpense_Card(allocation, &date);
  switch (column) {
    case kStatusMark: return Contains(marks_[tab_], allocation) ? GetIndString(kTexts, kCheckMark) : sys::CString();
    case kStatusCard: return card != 0 ? Card_GetName(card) : sys::CString();
    case kStatusText: return JobExpense_Text(allocation).c_str();
    case kStatusDate: return date != 0 ? FormatDate(date, 0) : sys::CString();
    case kStatusAmount: return FormatCurrency(f.amount, 2, 1);
    default: return {};
  }
}

sys::CString JobExpenseStatusWindow::ShownText(std::int32_t fieldId) const {
  switch (fieldId) {
    case kCustomerField: {
      const std::int32_t customer = JobCustomerOf(job_);
      return customer != 0 ? Card_GetName(customer) : sys::CString();
    }
    case kJobField: return job_ != 0 ? Job_GetText(job_) : sys::CString();
    case kTotalField: {
      double sum = 0;
      // The total covers every expense of the tab, marked or not: 10.00 and 5.50 give 15.50 even
      // with no marks.
      for (const std::int32_t id : members_[tab_]) sum = R2(sum + JobExpense_Read(id).amount);
      return FormatCurrency(sum, 2, 1);
    }
    default: break;
  }
  if (fieldId < kGridFirstCellId) return {};
  return CellText(ListRowOfCell(kGrid, kStatusColumns, fieldId), (fieldId - kGridFirstCellId) % kStatusColumns);
}

std::int32_t JobExpenseStatusWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  const std::int32_t titles = FindFieldIndexById(kTitlesField, CurrentWindow);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The title and alignment fields only lend their positions, so no text is drawn for them as
    // fields.
    if ((field.flags & kFieldHidden) != 0 || field.id == kTitlesField || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kStatusColumns : -1;
    // Amounts and the total use 2, the mark column 1 and everything else 0. The column title below
    // reuses the value, so it lines up with its cells.
    const std::int32_t justify = column == kStatusAmount || field.id == kTotalField ? 2 : column == kStatusMark ? 1 : 0;
    const std::int32_t row = column == kStatusCard ? ListRowOfCell(kGrid, kStatusColumns, field.id) : -1;
    if (row >= 0 && row < static_cast<std::int32_t>(members_[tab_].size())) {
      const std::int32_t allocation = members_[tab_][static_cast<std::size_t>(row)];
      // Must come before the text: the rectangle is passed by address, so whatever the arrow
      // changes in it also applies to the cell text and title.
      JobExpense_DrawZoomArrow(&rect, JobExpense_SourceChangeable(allocation));
    }
    DrawTextJustified(ShownText(field.id).c_str(), justify, &rect);
    // Titles are drawn along with the cells of the first grid row, so each appears once. They take
    // left and right from the cell, top and bottom from the title field.
    if (titles >= 0 && field.id >= kGridFirstCellId && field.id < kGridFirstCellId + kStatusColumns) {
      gdi::RECT title = rect;
      title.top = slot->fields[titles].rect.top;
      title.bottom = slot->fields[titles].rect.bottom;
      DrawTextJustified(GetIndString(kTexts, static_cast<std::int16_t>(kColumnTitleFirst + column)).c_str(), justify,
                        &title);
    }
  }
  return 1;
}

// The procedures look up the controller when they run, so registering doesn't create it. The
// second treats its value as the job to show.
void RegisterJobExpenseStatusClass() {
  RegisterKindProc(16, kJobExpenseStatusKind, [](std::int32_t) { JobExpenseStatusController()->OnOpen(); });
  RegisterKindProc(1, kJobExpenseStatusKind,
                   [](std::int32_t job) { JobExpenseStatusController()->OnOpenWithRecord(job, 1); });
}
