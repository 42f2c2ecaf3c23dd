// The commit sequence of the field in edit (field_editing.h).
#include "windows/field_editing.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/fatal.h"
#include "core/dates.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/pictures.h"
#include "core/resource_files.h"
#include "core/port_text_style.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "core/toolbox_windows.h"
#include "sys/global_memory.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/caret.h"
#include "win/focus.h"
#include "win/rects.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "win/window.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

// Runs the single edit control that a window slot can own, from its creation to its commit.
// CommitFieldEdit is the hub: to start, it saves EditString and builds or reuses the control
// through RecreateEditControl; to commit, it validates, hides the control and lets the window
// kind's procedure refuse. The slot's edit ids and handle and ProgramFailureFlag carry the state
// between steps. EditSubclassProc sits in front of the control and adds paste checks, type-ahead
// completion and the field's frame. Clipboard transfer of text and pictures is here too.
bool EditNothingToUndo = true;
bool EditUndoForced = false;
// HandleFieldClick compares this with field rectangles, so it must be in the same window
// coordinates.
win::POINT LastMousePosition{};

namespace {

// The edit that begins shows one "*" per character.
bool editMasked = false;

constexpr std::int32_t kEditCreationFailed = 0x451;
// Both growth amounts go through the scaling functions before they are added to a rectangle.
constexpr std::int32_t kEditGrowRight = 128;
constexpr std::int32_t kEditGrowDown = 36;
constexpr std::int32_t kPromptList = 517;
constexpr std::int32_t kEditMenuTexts = 20044;
constexpr std::int32_t kFieldPromptText = 7;
constexpr std::int32_t kOtherPromptText = 47;
constexpr std::int32_t kFieldPromptLimit = 154;
constexpr int kUndoItem = 1;
constexpr int kChoicesItem = 16;
constexpr int kFirstClipboardItem = 3;
constexpr int kLastClipboardItem = 6;
// For this window kind a click that hits no usable field is still dispatched, with field index 0.
constexpr std::int32_t kAnyFieldClickKind = 68;
constexpr std::int32_t kHorizontalListType = 2;
const char* const kPreviousProcProperty = "ZORVEDITPROC";
constexpr std::int32_t kFieldDescriptionBase = 10000;
// The count word, then 23 words: the display list is word 4, the display
// kind word 22.
constexpr std::int32_t kFieldDescriptionSize = 48;
// The count word takes 2 bytes, so word 4 starts at 2 + 4 * 2 = 10 and word 22 at 2 + 22 * 2 = 46.
constexpr std::int32_t kDescriptionListOffset = 10;
constexpr std::int32_t kDescriptionKindOffset = 46;
constexpr std::int16_t kLastRecordListNumber = 472;
constexpr std::int16_t kLastDisplayKind = 24;
constexpr std::int32_t kJobPrompt = 154;
constexpr std::int32_t kJobList = 292;
constexpr std::int32_t kJobDisplayKind = 3;
constexpr std::int32_t kNoCompletionKinds[] = {12, 21, 24};
constexpr std::size_t kClipboardTextLimit = 255;
// Edit input kinds of a picture field and of a field that is not edited.
constexpr std::int32_t kInputPicture = 7;
constexpr std::int32_t kInputNoEdit = 8;

TypeAheadEnvironment typeAhead;

// Copying the bytes avoids any need for the offset to be aligned; the word is read in the
// machine's own byte order.
std::int16_t NativeWordAt(const void* block, std::int32_t offset) {
  std::int16_t value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(block) + offset, sizeof value);
  return value;
}

// The completion of the typed text for the field's prompt; empty when none.
sys::CString CompletionForPrompt(std::int32_t prompt, const sys::CString& typed) {
  // Prompt 154 uses the fixed job list, higher prompts have no completion, and a lower one such as
  // 12 reads description 10012. The caller must have checked that the completion callback is set.
  if (prompt == kJobPrompt) return typeAhead.completion(kJobDisplayKind, kJobList, typed);
  if (prompt >= kJobPrompt) return sys::CString();
  return FieldDescriptionCompletion(kFieldDescriptionBase + prompt, typed);
}
constexpr std::int32_t kEditTextLimit = sizeof(AppWindowSlot::savedEditText) - 1;
constexpr std::int32_t kFocusFrameMargin = 2;

// Gives null when no field has the host id, for example after the ids were cleared; callers handle
// that case.
const FieldEntry* HostField(const AppWindowSlot& slot) {
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    if (slot.fields[i].id == slot.editHostFieldId) return &slot.fields[i];
  }
  return nullptr;
}

win::RECT EditRectInWindow(const AppWindowSlot& slot) {
  win::RECT rect{};
  win::GetWindowRect(slot.editHwnd, &rect);
  // The rectangle is converted from screen to window coordinates as two points, its top left and
  // bottom right corners.
  win::MapWindowPoints(nullptr, slot.hwnd, reinterpret_cast<win::POINT*>(&rect), 2);
  // With a focus frame, a control at 20, 20, 80, 36 gives 18, 18, 82, 38, so that invalidating it
  // also clears the frame.
  if (slot.focusFrameWord != 0) {
    rect.left -= kFocusFrameMargin;
    rect.top -= kFocusFrameMargin;
    rect.right += kFocusFrameMargin;
    rect.bottom += kFocusFrameMargin;
  }
  return rect;
}

// The longest text the field takes: its key filter's limit, and never more
// than the saved edit text can hold with its terminator.
std::int32_t EditLimit(const AppWindowSlot& slot) {
  return slot.editMaxLength > 0 && slot.editMaxLength < kEditTextLimit ? slot.editMaxLength : kEditTextLimit;
}

win::HMENU EditMenuHandle() {
  return MenuHandles.size() > static_cast<std::size_t>(kEditMenu) ? MenuHandles[kEditMenu] : nullptr;
}

// A list cell's edit stops 2 pixels inside its list control.
void LimitToListControl(const AppWindowSlot& slot, std::int32_t cellId, win::RECT* rect) {
  if (cellId <= kListCellIdBase) return;
  // Each run of 4001 cell ids belongs to one list: ids 4002 to 8001 give the base plus 9, and 8002
  // gives the base plus 17.
  const std::int32_t controlId = kControlIdBase + 8 * ((cellId - 4001) / 4001) + 9;
  for (std::int32_t i = 0; i < slot.controlCount; ++i) {
    if (slot.controls[i].id == controlId && rect->right > slot.controls[i].rect.right - 2) {
      rect->right = slot.controls[i].rect.right - 2;
    }
  }
}

// The date value and the valid-date flag follow the text of a date entry.
void TakeDateOfEditText(AppWindowSlot& slot) {
  if (slot.editInputKind != kInputDate && slot.editInputKind != kInputDateOrEmpty) return;
  SetCalendarDate(slot.dateValue, 0);
  sys::CString text = EditString;
  if (ParseDate(text, 0) != 0) {
    slot.dateValue = ParsedDayNumber;
    // The flag needs bit 0 of the parse marker as well as a successful parse. A text that does not
    // parse clears the flag but leaves the last dateValue standing.
    slot.windowFlags = (slot.windowFlags & ~kWindowDateValid) | ((ParsedDateMarker & 1) != 0 ? kWindowDateValid : 0);
  } else {
    slot.windowFlags &= ~kWindowDateValid;
  }
}

// Whether the window's edit control already has the place and the style an
// edit wants (the same field edited again), so that it can be kept instead
// of made again.
bool EditControlFits(const AppWindowSlot& slot, const win::RECT& wanted, win::DWORD style) {
  if (slot.editHwnd == nullptr || !win::IsWindow(slot.editHwnd) || win::GetParent(slot.editHwnd) != slot.hwnd) {
    return false;
  }
  constexpr win::DWORD kStateBits = win::WS_VISIBLE | win::WS_DISABLED;
  const auto current = static_cast<win::DWORD>(win::GetWindowLong(slot.editHwnd, win::GWL_STYLE));
  // Visible and disabled are left out of the comparison because committing an edit hides and
  // disables the control, which must not stop it from being reused.
  if ((current & ~kStateBits) != style) return false;
  win::RECT placed{};
  win::GetWindowRect(slot.editHwnd, &placed);
  win::MapWindowPoints(nullptr, slot.hwnd, reinterpret_cast<win::POINT*>(&placed), 2);
  return placed.left == wanted.left && placed.top == wanted.top && placed.right == wanted.right &&
         placed.bottom == wanted.bottom;
}

// The edit lines its text up as the field is drawn: as the layout says,
// and an amount the layout leaves at the left on the right, where the
// windows draw their amounts.
std::uint32_t EditAlignment(const AppWindowSlot& slot, const FieldEntry* field) {
  constexpr std::uint32_t kAlignRightStyle = 2;
  // The shifted layout bits match the edit control styles: 0 left, 1 centre, 2 right. Only an
  // amount field with 0 is turned to the right.
  const std::uint32_t alignment = field != nullptr ? ((field->flags & kFieldAlignmentMask) >> 2) : 0;
  if (alignment == 0 && slot.editInputKind == kInputAmount) return kAlignRightStyle;
  return alignment;
}

// Reuses the control when place and style still fit, otherwise replaces it, and then sets font,
// limit, text and selection in either case. CommitFieldEdit uses it both to start an edit and to
// bring back one whose commit was refused.
void RecreateEditControl(AppWindowSlot& slot, std::int32_t mode) {
  const FieldEntry* field = HostField(slot);
  win::RECT rect = field != nullptr ? field->rect : win::RECT{};
  if (field != nullptr && (field->flags & kFieldEditGrows) != 0) {
    if (mode == kCommitField) RecheckFocusVisible();
    ExpandEditorRect(&rect);
  } else {
    win::InvalidateRect(slot.hwnd, &rect, 0);
  }
  const std::uint32_t alignment = EditAlignment(slot, field);
  win::DWORD style = win::WS_CHILD;
  if (editMasked) {
    // An alignment above 2 is drawn as right, since 3 is no edit style. ES_MULTILINE is absent
    // because password display works only in single-line controls.
    style |= (alignment > 2 ? 2 : alignment) | win::ES_PASSWORD | win::ES_AUTOHSCROLL;
  } else if (slot.editInputKind == kInputMultiline) {
    style |= win::ES_MULTILINE | win::ES_AUTOVSCROLL;
  } else {
    style |= (alignment > 2 ? 2 : alignment) | win::ES_MULTILINE | win::ES_AUTOHSCROLL;
  }
  gdi::TEXTMETRIC metrics{};
  GetPortTextMetrics(&metrics);
  std::int32_t height = rect.bottom - rect.top;
  // The control is never lower than a line of text: a field 12 high with a 16 high font gets 16.
  // EditControlFits compares against this adjusted height.
  if (height < metrics.tmHeight + metrics.tmExternalLeading) height = metrics.tmHeight + metrics.tmExternalLeading;
  const win::RECT wanted{rect.left, rect.top, rect.right, rect.top + height};
  if (!EditControlFits(slot, wanted, style)) {
    if (slot.editHwnd != nullptr) win::DestroyWindow(slot.editHwnd);
    PortKey savedPort = nullptr;
    GetPort(&savedPort);
    // The control is created with its window as the current port, and the old port is back in
    // place before a failed creation is reported.
    SetPort(slot.hwnd);
    slot.editHwnd = CreateFieldEditControl(wanted, style);
    SetPort(savedPort);
    if (slot.editHwnd == nullptr) ReportInternalError(kEditCreationFailed, "CommitFieldEdit");
    // Only a new control needs this; one that was kept still has the subclass procedure.
    SubclassFieldEditor(slot.editHwnd);
  }
  win::BringWindowToTop(slot.editHwnd);
  if (DataFont.font != nullptr &&
      win::SendMessage(slot.editHwnd, win::WM_GETFONT, 0, 0) != reinterpret_cast<win::LRESULT>(DataFont.font)) {
    win::SendMessage(slot.editHwnd, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(DataFont.font), 1);
  }
  win::CreateCaret(slot.editHwnd, nullptr, 0, 0);
  // This limit holds only for what the user enters, not for text set by the program, which is why
  // SaveEditText cuts EditString itself.
  win::SendMessage(slot.editHwnd, win::EM_LIMITTEXT, static_cast<win::WPARAM>(EditLimit(slot)), 0);
  // Setting the text clears the undo, the selection and the scrolling, so
  // a control kept from the edit before starts as a new one would.
  win::SetWindowText(slot.editHwnd, EditString.c_str());
  // The whole text is selected, so the first character typed replaces it.
  win::SendMessage(slot.editHwnd, win::EM_SETSEL, 0, static_cast<win::LPARAM>(-1));
  TakeDateOfEditText(slot);
  ShowCurrentFieldEditor();
}

// The text the field held when its edit began, cut to the field's limit so
// that the terminator always fits.
void SaveEditText(AppWindowSlot& slot) {
  const auto length = static_cast<std::int32_t>(std::strlen(EditString.c_str()));
  const std::int32_t kept = length < EditLimit(slot) ? length : EditLimit(slot);
  std::memcpy(slot.savedEditText, EditString.c_str(), static_cast<std::size_t>(kept));
  slot.savedEditText[kept] = '\0';
  // EditString is shortened too, so the control shows the same text that was saved.
  if (kept < length) EditString = sys::CString(slot.savedEditText);
}

// Whether the kind has a field procedure (plain or its controller's).
bool HasFieldProcedure(std::int32_t kind) {
  WindowController* controller = nullptr;
  return ProcTable_Lookup(&kind, &controller, 9) != 0 || controller != nullptr;
}

}  // namespace

std::int32_t CommitCause = 0;

// Works only between the start of an edit and the making of its control, as from the field
// procedure: CommitFieldEdit clears the flag when it starts an edit, so an earlier call is lost.
void MaskFieldEdit() { editMasked = true; }

// Gives 1 when the step succeeded or no field is in edit, and 0 on refusal. A failure flag already
// set at entry is put aside so that the procedures start clean, then restored, and the answer is 0
// in that case as well.
std::int32_t CommitFieldEdit(std::int32_t mode) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId == 0) return 1;
  const std::int32_t remembered = ProgramFailureFlag;
  ProgramFailureFlag = 0;
  win::RECT oldRect{};
  if (mode == kStartEdit) {
    // The state of the previous edit is cleared before the field procedure runs, so what the
    // procedure sets for the new edit survives.
    slot->editLineCount = 1;
    editMasked = false;
    ClearKeyFilter();
    slot->promptIndex = -1;
  } else {
    // Validation comes before anything is disabled or hidden, so after a refusal the user simply
    // goes on in the same control.
    if (ValidateEditText() == 0) {
      win::MessageBeep(0);
      RecheckFocusVisible();
      const win::RECT rect = EditRectInWindow(*slot);
      win::InvalidateRect(slot->hwnd, &rect, 0);
      ProgramFailureFlag = 1;
      return 0;
    }
    DisableCurrentField();
    if (slot->editHwnd != nullptr) {
      // The rectangle is taken now because the field procedure may remove the control, and an
      // accepted commit still has to repaint this place.
      oldRect = EditRectInWindow(*slot);
      win::ShowWindow(slot->editHwnd, win::SW_HIDE);
    }
  }
  // The field procedure's answer decides: a plain procedure refuses by
  // setting the error flag, a controller by answering 0. A kind with neither
  // has nothing to refuse.
  if (ProgramFailureFlag == 0 && DispatchKindTable9(mode, slot->kind) == 0 && HasFieldProcedure(slot->kind)) {
    ProgramFailureFlag = 1;
  }
  // The procedure may have closed or changed the window, so the slot pointer from before must not
  // be used.
  slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (mode == kCommitField) {
    // An accepted commit leaves the control hidden and the edit ids as they were; the caller sets
    // them if another field follows.
    if (ProgramFailureFlag == 0) {
      win::InvalidateRect(slot->hwnd, &oldRect, 0);
      slot->focusFrameWord = 0;
      ProgramFailureFlag = remembered;
      return remembered == 0 ? 1 : 0;
    }
    // A refused commit brings the editor back over its field, and the flag is set last so that the
    // calls before it cannot clear it.
    RecheckFocusVisible();
    RecreateEditControl(*slot, mode);
    ProgramFailureFlag = 1;
    return 0;
  }
  // Saving must come first, since it may shorten the EditString that the new control then shows.
  SaveEditText(*slot);
  RecreateEditControl(*slot, mode);
  if (ProgramFailureFlag != 0) return 0;
  ProgramFailureFlag = remembered;
  return remembered == 0 ? 1 : 0;
}

// Reverses DisableCurrentField: the control is enabled and shown, gets the focus unless its input
// kind is 8, and the Edit menu commands are switched on.
void ShowCurrentFieldEditor() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editHwnd == nullptr || slot->editFieldId == 0) return;
  win::EnableWindow(slot->editHwnd, 1);
  win::ShowWindow(slot->editHwnd, win::SW_SHOWNORMAL);
  if (slot->editInputKind != 8) {
    // A window with a focus order keeps its own record of the focus, so it goes through
    // SetCurrentField; otherwise the system focus is set directly.
    if (slot->focusOrderCount > 0) {
      SetCurrentField(CurrentWindow, kFocusKindField, slot->editHwnd, slot->editHostFieldId, 1);
    } else {
      win::SetFocus(slot->editHwnd);
    }
  }
  if (slot->promptIndex >= 0 && EditMenuHandle() != nullptr) {
    // The prompt index counts from 0 and the string list from 1.
    const sys::CString prompt = GetIndString(kPromptList, slot->promptIndex + 1);
    sys::CString text;
    // Index 153 still uses menu text 7; from 154 on it is text 47. The prompt is filled into
    // whichever is chosen.
    LoadListStringParams(text, kEditMenuTexts,
                         slot->promptIndex < kFieldPromptLimit ? kFieldPromptText : kOtherPromptText, prompt.c_str(),
                         nullptr, nullptr, nullptr);
    PostMenuItemTextChange(EditMenuHandle(), MapMenuItemIndex(kEditMenu, kChoicesItem), text.c_str());
  }
  SetEditCommandsEnabled(1);
}

// Does nothing without an open edit. The control stays visible, since hiding it is left to
// CommitFieldEdit.
void DisableCurrentField() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editHwnd == nullptr || slot->editFieldId == 0) return;
  win::EnableWindow(slot->editHwnd, 0);
  const win::RECT rect = EditRectInWindow(*slot);
  win::InvalidateRect(slot->hwnd, &rect, 0);
  SetEditCommandsEnabled(0);
}

// Makes sure that the editor can be seen and has the focus, which matters after a refused
// validation or commit.
void RecheckFocusVisible() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId == 0 || slot->editHwnd == nullptr) return;
  const win::RECT edit = EditRectInWindow(*slot);
  win::RECT client{};
  win::GetClientRect(slot->hwnd, &client);
  // One pixel of overlap counts as visible: in a client area 300 wide, an editor starting at 299
  // passes and one at 300 does not.
  const bool visible = edit.left < client.right && edit.right > client.left && edit.top < client.bottom &&
                       edit.bottom > client.top;
  // An editor fully outside the client area is handed to the window kind's table 13 procedure,
  // after which the slot is read again.
  if (!visible) DispatchKindTable13(slot->kind);
  slot = CurrentSlot();
  if (slot != nullptr && slot->focusHwnd != slot->editHwnd) {
    SetCurrentField(CurrentWindow, kFocusKindField, slot->editHwnd, slot->editHostFieldId, 1);
  }
}

// Enabling touches only items 3 to 6. Disabling also greys Undo and the choices item and resets
// both undo flags, even when there is no Edit menu.
void SetEditCommandsEnabled(std::int32_t flag) {
  win::HMENU edit = EditMenuHandle();
  for (int item = kFirstClipboardItem; item <= kLastClipboardItem; ++item) {
    if (edit == nullptr) break;
    if (flag != 0) {
      PostMenuItemEnable(edit, MapMenuItemIndex(kEditMenu, item));
    } else {
      PostMenuItemDisable(edit, MapMenuItemIndex(kEditMenu, item));
    }
  }
  if (flag != 0) return;
  EditNothingToUndo = true;
  EditUndoForced = false;
  if (edit == nullptr) return;
  PostMenuItemDisable(edit, MapMenuItemIndex(kEditMenu, kUndoItem));
  PostMenuItemDisable(edit, MapMenuItemIndex(kEditMenu, kChoicesItem));
}

// Serves the first usable field under the last mouse position: commit the open edit, run the
// kind's field-hit procedure, then start an edit if the window is still there. Fields further on
// in the array are not looked at.
void HandleFieldClick() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const std::int32_t editing = slot->editFieldId;
  const std::int32_t host = slot->editHostFieldId;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    const bool usable = (field.flags & kFieldEnabled) != 0 && (field.flags & kFieldHidden) == 0;
    // The field already in edit is passed over, so a click there does not commit it.
    if (!usable || (editing != 0 && field.id == host)) continue;
    // A field inside a scrolled area moves with it; list cells are the
    // list's visible rows and stay where they are.
    win::RECT rect = field.rect;
    if (field.containerId != 0 && field.id <= kListCellIdBase) {
      for (std::int32_t c = 0; c < slot->controlCount; ++c) {
        const ControlEntry& control = slot->controls[c];
        if ((control.id & ~kControlIdBase) != field.containerId) continue;
        // With first row 3 and row height 16 the field is tested 48 pixels higher, or 48 to the
        // left in a horizontal list, where it appears on screen.
        const std::int32_t offset = control.firstRow * control.rowHeight;
        if ((control.id & ~kControlIdBase) % 8 == kHorizontalListType) {
          win::OffsetRect(&rect, -offset, 0);
        } else {
          win::OffsetRect(&rect, 0, -offset);
        }
      }
    }
    if (win::PtInRect(&rect, LastMousePosition) == 0) continue;
    const bool clickable = (field.flags & kFieldClickable) != 0;
    // The kind is kept from before the commit, because the commit can replace or close the slot.
    const std::int32_t kind = slot->kind;
    // A field that is not clickable leaves the open edit alone, though its hit procedure still
    // runs.
    if (clickable) CommitFieldEdit(kCommitField);
    if (ProgramFailureFlag != 0) {
      RecheckFocusVisible();
      return;
    }
    slot = CurrentSlot();
    const win::HWND clicked = slot != nullptr ? slot->hwnd : nullptr;
    // The commit may have changed the window's fields, so index and flags are checked again before
    // the procedure gets the index.
    if (slot != nullptr && i < slot->fieldCount && (slot->fields[i].flags & kFieldEnabled) != 0 &&
        (slot->fields[i].flags & kFieldHidden) == 0) {
      DispatchKindTable6(i, kind);
    }
    // A field-hit procedure that closed its window (a pop-up taking its
    // choice) leaves no edit to open there.
    slot = CurrentSlot();
    // The new edit takes the ids that the slot holds by now; with editFieldId 0 CommitFieldEdit
    // returns at once.
    if (clickable && slot != nullptr && slot->hwnd == clicked) CommitFieldEdit(kStartEdit);
    return;
  }
  if (slot->kind == kAnyFieldClickKind) DispatchKindTable6(0, slot->kind);
}

sys::CString FieldDescriptionCompletion(std::int32_t resourceId, const sys::CString& typed) {
  if (typeAhead.completion == nullptr) return sys::CString();
  void* description = GetResource(MakeResType("Ints"), resourceId);
  if (description == nullptr) return sys::CString();
  sys::CString completion;
  // The size check covers the reads at offsets 10 and 46; a shorter resource yields no completion
  // but is still released below.
  if (GetHandleSize(description) >= kFieldDescriptionSize) {
    const std::int16_t kind = NativeWordAt(description, kDescriptionKindOffset);
    const std::int16_t list = NativeWordAt(description, kDescriptionListOffset);
    // A damaged description names no list and no kind that could be used.
    bool completes = list >= 0 && list <= kLastRecordListNumber && kind >= 1 && kind <= kLastDisplayKind;
    // Kinds 12, 21 and 24 lie inside the valid range but are never completed.
    for (std::int32_t k : kNoCompletionKinds) completes = completes && k != kind;
    if (completes) completion = typeAhead.completion(kind, list, typed);
  }
  ReleaseResource(description);
  return completion;
}

void SetTypeAheadEnvironment(const TypeAheadEnvironment& environment) { typeAhead = environment; }

const TypeAheadEnvironment& GetTypeAheadEnvironment() { return typeAhead; }

namespace {

// The editor's text when its caret or selection ends at the text's end (the
// only place completion adds to); empty otherwise.
sys::CString EditorTextAtItsEnd(win::HWND edit) {
  // The buffer is as large as the slot's saved text, which also bounds what the user can enter, so
  // typed text is read whole.
  char buffer[sizeof(AppWindowSlot::savedEditText)] = {};
  win::GetWindowText(edit, buffer, sizeof buffer);
  const sys::CString text(buffer);
  win::DWORD start = 0, end = 0;
  win::SendMessage(edit, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start), reinterpret_cast<win::LPARAM>(&end));
  // With "Smith" and the caret after the third letter this gives an empty string; with the caret
  // after the fifth it gives the text.
  return static_cast<std::int32_t>(end) < text.GetLength() ? sys::CString() : text;
}

}  // namespace

// Gives 0 when the window, the character or the environment rules completion out, and 1 otherwise,
// even if nothing was completed.
std::int32_t TypeAheadComplete(char ch, std::int32_t n) {
  if (!IsOpenWindowIndex(n) || !IsKeyAllowed(static_cast<std::uint8_t>(ch)) || typeAhead.allowed == nullptr ||
      typeAhead.completion == nullptr || !typeAhead.allowed(n)) {
    return 0;
  }
  const AppWindowSlot& slot = AppWindows[n];
  const win::HWND edit = slot.editHwnd;
  const std::int32_t prompt = slot.promptIndex;
  const sys::CString typed = EditorTextAtItsEnd(edit);
  if (typed.IsEmpty() || prompt < 0) return 1;
  const sys::CString completion = CompletionForPrompt(prompt, typed);
  // The found text must be longer than the typed one and begin with it, ignoring case: "smi"
  // accepts "Smith", but "Smi" alone adds nothing.
  if (completion.GetLength() <= typed.GetLength() ||
      sys::CString(completion.Left(typed.GetLength())).CompareNoCase(typed) != 0) {
    return 1;
  }
  // Reading the records may dispatch waiting messages that change the text
  // (a character typed meanwhile, a refresh): the completion is only for
  // the text it was looked up for, still in the same editor.
  if (!IsOpenWindowIndex(n) || AppWindows[n].editHwnd != edit || EditorTextAtItsEnd(edit) != typed) return 1;
  win::SetWindowText(edit, completion.c_str());
  // Only the added part is selected, from position 3 for "smi", so the next character typed
  // replaces the suggestion.
  win::SendMessage(edit, win::EM_SETSEL, static_cast<win::WPARAM>(typed.GetLength()), static_cast<win::LPARAM>(-1));
  return 1;
}

namespace {

// The clipboard's text; empty when it holds none.
std::string ClipboardText(win::HWND owner) {
  std::string text;
  if (win::OpenClipboard(owner) == 0) return text;
  if (win::HANDLE data = win::GetClipboardData(win::CF_TEXT)) {
    auto block = static_cast<sys::HGLOBAL>(data);
    if (const auto* chars = static_cast<const char*>(sys::GlobalLock(block))) {
      // The block's size bounds the scan, because clipboard data from another program may lack a
      // terminator.
      text.assign(chars, strnlen(chars, sys::GlobalSize(block)));
      // The block is unlocked but not freed, as it still belongs to the clipboard.
      sys::GlobalUnlock(block);
    }
  }
  win::CloseClipboard();
  return text;
}

// A paste into the field in edit of window n: trimmed of blanks when the
// field takes none; refused with a beep when it would make the text longer
// than the field allows or holds a character the field refuses.
bool PasteIntoField(win::HWND edit, std::int32_t n) {
  std::string text = ClipboardText(edit);
  const std::int32_t savedWindow = CurrentWindow;
  // The key filter is asked with window n as the current one, and the previous window is put back
  // before the length is checked.
  CurrentWindow = n;
  if (!IsKeyAllowed(' ')) {
    // TrimText works in place, so the text goes through a writable, terminated copy.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    TrimText(buffer.data());
    text = buffer.data();
  }
  bool allowed = true;
  for (char ch : text) allowed = allowed && IsKeyAllowed(static_cast<std::uint8_t>(ch));
  CurrentWindow = savedWindow;
  win::DWORD start = 0, end = 0;
  win::SendMessage(edit, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start), reinterpret_cast<win::LPARAM>(&end));
  const auto length = static_cast<std::int32_t>(win::GetWindowTextLength(edit));
  const std::int32_t maximum = AppWindows[n].editMaxLength;
  // The selected characters are replaced and do not count: 10 characters with 2 to 5 selected and
  // 4 pasted make 11, which a maximum of 10 refuses. A maximum of 0 sets no limit here.
  const auto after = static_cast<std::int32_t>(text.size()) + static_cast<std::int32_t>(start) + length -
                     static_cast<std::int32_t>(end);
  if (!allowed || (maximum > 0 && after > maximum)) {
    win::MessageBeep(win::MB_OK);
    return false;
  }
  // The 1 lets the control undo the paste.
  win::SendMessage(edit, win::EM_REPLACESEL, 1, reinterpret_cast<win::LPARAM>(text.c_str()));
  return true;
}

// The edit control lies over its field's rectangle, frame included, and
// paints all of it whenever its text changes: the frame of an active framed
// field (or list cell) is drawn again over the control's edges.
void FrameHostFieldOverEditor(win::HWND edit) {
  const std::int32_t n = FindWindowByHwnd(win::GetParent(edit));
  if (n < 0) return;
  const AppWindowSlot& slot = AppWindows[n];
  if (slot.editHwnd != edit || slot.editFieldId == 0) return;
  const FieldEntry* field = HostField(slot);
  // A growing editor is larger than its field, so the field's frame would run through the middle
  // of it.
  if (field == nullptr || (field->flags & (kFieldHidden | kFieldEditGrows)) != 0 || !IsFieldDrawnActive(*field)) {
    return;
  }
  PortKey saved = nullptr;
  GetPort(&saved);
  SetPort(slot.hwnd);
  FrameRect(&field->rect);
  SetPort(saved);
}

}  // namespace

void SubclassFieldEditor(win::HWND edit) {
  // The property marks a control as already subclassed. Doing it twice would store
  // EditSubclassProc as its own predecessor, and forwarding a message would never end.
  if (edit == nullptr || win::GetProp(edit, kPreviousProcProperty) != nullptr) return;
  const win::LONG_PTR previous = win::SetWindowLongPtr(edit, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(EditSubclassProc));
  win::SetProp(edit, kPreviousProcProperty, reinterpret_cast<win::HANDLE>(previous));
}

// Works around the control's own procedure: undo state, paste and clean-up come before it, the
// frame and completion after it, once the control has painted or taken the character.
win::LRESULT EditSubclassProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  auto previous = reinterpret_cast<win::WNDPROC>(win::GetProp(hwnd, kPreviousProcProperty));
  if (message == win::WM_CHAR || message == win::WM_LBUTTONDOWN) EditNothingToUndo = false;
  if (message == win::WM_PASTE) {
    const std::int32_t n = FindWindowByHwnd(win::GetParent(hwnd));
    if (n >= 0) {
      // The message ends here whether or not the paste was accepted; only an editor whose parent
      // is not in the window table pastes by itself.
      PasteIntoField(hwnd, n);
      return 0;
    }
  }
  // The old procedure goes back and the property is removed while the window still exists; the
  // local copy in previous still receives this message.
  if (message == win::WM_DESTROY && previous != nullptr) {
    win::SetWindowLongPtr(hwnd, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(previous));
    win::RemoveProp(hwnd, kPreviousProcProperty);
  }
  const win::LRESULT result = previous != nullptr ? win::CallWindowProc(previous, hwnd, message, wParam, lParam)
                                                  : win::DefWindowProc(hwnd, message, wParam, lParam);
  if (message == win::WM_PAINT) FrameHostFieldOverEditor(hwnd);
  // Control characters such as Backspace start no completion, which would otherwise put back what
  // was just deleted.
  if (message == win::WM_CHAR && static_cast<unsigned char>(wParam) >= ' ') {
    TypeAheadComplete(static_cast<char>(wParam), FindWindowByHwnd(win::GetParent(hwnd)));
  }
  return result;
}

// The old field must commit before the ids change, because validation and the field procedure work
// on the slot's current ids. After a refusal the ids stay on the old field.
std::int32_t SwitchEditField(std::int32_t fieldId) {
  CommitFieldEdit(kCommitField);
  if (ProgramFailureFlag != 0) return ProgramFailureFlag;
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  slot->editFieldId = fieldId;
  slot->editHostFieldId = fieldId;
  return CommitFieldEdit(kStartEdit);
}

// Only sets the ids and starts no edit; an index out of range changes nothing.
void SetEditFieldFromColumn(std::int32_t fieldIndex) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return;
  slot->editFieldId = slot->fields[fieldIndex].id;
  slot->editHostFieldId = slot->fields[fieldIndex].id;
}

// Widens the rectangle to the right, and downwards only when the edit has more than one line. The
// width is then held inside the list control if the host is a list cell.
void ExpandEditorRect(win::RECT* rect) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  if (slot->editLineCount > 1) rect->bottom += ScaleVertical(kEditGrowDown);
  rect->right += ScaleHorizontal(kEditGrowRight);
  LimitToListControl(*slot, slot->editHostFieldId, rect);
  // The extra 2 pixels serve only to repaint the surrounding frame; the caller gets the rectangle
  // without them.
  win::InflateRect(rect, 2, 2);
  win::InvalidateRect(slot->hwnd, rect, 0);
  win::InflateRect(rect, -2, -2);
}

// Carries the open edit to another host field without committing it: editFieldId keeps its value
// and the control and its text are reused.
void MoveFieldEditor(std::int32_t fieldId, std::int32_t invalidate) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editHwnd == nullptr || slot->editFieldId == 0) return;
  // The edit control was drawn enlarged over a growing field: clear all of it.
  const FieldEntry* old = HostField(*slot);
  if (old != nullptr && (old->flags & kFieldEditGrows) != 0) {
    win::RECT area{};
    win::GetWindowRect(slot->editHwnd, &area);
    win::MapWindowPoints(nullptr, slot->hwnd, reinterpret_cast<win::POINT*>(&area), 2);
    // Called for its invalidation only, the enlarged rectangle being discarded. It must run before
    // the host id changes, since the list limit is taken from that id.
    ExpandEditorRect(&area);
  }
  slot->editHostFieldId = fieldId;
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  if (index < 0) return;
  if (invalidate != 0) win::InvalidateRect(slot->hwnd, &slot->fields[index].rect, 0);
  win::RECT rect = slot->fields[index].rect;
  if ((slot->fields[index].flags & kFieldEditGrows) != 0) ExpandEditorRect(&rect);
  // The caret is hidden during the move so that it leaves no mark at the old place.
  win::HideCaret(slot->editHwnd);
  win::MoveWindow(slot->editHwnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0);
  win::ShowCaret(slot->editHwnd);
  // The focus position counts from 1, as SetCurrentField stores it.
  if (slot->focusHwnd == slot->editHwnd) {
    slot->focusFieldId = fieldId;
    slot->focusPosition = FindFocusOrderIndexOfField(fieldId, CurrentWindow) + 1;
  }
}

void Clipboard_PutText(const char* text, std::int32_t windowKind) {
  const std::int32_t n = FindWindowSlot(windowKind);
  if (n < 0 || win::OpenClipboard(AppWindows[n].hwnd) == 0) return;
  win::EmptyClipboard();
  const std::size_t length = std::strlen(text);
  // The block is zeroed and one byte longer than the text, so it stays terminated even when the
  // copy is cut: of 300 characters 255 are copied and the rest is zero.
  sys::HGLOBAL block = sys::GlobalAlloc(sys::GMEM_MOVEABLE | sys::GMEM_ZEROINIT, length + 1);
  if (auto* chars = static_cast<char*>(sys::GlobalLock(block))) {
    std::memcpy(chars, text, length < kClipboardTextLimit ? length : kClipboardTextLimit);
    sys::GlobalUnlock(block);
    // From here the clipboard owns the block, so it must be unlocked first and is not freed.
    win::SetClipboardData(win::CF_TEXT, block);
  }
  win::CloseClipboard();
}

// Holds the picture last taken from the clipboard as a device-independent bitmap, or null;
// ClipboardPicture disposes of it when a new one replaces it.
void* ScrapPicture = nullptr;

// With put 0 the clipboard's bitmap becomes ScrapPicture; any other value puts ScrapPicture on the
// clipboard.
void ClipboardPicture(std::int32_t put) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || win::OpenClipboard(slot->hwnd) == 0) return;
  // A window with no host field counts as a place for pictures, as does an edit of the picture
  // kind.
  const bool pictureField = slot->editHostFieldId == 0 || slot->editInputKind == kInputPicture;
  if (slot->editInputKind != kInputNoEdit && pictureField) {
    if (put == 0) {
      auto bitmap = static_cast<gdi::HBITMAP>(win::GetClipboardData(win::CF_BITMAP));
      void* block = nullptr;
      if (bitmap != nullptr && BitmapToDib(bitmap, nullptr, &block)) {
        // The old picture is disposed of only once the new one has been converted, so a failed
        // conversion keeps it.
        if (ScrapPicture != nullptr) DisposeHandle(ScrapPicture);
        ScrapPicture = block;
      }
    } else if (ScrapPicture != nullptr) {
      gdi::HBITMAP bitmap = nullptr;
      gdi::HPALETTE palette = nullptr;
      if (DibToBitmap(static_cast<const std::uint8_t*>(ScrapPicture), &bitmap, &palette, nullptr, nullptr, nullptr,
                      nullptr)) {
        // The clipboard is emptied only after the conversion worked, so a failure leaves its
        // contents alone.
        win::EmptyClipboard();
        win::SetClipboardData(win::CF_BITMAP, bitmap);
      }
      // The bitmap now belongs to the clipboard, while the palette was never handed over and is
      // deleted here.
      if (palette != nullptr) gdi::DeleteObject(palette);
    }
  }
  win::CloseClipboard();
}
