// The information lists' entry windows (see info_list_entry_window.h).
#include "trade/info_list_entry_window.h"

#include <map>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/string_lists.h"
#include "data/list_entries.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/date_text_fields.h"
#include "objects/record_texts.h"
#include "objects/window_messages.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Runs the windows that show and edit one entry each, with one lasting controller per window kind.
// The entry id held by the controller decides everything: 0 means a blank entry, so a commit
// creates, and any other id means it renames. A typed name passes from the end of the edit to the
// commit, which works in its own update and then shows the result. Refusals travel through
// ProgramFailureFlag, which is read before the update ends and set again afterwards. The pending
// texts and pending payment type live outside the controllers and feed the next new entry.
constexpr std::int16_t kEraseShownItem = 2;
constexpr std::int16_t kEraseBlankItem = 3;
constexpr std::int16_t kDuplicateItem = 4;
constexpr std::int16_t kCommentGoneItem = 5;
// The other lists use item 5 for the refusal to erase, so their message for a vanished entry has a
// number of its own.
constexpr std::int16_t kOtherGoneItem = 7;

// Texts waiting for a new entry, keyed by window kind. The map is built on first use, so it is
// ready whenever a caller first needs it.
std::map<std::int32_t, std::string>& PendingTexts() {
  static std::map<std::int32_t, std::string> texts;
  return texts;
}

// Type for the next new payment method, from 0 to 4. It follows the last type chosen or the last
// method opened, and outlives the window.
std::int16_t pendingType = 0;

// Removes spaces only, not tabs: "  Air mail " becomes "Air mail", and a text of nothing but
// spaces becomes empty.
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text.erase(0, first);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool EntryExists(std::int32_t entry) { return entry > 0 && GetKey(kRecordTypeListEntry, entry) != 0; }

}  // namespace

void InfoListEntry_SetPendingText(std::int32_t kind, const char* text) {
  std::string& pending = PendingTexts()[kind];
  pending = text != nullptr ? text : "";
  // The lists other than comments take at most 20 characters of it.
  if (kind != 117 && pending.size() > 20) pending.resize(20);
}

std::int16_t PaymentMethod_PendingType() { return pendingType; }

// Keeps a reference to the member, which must outlive the window; the rows of the member table do.
InfoListEntryWindow::InfoListEntryWindow(const InfoListMember& member)
    : WindowController(member.windowKind, kEntryNameField, kEntryTypeField), member_(member) {}

std::string InfoListEntryWindow::ShownName() const { return ListEntry_GetName(entry_).c_str(); }

// --- Opening and showing -------------------------------------------------------------------

std::int32_t InfoListEntryWindow::OnOpen() {
  // Has to be read before the window is opened, after which the answer would be yes in any case. A
  // window that was already open keeps its entry and its edit.
  const bool wasOpen = IsKindOpen(member_.windowKind);
  OpenControllerWindow(member_.windowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr || wasOpen) return ProgramFailureFlag == 0 ? 1 : 0;
  closingUnseen_ = false;
  Show(0);
  BeginEditField(kEntryNameField);
  return 1;
}

std::int32_t InfoListEntryWindow::OnOpenWithRecord(std::int32_t entry, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  const bool wasOpen = IsKindOpen(member_.windowKind);
  OpenControllerWindow(member_.windowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  // An open window commits its edit before it changes entries; if the commit is refused, the old
  // entry stays.
  if (wasOpen && CommitCurrentField(1) == 0) return 0;
  closingUnseen_ = false;
  if (member_.tab == kInfoTabPayment && EntryExists(entry)) pendingType = PaymentMethod_GetType(entry);
  // An entry that no longer exists opens as a blank one. The entry must be set before editing
  // begins, because the edit takes its starting text from it.
  Show(EntryExists(entry) ? entry : 0);
  BeginEditField(kEntryNameField);
  return 1;
}

// Only stores the id and asks for a repaint; the texts are drawn later from that id. The menu text
// also depends on it, so the id is set first.
void InfoListEntryWindow::Show(std::int32_t entry) {
  entry_ = entry;
  sys::CString text;
  SetEraseItemText(text);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t InfoListEntryWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out here, so its stored text is not drawn over the edit.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    sys::CString text;
    if (field.id == kEntryNameField) text = ShownName().c_str();
    if (field.id == kEntryTypeField) {
      // A blank entry has no record to read, so the pending type is shown, one higher because list
      // items count from 1.
      text = entry_ != 0 ? PaymentMethod_GetTypeText(entry_)
                         : GetIndString(kPaymentTypeTexts, static_cast<std::int16_t>(pendingType + 1));
    }
    DrawTextJustified(text.c_str(), 0, &rect);
  }
  return 1;
}

// --- The name ------------------------------------------------------------------------------

std::int32_t InfoListEntryWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kEntryNameField) return 0;
  sys::CString name = ShownName().c_str();
  if (entry_ == 0) {
    std::string& pending = PendingTexts()[member_.windowKind];
    name = pending.c_str();
    // The waiting text is used once; the next blank entry of this kind starts empty.
    pending.clear();
  }
  if (member_.tab == kInfoTabComments) {
    TextField_Handle(1, &name, 1, member_.nameLimit);
  } else {
    AllowTextKeys(member_.nameLimit);
    EditString = name.Left(member_.nameLimit);
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

bool InfoListEntryWindow::CommitName(const std::string& typed) {
  const std::string text = Trimmed(typed);
  // Compared after trimming, so added spaces around an unchanged name cause no update and no
  // question.
  if (text == ShownName()) return true;
  ProgramFailureFlag = 0;
  const bool comments = member_.tab == kInfoTabComments;
  const bool erasing = text.empty() && entry_ != 0;
  // Comments ask before the update, the other lists inside it.
  if (comments && erasing && !InfoListEntry_CanErase(member_, entry_)) return false;
  if (!BeginUpdate()) return false;
  // Stays 0 when the name was emptied, which makes the window show a blank entry.
  std::int32_t result = 0;
  // The result can be ignored because a refusal or cancel sets the flag, and the flag is tested
  // next.
  if (erasing && !comments) InfoListEntry_CanErase(member_, entry_);
  if (ProgramFailureFlag == 0 && !text.empty()) {
    // The shown entry is left out of the search, so changing only the letter case of its name is
    // not a duplicate.
    if (InfoListEntry_FindByName(member_, text, entry_) != 0) {
      AlertFromStringList(member_.texts, kDuplicateItem);
      ProgramFailureFlag = 1;
    } else if (entry_ != 0) {
      if (InfoListEntry_Rename(member_, entry_, text)) result = entry_;
    } else {
      result = InfoListEntry_Create(member_, text, pendingType);
    }
  }
  // Kept in a local and put back into the flag after EndUpdate, so the caller sees the failure
  // whatever ending the update does to the flag.
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) {
    ProgramFailureFlag = 1;
    return false;
  }
  Show(result);
  return true;
}

std::int32_t InfoListEntryWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kEntryNameField) return WindowController::OnFieldEditEnd(failed);
  // Nothing is committed after a failure or when the entry has vanished. In the second case the
  // answer is still 1, so the window can close.
  if (failed != 0 || ProgramFailureFlag != 0 || closingUnseen_) {
    editing_ = 0;
    return closingUnseen_ ? 1 : 0;
  }
  sys::CString typed = EditString;
  if (member_.tab == kInfoTabComments) TextField_Handle(0, &typed, 1, member_.nameLimit);
  if (!CommitName(typed.c_str())) {
    // A refused name gives way to the stored one, and the edit stays open because editing_ is not
    // cleared.
    EditString = ShownName().c_str();
    ProgramFailureFlag = 1;
    return 0;
  }
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return 1;
}

// --- The payment type ----------------------------------------------------------------------

bool InfoListEntryWindow::ChooseType(std::int16_t type) {
  if (member_.tab != kInfoTabPayment || type < 0 || type > 4) return false;
  const std::int16_t shown = entry_ != 0 ? PaymentMethod_GetType(entry_) : pendingType;
  // Choosing the type already shown succeeds without an update or a question.
  if (type == shown) return true;
  if (entry_ != 0) {
    if (!BeginUpdate()) return false;
    // Looked up again inside the update, since the entry may have been erased while the window was
    // showing it.
    if (!EntryExists(entry_)) {
      PostAppEvent(7, member_.windowKind);
      ProgramFailureFlag = 1;
    } else {
      PaymentMethod_SetType(entry_, type);
    }
    const bool failed = ProgramFailureFlag != 0;
    if (failed) MarkUpdateForAbort();
    EndUpdate();
    if (failed) {
      ProgramFailureFlag = 1;
      return false;
    }
  }
  // For a blank entry this is the only effect: the type is stored when a name is committed and the
  // entry is created. After a change to an existing method, the next new one starts with the same
  // type.
  pendingType = type;
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return true;
}

std::int32_t InfoListEntryWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  if (slot->fields[fieldIndex].id == kEntryTypeField && member_.tab == kInfoTabPayment) {
    // A name typed into a blank entry is committed first, so the chosen type goes to the entry
    // just created. The current type is read afterwards because the commit may change which entry
    // is shown.
    if (CommitCurrentField(1) == 0) return 1;
    const std::int16_t shown = entry_ != 0 ? PaymentMethod_GetType(entry_) : pendingType;
    ChooseType(static_cast<std::int16_t>(PopupFieldSelectAt(fieldIndex, kPaymentTypeTexts, shown)));
    BeginEditField(kEntryNameField);
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

// --- Buttons, erasing, refresh, closing ----------------------------------------------------

std::int32_t InfoListEntryWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kEntryOkButton:
      if (CommitCurrentField(1) == 0) return 1;
      // The close is posted to the event queue instead of being carried out inside this handler.
      PostAppEvent(kCloseKindQueue, member_.windowKind);
      return 1;
    case kEntryNewButton:
      if (CommitCurrentField(1) == 0) return 1;
      Show(0);
      BeginEditField(kEntryNameField);
      return 1;
    case kEntryTypeButton: {
      const std::int32_t index = FindFieldIndexById(kEntryTypeField, CurrentWindow);
      // The button takes the same path as a click in the type field, including the commit of the
      // name.
      if (index >= 0) OnFieldHit(index);
      return 1;
    }
    default: return WindowController::OnItemHit(control);
  }
}

// Item 2 is for a shown entry and item 3 for a blank one; the text goes both to the caller and
// into the Edit menu.
std::int32_t InfoListEntryWindow::SetEraseItemText(sys::CString& text) {
  const std::int16_t item = entry_ != 0 ? kEraseShownItem : kEraseBlankItem;
  text = GetIndString(member_.texts, item);
  SetEditMenuItemText(member_.texts, item);
  return 1;
}

bool InfoListEntryWindow::EraseShown() {
  if (entry_ == 0) return false;
  CommitCurrentField(0);
  // Clears a failure left by the commit above, so a name that was refused does not stop the erase.
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) return false;
  // The check and the erase share one update. A refusal or cancel sets the flag, and the update is
  // then aborted.
  if (InfoListEntry_CanErase(member_, entry_)) InfoListEntry_Erase(member_, entry_);
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) {
    ProgramFailureFlag = 1;
    return false;
  }
  Show(0);
  PostAppEvent(kCloseKindQueue, member_.windowKind);
  return true;
}

std::int32_t InfoListEntryWindow::Revert() { return EraseShown() ? 1 : 0; }

// An entry another user erased: the window says so and closes without
// taking the edit. A blank new entry stays as it is.
std::int32_t InfoListEntryWindow::OnRefresh() {
  if (entry_ == 0 || EntryExists(entry_)) return 1;
  // Set before the alert and the posted close, so an edit that ends in the meantime is not
  // committed to an entry that is gone.
  closingUnseen_ = true;
  AlertFromStringList(member_.texts, member_.tab == kInfoTabComments ? kCommentGoneItem : kOtherGoneItem);
  PostAppEvent(kCloseKindQueue, member_.windowKind);
  return 1;
}

std::int32_t InfoListEntryWindow::OnClose() {
  // A refused commit keeps the window open, unless the entry has vanished and the edit is to be
  // dropped.
  if (!closingUnseen_ && CommitCurrentField(1) == 0) return 0;
  ProgramFailureFlag = 0;
  // The controller is used again for the next opening, so its state must not carry over.
  closingUnseen_ = false;
  entry_ = 0;
  return WindowController::OnClose();
}

// Creates the controller on the first request and returns the same one after that; a kind without
// a member gives null. The cast relies on these kinds' slots holding nothing but this class.
InfoListEntryWindow* InfoListEntryController(std::int32_t kind) {
  const InfoListMember* member = InfoListMemberOfKind(kind);
  if (member == nullptr) return nullptr;
  WindowController** slot = KindControllerSlot(kind);
  if (*slot == nullptr) *slot = new InfoListEntryWindow(*member);
  return static_cast<InfoListEntryWindow*>(*slot);
}

namespace {

// With the kind as a template argument, the procedures need no captures. Procedure 16 opens a
// blank entry and procedure 1 opens a given one.
template <std::int32_t Kind>
void RegisterEntryKind() {
  RegisterKindProc(16, Kind, [](std::int32_t) { InfoListEntryController(Kind)->OnOpen(); });
  RegisterKindProc(1, Kind, [](std::int32_t entry) { InfoListEntryController(Kind)->OnOpenWithRecord(entry, 1); });
}

}  // namespace

// Each number must be a window kind in the member table, because the procedures use the controller
// without testing it for null.
void RegisterInfoListEntryClasses() {
  RegisterEntryKind<117>();
  RegisterEntryKind<118>();
  RegisterEntryKind<169>();
  RegisterEntryKind<179>();
}
