// The Items Register window (see items_register_window.h).
#include "inventory/items_register_window.h"

#include <cstring>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "gfx/gdi.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_search.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/reversal.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

// Draws and runs the register's window over record list 259, with its choices held in the shared
// RegisterState() and only the running totals cached in the controller. Field edits, view picks
// and handed-over records go through ChooseView, SetItem and SetDates, which store the choice
// first and then call Rebuild; that refreshes the opening figures, drops the cached totals and
// asks for the list again. Painting works the other way: a cell id is split into row and column,
// CellText reads the journal line, and the running totals are extended down to the row being
// drawn. State must be stored before Rebuild, because the opening figures are worked out from it.
constexpr std::int16_t kRegisterTexts = 1580;
constexpr std::int16_t kViewTexts = 1581;
constexpr std::int16_t kEmptyItem = 13;
constexpr std::int16_t kBeforeEarliestItem = 14;
constexpr std::int16_t kJournalCodes = 522;
constexpr std::int32_t kAdjustKind = 35;
constexpr std::int32_t kTransferKind = 36;
constexpr std::int32_t kEmptyField = 50;
constexpr std::int32_t kItemLabel = 2;
// The column lines of each view: 'Ints' 1580 (all items), 1581 (one item).
constexpr std::int32_t kAllItemsColumnLines = 1580;
constexpr std::int32_t kOneItemColumnLines = 1581;
// The window's texts: the headings of columns 5 to 13.
constexpr std::int16_t kWindowTexts = 1940;
// Column k takes text 9 + k - 5, so column 5 has text 9 and column 13 has text 17.
constexpr std::int16_t kFirstHeadingItem = 9;
// The items register report, over the chosen items' lines.
constexpr std::int32_t kRegisterReport = 166;
constexpr std::int32_t kInventoryReports = 5;
constexpr std::int32_t kRegisterReportSubKey = 2;
constexpr std::int32_t kItemLinesReportList = 421;
constexpr std::int32_t kItemSlot = 0;

// The controller is made on first use and kept in the slot of its window kind, so later calls
// reach the same object and its cached totals. The cast relies on nothing else being stored in
// this kind's slot.
ItemsRegisterWindow* Controller() {
  WindowController** slot = KindControllerSlot(kItemsRegisterKind);
  if (*slot == nullptr) *slot = new ItemsRegisterWindow();
  return static_cast<ItemsRegisterWindow*>(*slot);
}

// Rounds to the three decimals that the lines and running totals are also rounded to, so that a
// cell shows the same figure that was added up.
sys::CString Quantity(double x) { return FormatGroupedNumberTrimmed(RoundToDecimals(3, x), 3); }

bool OneItem() { return RegisterState().view == kRegisterOneItem; }

// The dates a report handed over become the register's, once.
void TakeReportDates(ItemsRegisterState* s) {
  if (!s->reportDatesPending) return;
  s->start = s->reportStart;
  s->startYearEnd = s->reportStartYearEnd;
  s->end = s->reportEnd;
  s->endYearEnd = s->reportEndYearEnd;
  s->reportDatesPending = false;
}

}  // namespace

ItemsRegisterWindow::ItemsRegisterWindow() : ListWindowController(kItemsRegisterKind, kItemsRegisterList, -1, 0, 0, 0) {}

// --- Opening and choices ---------------------------------------------------------------------

std::int32_t ItemsRegisterWindow::Open(std::int32_t item) {
  ItemsRegisterState& s = RegisterState();
  // Both dates zero means that no period has been set. The reset also clears the view and the
  // item, so it has to come before the item is stored below. For 17 March it gives 1 March to 17
  // March.
  if (s.start == 0 && s.end == 0) ItemsRegister_ResetSession(TodayDayNumber);
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (wasOpen) {
    CommitCurrentField(0);
    // A refused entry must not stop the reopening: OnFieldEditBegin refuses to start while this
    // flag is set.
    ProgramFailureFlag = 0;
  }
  if (item > 0) {
    s.view = kRegisterOneItem;
    s.item = item;
    TakeReportDates(&s);
  }
  s.selectedLine = 0;
  s.warningArmed = true;
  // Comes after the view, item and dates are settled, because it does nothing unless the running
  // columns are shown for them.
  ItemsRegister_UpdateOpeningBalances();
  ResetRecordList(kItemsRegisterList);
  BuildRecordList(kItemsRegisterList);
  // A window already open counts as opened, and is brought up to date by the steps below instead.
  const std::int32_t opened = wasOpen ? 1 : OpenList(-1);
  if (opened == 0 || ControllerWindowIndex() < 0) return 0;
  CurrentWindow = ControllerWindowIndex();
  // Passing the current view skips the rebuild in ChooseView and only matches the fields and label
  // to the view.
  ChooseView(s.view);
  WarnBeforeStart();
  BeginEditField(OneItem() && s.item == 0 ? kItemField : kStartField);
  return opened;
}

// The selection and the cached totals go with the window; the view, item and dates stay in
// RegisterState() for the next opening.
std::int32_t ItemsRegisterWindow::OnClose() {
  RegisterState().selectedLine = 0;
  running_.clear();
  return ListWindowController::OnClose();
}

// Shows the view's headings and fields; leaving the one-item view forgets
// the item.
void ItemsRegisterWindow::ChooseView(std::int32_t view) {
  ItemsRegisterState& s = RegisterState();
  if (view != s.view) {
    // A value other than the one-item view's falls back to all items, so a view of 7 would become
    // 0.
    s.view = view == kRegisterOneItem ? kRegisterOneItem : kRegisterAllItems;
    // The item is cleared on entering the one-item view too. The list is then empty until SetItem
    // supplies one, as AppendItemsRegisterLines adds nothing for item 0.
    s.item = 0;
    s.warningArmed = true;
    Rebuild();
  }
  // Without a window the new choice is still stored; only the work on its fields is skipped.
  if (ControllerWindowIndex() < 0) return;
  CurrentWindow = ControllerWindowIndex();
  // The item field and the look-up arrow next to it, whose id is one higher, are shown and hidden
  // together.
  for (const std::int32_t id : {kItemField, kItemField + 1}) {
    SetFieldHiddenById(id, OneItem() ? 0 : 1, 1, CurrentWindow);
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    if (i >= 0) SetFieldState(i, s.item, OneItem() ? 1 : 0, 1, CurrentWindow);
  }
  const std::int32_t itemLabel = FindItemIndexById(kItemLabel, CurrentWindow);
  if (itemLabel >= 0) SetItemState(itemLabel, OneItem() ? 1 : 0, 0, 1);
  InvalidateWindowClient(CurrentWindow);
}

void ItemsRegisterWindow::SetItem(std::int32_t item) {
  ItemsRegisterState& s = RegisterState();
  // Committing the item field without a change ends here, so it costs no rebuild.
  if (item == s.item) return;
  s.item = item;
  // The selected line belonged to the former item's list.
  s.selectedLine = 0;
  Rebuild();
  if (ControllerWindowIndex() >= 0) InvalidateWindowClient(ControllerWindowIndex());
}

void ItemsRegisterWindow::SetDates(DayNumber start, bool startYearEnd, DayNumber end, bool endYearEnd) {
  ItemsRegisterState& s = RegisterState();
  // Compared before the state is overwritten. The year-end flag counts as part of the date, so the
  // same day with and without it are two different starts.
  const bool startChanged = start != s.start || startYearEnd != s.startYearEnd;
  s.start = start;
  s.startYearEnd = startYearEnd;
  s.end = end;
  s.endYearEnd = endYearEnd;
  // Only a new start arms the warning again; a new end date has no bearing on the opening
  // balances.
  if (startChanged) {
    s.warningArmed = true;
    WarnBeforeStart();
  }
  Rebuild();
  if (ControllerWindowIndex() >= 0) InvalidateWindowClient(ControllerWindowIndex());
}

// Once per start date: balances before the earliest entry date are not
// kept, so the running columns stay blank.
void ItemsRegisterWindow::WarnBeforeStart() {
  // Uses the same date test as ItemsRegister_RunningShown, so the warning appears for the very
  // start dates that blank the running columns. It stays silent in the all-items view and leaves
  // the warning armed there.
  ItemsRegisterState& s = RegisterState();
  if (!s.warningArmed || !OneItem()) return;
  if (FiscalDateBefore(s.start, s.startYearEnd ? 1 : 0, GetEarliestEntryDate(), 0) == 0) return;
  s.warningArmed = false;
  AlertFromStringList(kRegisterTexts, kBeforeEarliestItem);
}

// Every change of the item, the dates or the view builds the lines and the
// opening figures again.
void ItemsRegisterWindow::Rebuild() {
  ItemsRegister_UpdateOpeningBalances();
  // Extending the totals carries on from the last one held, so totals kept from the former item or
  // dates would run on into the new list.
  running_.clear();
  PostRefreshAndRecord(kItemsRegisterList, false);
}

// A scroll (flag 0) keeps the running totals; a rebuilt list drops them.
std::int32_t ItemsRegisterWindow::RefreshList(std::int32_t flag) {
  if (flag != 0) running_.clear();
  const ItemsRegisterState& s = RegisterState();
  // A selected line that the new list no longer contains, for example after a date change, is
  // forgotten.
  if (s.selectedLine != 0 && !IsInRecordList(s.selectedLine, kItemsRegisterList)) RegisterState().selectedLine = 0;
  return RefreshListKeepingEdit(flag);
}

// An item deleted or no longer kept in stock is dropped.
std::int32_t ItemsRegisterWindow::OnRefresh() {
  const std::int32_t item = RegisterState().item;
  // SetItem rebuilds by itself when the item changes, so Rebuild is called only in the other case.
  if (item != 0 && Item_IsInventoried(item) == 0) SetItem(0);
  else Rebuild();
  return 1;
}

// --- Editing ---------------------------------------------------------------------------------

std::int32_t ItemsRegisterWindow::AcceptsKeys(std::int32_t ask) {
  const AppWindowSlot* slot = CurrentSlot();
  // While a field is being edited the list turns keys down.
  if (slot != nullptr && slot->editFieldId != 0) return 0;
  return ListWindowController::AcceptsKeys(ask);
}

// Fills the edit field from the stored state and returns 1 when editing may start. It refuses
// unknown fields, the item field in the all-items view, and a start while a failure is pending.
std::int32_t ItemsRegisterWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const ItemsRegisterState& s = RegisterState();
  switch (slot->editFieldId) {
    case kItemField: {
      if (!OneItem()) return 0;
      std::int32_t out = s.item;
      // Mode 1 puts the stored item into the field; OnFieldEditEnd uses mode 0 to read it back.
      // The value left in out is not used here.
      ItemField_Handle(1, s.item, kInventoriedItemsLookupList, &out);
      break;
    }
    case kStartField: DateField_Display(s.start, s.startYearEnd ? 1 : 0, 0); break;
    case kEndField: DateField_Display(s.end, s.endYearEnd ? 1 : 0, 0); break;
    default: return 0;
  }
  editing_ = 1;
  return 1;
}

// Reads the field back and hands the result to SetItem or SetDates. Each refused entry returns 0
// before the base class is called, so the edit is closed only after an accepted value.
std::int32_t ItemsRegisterWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const ItemsRegisterState& s = RegisterState();
  switch (slot->editFieldId) {
    case kItemField: {
      std::int32_t out = s.item;
      // An emptied field means no item, which leaves the one-item list empty.
      if (EditString.IsEmpty()) {
        out = 0;
      } else {
        ItemField_Handle(0, s.item, kInventoriedItemsLookupList, &out);
        if (ProgramFailureFlag != 0) return 0;
      }
      SetItem(out);
      break;
    }
    case kStartField:
    case kEndField: {
      const bool start = slot->editFieldId == kStartField;
      // Starts from the stored date and flag, which the date handler may replace.
      DayNumber day = start ? s.start : s.end;
      std::int32_t flag = (start ? s.startYearEnd : s.endYearEnd) ? 1 : 0;
      WarnedDateField_Handle(0, &day, &flag);
      if (ProgramFailureFlag != 0) return 0;
      // Day 0 keeps the former date. Storing it would lift that bound, since the line collection
      // treats a zero start or end as no limit.
      if (day == 0) break;
      // The date not being edited is passed on unchanged, so one method serves both fields.
      if (start) SetDates(day, flag != 0, s.end, s.endYearEnd);
      else SetDates(s.start, s.startYearEnd, day, flag != 0);
      break;
    }
    default: break;
  }
  return WindowController::OnFieldEditEnd(failed);
}

// Takes a record offered from elsewhere as the item, but only while the item field is being
// edited. A query is answered with 1 without looking at the field.
std::int32_t ItemsRegisterWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kItemField || value <= 0) return 0;
  CommitCurrentField(0);
  // The text under edit is about to be replaced, so its failure is discarded; left set, it would
  // make BeginEditField below be refused.
  ProgramFailureFlag = 0;
  SetItem(value);
  text = Item_GetDisplayName(value);
  // Editing starts again after SetItem, so that the field is filled from the new item.
  BeginEditField(kItemField);
  return 1;
}

std::int32_t ItemsRegisterWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id =
      slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kViewField) {
    // An entry that can't be committed keeps the view as it is. The hit still counts as handled.
    if (CommitCurrentField(1) == 0) return 1;
    const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kViewTexts, RegisterState().view);
    // A negative result means nothing was picked; picking the current view again changes nothing
    // either, and so keeps the item.
    if (chosen >= 0 && chosen != RegisterState().view) {
      ChooseView(chosen);
      BeginEditField(OneItem() ? kItemField : kStartField);
    }
    return 1;
  }
  if ((id == kItemField && OneItem()) || id == kStartField || id == kEndField) {
    FocusAndEditField(this, id);
    return 1;
  }
  if (id == kItemField + 1 && OneItem()) {
    // The look-up arrow of the item field opens its list.
    if (CommitCurrentField(1) != 0 && BeginEditField(kItemField) != 0) PostAppEvent(kMenuCommandQueue, 203, 16);
    return 1;
  }
  // The zoom arrow of a row opens its transaction.
  if (id >= kGridFirstCellId && (id - kGridFirstCellId) % kColumns <= 1) {
    // The row is selected first because OpenSelected works from the selection.
    if (ClickRow(id, 0) != 0) OpenSelected();
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

std::int32_t ItemsRegisterWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kTransferButton:
      // The entry under edit is committed before another window is asked for; if it is refused,
      // the hit is handled but nothing opens.
      if (CommitCurrentField(1) != 0) PostAppEvent(kOpenKindQueue, kTransferKind);
      return 1;
    case kAdjustButton:
      if (CommitCurrentField(1) != 0) PostAppEvent(kOpenKindQueue, kAdjustKind);
      return 1;
    case kPrintButton: return OnPrint();
    default: return ListWindowController::OnItemHit(control);
  }
}

// Prints the register's own period, and in the one-item view limits the report to the chosen item.
// Without that filter the order covers the list it names.
std::int32_t ItemsRegisterWindow::OnPrint() {
  ItemsRegisterState& s = RegisterState();
  ReportPrintOrder order;
  order.reportId = kRegisterReport;
  order.group = kInventoryReports;
  order.subKey = kRegisterReportSubKey;
  order.listNumber = kItemLinesReportList;
  order.datesSet = true;
  order.fromDate = s.start;
  order.toDate = s.end;
  order.fromYearEnd = s.startYearEnd;
  order.toYearEnd = s.endYearEnd;
  if (OneItem()) {
    order.filterSlot = kItemSlot;
    order.filterRecord = s.item;
  }
  // Shares the armed flag with WarnBeforeStart, so a warning already given there is not repeated
  // here. Unlike that method, this test does not depend on the view.
  if (s.warningArmed && FiscalDateBefore(s.start, s.startYearEnd ? 1 : 0, GetEarliestEntryDate(), 0) != 0) {
    s.warningArmed = false;
    AlertFromStringList(kRegisterTexts, kBeforeEarliestItem);
  }
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t ItemsRegisterWindow::OpenSelected() {
  if (SelectedRecord() == 0) return 0;
  RegisterState().selectedLine = SelectedRecord();
  const TransactionOpening opening = TransactionOfLine(SelectedRecord());
  // A line that leads to no transaction suggests the list is out of date, so it is rebuilt instead
  // of opening anything.
  if (opening.kind == 0 || opening.id == 0) {
    Rebuild();
    return 0;
  }
  PostRegistryCommand(opening.kind, opening.id);
  return 1;
}

// --- Drawing ---------------------------------------------------------------------------------

sys::CString ItemsRegisterWindow::FieldText(std::int32_t fieldId) {
  const ItemsRegisterState& s = RegisterState();
  switch (fieldId) {
    // The texts count from 1 and the views from 0, so view 0 takes text 1.
    case kViewField: return GetIndString(kViewTexts, static_cast<std::int16_t>(s.view + 1));
    case kItemField: return OneItem() && s.item != 0 ? Item_GetNumber(s.item) : sys::CString();
    case kItemNameField: return OneItem() && s.item != 0 ? Item_GetName(s.item) : sys::CString();
    case kStartField: return FormatDate(s.start, s.startYearEnd ? 1 : 0);
    case kEndField: return FormatDate(s.end, s.endYearEnd ? 1 : 0);
    default: break;
  }
  if (fieldId < kGridFirstCellId) return {};
  // Cell ids run row by row: the offset from the first cell, divided by the column count, gives
  // the visible row, and the remainder gives the column.
  return CellText((fieldId - kGridFirstCellId) / kColumns, (fieldId - kGridFirstCellId) % kColumns);
}

// Columns 2 to 4 serve both views, 5 to 8 belong to the all-items view and 9 to 13 to the one-item
// view. A column of the other view gives an empty text, as does a row without a line.
sys::CString ItemsRegisterWindow::CellText(std::int32_t visibleRow, std::int32_t column) {
  const std::int32_t line = RecordIdAtVisibleRow(visibleRow);
  RegisterLine l;
  if (line == 0 || !ItemsRegister_ReadLine(line, &l)) return {};
  const bool one = OneItem();
  switch (column) {
    case 2: return FormatDate(l.date, l.yearEnd ? 1 : 0);
    case 3: {
      // Stays -1 when the record can't be had, which leaves the cell blank. Classes 0 to 5 map to
      // texts 1 to 6.
      std::int16_t source = -1;
      if (const std::uint8_t* r = UseRecord(kRecordTypeJournal, line)) {
        source = GetField<std::int16_t>(r, journal::kJournalClass);
        ReleaseRecord(kRecordTypeJournal, line);
      }
      return source >= 0 && source <= 5 ? GetIndString(kJournalCodes, static_cast<std::int16_t>(source + 1))
                                        : sys::CString();
    }
    case 4: {
      // The extra zeroed byte ends the text even when the reference fills its whole field.
      char reference[journal::kReferenceLength + 1] = {};
      if (const std::uint8_t* r = UseRecord(kRecordTypeJournal, line)) {
        std::memcpy(reference, r + journal::kReference, journal::kReferenceLength);
        ReleaseRecord(kRecordTypeJournal, line);
      }
      return reference;
    }
    case 5: return one ? sys::CString() : Item_GetNumber(l.item);
    case 6:
    // True when the column belongs to the view shown: in the all-items view column 6 gives false
    // == false and shows the memo, while column 9 gives false == true and stays blank. The next
    // two pairs work the same way.
    case 9: return one == (column == 9) ? JournalLine_GetListMemo(line) : sys::CString();
    case 7:
    case 10: return one == (column == 10) ? Quantity(l.quantity) : sys::CString();
    case 8:
    case 11: return one == (column == 11) ? FormatAmount(l.amount, 0) : sys::CString();
    case 12:
    case 13: {
      if (!ItemsRegister_RunningShown()) return {};
      const std::int32_t row = TopRow() + visibleRow;
      // Extends the totals only as far as the row needs. With 10 totals held, top row 8 and
      // visible row 4, row 12 is wanted and the totals of rows 10 to 12 are added.
      if (row >= static_cast<std::int32_t>(running_.size())) ItemsRegister_ExtendRunningTotals(&running_, row);
      // The extension stops at the end of the list, so a row past it still has no total.
      if (row < 0 || row >= static_cast<std::int32_t>(running_.size())) return {};
      const ItemQuantityValue& at = running_[static_cast<std::size_t>(row)];
      return column == 12 ? Quantity(at.quantity) : FormatAmount(at.value, 0);
    }
    default: return {};
  }
}

std::int32_t ItemsRegisterWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (const std::int32_t field : {kViewField, kItemField, kItemNameField, kStartField, kEndField}) {
    // The field under edit is left alone, since drawing the stored value would cover what is being
    // typed.
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    if ((field == kItemField || field == kItemNameField) && !OneItem()) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  DrawHeadings();
  LoadList(VisibleRows());
  return 1;
}

// Over the first row's cells of the view's own columns.
void ItemsRegisterWindow::DrawHeadings() {
  const std::int32_t first = OneItem() ? 9 : 5;
  const std::int32_t last = OneItem() ? 13 : 8;
  TextFace(1);
  for (std::int32_t k = first; k <= last; ++k) {
    gdi::RECT cell = GetFieldRectById(kGridFirstCellId + k, CurrentWindow);
    const std::int32_t height = cell.bottom - cell.top;
    // Placed one row height above the first row, with a gap of 2: a cell from 100 to 116 gets a
    // heading from 82 to 98.
    const gdi::RECT heading{cell.left + 3, cell.top - height - 2, cell.right - 3, cell.top - 2};
    // Quantities and amounts align right, and DrawRows uses the same test so that headings and
    // figures line up.
    const bool right = k == 7 || k == 8 || k >= 10;
    DrawTextJustified(GetIndString(kWindowTexts, static_cast<std::int16_t>(kFirstHeadingItem + k - 5)), right ? 2 : 0, &heading);
  }
  TextFace(0);
}

// Paints the given visible rows cell by cell, then lets the base class draw over them. The range
// is clipped to the rows the window has.
void ItemsRegisterWindow::DrawRows(std::int32_t first, std::int32_t last) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc != nullptr) {
    gdi::HGDIOBJ font = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                       : gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::HBRUSH grey = gdi::CreateSolidBrush(0xC0C0C0);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (std::int32_t v = first < 0 ? 0 : first; v <= last && v < VisibleRows(); ++v) {
      const std::int32_t line = RecordIdAtVisibleRow(v);
      const std::int32_t firstCell = GridRowFirstCellId(v, CurrentWindow);
      for (std::int32_t k = 0; k < kColumns - 1; ++k) {
        win::RECT cell = GetFieldRectById(firstCell + k, CurrentWindow);
        // The other view's cells overlap these, so filling them would wipe out text already drawn.
        if (k >= 5 && k <= 8 && OneItem()) continue;
        if (k >= 9 && k <= 13 && !OneItem()) continue;
        // Filled before the test for an empty row, so that rows below the end of the list are
        // cleared of their old text.
        gdi::FillRect(dc, &cell, white);
        if (line == 0 || k == 1) continue;
        if (k == 0) {
          // The zoom arrow: white when the transaction can still be changed.
          const bool changeable = IsTransactionChangeable(kRecordTypeJournal, GetTransactionFirstLine(line)) != 0;
          win::RECT arrow{cell.left + 3, cell.top + 4, cell.right - 3, cell.bottom - 4};
          // The state is asked of the transaction's first line, not of the line in this row, so
          // the rows of one transaction get the same arrow.
          gdi::FillRect(dc, &arrow, changeable ? white : grey);
          gdi::DrawText(dc, "\xBB", -1, &cell, gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
          continue;
        }
        win::RECT text{cell.left + 3, cell.top, cell.right - 3, cell.bottom};
        const bool right = k == 7 || k == 8 || k >= 10;
        gdi::DrawText(dc, CellText(v, k).c_str(), -1, &text,
                      (right ? gdi::DT_RIGHT : gdi::DT_LEFT) | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
      }
    }
    // The brushes were passed to FillRect and not selected into the context, so they can be
    // deleted at once. The former font goes back before the context is released.
    gdi::DeleteObject(white);
    gdi::DeleteObject(grey);
    gdi::SelectObject(dc, font);
    // Released only when GetPortDC reported that the context has to be given back.
    if (release) ReleasePortDC(dc);
  }
  ListWindowController::DrawRows(first, last);
  // The notice lies over the first row, so it is drawn only when the painted range takes that row
  // in.
  if (RecordListCount(kItemsRegisterList) == 0 && first <= 0) DrawEmptyText();
}

// Only the lines of the view's own columns: the cells of the other view
// lie across them.
void ItemsRegisterWindow::DrawColumnLines() {
  DrawListColumnLines(OneItem() ? kOneItemColumnLines : kAllItemsColumnLines, kListControl);
}

// Over the first row: the list is empty.
void ItemsRegisterWindow::DrawEmptyText() {
  const std::int32_t i = FindFieldIndexById(kEmptyField, CurrentWindow);
  if (i < 0) return;
  gdi::RECT rect = CurrentSlot()->fields[i].rect;
  DrawTextJustified(GetIndString(kRegisterTexts, kEmptyItem), 1, &rect);
}

// Installs the builder of list 259 along with the window's procedures, since Open builds that
// list. Procedure 16 opens the register as last set, and procedure 1 passes on an item to open it
// for.
void RegisterItemsRegisterProcedures() {
  InstallItemsRegisterList();
  RegisterKindProc(16, kItemsRegisterKind, [](std::int32_t) { Controller()->Open(0); });
  RegisterKindProc(1, kItemsRegisterKind, [](std::int32_t item) { Controller()->Open(item); });
}
