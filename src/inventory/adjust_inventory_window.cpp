// The Adjust Inventory window (see adjust_inventory_window.h).
#include "inventory/adjust_inventory_window.h"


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
#include "inventory/inventory_line_edits.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "inventory/inventory_count.h"
#include "objects/item_record.h"
#include "objects/lookup_list_window.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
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

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 106;
constexpr std::int16_t kLocationLookupList = 302;
constexpr std::int16_t kDateCheck = 24;
constexpr std::int16_t kColumnLinesOneLocation = 1621;
constexpr std::int16_t kColumnLinesSeveral = 1620;
// The adjustment's mode value is added to this base and to kRecordTextFirst, so the strings of
// each group must stand in the order of the mode values. A mode of value 2 picks string 25 for the
// Edit menu item and string 30 for the record button.
constexpr std::int16_t kEraseItemFirst = 23;
constexpr std::int16_t kRecordTextFirst = 28;
constexpr std::int16_t kReversalMemoItem = 37;
constexpr std::int16_t kCountMemoItem = 16;
constexpr std::int32_t kCountInventoryKind = 38;
constexpr std::int32_t kQuantityKeys = 11;
constexpr std::int32_t kUnitCostKeys = 11;
constexpr std::int32_t kAmountKeys = 15;
constexpr std::int32_t kTextLength = 255;
constexpr std::int32_t kNumberLength = 11;

// The window's methods all work on this one shared adjustment. A reference to it stays valid when
// a new value is assigned to it, but pointers into its lines do not.
InventoryAdjustment& Adjustment() { return ShownInventoryAdjustment(); }

std::int32_t LineCount() { return static_cast<std::int32_t>(Adjustment().lines.size()); }

// Null for a line out of range, so callers can pass the result of a cell lookup unchecked. The
// pointer goes into the vector of lines: after a line is appended or the adjustment is replaced it
// has to be fetched again.
AdjustmentLine* Line(std::int32_t line) {
  return line >= 0 && line < LineCount() ? &Adjustment().lines[line] : nullptr;
}

// False for account 0 and for an account whose record cannot be used, as well as for a header
// account. The header mark is copied out before the record is released, because the pointer is not
// to be read after that.
bool DetailAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return !header;
}

// A zero amount is shown as an empty cell, whereas Quantity and UnitCost format a zero like other
// numbers.
sys::CString Money(double x) { return x != 0 ? FormatCurrency(x, 2, 1) : sys::CString(); }
sys::CString Quantity(double x) { return FormatGroupedNumberTrimmed(x, 3); }
sys::CString UnitCost(double x) { return FormatCurrency(x, 4, 1); }

bool IsItemColumn(std::int32_t c) { return c == kAdjustColumnItem || c == kAdjustColumnItemWithLocation; }

// The data column a list arrow opens the lookup list of.
std::int32_t ArrowTarget(std::int32_t column) {
  // The result -1 also serves as the test for an arrow: callers take a column as an arrow column
  // when the target is 0 or more.
  switch (column) {
    case kAdjustColumnItemArrow: return kAdjustColumnItem;
    case kAdjustColumnItemArrowWithLocation: return kAdjustColumnItemWithLocation;
    case kAdjustColumnLocationArrow: return kAdjustColumnLocation;
    case kAdjustColumnAccountArrow: return kAdjustColumnAccount;
    case kAdjustColumnJobArrow: return kAdjustColumnJob;
    default: return -1;
  }
}

// The next inventory journal number, shown while the number is empty.
std::string NextNumber() { return FormatNextDocumentNumber(kDocumentInventory); }

// The controller is made at the first call and kept in the slot of its window kind, so later calls
// reach the same object with its saved date and flags. The cast relies on this kind's slot holding
// no other class.
AdjustInventoryWindow* Controller() {
  WindowController** slot = KindControllerSlot(kAdjustInventoryWindowKind);
  if (*slot == nullptr) *slot = new AdjustInventoryWindow();
  return static_cast<AdjustInventoryWindow*>(*slot);
}

}  // namespace

InventoryAdjustment& ShownInventoryAdjustment() {
  // Built at the first call and kept until the program ends, so the contents outlive the window.
  // OnClose therefore has to empty it itself.
  static InventoryAdjustment adjustment;
  return adjustment;
}

AdjustInventoryWindow::AdjustInventoryWindow()
    : WindowController(kAdjustInventoryWindowKind, kAdjustNumberField, kAdjustMemoField) {}

// --- Opening -------------------------------------------------------------------------------

std::int32_t AdjustInventoryWindow::OnOpen() {
  // Read before the window is opened, since afterwards the kind would count as open in either
  // case. A window that was already open returns early below and keeps the adjustment it shows.
  const bool wasOpen = IsKindOpen(kAdjustInventoryWindowKind);
  OpenControllerWindow(kAdjustInventoryWindowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  severalLocations_ = HasSeveralLocations();
  closeAfterRecording_ = false;
  if (savedDate_ == 0) savedDate_ = TodayDayNumber;
  AlignControlToField(kGrid, kAlignField);
  // The slot stores the list's index one higher than its place among the controls: a grid at index
  // 0 is stored as 1, and a grid that is not found, index -1, as 0.
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  ShowNew();
  return 1;
}

// An empty new adjustment dated as the last new one was; typing starts
// at the date.
void AdjustInventoryWindow::ShowNew() {
  // The order matters: the adjustment is replaced and gets its empty line first, RefreshAll then
  // sets the row count and enables the fields from it, and only then does editing begin in the
  // date field.
  InventoryAdjustment& a = Adjustment();
  a = InventoryAdjustment{};
  a.date = savedDate_ != 0 ? savedDate_ : TodayDayNumber;
  changed_ = false;
  currentLine_ = 0;
  AppendEmptyLine();
  if (AppWindowSlot* slot = CurrentSlot()) {
    const std::int32_t list = FindListControlIndex(kGrid, CurrentWindow);
    if (list >= 0) slot->controls[list].firstRow = 0;
  }
  InventoryCategory_Show(true, 0);
  RefreshAll();
  BeginEditField(kAdjustDateField);
}

void AdjustInventoryWindow::AppendEmptyLine() { Adjustment().lines.emplace_back(); }

// A negative line or doOpen of 0 is refused, 0 takes the lines handed over by a count, and a
// positive number is the first line of a recorded adjustment. In an open window the current edit
// must be committed and unsaved changes settled first; otherwise the window stays as it is and the
// result is still 1, because it is open.
std::int32_t AdjustInventoryWindow::OnOpenWithRecord(std::int32_t firstLine, std::int32_t doOpen) {
  if (doOpen == 0 || firstLine < 0) return 0;
  if (firstLine == 0) return OpenWithCountLines();
  if (IsKindOpen(kAdjustInventoryWindowKind)) {
    OpenControllerWindow(kAdjustInventoryWindowKind);
    if (CommitCurrentField(1) == 0) return 1;
    if (changed_) {
      ConfirmForCurrentWindow(Adjustment().mode == kAdjustmentRecorded);
      if (ProgramFailureFlag != 0) return 1;
    }
  } else {
    if (OnOpen() == 0) return 0;
    // Set after OnOpen, which clears it. The window closes after recording only when it was opened
    // for this record; one that was already open goes on to a new adjustment.
    closeAfterRecording_ = true;
  }
  CommitCurrentField(0);
  ShowRecorded(firstLine);
  return 1;
}

// Opened from a count's adjustment step: an open window with an edit it
// cannot leave, or with unsaved changes, keeps them and drops the count's
// lines.
std::int32_t AdjustInventoryWindow::OpenWithCountLines() {
  // This is the count's own list, not a copy. The ways out that do not take the lines clear it, so
  // that they cannot turn up at a later opening.
  std::vector<AdjustmentLine>& handOff = CountAdjustmentHandOff();
  const bool wasOpen = IsKindOpen(kAdjustInventoryWindowKind);
  if (OnOpen() == 0) {
    handOff.clear();
    return 0;
  }
  // The commit runs before changed_ is read, so an edit that is accepted here already counts as an
  // unsaved change. A window opened just now skips the test, as it holds only an empty adjustment.
  if (wasOpen && (CommitCurrentField(1) == 0 || changed_)) {
    if (changed_) AlertInvalidEntry();
    handOff.clear();
    return 1;
  }
  if (!handOff.empty()) TakeCountLines();
  return 1;
}

// The counted differences become a new adjustment, to be recorded as it
// stands; the count window closes.
void AdjustInventoryWindow::TakeCountLines() {
  InventoryAdjustment& a = Adjustment();
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  a = InventoryAdjustment{};
  a.date = savedDate_ != 0 ? savedDate_ : TodayDayNumber;
  a.memo = GetIndString(kAdjustmentTexts, kCountMemoItem).c_str();
  // The lines are moved, not copied, and the explicit clear after it leaves the handed-over list
  // surely empty, which a move alone need not do. No empty line is added here, so the grid starts
  // with exactly the counted lines.
  a.lines = std::move(CountAdjustmentHandOff());
  CountAdjustmentHandOff().clear();
  currentLine_ = 0;
  // The counted lines were not typed, so nothing else would mark them as unsaved; the mark makes
  // OnClose treat them as changes.
  changed_ = true;
  InventoryCategory_Show(true, 0);
  if (AppWindowSlot* slot = CurrentSlot()) {
    const std::int32_t list = FindListControlIndex(kGrid, CurrentWindow);
    if (list >= 0) slot->controls[list].firstRow = 0;
  }
  RefreshAll();
  BeginEditField(kAdjustDateField);
  PostAppEvent(kCloseKindQueue, kCountInventoryKind);
}

void AdjustInventoryWindow::ShowRecorded(std::int32_t firstLine) {
  InventoryAdjustment& a = Adjustment();
  // The date of a new adjustment is kept before the load overwrites it, so that the next new
  // adjustment starts with it again. Dates of recorded adjustments are not taken over.
  if (a.mode == kAdjustmentNew) savedDate_ = a.date;
  if (!AdjustInventory_Load(firstLine, &a)) {
    ShowNew();
    return;
  }
  // Only an adjustment that can still be changed gets an empty line to type in; a locked one shows
  // just its own lines.
  if (a.mode == kAdjustmentRecorded) AppendEmptyLine();
  a.category = InventoryCategory_FromRecorded(a.firstLine, a.mode == kAdjustmentRecorded);
  changed_ = false;
  currentLine_ = 0;
  RefreshAll();
  // A locked adjustment has no enabled header field or cell to edit, so the focus goes to the
  // default button, where there is one.
  if (a.mode == kAdjustmentLocked) {
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
      FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
    }
  } else {
    BeginEditField(kAdjustDateField);
  }
}

// --- Layout by mode ------------------------------------------------------------------------

void AdjustInventoryWindow::RefreshAll() {
  // RefreshAll brings whatever depends on the mode into line: the button's text, the field states
  // and the Edit menu item. It has to run after each change of mode.
  const auto item = static_cast<std::int16_t>(kRecordTextFirst + Adjustment().mode);
  if (win::HWND record = FindChildWindowById(kAdjustRecordButton, CurrentWindow)) {
    win::SetWindowText(record, GetIndString(kAdjustmentTexts, item).c_str());
  }
  RefreshRows();
  sys::CString text;
  SetEraseItemText(text);
}

std::int32_t AdjustInventoryWindow::LineOfCell(std::int32_t cellId) const {
  return ListRowOfCell(kGrid, kAdjustColumns, cellId);
}

std::int32_t AdjustInventoryWindow::CellOf(std::int32_t line, std::int32_t column) const {
  return ListCellOfRow(kGrid, kAdjustColumns, line, column);
}

std::int32_t AdjustInventoryWindow::ItemColumn() const {
  return severalLocations_ ? kAdjustColumnItemWithLocation : kAdjustColumnItem;
}

// A line's cells can be typed in while the adjustment may be changed: its
// item always, the rest once it has an item; the location only when the
// company has several. A reversal and a locked adjustment are shown only.
bool AdjustInventoryWindow::CellEnabled(std::int32_t line, std::int32_t column) const {
  // An arrow is judged by the column it serves, so it is enabled exactly when that column is. Of
  // the two item columns only the one of the current layout passes. The last test is a range,
  // which relies on the column constants from quantity to memo being consecutive and on no other
  // data column lying between them.
  const AdjustmentLine* l = Line(line);
  const std::int32_t mode = Adjustment().mode;
  if (l == nullptr || mode == kAdjustmentLocked || mode == kAdjustmentReversal) return false;
  const std::int32_t data = ArrowTarget(column) >= 0 ? ArrowTarget(column) : column;
  if (IsItemColumn(data)) return data == ItemColumn();
  if (l->item == 0) return false;
  if (data == kAdjustColumnLocation) return severalLocations_;
  return data >= kAdjustColumnQuantity && data <= kAdjustColumnMemo;
}

void AdjustInventoryWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  // The list gets its row count before cells are turned into lines. Ids run row by row from
  // kGridFirstCellId, so the id kGridFirstCellId + kAdjustColumns + 2 is column 2 of the second
  // visible row; which line that row holds depends on the scrolling.
  SetControlData(kGrid, LineCount());
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t line = LineOfCell(id);
    const bool enabled = CellEnabled(line, (id - kGridFirstCellId) % kAdjustColumns);
    SetFieldState(i, Line(line) != nullptr ? 1 : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  // The header follows a looser rule than the cells: in a reversal the number, date and memo can
  // still be changed while the lines are fixed.
  const bool headerEditable = Adjustment().mode != kAdjustmentLocked;
  for (const std::int32_t id : {kAdjustNumberField, kAdjustDateField, kAdjustMemoField}) {
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    if (i >= 0) SetFieldState(i, 1, headerEditable ? 1 : 0, 0, CurrentWindow);
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void AdjustInventoryWindow::ScrollToLine(std::int32_t line) {
  // The field states belong to the visible rows, so they are set anew only when the list has
  // really scrolled.
  if (ScrollListToRow(kGrid, line)) RefreshRows();
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString AdjustInventoryWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return HeaderText(fieldId);
  return CellText(LineOfCell(fieldId), (fieldId - kGridFirstCellId) % kAdjustColumns);
}

sys::CString AdjustInventoryWindow::HeaderText(std::int32_t fieldId) const {
  const InventoryAdjustment& a = Adjustment();
  switch (fieldId) {
    // The next number is only shown, not stored: a.number stays empty, which is how CommitHeader
    // can tell an assigned number from a proposed one.
    case kAdjustNumberField: return a.number.empty() ? NextNumber().c_str() : a.number.c_str();
    case kAdjustDateField: return a.date != 0 ? FormatDate(a.date, a.yearEnd ? 1 : 0) : sys::CString();
    case kAdjustMemoField: return a.memo.c_str();
    default: return InventoryCategory_Text(fieldId, a.category).c_str();
  }
}

sys::CString AdjustInventoryWindow::CellText(std::int32_t line, std::int32_t column) const {
  const AdjustmentLine* l = Line(line);
  // A line without an item is blank in all columns, whatever other values it holds. This keeps the
  // empty line at the end from showing zeros.
  if (l == nullptr || l->item == 0) return {};
  switch (column) {
    case kAdjustColumnItem:
    case kAdjustColumnItemWithLocation: return column == ItemColumn() ? Item_GetDisplayName(l->item) : sys::CString();
    case kAdjustColumnLocation: return severalLocations_ ? Location_GetCode(l->location) : sys::CString();
    case kAdjustColumnQuantity: return Quantity(l->quantity);
    case kAdjustColumnUnitCost: return UnitCost(l->unitCost);
    case kAdjustColumnAmount: return Money(l->amount);
    case kAdjustColumnAccount: return l->account != 0 ? Account_GetNumberText(l->account, true) : sys::CString();
    case kAdjustColumnJob: return Job_GetText(l->job);
    case kAdjustColumnMemo: return l->memo.c_str();
    default: return {};
  }
}

std::int32_t AdjustInventoryWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  DrawListColumnLines(severalLocations_ ? kColumnLinesSeveral : kColumnLinesOneLocation, kGrid);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is skipped because its text stands in the edit; hidden fields and the
    // alignment field are not drawn either.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    // The text keeps 3 units from both edges, so a field from 100 to 200 is drawn from 103 to 197.
    // The columns from quantity to amount are set to the right; header fields have column -1 and
    // so stay on the left.
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kAdjustColumns : -1;
    const bool right = column >= kAdjustColumnQuantity && column <= kAdjustColumnAmount;
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t AdjustInventoryWindow::LoadList(std::int32_t) {
  // Only the field states are brought up to date; unlike RefreshList, this does not ask for a
  // redraw.
  RefreshRows(false);
  return 1;
}

std::int32_t AdjustInventoryWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

// --- Field editing -------------------------------------------------------------------------

std::int32_t AdjustInventoryWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  // The category field gets the click first, and a click it takes goes no further.
  if (CategoryField_Click(fieldIndex)) return 1;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id >= kGridFirstCellId) {
    const std::int32_t line = LineOfCell(id);
    const std::int32_t column = (id - kGridFirstCellId) % kAdjustColumns;
    // A disabled cell beeps and the click counts as handled, so the base class does not begin an
    // edit there.
    if (!CellEnabled(line, column)) {
      win::MessageBeep(0);
      return 1;
    }
    if (ArrowTarget(column) >= 0) {
      // The arrow first commits the current edit and does nothing if that fails. It then edits the
      // data column beside it, and the command is posted only once that edit has begun, so that it
      // finds the right field.
      if (CommitCurrentField(1) == 0) return 1;
      if (EditCell(line, ArrowTarget(column))) PostAppEvent(kMenuCommandQueue, 203, 16);
      return 1;
    }
    currentLine_ = line;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t AdjustInventoryWindow::OnFocusMoved(std::int32_t fieldId) {
  // Returns 0 for header fields, for cells beyond the last line and for disabled cells, so the
  // focus can be moved to a cell only where typing is allowed.
  if (fieldId < kGridFirstCellId || Line(LineOfCell(fieldId)) == nullptr) return 0;
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  if (index < 0 || (CurrentSlot()->fields[index].flags & kFieldEnabled) == 0) return 0;
  currentLine_ = LineOfCell(fieldId);
  return BeginEditField(fieldId);
}

bool AdjustInventoryWindow::EditCell(std::int32_t line, std::int32_t column) {
  if (Line(line) == nullptr) return false;
  currentLine_ = line;
  // Scrolling comes before the cell lookup, because a line has a cell only while it is among the
  // visible rows; CellOf gives 0 for a line without one.
  ScrollToLine(line);
  const std::int32_t cell = CellOf(line, column);
  return cell != 0 && BeginEditField(cell) != 0;
}

std::int32_t AdjustInventoryWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  InventoryAdjustment& a = Adjustment();
  const std::int32_t id = slot->editFieldId;
  std::int32_t out = 0;
  switch (id) {
    case kAdjustNumberField: {
      // Taken from HeaderText, so that an empty number starts the edit with the proposed next
      // number.
      sys::CString number = HeaderText(id);
      RequiredTextField_Handle(1, &number);
      AllowTextKeys(kNumberLength);
      break;
    }
    case kAdjustDateField: {
      std::int32_t yearEnd = a.yearEnd ? 1 : 0;
      DateField_HandleValidated(1, &a.date, &yearEnd, kDateCheck);
      break;
    }
    case kAdjustMemoField: {
      sys::CString memo = a.memo.c_str();
      TextField_Handle(1, &memo, 1, kTextLength);
      break;
    }
    case kInventoryCategoryField:
      if (CategoryField_Commit(true) == 0) return 0;
      break;
    default: {
      const std::int32_t line = LineOfCell(id);
      const AdjustmentLine* l = Line(line);
      if (l == nullptr) return 0;
      currentLine_ = line;
      switch ((id - kGridFirstCellId) % kAdjustColumns) {
        case kAdjustColumnItem:
        case kAdjustColumnItemWithLocation: ItemField_Handle(1, l->item, kInventoriedItemsLookupList, &out); break;
        case kAdjustColumnLocation: LocationField_Handle(1, l->location, kLocationLookupList, &out, l->item); break;
        case kAdjustColumnQuantity:
          AllowNumberKeys(kQuantityKeys, 3, true);
          // A zero quantity begins as an empty edit, although the cell itself shows it formatted;
          // a zero unit cost is put into the edit as text.
          EditString = l->quantity != 0 ? Quantity(l->quantity) : sys::CString();
          break;
        case kAdjustColumnUnitCost:
          AllowAmountKeys(kUnitCostKeys, 4, false);
          EditString = UnitCost(l->unitCost);
          break;
        case kAdjustColumnAmount:
          AllowAmountKeys(kAmountKeys, 2, true);
          EditString = Money(l->amount);
          break;
        case kAdjustColumnAccount: AccountField_Handle(1, l->account, -1, &out, "", true, false); break;
        case kAdjustColumnJob: JobField_Handle(1, l->job, 0, &out); break;
        case kAdjustColumnMemo: {
          sys::CString memo = l->memo.c_str();
          TextField_Handle(1, &memo, 1, kTextLength);
          break;
        }
        default: return 0;
      }
    }
  }
  // The branches above leave their text in EditString, so it is handed to the caller only after
  // the field's handler has run.
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

void AdjustInventoryWindow::CommitHeader(std::int32_t fieldId) {
  InventoryAdjustment& a = Adjustment();
  switch (fieldId) {
    case kAdjustNumberField: {
      sys::CString number;
      RequiredTextField_Handle(0, &number);
      if (ProgramFailureFlag != 0) return;
      // The next number typed back as it was shown stays to be assigned.
      const std::string typed = number == NextNumber().c_str() ? std::string() : std::string(number.c_str());
      if (typed == a.number) return;
      a.number = typed;
      break;
    }
    case kAdjustDateField: {
      // The date handler writes straight into the adjustment, so the old date and year-end mark
      // are kept to find out afterwards whether anything changed.
      const DayNumber before = a.date;
      const bool yearEndBefore = a.yearEnd;
      std::int32_t yearEnd = a.yearEnd ? 1 : 0;
      DateField_HandleValidated(0, &a.date, &yearEnd, kDateCheck);
      a.yearEnd = yearEnd != 0;
      if (a.date == before && a.yearEnd == yearEndBefore) return;
      break;
    }
    case kAdjustMemoField: {
      sys::CString memo = a.memo.c_str();
      TextField_Handle(0, &memo, 1, kTextLength);
      // Spaces at the end are cut before the comparison, so adding only a space to a memo is no
      // change.
      memo.TrimRight();
      if (a.memo == memo.c_str()) return;
      a.memo = memo.c_str();
      break;
    }
    case kInventoryCategoryField:
      // A name that names no category (or an empty field left by Return
      // or Tab while a category is required) opens the categories' list.
      CategoryField_Commit(false);
      if (InventoryCategory_OfWindow() == a.category) return;
      a.category = InventoryCategory_OfWindow();
      break;
    default: return;
  }
  // Changes to the header of a new adjustment do not count as unsaved work; there, only changes to
  // its lines set the mark.
  if (a.mode != kAdjustmentNew) changed_ = true;
}

void AdjustInventoryWindow::CommitCell(std::int32_t line, std::int32_t column) {
  // The lookup columns return early on a failure or an unchanged value, the others let the
  // comparison or the line's setter report a change. The result can only raise changed_, so an
  // edit that changes nothing leaves an earlier mark in place.
  AdjustmentLine* l = Line(line);
  if (l == nullptr) return;
  std::int32_t out = 0;
  bool changed = false;
  switch (column) {
    case kAdjustColumnItem:
    case kAdjustColumnItemWithLocation:
      ItemField_Handle(0, l->item, kInventoriedItemsLookupList, &out);
      if (ProgramFailureFlag != 0 || out == l->item) return;
      // An item that is not inventoried is refused by offering the list before the line is
      // touched, so the line keeps its former item.
      if (out != 0 && Item_IsInventoried(out) == 0) {
        ShowLookupListInstead();
        return;
      }
      changed = AdjustmentLine_SetItem(l, out);
      // The location depends on the direction of the line: a positive quantity is asked for as
      // units coming in, while zero and negative quantities are asked for alike.
      if (out != 0) l->location = Item_LineLocation(out, l->quantity > 0, severalLocations_);
      if (out != 0 && Adjustment().lines.back().item != 0) AppendEmptyLine();
      break;
    case kAdjustColumnLocation:
      // Starts as the present location, so a handler that leaves it alone results in no change;
      // the job column does the same.
      out = l->location;
      LocationField_Handle(0, l->location, kLocationLookupList, &out, l->item);
      if (ProgramFailureFlag != 0 || out == l->location) return;
      l->location = out;
      changed = true;
      break;
    case kAdjustColumnQuantity:
      // Quantities are kept to 3 decimals, unit costs to 4 and amounts to 2, the same as the cells
      // show. A value kept this way is not altered by entering its cell and leaving it again.
      changed = AdjustmentLine_SetQuantity(l, RoundToDecimals(3, ParseDouble(EditString.c_str(), 3)));
      break;
    case kAdjustColumnUnitCost:
      changed = AdjustmentLine_SetUnitCost(l, RoundToDecimals(4, ParseDouble(EditString.c_str(), 4)));
      break;
    case kAdjustColumnAmount:
      changed = AdjustmentLine_SetAmount(l, RoundToDecimals(2, ParseDouble(EditString.c_str(), 2)));
      break;
    case kAdjustColumnAccount:
      AccountField_Handle(0, l->account, -1, &out, "", true, false);
      if (ProgramFailureFlag != 0 || out == l->account) return;
      // A header account is refused by offering the list; nothing else
      // is marked.
      if (out != 0 && !DetailAccount(out)) {
        ShowLookupListInstead();
        return;
      }
      l->account = out;
      changed = true;
      break;
    case kAdjustColumnJob:
      out = l->job;
      JobField_Handle(0, l->job, 0, &out);
      if (ProgramFailureFlag != 0 || out == l->job) return;
      l->job = out;
      changed = true;
      break;
    case kAdjustColumnMemo: {
      sys::CString memo = l->memo.c_str();
      TextField_Handle(0, &memo, 1, kTextLength);
      memo.TrimRight();
      // The comparison has to come before the assignment, which would make both sides equal.
      changed = l->memo != memo.c_str();
      l->memo = memo.c_str();
      break;
    }
    default: return;
  }
  if (changed) changed_ = true;
}

std::int32_t AdjustInventoryWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id >= kGridFirstCellId) CommitCell(LineOfCell(id), (id - kGridFirstCellId) % kAdjustColumns);
    else CommitHeader(id);
  }
  // Joins the caller's failure with one raised by the commit into a plain 1 or 0. On failure the
  // rows are not refreshed and editing_ is not reset.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  RefreshRows();
  editing_ = 0;
  // Moving on comes after RefreshRows, because the commit may have enabled the next cell: an item
  // chosen in the empty line opens its quantity. The flag is read once more below, as the move can
  // fail in its turn.
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// A record chosen in the lookup list of an item, location, account, job
// or category goes into the edit and is committed at once.
std::int32_t AdjustInventoryWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  // A query is answered with yes before the field is looked at; whether the column takes a record
  // is tested only when one is really handed over.
  if (queryOnly != 0) return 1;
  if (IsCategoryField(CurrentWindow)) {
    CategoryField_Set(value);
    return 1;
  }
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId < kGridFirstCellId) return 0;
  const std::int32_t column = (slot->editFieldId - kGridFirstCellId) % kAdjustColumns;
  if (!IsItemColumn(column) && column != kAdjustColumnLocation && column != kAdjustColumnAccount &&
      column != kAdjustColumnJob) {
    return 0;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- Recording, Cancel, Edit item 7, closing -----------------------------------------------

namespace {

// The cell a refused recording points at: the first line with an amount
// but no account, else the first line taking units of an item whose
// receipt is not costed yet; -1 when the refusal names no line.
std::pair<std::int32_t, std::int32_t> RefusedCell(const InventoryAdjustment& a) {
  const std::int32_t n = static_cast<std::int32_t>(a.lines.size());
  for (std::int32_t i = 0; i < n; ++i) {
    // Lines without an item are passed over, as are lines without an amount. If the line at index
    // 2 has an item, an amount of 12.50 and account 0, the result is index 2 with the account
    // column.
    if (a.lines[i].item != 0 && a.lines[i].amount != 0 && a.lines[i].account == 0) return {i, kAdjustColumnAccount};
  }
  // Uncosted receipts are looked for only in a new adjustment. With no blocked item the loop does
  // not run, and only a line with a negative quantity can be named, since the others take no
  // units.
  const std::int32_t blocked = a.mode == kAdjustmentNew ? AdjustInventory_FirstBlockedItem(a.lines) : 0;
  for (std::int32_t i = 0; i < n && blocked != 0; ++i) {
    if (a.lines[i].item == blocked && a.lines[i].quantity < 0) return {i, kAdjustColumnQuantity};
  }
  return {-1, 0};
}

}  // namespace

// The recording works on a copy, so that a refusal leaves every line of
// the window as it was typed.
bool AdjustInventoryWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  // Remembered before the commit, which ends the edit, so that a refusal can put the user back
  // into the same field.
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  InventoryAdjustment& a = Adjustment();
  // With nothing to write, a locked or unchanged recorded adjustment counts as a success and the
  // window moves on. A new adjustment or a reversal always goes through the recording below.
  if (a.mode == kAdjustmentLocked || (a.mode == kAdjustmentRecorded && !changed_)) {
    if (closeAfterRecording_) PostAppEvent(kCloseKindQueue, kAdjustInventoryWindowKind);
    else ShowNew();
    return true;
  }
  if (!InventoryCategory_MayRecord(a.mode == kAdjustmentRecorded ? a.firstLine : 0)) {
    // The failure flag is lowered while the edit is opened, because editing code here takes a
    // raised flag for a failure of its own. It is raised again afterwards so that the caller still
    // sees the refusal.
    ProgramFailureFlag = 0;
    if (InventoryCategory_FieldUsable()) BeginEditField(kInventoryCategoryField);
    ProgramFailureFlag = 1;
    return false;
  }
  InventoryAdjustment attempt = a;
  attempt.category = InventoryCategory_OfWindow();
  AdjustInventory_Record(&attempt, Transaction_AssignCategories);
  if (ProgramFailureFlag != 0) {
    ProgramFailureFlag = 0;
    // The cell is sought in the window's adjustment and not in the attempt, since the line index
    // must fit the rows on the screen. In a reversal the cells are disabled, so the field edited
    // before is opened instead.
    const auto [line, column] = RefusedCell(a);
    if (line >= 0 && CellEnabled(line, column)) EditCell(line, column);
    else if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  if (a.mode == kAdjustmentNew) savedDate_ = a.date;
  changed_ = false;
  if (closeAfterRecording_) {
    // The adjustment is emptied and changed_ cleared before the close is posted, so OnClose finds
    // no unsaved work.
    a = InventoryAdjustment{};
    PostAppEvent(kCloseKindQueue, kAdjustInventoryWindowKind);
    return true;
  }
  ShowNew();
  return true;
}

void AdjustInventoryWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // Cleared before the close is posted, so that OnClose sees no changes to keep.
  changed_ = false;
  PostAppEvent(kCloseKindQueue, kAdjustInventoryWindowKind);
}

std::int32_t AdjustInventoryWindow::SetEraseItemText(sys::CString& text) {
  const auto item = static_cast<std::int16_t>(kEraseItemFirst + Adjustment().mode);
  // The text goes both to the caller and to the Edit menu, from the same string of the current
  // mode.
  text = GetIndString(kAdjustmentTexts, item);
  SetEditMenuItemText(kAdjustmentTexts, item);
  return 1;
}

// The reversal of a locked adjustment: its lines with quantities and
// amounts negated, as new lines, under the next number.
void AdjustInventoryWindow::PrepareReversal() {
  InventoryAdjustment& a = Adjustment();
  // The memo takes in the old number, so it must be built before the number is cleared.
  a.memo = std::string(GetIndString(kAdjustmentTexts, kReversalMemoItem).c_str()) + a.number;
  a.number.clear();
  a.mode = kAdjustmentReversal;
  for (AdjustmentLine& l : a.lines) {
    // Quantity and amount change sign together and the unit cost stays: 5 units at 4.00 with an
    // amount of 20.00 become -5 units at 4.00 with -20.00.
    l.quantity = -l.quantity;
    l.amount = -l.amount;
    l.loadedQuantity = l.loadedAmount = 0;
    l.loadedItem = l.loadedLocation = 0;
    l.journalLine = 0;
  }
}

// Erases a new adjustment or a reversal, deletes a changeable recorded
// one, turns a locked one into its reversal.
bool AdjustInventoryWindow::EditCommand() {
  InventoryAdjustment& a = Adjustment();
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // Turning into a reversal writes nothing yet: the mode changes, the adjustment is marked as
  // changed, and it must still be recorded like a new one.
  if (a.mode == kAdjustmentLocked) {
    PrepareReversal();
    changed_ = true;
    InventoryCategory_Show(false, a.category);
    RefreshAll();
    BeginEditField(kAdjustDateField);
    return true;
  }
  if (a.mode == kAdjustmentRecorded) {
    // Deletion works on a copy, so a refused one leaves the adjustment in the window as it was.
    InventoryAdjustment attempt = a;
    AdjustInventory_Delete(&attempt);
    if (ProgramFailureFlag != 0) return false;
  }
  changed_ = false;
  // A window opened for one record closes once that record is deleted or its reversal dropped. If
  // it shows a new adjustment, it is only emptied and stays open.
  if (closeAfterRecording_ && a.mode != kAdjustmentNew) {
    a = InventoryAdjustment{};
    PostAppEvent(kCloseKindQueue, kAdjustInventoryWindowKind);
    return true;
  }
  ShowNew();
  return true;
}

std::int32_t AdjustInventoryWindow::Revert() { return EditCommand() ? 1 : 0; }

std::int32_t AdjustInventoryWindow::OnItemHit(win::HWND control) {
  if (CategoryField_ClickControl(control)) return 1;
  const std::int32_t id = GetControlId(control);
  if (id == kAdjustRecordButton) {
    // The result is not needed here: the click is handled either way, and after a refusal Record
    // itself leads back to a field.
    Record();
    return 1;
  }
  if (id == kAdjustCancelButton) {
    Cancel();
    return 1;
  }
  return WindowController::OnItemHit(control);
}

// The window's check when categories are switched or one is changed: a
// category deleted meanwhile is reported and cleared, and with tracking
// off the adjustment keeps none.
std::int32_t AdjustInventoryWindow::OnRefresh() {
  InventoryAdjustment& a = Adjustment();
  // A reversal belongs to neither group: it is checked as not editable and without a recorded
  // first line, because it is not in the journal yet.
  const bool editable = a.mode == kAdjustmentNew || a.mode == kAdjustmentRecorded;
  const bool recorded = a.mode == kAdjustmentRecorded || a.mode == kAdjustmentLocked;
  a.category = InventoryCategory_Check(kAdjustInventoryWindowKind, recorded ? a.firstLine : 0, editable);
  RefreshAll();
  return 1;
}

std::int32_t AdjustInventoryWindow::OnClose() {
  // A refusal to close returns before anything is reset, so the adjustment and its unsaved mark
  // stay as they are.
  if (!MayCloseEntryWindow(*this, changed_, Adjustment().mode == kAdjustmentRecorded)) return 0;
  Adjustment() = InventoryAdjustment{};
  changed_ = false;
  return WindowController::OnClose();
}

void RegisterAdjustInventoryClass() {
  // The procedures fetch the controller when they run, so registering creates none. The first
  // opens the window without a record; the second passes its argument on as the first line, where
  // 0 means the lines of a count.
  RegisterKindProc(16, kAdjustInventoryWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kAdjustInventoryWindowKind,
                   [](std::int32_t firstLine) { Controller()->OnOpenWithRecord(firstLine, 1); });
}
