// The Build Components window (see build_components_window.h).
#include "inventory/build_components_window.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/notifications.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/window_messages.h"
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
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

// Edits one item's recipe in memory and writes it to the company file only through Record.
// entries_ holds the built item and its units in entry 0, the components after it and an empty
// entry at the end; EntryOfCell ties the visible grid cells to these entries. An edit starts in
// OnFieldEditBegin, which fills EditString from an entry, and ends in OnFieldEditEnd, which parses
// it back and refreshes the rows. ProgramFailureFlag carries a refused value back to whoever asked
// for the commit. The heading found at opening is kept so that Record can notice a recipe changed
// elsewhere.
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kItemField = 52;
constexpr std::int32_t kMadeTextField = 54;
constexpr std::int32_t kAlignField = 53;
constexpr std::int32_t kItemColumn = 0;
constexpr std::int32_t kNameColumn = 1;
constexpr std::int32_t kQuantityColumn = 2;
constexpr std::int32_t kArrowColumn = 3;
constexpr std::int16_t kRecipeTexts = 1680;
constexpr std::int16_t kMadeTextItem = 2;
constexpr std::int16_t kUnitsItem = 3;
constexpr std::int16_t kUnitItem = 7;
constexpr std::int16_t kOwnComponentItem = 8;
constexpr std::int16_t kNoUnitsItem = 9;
constexpr std::int16_t kClearItem = 10;
constexpr std::int16_t kUnusableItem = 11;
constexpr std::int16_t kChangedElsewhereItem = 12;
constexpr std::int16_t kItemsList = 42;
constexpr std::int16_t kItemsToBuildList = 106;
constexpr std::int16_t kBuiltItemsList = 46;
constexpr std::int32_t kQuantityKeys = 11;

// Carries the item from SetBuildComponentsItem to the next OnOpen, so it must be set before the
// window is opened.
std::int32_t& ItemToEdit() {
  static std::int32_t item = 0;
  return item;
}

// The object is made on first use and stays in the kind's slot, so later calls get the same
// entries. The cast is valid only while nothing else puts another class in this slot.
BuildComponentsWindow* Controller() {
  WindowController** slot = KindControllerSlot(kBuildComponentsWindowKind);
  if (*slot == nullptr) *slot = new BuildComponentsWindow();
  return static_cast<BuildComponentsWindow*>(*slot);
}

// Rounds to the same three decimals that OnFieldEditEnd keeps, so the window shows no digit that
// an edit would drop.
sys::CString Quantity(double x) { return FormatGroupedNumberTrimmed(RoundToDecimals(3, x), 3); }

}  // namespace

// Has no effect on a window that is already open, because OnOpen then returns before it reads the
// recipe.
void SetBuildComponentsItem(std::int32_t item) { ItemToEdit() = item; }

BuildComponentsWindow::BuildComponentsWindow()
    : WindowController(kBuildComponentsWindowKind, kRecipeUnitsField, 4999) {}

std::int32_t BuildComponentsWindow::OnOpen() {
  // Must be asked before OpenControllerWindow, after which the kind is open in either case.
  const bool wasOpen = IsKindOpen(kBuildComponentsWindowKind);
  OpenControllerWindow(kBuildComponentsWindowKind);
  // A window that was already open keeps its entries here; reading the recipe again would throw
  // away unrecorded edits.
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr || wasOpen) return CurrentSlot() != nullptr ? 1 : 0;
  // The editing methods use entries_.front() without a test, so the result must hold the heading
  // entry even when nothing is stored. A headingAtOpening_ of 0 stands for no stored recipe.
  entries_ = ItemRecipe_Read(ItemToEdit(), &headingAtOpening_);
  AppendEmptyEntry();
  current_ = 1;
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  RefreshRows();
  BeginEditField(kRecipeUnitsField);
  return 1;
}

void BuildComponentsWindow::AppendEmptyEntry() { entries_.push_back(RecipeEntry{}); }

// Row r of the list shows component r + 1 (entry 0 is the heading).
std::int32_t BuildComponentsWindow::EntryOfCell(std::int32_t cellId) const {
  // Gives -1 for a cell below the last entry. With three entries (heading, one component, empty
  // row), row 0 gives entry 1, row 1 gives entry 2, and row 2 gives -1. Entry 0 is never returned.
  const std::int32_t row = ListRowOfCell(kGrid, kRecipeColumns, cellId);
  return row >= 0 && row + 1 < static_cast<std::int32_t>(entries_.size()) ? row + 1 : -1;
}

void BuildComponentsWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  // The heading takes no row, so three entries make two rows.
  SetControlData(kGrid, static_cast<std::int32_t>(entries_.size()) - 1);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t entry = EntryOfCell(id);
    // Cells are numbered row by row from 4001: cell 4007 is (4007 - 4001) % 4 = 2, the quantity of
    // the second visible row.
    const std::int32_t column = (id - kGridFirstCellId) % kRecipeColumns;
    const bool has = entry > 0;
    // The item and its arrow are open on the empty last row too, as that is where a component is
    // added. A quantity opens only once its row has an item, and the name is never editable.
    const bool enabled = has && (column == kItemColumn || column == kArrowColumn ||
                                 (column == kQuantityColumn && entries_[entry].item != 0));
    SetFieldState(i, has ? entries_[entry].item : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// Sets the cells without invalidating the content, unlike RefreshList.
std::int32_t BuildComponentsWindow::LoadList(std::int32_t) {
  RefreshRows(false);
  return 1;
}

std::int32_t BuildComponentsWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

bool BuildComponentsWindow::EditComponent(std::int32_t component, std::int32_t column) {
  if (component < 1 || component >= static_cast<std::int32_t>(entries_.size())) return false;
  current_ = component;
  // After a scroll the same cells stand for other entries, so their states are set again before
  // one of them is looked up and edited.
  if (ScrollListToRow(kGrid, component - 1)) RefreshRows();
  const std::int32_t cell = ListCellOfRow(kGrid, kRecipeColumns, component - 1, column);
  return cell != 0 && BeginEditField(cell) != 0;
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString BuildComponentsWindow::ShownText(std::int32_t fieldId) const {
  // OnClose empties entries_, so drawing must manage without a heading.
  const double made = entries_.empty() ? 0 : entries_.front().quantity;
  const std::int32_t built = entries_.empty() ? 0 : entries_.front().item;
  switch (fieldId) {
    case kRecipeUnitsField: return Quantity(made);
    case kItemField: {
      sys::CString text = Item_GetNumber(built);
      text += "    ";
      text += Item_GetName(built);
      return text;
    }
    case kMadeTextField: {
      sys::CString text = GetIndString(kRecipeTexts, kMadeTextItem);
      // The singular is used for exactly 1; 0.5 and 2 both take the plural.
      const sys::CString units = GetIndString(kRecipeTexts, made == 1 ? kUnitItem : kUnitsItem);
      text.Replace("^0", units.c_str());
      return text;
    }
    default: break;
  }
  if (fieldId < kGridFirstCellId) return {};
  const std::int32_t entry = EntryOfCell(fieldId);
  // An empty row shows nothing at all, not a quantity of 0.
  if (entry < 0 || entries_[entry].item == 0) return {};
  switch ((fieldId - kGridFirstCellId) % kRecipeColumns) {
    case kItemColumn: return Item_GetNumber(entries_[entry].item);
    case kNameColumn: return Item_GetName(entries_[entry].item);
    case kQuantityColumn: return Quantity(entries_[entry].quantity);
    default: return {};
  }
}

std::int32_t BuildComponentsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out because its entry still holds the value from before the
    // typing.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const bool right = field.id == kRecipeUnitsField ||
                       (field.id >= kGridFirstCellId && (field.id - kGridFirstCellId) % kRecipeColumns == kQuantityColumn);
    // The face is set back to 0 after this field, or the fields drawn later would take it too.
    if (field.id == kItemField) TextFace(1);
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
    if (field.id == kItemField) TextFace(0);
  }
  return 1;
}

// --- Editing -------------------------------------------------------------------------------

std::int32_t BuildComponentsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id < kGridFirstCellId) return WindowController::OnFieldHit(fieldIndex);
  const std::int32_t entry = EntryOfCell(id);
  const std::int32_t column = (id - kGridFirstCellId) % kRecipeColumns;
  // A refused value keeps the user in its field, and the click counts as handled. The commit may
  // add a row at the end but removes none, so entry still points to the clicked component.
  if (entry < 0 || CommitCurrentField(1) == 0) return 1;
  if (column == kArrowColumn) {
    // The command is queued only when the item cell has really gone into editing, since the choice
    // from the list is accepted only there (see AcceptHandedRecord).
    if (EditComponent(entry, kItemColumn)) PostAppEvent(kMenuCommandQueue, 203, 16);
    return 1;
  }
  // A click on the name, or on the quantity of the empty row, starts editing the item instead.
  if (column == kQuantityColumn && entries_[entry].item != 0) EditComponent(entry, kQuantityColumn);
  else EditComponent(entry, kItemColumn);
  return 1;
}

std::int32_t BuildComponentsWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId) return 0;
  const std::int32_t entry = EntryOfCell(fieldId);
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  // The enabled flag comes from RefreshRows, so names and the quantity of an empty row are passed
  // over.
  if (entry < 0 || index < 0 || (CurrentSlot()->fields[index].flags & kFieldEnabled) == 0) return 0;
  if ((fieldId - kGridFirstCellId) % kRecipeColumns == kArrowColumn) return 0;
  current_ = entry;
  return BeginEditField(fieldId);
}

std::int32_t BuildComponentsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  std::int32_t out = 0;
  if (id == kRecipeUnitsField) {
    AllowNumberKeys(kQuantityKeys, 3, false);
    EditString = Quantity(entries_.front().quantity);
  } else if (id >= kGridFirstCellId) {
    const std::int32_t entry = EntryOfCell(id);
    if (entry < 0) return 0;
    // Keeps the row for the list button, which edits the item of current_.
    current_ = entry;
    const std::int32_t column = (id - kGridFirstCellId) % kRecipeColumns;
    if (column == kItemColumn) {
      // Mode 1 begins the item entry; OnFieldEditEnd calls the same function with 0 to get the
      // chosen item.
      ItemField_Handle(1, entries_[entry].item, kInventoriedItemsLookupList, &out);
    } else if (column == kQuantityColumn) {
      AllowNumberKeys(kQuantityKeys, 3, false);
      EditString = Quantity(entries_[entry].quantity);
    } else {
      return 0;
    }
  } else {
    return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// An item becomes the entry's component; the built item itself is
// refused. Choosing an item on the empty last row adds a new empty row.
bool BuildComponentsWindow::CommitItem(std::int32_t entry, std::int32_t item) {
  // Leaving the field unchanged must not reset the quantity or add a row.
  if (item == entries_[entry].item) return true;
  if (item != 0 && item == entries_.front().item) {
    AlertFromStringList(kRecipeTexts, kOwnComponentItem);
    // OnFieldEditEnd sees the flag and reports the edit as refused; the entry keeps its former
    // item.
    ProgramFailureFlag = 1;
    return false;
  }
  entries_[entry].item = item;
  // The quantity cell of a row without an item is disabled, so an old quantity could not be
  // cleared there later.
  if (item == 0) entries_[entry].quantity = 0;
  // With three entries, choosing an item in entry 2 meets 2 + 1 == 3 and adds entry 3. Clearing a
  // component higher up leaves its empty row in place.
  if (item != 0 && entry + 1 == static_cast<std::int32_t>(entries_.size())) AppendEmptyEntry();
  return true;
}

std::int32_t BuildComponentsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id == kRecipeUnitsField) {
      // Tested after rounding, so 0.0004 units counts as 0 and is refused; the field gets the last
      // accepted number back.
      const double made = RoundToDecimals(3, ParseDouble(EditString.c_str(), 3));
      if (made == 0) {
        AlertFromStringList(kRecipeTexts, kNoUnitsItem);
        EditString = Quantity(entries_.front().quantity);
        ProgramFailureFlag = 1;
      } else {
        entries_.front().quantity = made;
        // The text beside the units changes between singular and plural with the number.
        InvalidateFieldById(kMadeTextField, 0);
      }
    } else if (const std::int32_t entry = EntryOfCell(id); entry > 0) {
      if ((id - kGridFirstCellId) % kRecipeColumns == kItemColumn) {
        std::int32_t out = 0;
        ItemField_Handle(0, entries_[entry].item, kInventoriedItemsLookupList, &out);
        // A failed item entry leaves the component as it was.
        if (ProgramFailureFlag == 0) CommitItem(entry, out);
      } else {
        entries_[entry].quantity = RoundToDecimals(3, ParseDouble(EditString.c_str(), 3));
      }
    }
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  // Must come before OnTabKey: a newly chosen item enables its quantity cell here, and
  // OnFocusMoved refuses a disabled cell.
  RefreshRows();
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t BuildComponentsWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId < kGridFirstCellId ||
      (slot->editFieldId - kGridFirstCellId) % kRecipeColumns != kItemColumn) {
    // A record chosen elsewhere is taken only while an item cell is being edited; in other fields
    // it is refused.
    return 0;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- Recording and clearing ----------------------------------------------------------------

bool BuildComponentsWindow::Record() {
  // Brings the text still being typed into entries_ before anything is checked or written.
  if (CommitCurrentField(1) == 0) return false;
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    // Runs before the update starts, so a refusal has nothing to undo. Rows without an item or
    // with quantity 0 are not tested.
    if (entries_[i].item != 0 && entries_[i].quantity != 0 && Item_IsInventoried(entries_[i].item) == 0) {
      ShowOptionalListMessage(kRecipeTexts, kUnusableItem, kBuildComponentsWindowKind, 0);
      ProgramFailureFlag = 1;
      return false;
    }
  }
  const std::int32_t built = entries_.front().item;
  if (!BeginUpdate()) return false;
  // Compared inside the update, together with the write. A different heading means the stored
  // recipe was replaced, added or removed since the window opened, and the user decides whether to
  // overwrite it.
  if (ItemRecipe_FindHeading(built) != headingAtOpening_) {
    ConfirmFromList(kRecipeTexts, kChangedElsewhereItem);
    if (ProgramFailureFlag != 0) {
      MarkUpdateForAbort();
      EndUpdate();
      // Set again after EndUpdate so that the refusal stands whatever that call leaves in the
      // flag.
      ProgramFailureFlag = 1;
      return false;
    }
  }
  const std::int32_t heading = ItemRecipe_Write(entries_);
  if (heading != headingAtOpening_) {
    // The items list is told only when a recipe appears or disappears. From heading 0 to 812 all
    // three lists are notified; from 812 to 845 only the other two.
    if (heading == 0 || headingAtOpening_ == 0) NotifyListUpdate(kItemsList, nullptr, false);
    NotifyListUpdate(kItemsToBuildList, nullptr, false);
    NotifyListUpdate(kBuiltItemsList, nullptr, false);
    NotifyFieldChanged(item::kFieldRecipe, built);
  }
  EndUpdate();
  if (ProgramFailureFlag != 0) return false;
  PostAppEvent(kCloseKindQueue, kBuildComponentsWindowKind);
  return true;
}

void BuildComponentsWindow::ClearRecipe() {
  CommitCurrentField(0);
  // A refused value in the open field must not stop the clearing.
  ProgramFailureFlag = 0;
  // Keeps the heading, and with it the built item. The units become 1 because 0 is not accepted;
  // the stored recipe stays until Record.
  entries_.resize(1);
  entries_.front().quantity = 1;
  AppendEmptyEntry();
  current_ = 1;
  RefreshRows();
  BeginEditField(kRecipeUnitsField);
}

std::int32_t BuildComponentsWindow::SetEraseItemText(sys::CString& text) {
  text = GetIndString(kRecipeTexts, kClearItem);
  SetEditMenuItemText(kRecipeTexts, kClearItem);
  return 1;
}

// Empties the recipe rather than reading the stored one again.
std::int32_t BuildComponentsWindow::Revert() {
  ClearRecipe();
  return 1;
}

std::int32_t BuildComponentsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kRecipeCloseButton: PostAppEvent(kCloseKindQueue, kBuildComponentsWindowKind); return 1;
    case kRecipeRecordButton: Record(); return 1;
    case kRecipeListButton:
      if (CommitCurrentField(1) != 0 && EditComponent(current_, kItemColumn)) PostAppEvent(kMenuCommandQueue, 203, 16);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// The controller can outlive its window, so the entries and the heading are dropped here and do
// not reach the next opening.
std::int32_t BuildComponentsWindow::OnClose() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  entries_.clear();
  headingAtOpening_ = 0;
  return WindowController::OnClose();
}

void RegisterBuildComponentsClass() {
  // Controller() is called when the message arrives, so the object is not created at registration.
  RegisterKindProc(16, kBuildComponentsWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
}
