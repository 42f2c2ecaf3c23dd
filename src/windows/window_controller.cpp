// The default behaviour of every controller event (window_controller.h).
//
// Design notes.
//  Editing: 1 while this controller has a field edit open on its window.
//  1. BeginEditField opens an edit (closing any open one first) and sets it.
//  2. CommitCurrentField clears it, commits or closes the edit, and leaves
//     it clear only when no failure was raised; a refused value reopens the
//     edit on the same field, so editing stays set.
//  3. UpdateFieldEnable commits before it changes the field that hosts the
//     edit, and opens the edit again afterwards.
#include "windows/window_controller.h"

#include <cstring>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "gfx/gdi.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "win/rects.h"
#include "windows/field_drawing.h"
#include "windows/field_editing.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/menu_command_list.h"
#include "windows/procedure_registry.h"
#include "windows/text_style.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

// Supplies what a window kind does on open, close, click, edit and reload when its own class
// overrides nothing. Clicks enter at OnItemHit, which handles the standard buttons itself and
// passes field clicks to OnFieldHit. A changed record id flows from SetRecordId through Reload to
// the field, item and control updates. BeginEditField and CommitCurrentField bracket every edit
// and share editing_, the slot's edit field ids and ProgramFailureFlag, which must be clear before
// an edit can start. Most methods act on CurrentWindow, while the hot field methods look the
// window up by kind.
std::int32_t LastItemHitKind = -1;

namespace {

constexpr std::int32_t kKindWindowsResource = 1000;
constexpr std::int32_t kFieldIsEdit = 0x40;  // flag bit 6: the field edits through the EDIT control
constexpr std::int32_t kFieldNotLoaded = 0x100000;
constexpr std::int32_t kPolygonButtonType = 6;
constexpr std::int32_t kArrowButtonType = 7;
constexpr std::int32_t kRadioButtonType = 8;
constexpr std::int32_t kType13 = 13;
constexpr std::int32_t kFieldTypeOfNoEnable = 2;
constexpr std::int32_t kShowsRecordOnlyFlag = 0x20;  // window flag: close without validating

// Height kept free at the bottom of a field. DrawFocusFrame and DrawFieldTextFromController both
// subtract it, so text and frame agree: a field whose bottom is 40 uses 37.
constexpr std::int32_t kFocusFrameRaise = 3;

// Shared by all controllers, because IsSecondClickOnField is static. Field 0 with time 0 is the
// state after a completed double click.
std::int32_t lastClickedField = 0;
win::LONG lastClickTime = 0;
ScreenReportServices screenReports;
void (*helpButtonHandler)(win::HWND) = nullptr;

// The print button of these kinds opens the print pop-up; of every other
// kind it runs the Print command.
bool HasPrintPopup(std::int32_t kind) {
  return kind == kSpendMoneyKind || kind == kSalesKind || kind == kPurchasesKind || kind == kPayBillsKind ||
         kind == kSettleCreditKind || kind == kPayEmployeeKind;
}

// The types whose clicks OnItemHit passes on to a field; the control of any other field type is
// ignored there unless it is the shared cell control.
bool IsControlBackedType(std::int32_t type) {
  return type == 3 || type == kPolygonButtonType || type == kArrowButtonType || type == kRadioButtonType ||
         type == kType13;
}

// Turns an index that is not an open window into null, so callers can pass the result of
// ControllerWindowIndex without testing it for -1 first.
AppWindowSlot* SlotOf(std::int32_t index) { return IsOpenWindowIndex(index) ? &AppWindows[index] : nullptr; }

}  // namespace

// --- RecordKeyHolder -----------------------------------------------------------

std::int32_t RecordKeyHolder::BindRecord(RecordKeyHolder& other) {
  // The type goes in before the id because a WindowController reloads its window inside
  // SetRecordId, and that reload must already see the new type. The kind follows last, after any
  // reload.
  SetRecordType(other.recordType_);
  SetRecordId(other.recordId_);
  kind_ = other.kind_;
  return 1;
}

std::int32_t RecordKeyHolder::SetRecordType(std::int16_t type) {
  recordType_ = type;
  return 1;
}

std::int32_t RecordKeyHolder::SetRecordId(std::int32_t id) {
  recordId_ = id;
  return 1;
}

// Writes both members directly and does not go through SetRecordId, so a controller changes its
// record here without a reload of the window.
std::int32_t RecordKeyHolder::SetRecordKey(std::int16_t type, std::int32_t id) {
  recordType_ = type;
  recordId_ = id;
  return 1;
}

// --- Opening windows of a kind ---------------------------------------------------

namespace {

void OpenWindowFromKindTable(std::int32_t kind) {
  // Must be read before OpenAppWindow runs; afterwards the kind has a window in either case and
  // the answer would be lost.
  OpenMarkedAlreadyOpen = FindWindowSlot(kind) != -1;
  std::int32_t resourceId = 0;
  if (auto* ids = static_cast<std::int16_t*>(GetResource(MakeResType("Fset"), kKindWindowsResource))) {
    // The entry is copied out before the resource is released. A kind outside the table leaves 0,
    // which then fails in the same way as a missing resource or a zero entry.
    if (kind >= 0 && kind < kWindowKindCount) resourceId = ids[kind];
    ReleaseResource(ids);
  }
  if (resourceId == 0 || OpenAppWindow(kind, resourceId) == 0) ProgramFailureFlag = 1;
}

// Never null: SetControllerWindowOpener puts the default back when it is handed null, so
// OpenControllerWindow can call it without a test.
void (*controllerWindowOpener)(std::int32_t) = OpenWindowFromKindTable;

// The list's first cell, where its frame starts: fields laid out above the
// list may come first in the window's field order. A window without cells
// in the list keeps its first field.
std::int32_t FirstListCellId(const AppWindowSlot& slot) {
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    if (slot.fields[i].containerId == kFirstListControlId) return slot.fields[i].id;
  }
  // Reads the first field without a check, so the window must have at least one field; OnOpen
  // tests fieldCount before it calls.
  return slot.fields[0].id;
}

}  // namespace

void OpenControllerWindow(std::int32_t kind) { controllerWindowOpener(kind); }

void SetControllerWindowOpener(void (*opener)(std::int32_t kind)) {
  controllerWindowOpener = opener != nullptr ? opener : OpenWindowFromKindTable;
}

bool CanCommitFields() { return ProgramFailureFlag == 0; }

// --- WindowController ------------------------------------------------------------

WindowController::WindowController(std::int32_t kind, std::int32_t firstFieldId, std::int32_t lastFieldId,
                                   std::int16_t recordType)
    : RecordKeyHolder(recordType, 0, -1), firstFieldId_(firstFieldId), lastFieldId_(lastFieldId) {
  kind_ = kind;
}

std::int32_t WindowController::ControllerWindowIndex() const { return FindWindowSlot(kind_); }

// Reloads only on a real change, so setting the same id again costs nothing. The answer is 0 when
// something during the reload moved the controller to yet another record.
std::int32_t WindowController::SetRecordId(std::int32_t id) {
  if (id != recordId_) {
    // Stored before the reload, because UpdateFieldEnable falls back on recordId_ when it is
    // passed -1.
    recordId_ = id;
    Reload(1);
  }
  return recordId_ == id ? 1 : 0;
}

// Opens the window, aligns its first list to the first cell, gives a starting control the focus
// and then begins the edit. Each stage is skipped once the failure flag is set, and the result
// reflects that flag alone, so a window with nothing to edit still opens successfully.
std::int32_t WindowController::OnOpen() {
  OpenControllerWindow(kind_);
  AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->controlCount > 0) {
    const std::int32_t list = FindListControlIndex(kFirstListControlId, CurrentWindow);
    if (list >= 0 && CanCommitFields()) {
      SetControlData(kFirstListControlId, 0);
      CurrentListControl = list;
      // Held one higher than the table index: list 0 is stored as 1.
      slot->focusListIndex = list + 1;
      if (slot->fieldCount > 0) AlignControlToField(kFirstListControlId, FirstListCellId(*slot));
    }
  }
  if (slot != nullptr && CanCommitFields()) {
    // The focus starts on the default button, else the cancel button, else the first entry of the
    // focus order. With none of these no focus is set, but the edit is still tried.
    win::HWND first = slot->defaultButton != nullptr ? slot->defaultButton : slot->cancelButton;
    if (first == nullptr && slot->focusOrderCount > 0) first = FocusOrderChild(slot->focusOrder[0].controlId, CurrentWindow);
    if (first != nullptr) SetCurrentField(CurrentWindow, FocusKindOfChild(first, CurrentWindow), first, -1, 1);
    BeginEditField(0);
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// With doOpen 0 this returns at once and touches nothing, which is how Revert calls it. Otherwise
// the window opens first, since SetRecordId reloads into the current window, and a new record also
// clears the radio selection.
std::int32_t WindowController::OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  const std::int32_t result = OnOpen();
  if (result == 0) return 0;
  if (ControllerWindowIndex() == -1) return result;
  if (!CanCommitFields() && CommitCurrentField(1) == 0) return result;
  if (id != recordId_) {
    SetRecordId(id);
    SelectRadio(0);
  }
  // OnOpen began an edit before the record was set. This starts it again on the first field, now
  // that the reload has settled which fields are usable.
  BeginEditField(0);
  return result;
}

std::int32_t WindowController::OnClose() {
  const AppWindowSlot* slot = CurrentSlot();
  // An edit is closed without checking its text when no record is held or when the window carries
  // the flag. The record-level Validate below depends only on the record id.
  const bool validate = recordId_ != 0 && slot != nullptr && (slot->windowFlags & kShowsRecordOnlyFlag) == 0;
  CommitCurrentField(validate ? 1 : 0);
  // Validate runs only after the edit has closed cleanly, and its refusal becomes the failure
  // flag, which keeps the window open.
  if (ProgramFailureFlag == 0 && recordId_ != 0) ProgramFailureFlag = Validate() == 0 ? 1 : 0;
  // 6 is kHoverTracks and kHoverDraws together; the default mode 1 has neither bit and skips this.
  // A refused close leaves the hot fields in place for the window that stays.
  if (ProgramFailureFlag == 0 && (hoverMode_ & 6) != 0) ClearHotFields();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// Refuses the field under the open edit, so a load does not repaint beneath the text being typed,
// and refuses every field while loadSuppressed_ is set.
std::int32_t WindowController::CanLoadField(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount || loadSuppressed_ != 0) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  return (field.flags & kFieldNotLoaded) == 0 && field.id != slot->editFieldId ? 1 : 0;
}

std::int32_t WindowController::LoadFieldText(std::int32_t fieldIndex, const sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  // The window's fields draw their own text; a loaded field is drawn again.
  if (CanLoadField(fieldIndex) != 0 && !text.IsEmpty()) InvalidateFieldAt(fieldIndex, CurrentWindow);
  // Answers 1 for any valid index, even when nothing was redrawn, because LoadAllFields stops at
  // the first 0.
  return 1;
}

// Walks the fields until one load answers 0, then loads the list whatever happened to the fields.
// The text passed is empty, so the default LoadFieldText redraws nothing here and the walk serves
// the kinds that override it.
std::int32_t WindowController::LoadAllFields() {
  std::int32_t loaded = 1;
  for (std::int32_t i = 0; loaded != 0; ++i) {
    sys::CString scratch;
    // Cleared for each field, so a suppression set while one field loads does not carry over to
    // the next.
    loadSuppressed_ = 0;
    // Fetched again on each pass, since LoadFieldText is virtual and may change which window is
    // current or how many fields it has.
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr || i >= slot->fieldCount) break;
    if (CanLoadField(i) != 0) loaded = LoadFieldText(i, scratch);
  }
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->controlCount > 1) {
    // With several lists only the last row is asked for; a single list is loaded with all its
    // rows, or with 0 when it is not the window's first list control.
    LoadList(-1);
  } else if (slot != nullptr && slot->controlCount == 1) {
    const std::int32_t list = FindListControlIndex(kFirstListControlId, CurrentWindow);
    LoadList(list >= 0 ? slot->controls[list].rows : 0);
  }
  return 1;
}

// Refuses while an edit is already marked open. That is why CommitCurrentField clears editing_
// before it lets the edit code run.
std::int32_t WindowController::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  if (editing_ != 0 || ProgramFailureFlag != 0 || slot == nullptr) return 0;
  SetEditTextOfWindow(text, CurrentWindow);
  editing_ = 1;
  return 1;
}

std::int32_t WindowController::OnFieldEditEnd(std::int32_t failed) {
  // A failure that was already raised is kept: the flag is 1 if either it or the argument is
  // nonzero.
  ProgramFailureFlag = (ProgramFailureFlag != 0 || failed != 0) ? 1 : 0;
  if (ProgramFailureFlag == 0) {
    if (NavigationState >= kNavigationForwardArrow) OnTabKey();
    // Read after the tab move, which can itself raise a failure. The edit then still counts as
    // open; otherwise this stores 0.
    editing_ = ProgramFailureFlag;
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// Sends the click to the handler for the field's type. The edit bit counts only together with type
// 0, so a button field carrying that bit still acts as a button.
std::int32_t WindowController::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  if ((field.flags & kFieldIsEdit) != 0 && FieldType(field) == 0) return OnEditFieldHit(fieldIndex);
  switch (FieldType(field)) {
    case kPolygonButtonType: return OnPolygonButtonHit(fieldIndex);
    case kArrowButtonType: {
      const std::int32_t target = ArrowTargetField(field.id);
      if (target != 0) ReopenCurrentFieldEdit(target);
      return 1;
    }
    case kRadioButtonType: SelectRadio(field.id); return 0;
    case kType13: return OnFieldType13Hit(fieldIndex);
    default: return 0;
  }
}

std::int32_t WindowController::HandleCommonWindowButton(win::HWND control) {
  const std::int32_t controlId = GetControlId(control);
  if (controlId == kPrintButtonId) {
    const AppWindowSlot* slot = CurrentSlot();
    if (slot != nullptr && HasPrintPopup(slot->kind)) {
      PrintMenu_Build();
      PrintMenu_Show(control);
    } else {
      // The File menu's print (menu 202, item 8): the queue makes it menu << 16 | item.
      PostAppEvent(kMenuCommandQueue, 202, 8);
    }
    return 1;
  }
  if (controlId >= kSetupButtonFirstId && controlId <= kSetupButtonLastId) {
    const AppWindowSlot* slot = CurrentSlot();
    // All the setup buttons post the same command; the window's kind is what tells them apart,
    // with -1 when no window is current.
    PostRegistryCommand(163, slot != nullptr ? slot->kind : -1);
    return 1;
  }
  if (controlId == kHelpMenuButtonId) {
    // The click counts as handled even when no handler is installed, so OnItemHit does not go on
    // to treat the button as a field.
    if (helpButtonHandler != nullptr) helpButtonHandler(control);
    return 1;
  }
  return 0;
}

// Standard buttons come first, then the ids of this class, then fields. Nothing happens while a
// failure is pending, and the flag is tested again after the common buttons because handling them
// may raise one.
std::int32_t WindowController::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  LastItemHitKind = kind_;
  const std::int32_t id = GetControlId(control);
  const std::int32_t common = HandleCommonWindowButton(control);
  if (common != 0 || ProgramFailureFlag != 0) return common;
  switch (id) {
    case kCloseButtonId:
      // Closing drops the edit unchecked and goes ahead whatever the result, whereas OK and Record
      // close only when the commit succeeds.
      CommitCurrentField(0);
      PostClose();
      return 1;
    case kOkButtonId:
    case kRecordButtonId:
      if (CommitCurrentField(1) != 0) PostClose();
      return 1;
    case kNewButtonId: PostRegistryCommand(kind_, 0); return 0;
    case kOpenButtonId: return 0;
    default: break;
  }
  const std::int32_t fieldIndex = FindFieldIndexById(id, CurrentWindow);
  // The shared cell control is accepted by id alone, before the field index is used. For any other
  // control the index is tested first, so GetFieldType never receives -1.
  if (id == kCellControlId || (fieldIndex >= 0 && IsControlBackedType(GetFieldType(fieldIndex, CurrentWindow)))) {
    const std::int32_t clickable = GetClickableControlId(id, CurrentWindow);
    const std::int32_t clickableIndex = FindFieldIndexById(clickable, CurrentWindow);
    if (clickable != 0 && clickableIndex >= 0) {
      OnFieldHit(clickableIndex);
    } else {
      // Reached when the control leads to no field of the window; the kind then gets the plain
      // control id.
      OnButtonHit(id);
    }
  }
  return 0;
}

std::int32_t WindowController::SetEraseItemText(sys::CString& text) { return text.IsEmpty() ? 0 : 1; }

std::int32_t WindowController::Revert() {
  // Cleared before the edit closes and before OnOpenWithRecord, so both run on a window no longer
  // marked as changed.
  if (AppWindowSlot* slot = CurrentSlot()) slot->windowFlags &= ~kWindowContentsChanged;
  CommitCurrentField(0);
  OnOpenWithRecord(0, 0);
  return 1;
}

std::int32_t WindowController::OnTabKey() {
  MoveFocusToNextField();
  return 1;
}

// Takes the last id first. A last id of 0 leaves both stored ids alone, yet the focus still moves
// on to the next field.
std::int32_t WindowController::SetFieldRange(std::int32_t lastFieldId, std::int32_t firstFieldId) {
  if (lastFieldId != 0) {
    lastFieldId_ = lastFieldId;
    firstFieldId_ = firstFieldId;
  }
  return OnTabKey();
}

std::int32_t WindowController::ShowReportOnScreen(std::int32_t reportKey) {
  if (reportKey == 0 || screenReports.selectReportForScreen == nullptr) return 0;
  if (screenReports.selectReportForScreen(reportKey) < 0) return 0;
  // Without a fit test the report is taken to fit. One that does not fit still answers 1, because
  // it was selected; only the report window is not opened.
  if (screenReports.reportFitsScreen == nullptr || screenReports.reportFitsScreen()) {
    PostAppEvent(kOpenKindQueue, kReportWindowKind);
  }
  return 1;
}

std::int32_t WindowController::ArrowTargetField(std::int32_t arrowFieldId) {
  // An arrow belongs to the field whose id is one lower: arrow 12 opens the edit on field 11, and
  // the answer is 0 when the window has no field 11.
  return FindFieldIndexById(arrowFieldId - 1, CurrentWindow) >= 0 ? arrowFieldId - 1 : 0;
}

std::int32_t WindowController::OnPolygonButtonHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  // The button's action runs before the focus moves. The focus is then asked for afresh, so a
  // button that already took it is not focused twice.
  const std::int32_t result = OnButtonHit(id);
  if (GetFocusFieldId(CurrentWindow) != id) FocusFieldInWindow(id, 1, CurrentWindow);
  return result;
}

std::int32_t WindowController::OnFieldType13Hit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (GetFocusFieldId(CurrentWindow) != id) FocusFieldInWindow(id, 1, CurrentWindow);
  return 0;
}

// A query gets 0 and changes nothing. A real hand-over answers 1 even when a pending failure or a
// missing window kept the text from being used.
std::int32_t WindowController::AcceptHandedRecord(sys::CString& text, std::int32_t /*value*/,
                                                  std::int32_t queryOnly) {
  if (queryOnly != 0) return 0;
  AppWindowSlot* slot = CurrentSlot();
  if (ProgramFailureFlag != 0 || slot == nullptr) return 1;
  SetEditTextOfWindow(text, CurrentWindow);
  slot->promptIndex = -1;
  if (IsEditTextDifferent()) slot->windowFlags |= kWindowEditTextChanged;
  if (ProgramFailureFlag == 0) SetEditControlTextAndCommit(text, 1, CurrentWindow);
  return 1;
}

std::int32_t WindowController::OnEditFieldHit(std::int32_t fieldIndex) {
  return SetEditFieldId(GetFieldIdAt(fieldIndex, CurrentWindow));
}

std::int32_t WindowController::SetEditFieldId(std::int32_t fieldId) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  slot->editFieldId = fieldId;
  // Both ids change together here, as in BeginEditField and CommitCurrentField; CanLoadField reads
  // the first and UpdateFieldEnable the second.
  slot->editHostFieldId = fieldId;
  return 1;
}

std::int32_t WindowController::Reload(std::int32_t flag) {
  if ((hoverMode_ & 6) != 0) ClearHotFields();
  if (HasPreReload()) {
    // Marks the extra pass, so an override of the field update can tell it from the real one that
    // follows.
    preReloadRunning_ = 1;
    UpdateAllFields(flag);
    preReloadRunning_ = 0;
  }
  // The three results are taken before they are combined, so items and controls are updated even
  // when the fields already answered nonzero.
  const std::int32_t fields = UpdateAllFields(flag);
  const std::int32_t items = UpdateAllItems(flag);
  const std::int32_t controls = UpdateAllControls(0);
  return fields != 0 || items != 0 || controls != 0 ? 1 : 0;
}

std::int32_t WindowController::UpdateAllItems(std::int32_t flag) {
  // Item 0 is asked without looking at the item count, and its answer is the result. A 0 here ends
  // the walk, which is what the default UpdateItemState gives.
  const std::int32_t first = UpdateItemState(0, flag);
  if (first == 0) return 0;
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t count = slot != nullptr ? slot->itemCount : 0;
  // The work is done in the loop condition, so the body is empty; the walk ends at the first item
  // that answers 0.
  for (std::int32_t i = 1; i < count && UpdateItemState(i, flag) != 0; ++i) {
  }
  return first;
}

// The result is that of the first child considered, or 0 if there was none. Radio, arrow and
// polygon buttons count as 1 without being updated, the edit control is left out, and the first 0
// from another child ends the walk.
std::int32_t WindowController::UpdateAllControls(std::int32_t flag) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  std::int32_t first = -1;
  for (win::HWND child = FirstChildWindow(slot->hwnd); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    if (child == slot->editHwnd) continue;
    const std::int32_t index = FindFieldIndexById(GetControlId(child), CurrentWindow);
    // A child that is no field of the window gets type -1 and so still reaches UpdateControlState.
    const std::int32_t type = index >= 0 ? GetFieldType(index, CurrentWindow) : -1;
    if (type == kRadioButtonType || type == kArrowButtonType || type == kPolygonButtonType) {
      if (first == -1) first = 1;
      continue;
    }
    const std::int32_t result = UpdateControlState(child, flag);
    if (first == -1) first = result;
    if (result == 0) break;
  }
  return first == -1 ? 0 : first;
}

std::int32_t WindowController::UpdateAllFields(std::int32_t flag) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    // List cells have ids above this base and are left to RefreshList. The walk ends at the first
    // of them, so a plain field placed after a cell is not visited.
    if (slot->fields[i].id > kListCellIdBase) break;
    if (FieldType(slot->fields[i]) == kFieldTypeOfNoEnable) continue;
    if (UpdateFieldEnable(i, flag, -1) == 0) break;
  }
  if (slot->controlCount > 0) RefreshList(flag);
  return 1;
}

std::int32_t WindowController::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 1;
  if (recordId == -1) recordId = recordId_;
  const FieldEntry& field = slot->fields[fieldIndex];
  const bool usable = IsFieldUsable(fieldIndex, CurrentWindow);
  // Without a record only an edit field that is the controller's first field is enabled, so a
  // record can be entered there. With record 5 every edit field is enabled, and other fields
  // merely keep the state they had: one that is unusable is not switched on here.
  const bool enable = ((field.flags & kFieldIsEdit) != 0 && (recordId != 0 || field.id == firstFieldId_)) ||
                      (usable && recordId != 0);
  // A field already in the right state for the same record is left alone unless force is set.
  if (enable == usable && force == 0 && field.value == recordId) return 1;
  bool committed = false;
  // The edit is closed only when the field under it moves to another record, so its text is
  // committed while the field still holds the old one. Forcing an update does not end an edit.
  if (field.value != recordId && field.id == slot->editHostFieldId && editing_ != 0) {
    committed = CommitCurrentField(1) != 0;
  }
  SetFieldEnabled(fieldIndex, enable ? 1 : 0, force, recordId, CurrentWindow);
  // Passing 0 reopens at the controller's first field, or a usable substitute, not necessarily at
  // the field that was being edited.
  if (committed) BeginEditField(0);
  return 1;
}

std::int32_t WindowController::HelpItem() {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? slot->helpSubContext : 0;
}

std::int32_t WindowController::SelectRadio(std::int32_t fieldId) {
  const std::int32_t n = CurrentWindow;
  // Choosing the selected radio again leaves the checks alone but still gives it the focus. An id
  // of 0 unchecks the old radio and moves no focus.
  if (fieldId != selectedRadio_) {
    if (win::HWND old = FindChildWindowById(selectedRadio_, n)) {
      win::SendMessage(old, win::BM_SETCHECK, 0, 0);
      win::InvalidateRect(old, nullptr, 1);
    }
    if (win::HWND now = FindChildWindowById(fieldId, n)) {
      win::SendMessage(now, win::BM_SETCHECK, 1, 0);
      win::InvalidateRect(now, nullptr, 1);
    }
    selectedRadio_ = fieldId;
  }
  if (selectedRadio_ != 0) FocusFieldInWindow(selectedRadio_, 1, n);
  return 1;
}

void WindowController::DrawFocusFrame(std::int32_t fieldIndex, std::int32_t focused) {
  const win::RECT rect = GetFieldRect(fieldIndex, CurrentWindow);
  const sys::CString text = FieldText(GetFieldIdAt(fieldIndex, CurrentWindow));
  DrawFieldFrameWithText(rect, rect.bottom - kFocusFrameRaise, text, focused != 0);
}

// Clears the box to white and draws a tick in two strokes; the last two arguments are ignored. In
// a box from 0,0 to 12,12 the pen goes from 3,6 down to 5,8 and up to 9,3.
void WindowController::DrawCheck(win::RECT rect, std::int32_t checked, std::int32_t /*a*/, std::int32_t /*b*/) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  gdi::HDC dc = win::GetDC(slot->hwnd);
  gdi::HBRUSH back = gdi::CreateSolidBrush(0xFFFFFF);
  gdi::FillRect(dc, &rect, back);
  gdi::DeleteObject(back);
  if (checked != 0) {
    gdi::MoveToEx(dc, rect.left + 3, (rect.top + rect.bottom) / 2, nullptr);
    gdi::LineTo(dc, rect.left + (rect.right - rect.left) / 2 - 1, rect.bottom - 4);
    gdi::LineTo(dc, rect.right - 3, rect.top + 3);
  }
  win::ReleaseDC(slot->hwnd, dc);
}

// --- Non-virtual members ----------------------------------------------------------

std::int32_t WindowController::CommitCurrentField(std::int32_t validate) {
  if (editing_ != 0) {
    // Cleared while the edit code runs, so an OnFieldEditBegin reached from inside can reopen a
    // refused edit and a nested commit does not start a second one. It is set again afterwards and
    // cleared for good only if no failure is pending.
    editing_ = 0;
    if (validate != 0) {
      CommitFieldEdit(kCommitField);
    } else {
      DisableCurrentField();
    }
    editing_ = 1;
  }
  if (ProgramFailureFlag == 0) {
    if (AppWindowSlot* slot = CurrentSlot()) {
      // Runs even when no edit was open, so a commit without failure always leaves the slot with
      // no edit field.
      slot->editFieldId = 0;
      slot->editHostFieldId = 0;
    }
    editing_ = 0;
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t WindowController::BeginEditField(std::int32_t fieldId) {
  // Unchanged text is closed without validation. If changed text is refused, the failure flag
  // skips everything below and the result is 0.
  if (editing_ != 0) CommitCurrentField(IsEditTextDifferent() ? 1 : 0);
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (ProgramFailureFlag == 0) {
    std::int32_t id = fieldId != 0 ? fieldId : firstFieldId_;
    const std::int32_t index = FindFieldIndexById(id, CurrentWindow);
    if (index < 0 || (slot->fields[index].flags & kFieldIsEdit) == 0 || !IsFieldUsable(index, CurrentWindow)) {
      // The wanted field is missing, does not take an edit or is unusable, so a usable clickable
      // field is looked for instead; an answer of 0 means there is nothing to edit.
      id = FindUsableClickableField(id, CurrentWindow);
    }
    if (id != 0 && FindFieldIndexById(id, CurrentWindow) >= 0) {
      // CommitFieldEdit is told only the mode, not the field, so the slot must name the field
      // before the call.
      slot->editFieldId = id;
      slot->editHostFieldId = id;
      CommitFieldEdit(kStartEdit);
      if (ProgramFailureFlag == 0) editing_ = 1;
    } else if (slot->focusKind != kFocusKindControl && slot->focusKind != kFocusKindListCell &&
               slot->defaultButton != nullptr) {
      FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
    }
  }
  return slot->editFieldId != 0 && ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t WindowController::IsSecondClickOnField(std::int32_t fieldId) {
  const win::LONG now = win::GetMessageTime();
  const bool second = fieldId == lastClickedField &&
                      static_cast<win::UINT>(now - lastClickTime) <= win::GetDoubleClickTime();
  lastClickedField = fieldId;
  // A pair uses up both clicks. With a limit of 500, clicks on one field at 1000, 1300 and 1500
  // answer 0, 1 and 0: the third starts a new pair.
  lastClickTime = second ? 0 : now;
  if (second) lastClickedField = 0;
  return second ? 1 : 0;
}

void WindowController::PostClose() { PostCloseWindowsOfKind(kind_); }

void WindowController::AddHotField(std::int32_t fieldId) { AddWindowHotField(fieldId, ControllerWindowIndex()); }

void WindowController::OnHotFieldChanged(std::int32_t previousFieldId) {
  if ((hoverMode_ & kHoverDraws) == 0) return;
  const AppWindowSlot* slot = SlotOf(ControllerWindowIndex());
  if (slot == nullptr) return;
  const std::int32_t hovered = slot->hoverField;
  // Either id can be -1, when the mouse came from or went to no hot field; DrawHotField returns at
  // once for it.
  DrawHotField(previousFieldId, false);
  DrawHotField(hovered, true);
}

// Draws into the current port, which TrackHotField has set to this window before the call; another
// caller must do the same.
void WindowController::DrawHotField(std::int32_t fieldId, bool hovered) {
  if (fieldId == -1) return;
  const std::int32_t n = ControllerWindowIndex();
  const std::int32_t index = FindFieldIndexById(fieldId, n);
  if (index < 0) return;
  sys::CString text;
  gdi::COLORREF colour = StandardColours[kColourBlack];
  gdi::COLORREF hoverColour = StandardColours[kColourHighlight];
  // The id goes in by value and also by address, so the kind can set it to -1 to stop the drawing.
  // The field index is already found and does not follow any other change.
  HotFieldStyle(fieldId, &fieldId, &text, &colour, &hoverColour);
  if (fieldId == -1) return;
  gdi::COLORREF current = colour;
  GetPortTextColour(&current);
  PortColourSaver colours;
  colours.SetColours(hovered ? hoverColour : current, StandardColours[0]);
  TextStyle style;
  style.Set(DataFont.fontNumber, 0, DataFont.pointSize);
  const std::int32_t savedWindow = CurrentWindow;
  // DrawFieldString takes an index but no window, so the controller's window is made current just
  // for the call; it may differ from the one that was current.
  CurrentWindow = n;
  DrawFieldString(text.c_str(), index, kFieldTextPlain, kStyleUnderline);
  CurrentWindow = savedWindow;
  colours.Restore();
  InvalidateFieldAt(index, n);
}

std::int32_t WindowController::PopupFieldSelectAt(std::int32_t fieldIndex, std::int32_t stringListId,
                                                  std::int32_t value) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return value;
  const std::int32_t id = slot->fields[fieldIndex].id;
  // The focus moves before the pop-up is tracked, and only when the field does not already have
  // it.
  if (slot->focusFieldId != id) FocusFieldInWindow(id, 1, CurrentWindow);
  TrackFieldPopup(fieldIndex, stringListId, &value, 0);
  return value;
}

void WindowController::DrawFieldTextFromController(std::int32_t fieldIndex, bool withFrame, bool frameIfFocused) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return;
  const std::int32_t id = slot->fields[fieldIndex].id;
  win::RECT rect = slot->fields[fieldIndex].rect;
  rect.bottom -= kFocusFrameRaise;
  {
    PortColourSaver colours;
    if (!IsFieldUsable(fieldIndex, CurrentWindow)) {
      gdi::COLORREF back = StandardColours[0];
      GetPortBackColour(&back);
      colours.SetColours(kGrey, back);
    }
    DrawTextJustified(FieldText(id), GetFieldAlignment(fieldIndex, CurrentWindow), &rect);
  }
  if (withFrame && frameIfFocused && slot->focusFieldId == id) DrawFocusFrame(fieldIndex, 1);
}

void WindowController::SetFieldFramed(std::int32_t fieldIndex, bool framed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return;
  FieldEntry& field = slot->fields[fieldIndex];
  if (framed) {
    field.flags |= kFieldFramed;
    AddRectToFieldRegions(field.rect, CurrentWindow);
  } else {
    field.flags &= ~kFieldFramed;
    RemoveRectFromFieldRegions(field.rect, CurrentWindow);
  }
}

void WindowController::ClearHotFields() {
  const std::int32_t n = ControllerWindowIndex();
  if (AppWindowSlot* slot = SlotOf(n)) {
    // -1 stands for no hovered field, the same value TrackHotField starts from, so the next hit on
    // a hot field counts as a change.
    slot->hoverField = -1;
    ClearWindowHotFields(n);
  }
}

void WindowController::SetTitle(const char* text) { SetWindowTitleForKind(kind_, text); }

void WindowController::RedrawNow() {
  if (const AppWindowSlot* slot = SlotOf(ControllerWindowIndex())) win::UpdateWindow(slot->hwnd);
}

// --- Hot fields, screen reports and the help button --------------------------------

void TrackHotField(std::int32_t n, win::POINT mouse) {
  AppWindowSlot* slot = SlotOf(n);
  if (slot == nullptr) return;
  std::int32_t hot = -1;
  // The list holds two-byte ids, so a handle of 6 bytes has 3 hot fields; a window without a list
  // has none.
  const std::int32_t count = slot->hotFields == nullptr ? 0 : GetHandleSize(slot->hotFields) / 2;
  for (std::int32_t k = 0; k < count && hot == -1; ++k) {
    const std::int32_t index = FindFieldIndexById(slot->hotFields[k], n);
    if (index >= 0 && win::PtInRect(&slot->fields[index].rect, mouse) != 0) hot = slot->hotFields[k];
  }
  // Most mouse moves end here, as the mouse is still over the same hot field or over none, and
  // nothing is redrawn.
  if (hot == slot->hoverField) return;
  const std::int32_t previous = slot->hoverField;
  // Stored before the controller is told, because OnHotFieldChanged reads the new field from the
  // slot and is passed only the old one.
  slot->hoverField = hot;
  if (WindowController* controller = GetKindController(slot->kind)) {
    const std::int32_t savedWindow = CurrentWindow;
    const PortKey savedPort = CurrentPortKey();
    // The mouse may be over a window that is not current, so both the current window and the port
    // are switched for the call and put back afterwards.
    CurrentWindow = n;
    SetPort(slot->hwnd);
    controller->OnHotFieldChanged(previous);
    SetPort(savedPort);
    CurrentWindow = savedWindow;
  }
}

void SetScreenReportServices(const ScreenReportServices& services) { screenReports = services; }

void SetHelpButtonHandler(void (*handler)(win::HWND button)) { helpButtonHandler = handler; }

std::int32_t ControllerWantsActivateNotice(win::HWND window) {
  const std::int32_t n = FindWindowByHwnd(window);
  if (n < 0) return 0;
  WindowController* controller = GetKindController(AppWindows[n].kind);
  return controller != nullptr ? controller->WantsActivateNotice() : 0;
}
