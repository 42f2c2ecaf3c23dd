// The Transfer Inventory window (see transfer_inventory_window.h).
#include "inventory/transfer_inventory_window.h"

#include <utility>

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
#include "ledger/category_allocation.h"
#include "ledger/category_controls.h"
#include "ledger/inventory_category_field.h"
#include "data/record_navigation.h"
#include "ledger/general_journal_recap.h"
#include "ledger/job_field.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "inventory/handed_transfer.h"
#include "inventory/inventory_change_checks.h"
#include "inventory/inventory_line_edits.h"
#include "objects/item_record.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "inventory/transfer_recording.h"
#include "objects/window_messages.h"
#include "win/controls.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kTransferWindowKind = kTransferKind;
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 107;
constexpr std::int16_t kLocationLookupList = 302;
constexpr std::int16_t kDateCheck = 25;
constexpr std::int16_t kColumnLinesSeveral = 1630;
constexpr std::int16_t kColumnLinesOneLocation = 1631;
constexpr std::int16_t kEditItemFirst = 30;
constexpr std::int16_t kTitleFirst = 35;
constexpr std::int32_t kQuantityKeys = 11;
constexpr std::int32_t kUnitCostKeys = 13;
constexpr std::int32_t kAmountKeys = 15;
constexpr std::int32_t kTextLength = 255;
constexpr std::int32_t kNumberLength = 11;
// Headings shown with one location, and with several.
constexpr std::int32_t kHeadingOneLocation = 6;
constexpr std::int32_t kHeadingSeveralFirst = 9;
constexpr std::int32_t kHeadingSeveralLast = 10;
// The Transaction Journal item of the Inventory menu; the Auto-Build
// window, closed once its lines are taken over.
constexpr std::int32_t kInventoryMenu = 213;
constexpr std::int16_t kItemsRegisterKind = 194;
constexpr std::int16_t kJobsTexts = 20107;
constexpr std::int16_t kNoJobQuestionItem = 13;
constexpr std::int16_t kQuestionStyle = 2;
constexpr std::int32_t kJournalItem = 9;
constexpr std::int32_t kAutoBuildKind = 85;
// With one location every line is at the company's only location.
constexpr std::int32_t kOnlyLocation = 1;

InventoryTransfer& Transfer() { return ShownInventoryTransfer(); }

std::vector<TransferLine>& HandedLines() {
  static std::vector<TransferLine> lines;
  return lines;
}

std::int32_t LineCount() { return static_cast<std::int32_t>(Transfer().lines.size()); }

TransferLine* Line(std::int32_t line) { return line >= 0 && line < LineCount() ? &Transfer().lines[line] : nullptr; }

// The amounts added up as the recording adds them, in cents each step.
double Total() {
  double total = 0;
  for (const TransferLine& line : Transfer().lines) total = RoundToDecimals(2, total + line.amount);
  return total;
}

sys::CString Money(double x) { return x != 0 ? FormatCurrency(x, 2, 1) : sys::CString(); }
sys::CString Quantity(double x) { return FormatGroupedNumberTrimmed(x, 3); }
sys::CString UnitCost(double x) { return FormatCurrency(x, 4, 1); }

bool IsItemColumn(std::int32_t c) { return c == kTransferInventoryColumnItem || c == kTransferInventoryColumnItemWithLocation; }
bool IsQuantityColumn(std::int32_t c) {
  return c == kTransferInventoryColumnQuantity || c == kTransferInventoryColumnQuantityWithLocation;
}

// The data column a list arrow opens the lookup list of.
std::int32_t ArrowTarget(std::int32_t column) {
  switch (column) {
    case kTransferInventoryColumnItemArrow: return kTransferInventoryColumnItem;
    case kTransferInventoryColumnItemArrowWithLocation: return kTransferInventoryColumnItemWithLocation;
    case kTransferInventoryColumnJobArrow: return kTransferInventoryColumnJob;
    case kTransferInventoryColumnLocationArrow: return kTransferInventoryColumnLocation;
    default: return -1;
  }
}

std::int32_t ColumnOf(std::int32_t cellId) { return (cellId - kGridFirstCellId) % kTransferInventoryColumns; }

// The next inventory journal number, shown while the number is empty.
std::string NextNumber() { return FormatNextDocumentNumber(kDocumentInventory); }

TransferInventoryWindow* Controller() {
  WindowController** slot = KindControllerSlot(kTransferWindowKind);
  if (*slot == nullptr) *slot = new TransferInventoryWindow();
  return static_cast<TransferInventoryWindow*>(*slot);
}

}  // namespace

InventoryTransfer& ShownInventoryTransfer() {
  static InventoryTransfer transfer;
  return transfer;
}

void TransferInventory_HandOverLines(std::vector<TransferLine> lines) { HandedLines() = std::move(lines); }

TransferInventoryWindow::TransferInventoryWindow()
    : WindowController(kTransferWindowKind, kTransferInventoryNumberField, kTransferInventoryMemoField) {}

// --- Opening -------------------------------------------------------------------------------

std::int32_t TransferInventoryWindow::OnOpen() {
  const bool wasOpen = IsKindOpen(kTransferWindowKind);
  OpenControllerWindow(kTransferWindowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  severalLocations_ = HasSeveralLocations();
  closeAfterRecording_ = false;
  if (savedDate_ == 0) savedDate_ = TodayDayNumber;
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  ShowHeadings();
  ShowNew();
  return 1;
}

// An empty new transfer dated as the last new one was; typing starts at
// the date.
void TransferInventoryWindow::ShowNew() {
  InventoryTransfer& t = Transfer();
  t = InventoryTransfer{};
  t.date = savedDate_ != 0 ? savedDate_ : TodayDayNumber;
  changed_ = false;
  currentLine_ = 0;
  AppendEmptyLine();
  if (AppWindowSlot* slot = CurrentSlot()) {
    const std::int32_t list = FindListControlIndex(kGrid, CurrentWindow);
    if (list >= 0) slot->controls[list].firstRow = 0;
  }
  InventoryCategory_Show(true, 0);
  RefreshAll();
  BeginEditField(kTransferInventoryDateField);
}

void TransferInventoryWindow::AppendEmptyLine() { Transfer().lines.emplace_back(); }

// Opened with a journal line: that recorded transfer; with 0: the lines
// handed over. A window holding unrecorded changes asks first.
std::int32_t TransferInventoryWindow::OnOpenWithRecord(std::int32_t firstLine, std::int32_t doOpen) {
  if (doOpen == 0 || firstLine < 0) return 0;
  if (IsKindOpen(kTransferWindowKind)) {
    OpenControllerWindow(kTransferWindowKind);
    if (CommitCurrentField(1) != 0 && changed_) ConfirmForCurrentWindow(Transfer().state == kTransferRecorded);
    if (ProgramFailureFlag != 0) {
      HandedLines().clear();
      return 1;
    }
  } else {
    if (OnOpen() == 0) {
      HandedLines().clear();
      return 0;
    }
    closeAfterRecording_ = true;
  }
  CommitCurrentField(0);
  if (Transfer().state == kTransferNew) savedDate_ = Transfer().date;
  if (firstLine == 0) ShowHandedLines();
  else ShowRecorded(firstLine);
  return 1;
}

void TransferInventoryWindow::ShowRecorded(std::int32_t firstLine) {
  InventoryTransfer& t = Transfer();
  if (!TransferInventory_Load(firstLine, &t)) {
    ShowNew();
    return;
  }
  if (t.state == kTransferRecorded) AppendEmptyLine();
  t.category = InventoryCategory_FromRecorded(t.firstLine, t.state == kTransferRecorded);
  changed_ = false;
  currentLine_ = 0;
  RefreshAll();
  StartEditing();
}

// The handed-over lines become a new transfer, each with a location, under
// a memo naming what moves (cut short once it is long).
void TransferInventoryWindow::ShowHandedLines() {
  const DayNumber date = savedDate_ != 0 ? savedDate_ : TodayDayNumber;
  Transfer() = TransferInventory_FromHandedLines(std::move(HandedLines()), date);
  HandedLines().clear();
  AppendEmptyLine();
  changed_ = true;
  currentLine_ = 0;
  InventoryCategory_Show(true, 0);
  RefreshAll();
  PostAppEvent(kCloseKindQueue, kAutoBuildKind);
  StartEditing();
}

// A transfer that may only be reversed waits on the default button;
// otherwise typing starts at the date.
void TransferInventoryWindow::StartEditing() {
  if (Transfer().state == kTransferLocked || Transfer().state == kTransferReversal) {
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
      FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
    }
    return;
  }
  BeginEditField(kTransferInventoryDateField);
}

// A line without a location takes the item's location for stock received
// when it puts units in, else its location for stock issued.
void TransferInventoryWindow::GiveDefaultLocation(TransferLine* line) const {
  TransferLine_GiveDefaultLocation(line, severalLocations_);
}

// --- Layout by state -----------------------------------------------------------------------

void TransferInventoryWindow::RefreshAll() {
  const auto item = static_cast<std::int16_t>(kTitleFirst + Transfer().state);
  SetTitle(GetIndString(kInventoryMessages, item).c_str());
  RefreshRows();
  sys::CString text;
  SetEraseItemText(text);
}

// The location heading shows with several locations only.
void TransferInventoryWindow::ShowHeadings() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    DisplayItemEntry& heading = slot->items[i];
    const std::int32_t kind = ItemType(heading);
    bool shown = false;
    if (kind == kHeadingOneLocation) shown = !severalLocations_;
    else if (kind >= kHeadingSeveralFirst && kind <= kHeadingSeveralLast) shown = severalLocations_;
    else continue;
    heading.flags = shown ? heading.flags | kItemShown : heading.flags & ~kItemShown;
  }
}

std::int32_t TransferInventoryWindow::LineOfCell(std::int32_t cellId) const {
  return ListRowOfCell(kGrid, kTransferInventoryColumns, cellId);
}

std::int32_t TransferInventoryWindow::CellOf(std::int32_t line, std::int32_t column) const {
  return ListCellOfRow(kGrid, kTransferInventoryColumns, line, column);
}

std::int32_t TransferInventoryWindow::ItemColumn() const {
  return severalLocations_ ? kTransferInventoryColumnItemWithLocation : kTransferInventoryColumnItem;
}

std::int32_t TransferInventoryWindow::QuantityColumn() const {
  return severalLocations_ ? kTransferInventoryColumnQuantityWithLocation : kTransferInventoryColumnQuantity;
}

// A line's cells can be typed in while the transfer may be changed: its
// item always, the rest once it has an item; the location only when the
// company has several. A reversal and a locked transfer are shown only.
bool TransferInventoryWindow::CellEnabled(std::int32_t line, std::int32_t column) const {
  const TransferLine* l = Line(line);
  const std::int32_t state = Transfer().state;
  if (l == nullptr || state == kTransferLocked || state == kTransferReversal) return false;
  const std::int32_t data = ArrowTarget(column) >= 0 ? ArrowTarget(column) : column;
  if (IsItemColumn(data)) return data == ItemColumn();
  if (l->item == 0) return false;
  if (IsQuantityColumn(data)) return data == QuantityColumn();
  if (data == kTransferInventoryColumnLocation) return severalLocations_;
  return data >= kTransferInventoryColumnUnitCost && data <= kTransferInventoryColumnMemo;
}

void TransferInventoryWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetControlData(kGrid, LineCount());
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t line = LineOfCell(id);
    const bool enabled = CellEnabled(line, ColumnOf(id));
    SetFieldState(i, Line(line) != nullptr ? 1 : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  const bool headerEditable = Transfer().state != kTransferLocked;
  for (const std::int32_t id : {kTransferInventoryNumberField, kTransferInventoryDateField, kTransferInventoryMemoField}) {
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    if (i >= 0) SetFieldState(i, 1, headerEditable ? 1 : 0, 0, CurrentWindow);
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void TransferInventoryWindow::ScrollToLine(std::int32_t line) {
  if (ScrollListToRow(kGrid, line)) RefreshRows();
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString TransferInventoryWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return HeaderText(fieldId);
  return CellText(LineOfCell(fieldId), ColumnOf(fieldId));
}

sys::CString TransferInventoryWindow::HeaderText(std::int32_t fieldId) const {
  const InventoryTransfer& t = Transfer();
  switch (fieldId) {
    case kTransferInventoryNumberField: return t.reference.empty() ? NextNumber().c_str() : t.reference.c_str();
    case kTransferInventoryDateField: return t.date != 0 ? FormatDate(t.date, t.yearEnd ? 1 : 0) : sys::CString();
    case kTransferInventoryMemoField: return t.memo.c_str();
    case kTransferInventoryTotalField: return FormatCurrency(Total(), 2, 1);
    default: return InventoryCategory_Text(fieldId, t.category).c_str();
  }
}

sys::CString TransferInventoryWindow::CellText(std::int32_t line, std::int32_t column) const {
  const TransferLine* l = Line(line);
  if (l == nullptr || l->item == 0) return {};
  switch (column) {
    case kTransferInventoryColumnItem:
    case kTransferInventoryColumnItemWithLocation: return column == ItemColumn() ? Item_GetDisplayName(l->item) : sys::CString();
    case kTransferInventoryColumnQuantity:
    case kTransferInventoryColumnQuantityWithLocation: return column == QuantityColumn() ? Quantity(l->quantity) : sys::CString();
    case kTransferInventoryColumnLocation: return severalLocations_ ? Location_GetCode(l->location) : sys::CString();
    case kTransferInventoryColumnUnitCost: return UnitCost(l->unitCost);
    case kTransferInventoryColumnAmount: return Money(l->amount);
    case kTransferInventoryColumnJob: return Job_GetText(l->job);
    case kTransferInventoryColumnMemo: return l->memo.c_str();
    default: return {};
  }
}

std::int32_t TransferInventoryWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  DrawListColumnLines(severalLocations_ ? kColumnLinesSeveral : kColumnLinesOneLocation, kGrid);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = field.id >= kGridFirstCellId ? ColumnOf(field.id) : -1;
    const bool right = field.id == kTransferInventoryTotalField || IsQuantityColumn(column) ||
                       column == kTransferInventoryColumnUnitCost || column == kTransferInventoryColumnAmount;
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t TransferInventoryWindow::LoadList(std::int32_t) {
  RefreshRows(false);
  return 1;
}

std::int32_t TransferInventoryWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

// --- Field editing -------------------------------------------------------------------------

std::int32_t TransferInventoryWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  if (CategoryField_Click(fieldIndex)) return 1;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id >= kGridFirstCellId) {
    const std::int32_t line = LineOfCell(id);
    const std::int32_t column = ColumnOf(id);
    if (!CellEnabled(line, column)) {
      win::MessageBeep(0);
      return 1;
    }
    if (ArrowTarget(column) >= 0) {
      if (CommitCurrentField(1) == 0) return 1;
      if (EditCell(line, ArrowTarget(column))) PostAppEvent(kMenuCommandQueue, 203, 16);
      return 1;
    }
    currentLine_ = line;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t TransferInventoryWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId || Line(LineOfCell(fieldId)) == nullptr) return 0;
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  if (index < 0 || (CurrentSlot()->fields[index].flags & kFieldEnabled) == 0) return 0;
  currentLine_ = LineOfCell(fieldId);
  return BeginEditField(fieldId);
}

bool TransferInventoryWindow::EditCell(std::int32_t line, std::int32_t column) {
  if (Line(line) == nullptr) return false;
  currentLine_ = line;
  ScrollToLine(line);
  const std::int32_t cell = CellOf(line, column);
  return cell != 0 && BeginEditField(cell) != 0;
}

std::int32_t TransferInventoryWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  InventoryTransfer& t = Transfer();
  const std::int32_t id = slot->editFieldId;
  std::int32_t out = 0;
  switch (id) {
    case kTransferInventoryNumberField: {
      sys::CString number = HeaderText(id);
      RequiredTextField_Handle(1, &number);
      AllowTextKeys(kNumberLength);
      break;
    }
    case kTransferInventoryDateField: {
      std::int32_t yearEnd = t.yearEnd ? 1 : 0;
      DateField_HandleValidated(1, &t.date, &yearEnd, kDateCheck);
      break;
    }
    case kTransferInventoryMemoField: {
      sys::CString memo = t.memo.c_str();
      TextField_Handle(1, &memo, 1, kTextLength);
      break;
    }
    case kInventoryCategoryField:
      if (CategoryField_Commit(true) == 0) return 0;
      break;
    default: {
      const std::int32_t line = LineOfCell(id);
      const TransferLine* l = Line(line);
      if (l == nullptr) return 0;
      currentLine_ = line;
      switch (ColumnOf(id)) {
        case kTransferInventoryColumnItem:
        case kTransferInventoryColumnItemWithLocation: ItemField_Handle(1, l->item, kInventoriedItemsLookupList, &out); break;
        case kTransferInventoryColumnLocation:
          LocationField_Handle(1, l->location, kLocationLookupList, &out, l->item);
          break;
        case kTransferInventoryColumnQuantity:
        case kTransferInventoryColumnQuantityWithLocation:
          AllowNumberKeys(kQuantityKeys, 3, true);
          EditString = l->quantity != 0 ? Quantity(l->quantity) : sys::CString();
          break;
        case kTransferInventoryColumnUnitCost:
          AllowAmountKeys(kUnitCostKeys, 4, false);
          EditString = UnitCost(l->unitCost);
          break;
        case kTransferInventoryColumnAmount:
          AllowAmountKeys(kAmountKeys, 2, true);
          EditString = Money(l->amount);
          break;
        case kTransferInventoryColumnJob: JobField_Handle(1, l->job, 0, &out); break;
        case kTransferInventoryColumnMemo: {
          sys::CString memo = l->memo.c_str();
          TextField_Handle(1, &memo, 1, kTextLength);
          break;
        }
        default: return 0;
      }
    }
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

void TransferInventoryWindow::CommitHeader(std::int32_t fieldId) {
  InventoryTransfer& t = Transfer();
  switch (fieldId) {
    case kTransferInventoryNumberField: {
      sys::CString number;
      RequiredTextField_Handle(0, &number);
      if (ProgramFailureFlag != 0) return;
      // The next number typed back as it was shown stays to be assigned.
      const std::string typed = number == NextNumber().c_str() ? std::string() : std::string(number.c_str());
      if (typed == t.reference) return;
      t.reference = typed;
      break;
    }
    case kTransferInventoryDateField: {
      const DayNumber before = t.date;
      const bool yearEndBefore = t.yearEnd;
      std::int32_t yearEnd = t.yearEnd ? 1 : 0;
      DateField_HandleValidated(0, &t.date, &yearEnd, kDateCheck);
      t.yearEnd = yearEnd != 0;
      if (t.date == before && t.yearEnd == yearEndBefore) return;
      break;
    }
    case kTransferInventoryMemoField: {
      sys::CString memo = t.memo.c_str();
      TextField_Handle(0, &memo, 1, kTextLength);
      memo.TrimRight();
      if (t.memo == memo.c_str()) return;
      t.memo = memo.c_str();
      break;
    }
    case kInventoryCategoryField:
      // A name that names no category (or an empty field left by Return
      // or Tab while a category is required) opens the categories' list.
      CategoryField_Commit(false);
      if (InventoryCategory_OfWindow() == t.category) return;
      t.category = InventoryCategory_OfWindow();
      break;
    default: return;
  }
  if (t.state != kTransferNew) changed_ = true;
}

void TransferInventoryWindow::CommitCell(std::int32_t line, std::int32_t column) {
  TransferLine* l = Line(line);
  if (l == nullptr) return;
  std::int32_t out = 0;
  bool changed = false;
  switch (column) {
    case kTransferInventoryColumnItem:
    case kTransferInventoryColumnItemWithLocation:
      ItemField_Handle(0, l->item, kInventoriedItemsLookupList, &out);
      if (ProgramFailureFlag != 0 || out == l->item) return;
      if (out != 0 && Item_IsInventoried(out) == 0) {
        ShowLookupListInstead();
        return;
      }
      // Choosing an item marks a new transfer changed only with a figure.
      changed = TransferLine_SetItem(l, out) && Transfer().state != kTransferNew;
      if (!severalLocations_ && out != 0) l->location = kOnlyLocation;
      if (out != 0 && Transfer().lines.back().item != 0) AppendEmptyLine();
      break;
    case kTransferInventoryColumnLocation:
      out = l->location;
      LocationField_Handle(0, l->location, kLocationLookupList, &out, l->item);
      if (ProgramFailureFlag != 0 || out == l->location) return;
      l->location = out;
      changed = true;
      break;
    case kTransferInventoryColumnQuantity:
    case kTransferInventoryColumnQuantityWithLocation:
      changed = TransferLine_SetQuantity(l, RoundToDecimals(3, ParseDouble(EditString.c_str(), 3)));
      if (changed) GiveDefaultLocation(l);
      break;
    case kTransferInventoryColumnUnitCost:
      changed = TransferLine_SetUnitCost(l, RoundToDecimals(4, ParseDouble(EditString.c_str(), 4)));
      break;
    case kTransferInventoryColumnAmount:
      changed = TransferLine_SetAmount(l, RoundToDecimals(2, ParseDouble(EditString.c_str(), 2)));
      break;
    case kTransferInventoryColumnJob:
      out = l->job;
      JobField_Handle(0, l->job, 0, &out);
      if (ProgramFailureFlag != 0 || out == l->job) return;
      l->job = out;
      changed = true;
      break;
    case kTransferInventoryColumnMemo: {
      sys::CString memo = l->memo.c_str();
      TextField_Handle(0, &memo, 1, kTextLength);
      memo.TrimRight();
      changed = l->memo != memo.c_str() && Transfer().state != kTransferNew;
      l->memo = memo.c_str();
      break;
    }
    default: return;
  }
  if (changed) changed_ = true;
}

std::int32_t TransferInventoryWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id >= kGridFirstCellId) CommitCell(LineOfCell(id), ColumnOf(id));
    else CommitHeader(id);
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  RefreshRows();
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// A record chosen in the lookup list of an item, location, job or
// category goes into the edit and is committed at once.
std::int32_t TransferInventoryWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                         std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  if (IsCategoryField(CurrentWindow)) {
    CategoryField_Set(value);
    return 1;
  }
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId < kGridFirstCellId) return 0;
  const std::int32_t column = ColumnOf(slot->editFieldId);
  if (!IsItemColumn(column) && column != kTransferInventoryColumnLocation && column != kTransferInventoryColumnJob) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- Recording, Cancel, Edit item 7, closing -----------------------------------------------

namespace {

bool ItemHasAssetAccount(std::int32_t item) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  if (r == nullptr) return false;
  const bool has = GetField<std::int32_t>(r, item::kAssetAccount) != 0;
  ReleaseRecord(kRecordTypeItem, item);
  return has;
}

bool Moves(const TransferLine& line) { return line.item != 0 && (line.quantity != 0 || line.amount != 0); }

// The cell a refused recording points at: the last line with an amount
// when the amounts do not add up to zero; else the first line whose item
// is gone, is not inventoried or has no asset account, or whose job or
// location is gone, or that has no location while the company has
// several; else the first line taking units out (the stock checks); -1
// when no line moves anything.
std::pair<std::int32_t, std::int32_t> RefusedCell(const InventoryTransfer& t, std::int32_t quantityColumn,
                                                  bool severalLocations) {
  const std::int32_t n = static_cast<std::int32_t>(t.lines.size());
  if (Total() != 0) {
    for (std::int32_t i = n - 1; i >= 0; --i) {
      if (t.lines[i].item != 0 && t.lines[i].amount != 0) return {i, kTransferInventoryColumnAmount};
    }
  }
  for (std::int32_t i = 0; i < n; ++i) {
    const TransferLine& l = t.lines[i];
    if (!Moves(l)) continue;
    if (Item_IsInventoried(l.item) == 0 || !ItemHasAssetAccount(l.item)) return {i, quantityColumn};
    if (l.job != 0 && GetKey(kRecordTypeJob, l.job) == 0) return {i, kTransferInventoryColumnJob};
    const bool locationGone = l.location != 0 && GetKey(kRecordTypeLocation, l.location) == 0;
    if (locationGone || (severalLocations && l.location == 0)) return {i, kTransferInventoryColumnLocation};
  }
  for (std::int32_t i = 0; i < n; ++i) {
    if (Moves(t.lines[i]) && t.lines[i].quantity < 0) return {i, quantityColumn};
  }
  return {-1, 0};
}

}  // namespace

void TransferInventoryWindow::PointAtRefusal(std::int32_t editField) {
  ProgramFailureFlag = 0;
  const auto [line, column] = RefusedCell(Transfer(), QuantityColumn(), severalLocations_);
  if (line >= 0 && CellEnabled(line, column)) EditCell(line, column);
  else if (editField != 0) BeginEditField(editField);
  ProgramFailureFlag = 1;
}

// While jobs are required, a balanced transfer with a line that moves
// stock without a job asks first; cancelling puts the editor on that
// line's job and records nothing. Asked before recording locks the file.
bool TransferInventoryWindow::LinesWithoutJobConfirmed() {
  const InventoryTransfer& t = Transfer();
  if (Total() != 0 || !JobsOptionEnabled(t.state == kTransferReversal)) return true;
  const std::int32_t n = static_cast<std::int32_t>(t.lines.size());
  for (std::int32_t i = 0; i < n; ++i) {
    if (!Moves(t.lines[i]) || t.lines[i].job != 0) continue;
    if (AskQuestionFromList(kJobsTexts, kNoJobQuestionItem, kQuestionStyle, 1)) return true;
    if (CellEnabled(i, kTransferInventoryColumnJob)) EditCell(i, kTransferInventoryColumnJob);
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

// The recording works on a copy, so that a refusal leaves every line of
// the window as it was typed.
bool TransferInventoryWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  InventoryTransfer& t = Transfer();
  if (t.state == kTransferLocked || !changed_) {
    if (closeAfterRecording_) PostAppEvent(kCloseKindQueue, kTransferWindowKind);
    else ShowNew();
    return true;
  }
  if (!InventoryCategory_MayRecord(t.state == kTransferRecorded ? t.firstLine : 0)) {
    ProgramFailureFlag = 0;
    if (InventoryCategory_FieldUsable()) BeginEditField(kInventoryCategoryField);
    ProgramFailureFlag = 1;
    return false;
  }
  if (!LinesWithoutJobConfirmed()) return false;
  InventoryTransfer attempt = t;
  attempt.category = InventoryCategory_OfWindow();
  TransferInventory_Record(&attempt, Transaction_AssignCategories);
  if (ProgramFailureFlag != 0) {
    PointAtRefusal(editField);
    return false;
  }
  if (t.state == kTransferNew) savedDate_ = t.date;
  changed_ = false;
  if (closeAfterRecording_) {
    t = InventoryTransfer{};
    PostAppEvent(kCloseKindQueue, kTransferWindowKind);
    return true;
  }
  ShowNew();
  return true;
}

std::int32_t TransferInventoryWindow::OnRecap(std::int32_t query) {
  if (query != 0) return 1;
  InventoryTransfer shown = Transfer();
  if (shown.reference.empty()) shown.reference = NextNumber();
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  TransferInventory_BuildTransaction(shown, &header, &lines);
  if (LineCount(lines) > 0) Recap_BuildFromDocument(header, lines);
  FreeTransaction(&header, &lines);
  return 1;
}

void TransferInventoryWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  changed_ = false;
  PostAppEvent(kCloseKindQueue, kTransferWindowKind);
}

std::int32_t TransferInventoryWindow::SetEraseItemText(sys::CString& text) {
  const auto item = static_cast<std::int16_t>(kEditItemFirst + Transfer().state);
  text = GetIndString(kInventoryMessages, item);
  SetEditMenuItemText(kInventoryMessages, item);
  return 1;
}

// Erases a new transfer or a reversal, deletes a changeable recorded one,
// turns a locked one into its reversal.
bool TransferInventoryWindow::EditCommand() {
  InventoryTransfer& t = Transfer();
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (t.state == kTransferLocked) {
    TransferInventory_MakeReversal(&t);
    changed_ = true;
    InventoryCategory_Show(false, t.category);
    RefreshAll();
    BeginEditField(kTransferInventoryDateField);
    return true;
  }
  if (t.state == kTransferRecorded) {
    InventoryTransfer attempt = t;
    TransferInventory_Delete(&attempt);
    if (ProgramFailureFlag != 0) return false;
  }
  changed_ = false;
  if (closeAfterRecording_ && t.state != kTransferNew) {
    t = InventoryTransfer{};
    PostAppEvent(kCloseKindQueue, kTransferWindowKind);
    return true;
  }
  ShowNew();
  return true;
}

std::int32_t TransferInventoryWindow::Revert() { return EditCommand() ? 1 : 0; }

std::int32_t TransferInventoryWindow::OnItemHit(win::HWND control) {
  if (CategoryField_ClickControl(control)) return 1;
  switch (GetControlId(control)) {
    case kTransferInventoryRecordButton: Record(); return 1;
    case kTransferInventoryCancelButton: Cancel(); return 1;
    case kTransferInventoryJournalButton: PostAppEvent(kMenuCommandQueue, kInventoryMenu, kJournalItem); return 1;
    case kTransferInventoryRegisterButton: PostAppEvent(kOpenKindQueue, kItemsRegisterKind); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// The window's check when categories are switched or one is changed: a
// category deleted meanwhile is reported and cleared, and with tracking
// off the transfer keeps none.
std::int32_t TransferInventoryWindow::OnRefresh() {
  InventoryTransfer& t = Transfer();
  const bool editable = t.state == kTransferNew || t.state == kTransferRecorded;
  const bool recorded = t.state == kTransferRecorded || t.state == kTransferLocked;
  t.category = InventoryCategory_Check(kTransferWindowKind, recorded ? t.firstLine : 0, editable);
  RefreshAll();
  return 1;
}

std::int32_t TransferInventoryWindow::OnClose() {
  if (!MayCloseEntryWindow(*this, changed_, Transfer().state == kTransferRecorded)) return 0;
  Transfer() = InventoryTransfer{};
  changed_ = false;
  return WindowController::OnClose();
}

void RegisterTransferInventoryClass() {
  RegisterKindProc(16, kTransferWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kTransferWindowKind,
                   [](std::int32_t firstLine) { Controller()->OnOpenWithRecord(firstLine, 1); });
}
