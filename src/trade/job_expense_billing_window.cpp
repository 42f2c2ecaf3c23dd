// The job expense billing window (see job_expense_billing_window.h).
#include "trade/job_expense_billing_window.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "trade/sales_window.h"
#include "trade/sales_window_state.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// The report of the customer's job expenses, in the sales reports' group,
// over the allocations of the customer's jobs.
constexpr std::int32_t kCustomerJobExpensesReport = 96;
constexpr std::int32_t kSalesReportGroup = 3;
constexpr std::int32_t kCustomerJobExpensesList = 386;

// The card window, which the customer field opens.
constexpr std::int32_t kCardKind = 40;

constexpr std::int32_t kGrid = 9;
// These two fields only give positions: one the top and bottom of the column titles, the other the
// place of the grid. OnPaintExtra does not draw them.
constexpr std::int32_t kTitlesField = 501;
constexpr std::int32_t kAlignField = 502;
constexpr std::int32_t kTargetLabelField = 503;
constexpr std::int32_t kOkButton = 1;
constexpr std::int32_t kCancelButton = 2;
constexpr std::int32_t kSelectAllButton = 4;
constexpr std::int32_t kOptionsButton = 6;
constexpr std::int32_t kUnbilledTab = 11;
constexpr std::int32_t kBilledTab = 12;
constexpr std::int32_t kMarkupOptionsKind = 133;
constexpr std::int32_t kSalesKind = 26;
constexpr std::int16_t kItemsSoldList = 6;
constexpr std::int16_t kActivitiesList = 241;

// The window's texts.
constexpr std::int16_t kTexts = 13100;
constexpr std::int16_t kColumnTitleFirst = 1;  // + column
// Layouts 0, 1 and 2 take texts 8, 9 and 10. Text 11 is already the select button's, so a further
// layout could not simply follow on.
constexpr std::int16_t kTargetLabelFirst = 8;  // + layout: account, item, activity
constexpr std::int16_t kSelectAllText = 11;
constexpr std::int16_t kSelectNoneText = 12;
constexpr std::int16_t kSelectedMark = 13;
constexpr std::int16_t kApplyWithoutSelection = 21;
constexpr std::int16_t kOkWithoutSelection = 22;
constexpr std::int16_t kAccountNeeded = 23;
constexpr std::int16_t kItemNeeded = 24;
constexpr std::int16_t kInventoryItemChosen = 25;
constexpr std::int16_t kOkOnBilledTab = 26;
constexpr std::int16_t kBilledMeanwhile = 27;
constexpr std::int16_t kActivityNeeded = 29;

double R2(double x) { return RoundToDecimals(2, x); }

// An account can be billed to only when its detail field is set. Account 0 and an account that
// cannot be read count as not usable.
bool AccountUsable(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool usable = GetField<std::int16_t>(r, account::kDetail) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return usable;
}

// Serves for activities as well as items, since both targets are looked up as item records and
// need the same sold mark.
bool ItemSold(std::int32_t itemId) {
  const std::uint8_t* r = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool sold = GetField<std::int16_t>(r, item::kSold) != 0;
  ReleaseRecord(kRecordTypeItem, itemId);
  return sold;
}

// Copies the list, so the result stays valid when the list is built again or freed. A list without
// a block gives an empty result.
std::vector<std::int32_t> ListMembers(std::int16_t n) {
  const std::int32_t* block = RecordListBlock(n);
  const std::int32_t count = RecordListCount(n);
  return block != nullptr ? std::vector<std::int32_t>(block, block + count) : std::vector<std::int32_t>();
}

// An id the window does not have is passed over without any change.
void SetFieldStateById(std::int32_t id, std::int32_t shown, std::int32_t enabled) {
  const std::int32_t index = FindFieldIndexById(id, CurrentWindow);
  if (index >= 0) SetFieldState(index, shown, enabled, 1, CurrentWindow);
}

// Read from the sales window's state each time it is needed, because the user can change the sales
// layout while this window is open.
std::int32_t SalesLayoutNow() { return JobExpense_LayoutOf(SalesWindow_State(0).layout); }

}  // namespace

// Creates the controller on first use and keeps it in the slot of its window kind. The cast relies
// on that slot holding nothing but this class.
JobExpenseBillingWindow* JobExpenseBillingController() {
  WindowController** slot = KindControllerSlot(kJobExpenseBillingKind);
  if (*slot == nullptr) *slot = new JobExpenseBillingWindow();
  return static_cast<JobExpenseBillingWindow*>(*slot);
}

JobExpenseBillingWindow::JobExpenseBillingWindow() : WindowController(kJobExpenseBillingKind, kAlignField, 4999) {}

std::int32_t JobExpenseBillingWindow::OnOpen() {
  // Has to be asked before the window is opened; afterwards the answer would be yes every time and
  // the first-time setup would be skipped.
  const bool wasOpen = IsKindOpen(kJobExpenseBillingKind);
  OpenControllerWindow(kJobExpenseBillingKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (!wasOpen) {
    AlignControlToField(kGrid, kAlignField);
    if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
    tab_ = 0;
    // OnClose does not reset the targets, so a choice from an earlier opening is offered again.
    // The record may have changed in the meantime, and one that can no longer be billed to is
    // dropped.
    if (!AccountUsable(target_.account)) target_.account = 0;
    if (!ItemSold(target_.item)) target_.item = 0;
    if (!ItemSold(target_.activity)) target_.activity = 0;
  }
  // Set before the states are refreshed, since the layout decides whether the account field or the
  // item field is shown.
  target_.layout = SalesLayoutNow();
  RefreshStates();
  RefreshRows();
  return 1;
}

// A card loads its expenses; 0 tells of a new sales layout; a negative
// value applies the markup options (-1 to every row).
std::int32_t JobExpenseBillingWindow::OnOpenWithRecord(std::int32_t value, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  const bool wasOpen = IsKindOpen(kJobExpenseBillingKind);
  // Markup is only meaningful for rows on screen, so the request is dropped when the window is
  // closed instead of opening it.
  if (value < 0 && !wasOpen) return 0;
  // OnOpen overwrites the layout, so the old one is saved here to tell whether it changed.
  const std::int32_t layoutBefore = target_.layout;
  if (OnOpen() == 0) return 0;
  if (value == 0 && target_.layout != layoutBefore) {
    // The field of the old layout's target is no longer the one to edit.
    CommitCurrentField(0);
    // A failure left over from closing the field is cleared, so that it does not stop the steps
    // that follow.
    ProgramFailureFlag = 0;
    RefreshStates();
  } else if (value > 0 && value != card_) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    // Reached only for a different card. Asking again for the card already shown keeps its edited
    // amounts and selections.
    LoadCard(value);
  } else if (value < 0) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    // -1 marks up every row and any other negative value, such as -2, only the selected ones.
    ApplyMarkup(value == -1);
  }
  return 1;
}

ReportPrintOrder JobExpenseBillingWindow::PrintOrder() const {
  ReportPrintOrder order;
  order.reportId = kCustomerJobExpensesReport;
  order.group = kSalesReportGroup;
  order.listNumber = kCustomerJobExpensesList;
  // The tab number doubles as the report mode, so the report follows the tab on screen: 0 for
  // unbilled and 1 for billed expenses.
  order.reportMode = tab_;
  order.filterSlot = 0;
  order.filterRecord = card_;
  return order;
}

std::int32_t JobExpenseBillingWindow::OnPrint() {
  RunReportPrintOrder(PrintOrder());
  return 1;
}

std::int32_t JobExpenseBillingWindow::OnClose() {
  // Any open edit is ended first, while the rows it may belong to still exist.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  rows_.Clear();
  billed_.clear();
  card_ = 0;
  currentRow_ = -1;
  // The shared list settings must not go on naming this customer after the window is gone;
  // ReloadLists sets the card again.
  DocumentListSettingsNow().priceChangeCard = 0;
  FreeRecordList(kCustomerUnbilledList);
  FreeRecordList(kCustomerBilledList);
  return WindowController::OnClose();
}

// Records changed elsewhere: a target that can no longer be billed to is
// cleared.
std::int32_t JobExpenseBillingWindow::OnRefresh() {
  if (!AccountUsable(target_.account)) target_.account = 0;
  if (!ItemSold(target_.item)) target_.item = 0;
  if (!ItemSold(target_.activity)) target_.activity = 0;
  RefreshStates();
  // Only redraws the rows already held. The lists themselves are rebuilt through RefreshList.
  RefreshRows();
  return 1;
}

void JobExpenseBillingWindow::LoadCard(std::int32_t card) {
  // First billing amounts depend on the card's prices and discount, so no row may be carried over
  // from the previous customer.
  rows_.Clear();
  card_ = card;
  currentRow_ = -1;
  tab_ = 0;
  ReloadLists();
  // Comes last because ReloadLists has by then shown and enabled the field that belongs to the
  // layout.
  BeginEditField(target_.layout == kExpenseService ? kExpenseAccountField : kExpenseItemField);
}

// Builds the customer's two lists again; rows follow the unbilled one,
// keeping the billing amounts and selections of the rows that stay.
void JobExpenseBillingWindow::ReloadLists() {
  // BuildRecordList takes only a list number, so the customer is passed through the shared
  // settings and has to be in place before either list is built.
  DocumentListSettingsNow().priceChangeCard = card_;
  BuildRecordList(kCustomerUnbilledList);
  BuildRecordList(kCustomerBilledList);
  const std::vector<std::int32_t> unbilled = ListMembers(kCustomerUnbilledList);
  // Dropping before adding makes the rows match the list. With rows 5 and 7 and a new list of 7
  // and 9, row 5 goes, 7 keeps its amount and selection, and 9 is added with its first amount.
  rows_.KeepOnly(unbilled);
  for (const std::int32_t id : unbilled) rows_.Add(id, card_);
  billed_ = ListMembers(kCustomerBilledList);
  // The table may have become shorter, and a current row past its end would point at nothing.
  if (currentRow_ >= RowCount()) currentRow_ = -1;
  RefreshStates();
  RefreshRows();
}

// Counts the table of the current tab, so every range check made against it changes meaning when
// tab_ does.
std::int32_t JobExpenseBillingWindow::RowCount() const {
  return static_cast<std::int32_t>(tab_ == 0 ? rows_.Rows().size() : billed_.size());
}

std::int32_t JobExpenseBillingWindow::AllocationOfRow(std::int32_t row) const {
  // Answers 0 for a row outside the table, which CellText takes as a blank cell.
  if (row < 0 || row >= RowCount()) return 0;
  const auto i = static_cast<std::size_t>(row);
  return tab_ == 0 ? rows_.Rows()[i].allocation : billed_[i];
}

void JobExpenseBillingWindow::ChooseTab(std::int32_t tab) {
  // The edit is ended before tab_ changes, because OnFieldEditEnd stores a typed billing amount
  // only while the unbilled tab is current.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  tab_ = tab == 1 ? 1 : 0;
  currentRow_ = -1;
  // The other table may be shorter than the present scroll position, so it starts from its first
  // row.
  ScrollListToRow(kGrid, 0);
  RefreshStates();
  RefreshRows();
}

void JobExpenseBillingWindow::RefreshStates() {
  if (CurrentSlot() == nullptr) return;
  SetItemCheck(kUnbilledTab, tab_ == 0 ? 1 : 0);
  SetItemCheck(kBilledTab, tab_ == 1 ? 1 : 0);
  const bool service = target_.layout == kExpenseService;
  // The account field and the item field are shown in turn, never together, and the one shown can
  // be edited only on the unbilled tab. The item field also serves for activities.
  SetFieldStateById(kExpenseAccountField, service ? 1 : 0, tab_ == 0 && service ? 1 : 0);
  SetFieldStateById(kExpenseItemField, service ? 0 : 1, tab_ == 0 && !service ? 1 : 0);
  for (const std::int32_t id : {kSelectAllButton, kOptionsButton}) {
    if (win::HWND h = FindChildWindowById(id, CurrentWindow)) win::EnableWindow(h, tab_ == 0 ? 1 : 0);
  }
  if (win::HWND h = FindChildWindowById(kSelectAllButton, CurrentWindow)) {
    // An empty table does not count as fully selected, so the button then still offers to select
    // all.
    const bool all = !rows_.Rows().empty() && rows_.SelectedCount() == static_cast<std::int32_t>(rows_.Rows().size());
    win::SetWindowText(h, GetIndString(kTexts, all ? kSelectNoneText : kSelectAllText).c_str());
  }
}

void JobExpenseBillingWindow::RefreshRows() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  // The grid gets its new row count before the loop asks which table row each cell shows.
  SetControlData(kGrid, RowCount());
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    // Cell ids run row by row from kGridFirstCellId, so the remainder is the column: the first id
    // plus kExpenseColumns plus 2 is column 2 of the second grid row. The table row depends on the
    // scroll position and comes from ListRowOfCell.
    const std::int32_t column = (id - kGridFirstCellId) % kExpenseColumns;
    const std::int32_t row = ListRowOfCell(kGrid, kExpenseColumns, id);
    const bool inTable = row >= 0 && row < RowCount();
    // Billed expenses have neither a selection nor an amount still to be chosen, so those two
    // columns disappear on the billed tab.
    const bool shown = inTable && (tab_ == 0 || (column != kExpenseSelect && column != kExpenseBilling));
    const bool enabled = shown && tab_ == 0 && (column == kExpenseSelect || column == kExpenseBilling);
    SetFieldState(i, shown ? 1 : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void JobExpenseBillingWindow::ToggleRow(std::int32_t row) {
  if (tab_ != 0 || row < 0 || row >= RowCount()) return;
  const auto i = static_cast<std::size_t>(row);
  currentRow_ = row;
  rows_.SetSelected(i, !rows_.Rows()[i].selected);
  // Selecting a row can change the text of the select button as well as the row, so both refreshes
  // are needed.
  RefreshStates();
  RefreshRows();
}

void JobExpenseBillingWindow::SelectAll() {
  if (tab_ != 0) return;
  // Selects everything unless everything is already selected: with 2 of 3 rows selected the first
  // press selects the third and the next one clears all. With no rows it has no effect.
  const bool all = rows_.SelectedCount() == static_cast<std::int32_t>(rows_.Rows().size());
  rows_.SelectAll(!all);
  RefreshStates();
  RefreshRows();
}

void JobExpenseBillingWindow::ApplyMarkup(bool allRows) {
  // The selection is tested only for markup of the selected rows; with allRows the table selects
  // every row itself.
  if (!allRows && rows_.SelectedCount() == 0) {
    AlertFromStringList(kTexts, kApplyWithoutSelection);
    return;
  }
  rows_.ApplyMarkup(MarkupOptionsNow(), allRows);
  RefreshStates();
  RefreshRows();
}

bool JobExpenseBillingWindow::Bill() {
  // A billing amount still being typed has to reach its row before the rows are copied; if it is
  // refused, billing stops here.
  if (CommitCurrentField(1) == 0) return false;
  if (tab_ == 1) {
    // Nothing is billed from the billed tab. The user is told so only when rows are selected on
    // the other tab, where they cannot be seen at that moment.
    if (rows_.SelectedCount() > 0) {
      if (win::HWND h = FindChildWindowById(kUnbilledTab, CurrentWindow)) FocusChildWindow(h, 1, CurrentWindow);
      AlertFromStringList(kTexts, kOkOnBilledTab);
    }
    return false;
  }
  if (rows_.SelectedCount() == 0) {
    AlertFromStringList(kTexts, kOkWithoutSelection);
    ProgramFailureFlag = 1;
    return false;
  }
  // Read again because the sales layout may have changed since this window was opened, and the
  // handed target must fit it.
  target_.layout = SalesLayoutNow();
  const bool usable = target_.layout == kExpenseService ? AccountUsable(target_.account)
                      : target_.layout == kExpenseItem  ? ItemSold(target_.item)
                                                        : ItemSold(target_.activity);
  // An unusable target is no obstacle when each selected row supplies its own sold item, and in
  // the account layout also that item's income account.
  if (!usable && JobExpense_RowsNeedTarget(rows_.Rows(), target_.layout)) {
    const std::int16_t why = target_.layout == kExpenseService ? kAccountNeeded
                             : target_.layout == kExpenseItem  ? kItemNeeded
                                                               : kActivityNeeded;
    AlertFromStringList(kTexts, why);
    ProgramFailureFlag = 1;
    BeginEditField(target_.layout == kExpenseService ? kExpenseAccountField : kExpenseItemField);
    return false;
  }
  std::vector<std::int32_t> chosen;
  std::vector<JobExpenseRow> handed;
  for (const JobExpenseRow& row : rows_.Rows()) {
    if (!row.selected) continue;
    chosen.push_back(row.allocation);
    // Copies of the rows, with the amounts as they now stand, because the table is cleared before
    // the sales window takes them.
    handed.push_back(row);
  }
  // The check and the marking share one update, so the marks are written on the strength of what
  // was read within it. If the update cannot begin, nothing has changed yet.
  if (BeginUpdate() == 0) return false;
  // Another user may have billed one of them since the list was read.
  const bool taken = std::any_of(chosen.begin(), chosen.end(), [](std::int32_t a) {
    const ExpenseFacts f = JobExpense_Read(a);
    // An expense that has vanished counts as taken too. A single one is enough to stop the whole
    // billing, so no selection is ever billed in part.
    return !f.found || f.billed;
  });
  if (!taken) JobExpense_SetBilled(chosen, true);
  // Ends the update on both paths, and before the alert, so that no update stays open while a
  // message waits for the user.
  EndUpdate();
  if (taken) {
    AlertFromStringList(kTexts, kBilledMeanwhile);
    // Rebuilding the lists removes the rows billed meanwhile and keeps the amounts and selections
    // of the others, so the user can try again.
    ReloadLists();
    return false;
  }
  // The rows are handed over only once their marks are written, and before the sales window is
  // told to open and look for them.
  JobExpense_HandToSale(std::move(handed), target_);
  rows_.Clear();
  PostAppEvent(kOpenKindForValueQueue, kSalesKind, 0);
  PostAppEvent(kCloseKindQueue, kJobExpenseBillingKind);
  return true;
}

std::int32_t JobExpenseBillingWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kOkButton: Bill(); return 1;
    case kCancelButton:
      CommitCurrentField(0);
      // Cancelling must work even with an invalid entry in the edit, so the failure is cleared
      // before the close is posted.
      ProgramFailureFlag = 0;
      PostAppEvent(kCloseKindQueue, kJobExpenseBillingKind);
      return 1;
    case kSelectAllButton: SelectAll(); return 1;
    case kOptionsButton:
      // An open edit is committed first, so the markup started from the options window finds no
      // half-typed amount; if the entry is refused, the options stay closed.
      if (CommitCurrentField(1) != 0) PostAppEvent(kOpenKindQueue, kMarkupOptionsKind, 0);
      return 1;
    case kUnbilledTab:
    case kBilledTab: ChooseTab(id == kBilledTab ? 1 : 0); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t JobExpenseBillingWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  if (field.id == kExpenseCustomerField) {
    if (card_ != 0 && CommitCurrentField(1) != 0) PostAppEvent(kOpenKindForValueQueue, kCardKind, card_);
    return 1;
  }
  if (field.id < kGridFirstCellId) return WindowController::OnFieldHit(fieldIndex);
  const std::int32_t row = ListRowOfCell(kGrid, kExpenseColumns, field.id);
  // A click on a grid row below the last expense is taken as handled and does nothing.
  if (row < 0 || row >= RowCount()) return 1;
  currentRow_ = row;
  if ((field.id - kGridFirstCellId) % kExpenseColumns == kExpenseSelect) {
    // The edit is committed before the selection changes, and a refused entry leaves the selection
    // as it was.
    if (CommitCurrentField(1) != 0) ToggleRow(row);
    return 1;
  }
  if ((field.id - kGridFirstCellId) % kExpenseColumns == kExpenseCard) {
    // The card column is where the zoom arrow is drawn, so a click there opens the expense's own
    // transaction, not the card.
    if (CommitCurrentField(1) != 0) JobExpense_OpenSource(AllocationOfRow(row));
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t JobExpenseBillingWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  std::int32_t out = 0;
  if (id == kExpenseAccountField) {
    // The first argument tells the start of an edit (1) from its end (0); OnFieldEditEnd makes the
    // same call with 0. The handlers leave the text to show in EditString, which is copied to the
    // caller below.
    AccountField_Handle(1, target_.account, -1, &out, "", true, false);
  } else if (id == kExpenseItemField) {
    const bool activity = target_.layout == kExpenseActivity;
    ItemField_Handle(1, activity ? target_.activity : target_.item, activity ? kActivitiesList : kItemsSoldList, &out);
  } else if (id >= kGridFirstCellId) {
    const std::int32_t row = ListRowOfCell(kGrid, kExpenseColumns, id);
    // Returning 0 refuses the edit, so billed expenses and empty grid rows cannot be typed into.
    if (tab_ != 0 || row < 0 || row >= RowCount()) return 0;
    currentRow_ = row;
    AllowAmountKeys(11, 2, true);
    EditString = FormatGroupedNumber(rows_.Rows()[static_cast<std::size_t>(row)].billingAmount, 2, 0);
  } else {
    return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t JobExpenseBillingWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    std::int32_t out = 0;
    if (id == kExpenseAccountField) {
      AccountField_Handle(0, target_.account, -1, &out, "", true, false);
      // The handler reports a refused entry through ProgramFailureFlag, and the old target then
      // stays in force.
      if (ProgramFailureFlag == 0) target_.account = out;
    } else if (id == kExpenseItemField) {
      const bool activity = target_.layout == kExpenseActivity;
      ItemField_Handle(0, activity ? target_.activity : target_.item, activity ? kActivitiesList : kItemsSoldList,
                       &out);
      if (ProgramFailureFlag == 0) {
        (activity ? target_.activity : target_.item) = out;
        // Only a notice: an inventoried item has already been stored as the target and stays
        // chosen.
        if (!activity && Item_IsInventoried(out) != 0) AlertFromStringList(kTexts, kInventoryItemChosen);
      }
    } else if (id >= kGridFirstCellId) {
      const std::int32_t row = ListRowOfCell(kGrid, kExpenseColumns, id);
      // Checked again at the end of the edit, because the table or the tab may not be what it was
      // when the edit began, and the index below needs a valid row.
      if (row >= 0 && row < RowCount() && tab_ == 0) {
        rows_.Rows()[static_cast<std::size_t>(row)].billingAmount = R2(ParseDouble(EditString.c_str(), 2));
      }
    }
  }
  // Joins the caller's failure and one raised above into a plain 0 or 1. On 1 the method leaves
  // before editing_ is reset, so the field stays in edit.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  editing_ = 0;
  RefreshRows();
  // Moving on to another field waits until the value is stored and the rows are redrawn.
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return 1;
}

// A record chosen in the lookup list of the account, item or activity
// field goes into the edit and is committed at once.
std::int32_t JobExpenseBillingWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                         std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  // Only the two target fields take a record from the lookup list; an amount cell or no edit at
  // all refuses it.
  if (slot->editFieldId != kExpenseAccountField && slot->editFieldId != kExpenseItemField) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t JobExpenseBillingWindow::LoadList(std::int32_t) {
  RefreshRows();
  return 1;
}

// The customer's expense lists changed: the rows follow them.
std::int32_t JobExpenseBillingWindow::RefreshList(std::int32_t) {
  // Without a card there is no list to follow, so the notification is passed over.
  if (card_ != 0) ReloadLists();
  return 1;
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString JobExpenseBillingWindow::CellText(std::int32_t row, std::int32_t column) const {
  const std::int32_t allocation = AllocationOfRow(row);
  if (allocation == 0) return {};
  const ExpenseFacts f = JobExpense_Read(allocation);
  std::int32_t date = 0;
  const std::int32_t card = JobExpense_Card(allocation, &date);
  switch (column) {
    case kExpenseSelect:
      // The tab is tested before rows_ is indexed: on the billed tab the row number counts entries
      // of billed_ and could lie past the end of rows_.
      return tab_ == 0 && rows_.Rows()[static_cast<std::size_t>(row)].selected ? GetIndString(kTexts, kSelectedMark)
                                                                               : sys::CString();
    case kExpenseCard: return card != 0 ? Card_GetName(card) : sys::CString();
    case kExpenseText: return JobExpense_Text(allocation).c_str();
    case kExpenseDate: return date != 0 ? FormatDate(date, 0) : sys::CString();
    case kExpenseJob: return Job_GetText(f.job);
    case kExpenseAmount: return FormatCurrency(f.amount, 2, 1);
    case kExpenseBilling:
      return tab_ == 0 ? FormatCurrency(rows_.Rows()[static_cast<std::size_t>(row)].billingAmount, 2, 1)
                       : sys::CString();
    default: return {};
  }
}

sys::CString JobExpenseBillingWindow::ShownText(std::int32_t fieldId) const {
  switch (fieldId) {
    case kExpenseCustomerField: return card_ != 0 ? Card_GetName(card_) : sys::CString();
    case kExpenseAccountField:
      return target_.account != 0 ? Account_GetDisplayName(target_.account) : sys::CString();
    case kExpenseItemField: {
      const std::int32_t item = target_.layout == kExpenseActivity ? target_.activity : target_.item;
      return item != 0 ? Item_GetName(item) : sys::CString();
    }
    case kTargetLabelField: return GetIndString(kTexts, static_cast<std::int16_t>(kTargetLabelFirst + target_.layout));
    // The totals of the unbilled tab are blank on the billed one and the other way round, so each
    // figure is seen only beside the rows it sums.
    case kExpenseSelectedTotalField: return tab_ == 0 ? FormatCurrency(rows_.SelectedExpenses(), 2, 1) : sys::CString();
    case kExpenseBillingTotalField: return tab_ == 0 ? FormatCurrency(rows_.SelectedBilling(), 2, 1) : sys::CString();
    case kExpenseBilledTotalField: {
      if (tab_ != 1) return {};
      double sum = 0;
      // Rounded to cents after each addition, like the totals of the selected rows.
      for (const std::int32_t id : billed_) sum = R2(sum + JobExpense_Read(id).amount);
      return FormatCurrency(sum, 2, 1);
    }
    default: break;
  }
  if (fieldId < kGridFirstCellId) return {};
  return CellText(ListRowOfCell(kGrid, kExpenseColumns, fieldId), (fieldId - kGridFirstCellId) % kExpenseColumns);
}

std::int32_t JobExpenseBillingWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  const std::int32_t titles = FindFieldIndexById(kTitlesField, CurrentWindow);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field in edit shows its own text, and drawing here as well would put the stored value
    // over what is being typed.
    if (field.id == slot->editFieldId || field.id == kTitlesField || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    // Fields outside the grid get -1, which matches no column in the tests below.
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kExpenseColumns : -1;
    // Relies on the ids of the three totals being consecutive, from the selected total to the
    // billed one; a field numbered between them would be drawn as money too.
    const bool money = column == kExpenseAmount || column == kExpenseBilling ||
                       (field.id >= kExpenseSelectedTotalField && field.id <= kExpenseBilledTotalField);
    const std::int32_t justify = money ? 2 : column == kExpenseSelect ? 1 : 0;
    const std::int32_t row = column == kExpenseCard ? ListRowOfCell(kGrid, kExpenseColumns, field.id) : -1;
    if (row >= 0 && row < RowCount() && (field.flags & kFieldHidden) == 0) {
      // Moves the left edge of the local rectangle, so the text drawn next starts after the arrow
      // while the field itself keeps its place.
      JobExpense_DrawZoomArrow(&rect, JobExpense_SourceChangeable(AllocationOfRow(row)));
    }
    if ((field.flags & kFieldHidden) == 0) DrawTextJustified(ShownText(field.id).c_str(), justify, &rect);
    // The cells of the first grid row also draw the column titles. Their hidden flag is not tested
    // here, so the titles appear even when the table is empty.
    const bool titleRow = titles >= 0 && field.id >= kGridFirstCellId && field.id < kGridFirstCellId + kExpenseColumns;
    if (titleRow && (tab_ == 0 || (column != kExpenseSelect && column != kExpenseBilling))) {
      // Copied after the arrow has moved the left edge, so the title of the card column lines up
      // with the text below it.
      gdi::RECT title = rect;
      title.top = slot->fields[titles].rect.top;
      title.bottom = slot->fields[titles].rect.bottom;
      DrawTextJustified(GetIndString(kTexts, static_cast<std::int16_t>(kColumnTitleFirst + column)).c_str(), justify,
                        &title);
    }
  }
  return 1;
}

void RegisterJobExpenseBillingClass() {
  // The controller is fetched when the procedure runs, so registering creates nothing. The second
  // procedure passes its value on to OnOpenWithRecord, where the sign decides between card, layout
  // and markup.
  RegisterKindProc(16, kJobExpenseBillingKind, [](std::int32_t) { JobExpenseBillingController()->OnOpen(); });
  RegisterKindProc(1, kJobExpenseBillingKind,
                   [](std::int32_t value) { JobExpenseBillingController()->OnOpenWithRecord(value, 1); });
}
