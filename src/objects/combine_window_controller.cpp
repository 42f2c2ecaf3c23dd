// The combine-records window (combine_window_controller.h).
#include "objects/combine_window_controller.h"

#include <cctype>
#include <string>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "gfx/gdi.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/window_messages.h"
#include "win/controls.h"
#include "win/painting.h"
#include "win/window.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kFirstFieldId = 11;
constexpr std::int32_t kLastFieldId = 46;
constexpr std::int32_t kSecondKind = 231;
constexpr std::int16_t kCombineOpenedList = 320;
constexpr std::int16_t kSameRecordList = 5550;
constexpr std::int32_t kSameRecordItem = 9;
constexpr std::int32_t kFirstStandardButton = 0x4000;
constexpr std::int32_t kLastStandardButton = 0x4012;
// These are positions in the slot's item table, not control ids.
constexpr std::int32_t kFirstComboItem = 6;
constexpr std::int32_t kLastComboItem = 8;
constexpr std::int32_t kLastRecordList = 472;
constexpr std::int16_t kMissingRecordStyle = 1;  // the message is shown before the window closes

// The re-entry guards of the refresh and of the end of a field edit.
bool refreshing = false;
// Held at namespace scope, so the guard is shared by all controllers of this class rather than
// kept per window.
bool endingEdit = false;

bool IsNameField(std::int32_t id) {
  switch (id) {
    case 11: case 16: case 21: case 26: case 31: case 36: case 41: case 46: return true;
    default: return false;
  }
}

// Fields 48 and 49 break the units digit pattern of the other second lines, so code that goes by
// the digit has to treat them apart.
bool IsSecondLine(std::int32_t id) {
  switch (id) {
    case 13: case 18: case 33: case 38: case 48: case 49: return true;
    default: return false;
  }
}

bool IsMergedListButton(std::int32_t id) { return id == 12 || id == 22 || id == 32 || id == 42; }

// A document without a list returns -1, which is skipped here. The old list is freed before the
// new one is built.
void RebuildList(std::int32_t list) {
  if (list < 0 || list > kLastRecordList) return;
  FreeRecordList(static_cast<std::int16_t>(list));
  BuildRecordList(static_cast<std::int16_t>(list));
}

// A list number outside 0 to 472 counts as empty, so a document that supplies no first list ends
// in kCombineListEmpty.
std::int32_t ListCount(std::int32_t list) {
  return list < 0 || list > kLastRecordList ? 0 : RecordListCount(static_cast<std::int16_t>(list));
}

win::HWND ControlOf(std::int32_t controlId) {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? win::GetDlgItem(slot->hwnd, controlId) : nullptr;
}

// Gives an empty string for a null window and cuts longer text at 255 characters.
std::string TextOf(win::HWND hwnd) {
  char buffer[256] = {};
  if (hwnd != nullptr) win::GetWindowText(hwnd, buffer, sizeof buffer);
  return buffer;
}

// Strips spaces only, at both ends. The early return for text of nothing but spaces keeps npos out
// of the length sum below.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Draws the text in the field's rectangle through the current port.
void DrawFieldText(std::int32_t fieldIndex, const sys::CString& text) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  win::RECT rect = GetFieldRect(fieldIndex, CurrentWindow);
  rect.left += 3;
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  // DT_NOPREFIX keeps an ampersand in a record name from being drawn as an underline.
  gdi::DrawText(dc, text.c_str(), -1, &rect, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
  if (release) ReleasePortDC(dc);
}

}  // namespace

CombineWindowController::CombineWindowController(std::int32_t kind, CombineDocument* document,
                                                 TypeAheadLookup* firstLookup, TypeAheadLookup* secondLookup)
    : WindowController(kind, kFirstFieldId, kLastFieldId, 0),
      document_(document),
      firstLookup_(firstLookup),
      secondLookup_(secondLookup) {}

// --- Choosing the records ---------------------------------------------------------------

std::int32_t CombineWindowController::SetRecordId(std::int32_t id) {
  // SetRecordId and SetKeptId call each other. With busy_ set, the inner SetRecordId returns 1 at
  // once, which ends the recursion. OnRefresh reads busy_ as well, to tell a change of the kept
  // record from an ordinary refresh.
  if (busy_ || id == recordId_) return 1;
  busy_ = true;
  SetKeptId(id);
  std::int32_t result = 0;
  if (WindowController::SetRecordId(id) != 0) {
    Document().NotifyLists();
    // The user may pick as kept the record already chosen for merging. With record 5 to be merged
    // and 5 now kept, the merged choice is dropped without a message and the new kept record
    // stands.
    if (!Document().CheckMergedRecord() && Document().Merged().GetError() == kCombineSameRecord) {
      Document().Merged().ClearError();
      SetMergedId(0);
    }
    OnRefresh();
    // Asked again after OnRefresh, because the refresh drops a kept record that fails its checks,
    // and the caller then gets 0.
    result = Document().CheckKeptRecord() ? 1 : 0;
  }
  busy_ = false;
  return result;
}

void CombineWindowController::SetKeptId(std::int32_t id) {
  // Called from outside SetRecordId, this routes a new id through it so that the controller's own
  // record follows. Called from within, busy_ makes that second call return at once.
  if (Document().Kept().SetId(id) && id != recordId_) SetRecordId(id);
}

void CombineWindowController::SetMergedId(std::int32_t id) {
  // The ids before and after are compared because SetId may leave the id as it was; the window is
  // reloaded only on a real change.
  const std::int32_t before = MergedId();
  Document().Merged().SetId(id);
  if (MergedId() != before) Reload(1);
}

std::int32_t CombineWindowController::NameFieldOf(bool merged) {
  // With firstFieldId_ 11, the first layout gives 16 for the kept name and 11 for the merged one,
  // and the second layout gives 26 and 21.
  return firstFieldId_ + 15 - (UsesSecondLayout() ? 0 : 10) - (merged ? 5 : 0);
}

void CombineWindowController::BuildBothLists() {
  RebuildList(Document().FirstListNumber());
  RebuildList(Document().SecondListNumber());
}

// --- Opening and refreshing --------------------------------------------------------------

std::int32_t CombineWindowController::OnOpen() {
  const std::int32_t result = WindowController::OnOpen();
  if (result != 0 && CanCommitFields()) {
    // The title and button updates append to the text already there, so they belong to the opening
    // and not to each refresh.
    UpdateTitle();
    UpdateCombineButtonText();
    Reload(1);
  }
  NotifyListUpdate(kCombineOpenedList, nullptr, false);
  return result;
}

std::int32_t CombineWindowController::OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) {
  const std::int32_t opened = WindowController::OnOpenWithRecord(id, doOpen);
  // OnRefresh raises ProgramFailureFlag when a check fails while SetRecordId is running; that
  // turns a non-zero base result into 0 here.
  if (opened != 0) return ProgramFailureFlag == 0 ? 1 : 0;
  return 1;
}

std::int32_t CombineWindowController::OnRefresh() {
  // Resetting an id below reloads the window or comes back through SetRecordId, which calls
  // OnRefresh again. The nested call must leave at once, or one fault would be handled twice.
  if (refreshing) return 0;
  refreshing = true;
  CombineDocument& document = Document();
  bool keptVanished = false;
  bool mergedAtFault = false;
  bool wrong = true;
  // An id of 0 means nothing is chosen yet, so it is not treated as a vanished record here.
  if (KeptId() != 0 && !document.Kept().IsValid()) {
    document.Kept().SetError(kCombineRecordMissing);
    keptVanished = true;
  } else if (MergedId() != 0 && !document.Merged().IsValid()) {
    document.Merged().SetError(kCombineRecordMissing);
    mergedAtFault = true;
  } else if (document.CheckKeptRecord() && (MergedId() == 0 || document.CheckMergedRecord())) {
    BuildBothLists();
    // The kept record has passed by now, so whatever still goes wrong in this branch is charged to
    // the merged record.
    mergedAtFault = true;
    if (ListCount(document.FirstListNumber()) > 0) {
      const std::int32_t second = document.SecondListNumber();
      // The merged record must be in the second list, except when none is chosen or while
      // SetRecordId is switching the kept record.
      if (MergedId() == 0 || busy_ ||
          (second >= 0 && second <= kLastRecordList && IsInRecordList(MergedId(), static_cast<std::int16_t>(second)))) {
        wrong = false;
      } else {
        document.Merged().SetError(kCombineNotInList);
      }
    } else {
      document.Merged().SetError(kCombineListEmpty);
      // An empty list is a fault only when a merged record is already chosen; otherwise the window
      // stays usable, so that another kept record can be picked.
      if (MergedId() == 0) wrong = false;
    }
  } else {
    mergedAtFault = document.Kept().GetError() == 0;
  }
  if (wrong) {
    // Reported before the ids are reset, because the message is taken from the record at fault. If
    // merged record 7 is not in its list, the message appears, the merged id goes to 0 and the
    // edit restarts on field 11 in the first layout.
    ReportErrors();
    if (keptVanished) PostClose();
    if (mergedAtFault) {
      SetMergedId(0);
    } else {
      SetKeptId(0);
    }
    BeginEditField(NameFieldOf(mergedAtFault));
    // Tells the callers further up, such as OnFieldEditEnd, that the change they started did not
    // go through.
    if (busy_) ProgramFailureFlag = 1;
  }
  refreshing = false;
  return 1;
}

// --- Fields ---------------------------------------------------------------------------------

std::int32_t CombineWindowController::LoadFieldText(std::int32_t fieldIndex, const sys::CString& text) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (IsNameField(id) || IsSecondLine(id)) {
    const sys::CString shown = FieldText(id);
    // The base class is called below even when nothing is drawn, and it gets an empty text in both
    // cases.
    if (CanLoadField(fieldIndex) != 0 && !IsFieldHidden(fieldIndex, CurrentWindow)) DrawFieldText(fieldIndex, shown);
    // Drawn here, within the paint: the field is not invalidated again.
    return WindowController::LoadFieldText(fieldIndex, sys::CString());
  }
  return WindowController::LoadFieldText(fieldIndex, text);
}

sys::CString CombineWindowController::FieldText(std::int32_t fieldId) {
  if (!IsNameField(fieldId) && !IsSecondLine(fieldId)) return sys::CString();
  const std::int32_t value = GetWindowFieldValueById(fieldId, CurrentWindow);
  return RecordText(value, IsNameField(fieldId) ? 0 : 1);
}

std::int32_t CombineWindowController::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  if (IsNameField(id)) {
    // Name fields end in 1 for the merged record and in 6 for the kept one: 21 is merged, 26 is
    // kept.
    const bool merged = id % 10 == 1;
    TypeAheadLookup& lookup = merged ? *secondLookup_ : *firstLookup_;
    lookup.Begin(RecordText(merged ? MergedId() : KeptId(), 0), NameMaxLength(0));
    // EditString is read only after the lookup has begun, and it replaces the text the caller
    // passed in.
    text = EditString;
  }
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t CombineWindowController::OnFieldEditEnd(std::int32_t failed) {
  // Choosing a record below can refresh the window and start another edit. An end of edit arriving
  // meanwhile goes straight to the base class, so the name is not resolved a second time.
  if (endingEdit) return WindowController::OnFieldEditEnd(failed);
  endingEdit = true;
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr ? slot->editFieldId : 0;
  if (IsNameField(id) && ProgramFailureFlag == 0) {
    const bool merged = id % 10 == 1;
    if (merged) {
      // The typed name is resolved with the present record's name and id as the starting point,
      // then the Choose hook may put another id in its place. Either step can raise
      // ProgramFailureFlag, hence the second test of it.
      const std::int32_t chosen = ChooseMergedRecord(secondLookup_->Resolve(RecordText(MergedId(), 0), MergedId()));
      if (ProgramFailureFlag == 0 && chosen != MergedId()) {
        SetEditTextOfWindow(RecordText(chosen, 0), CurrentWindow);
        SetMergedId(chosen);
      }
    } else {
      const std::int32_t chosen = ChooseKeptRecord(firstLookup_->Resolve(RecordText(KeptId(), 0), KeptId()));
      // A result of 0 leaves the kept record alone, whereas for the merged record 0 is accepted
      // and clears the choice.
      if (ProgramFailureFlag == 0 && chosen != 0) {
        SetEditTextOfWindow(RecordText(chosen, 0), CurrentWindow);
        // Goes through SetRecordId because the kept record is also the controller's record and the
        // whole window depends on it.
        if (chosen != KeptId()) SetRecordId(chosen);
      }
    }
  }
  const std::int32_t result = WindowController::OnFieldEditEnd(failed);
  endingEdit = false;
  return result;
}

std::int32_t CombineWindowController::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (IsMergedListButton(id)) {
    // If the current edit cannot be committed, the hit counts as handled and neither list is
    // touched.
    if (CommitCurrentField(1) == 0) return 1;
    BuildBothLists();
    // The lists were rebuilt just above, so the count reflects the records as they are now. It is
    // the first list that is tested, although the button belongs to the merged record.
    if (ListCount(Document().FirstListNumber()) == 0) {
      // With nothing to merge the edit goes to the kept record's name; the
      // list button's own reopening would take it back.
      Document().Merged().SetError(kCombineListEmpty);
      ReportErrors();
      CommitCurrentField(0);
      // Adding 5 turns a merged record's list button into the kept record's: 12 becomes 17, 42
      // becomes 47.
      BeginEditField(ArrowTargetField(id + 5));
      return 1;
    }
    BeginEditField(ArrowTargetField(id));
  }
  return WindowController::OnFieldHit(fieldIndex) != 0 ? 1 : 0;
}

std::int32_t CombineWindowController::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                         std::int32_t queryOnly) {
  // A query only answers that a record would be accepted; the text and the handed record stay
  // untouched.
  if (queryOnly != 0) return 1;
  text = RecordText(value, 0);
  SetHandedLookupRecord(value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t CombineWindowController::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force,
                                                        std::int32_t recordId) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 1;
  const std::int32_t id = slot->fields[fieldIndex].id;
  bool enabled = IsFieldUsable(fieldIndex, CurrentWindow);
  std::int32_t value = recordId;
  // Fields start out hidden and are shown only by a case below, so ids of the other kind's range
  // and ids without a case stay hidden. While preReloadRunning_ is set, this hides every field and
  // leaves its enabled state alone.
  bool hidden = true;
  if (preReloadRunning_ == 0) {
    const bool second = UsesSecondLayout();
    const bool inRange = kind_ == kSecondKind ? id >= 30 && id <= 59 : id >= 1 && id <= 29;
    if (inRange) {
      switch (id) {
        case 11: case 12: case 31: case 32: case 13: case 33:
        case 16: case 17: case 36: case 37: case 18: case 38: {
          hidden = second;
          // Second lines keep the state IsFieldUsable gave them; only names and list buttons are
          // switched with the layout.
          if (!IsSecondLine(id)) enabled = !second;
          // A recordId of -1 means the caller named no record, so the units digit picks it: 12
          // takes the merged id, 17 the kept id. In the layout not shown, -1 is passed on
          // unchanged.
          if (recordId == -1 && !second) value = id % 10 < 5 ? MergedId() : KeptId();
          break;
        }
        case 21: case 22: case 41: case 42: case 26: case 27: case 46: case 47: {
          hidden = !second;
          enabled = second;
          if (recordId == -1 && second) value = id % 10 < 5 ? MergedId() : KeptId();
          break;
        }
        case 48: case 49: {
          hidden = !second;
          // Both ids have a units digit above 5, so the digit test used above would give the kept
          // record for each; they are told apart by id.
          if (recordId == -1 && second) value = id == 48 ? MergedId() : KeptId();
          break;
        }
        default: break;
      }
    }
    SetFieldEnabled(fieldIndex, enabled ? 1 : 0, force, value, CurrentWindow);
  }
  if (hidden) return HideField(fieldIndex, force);
  SetFieldHidden(fieldIndex, 0, force, CurrentWindow);
  return 1;
}

std::int32_t CombineWindowController::HideField(std::int32_t fieldIndex, std::int32_t flag) {
  SetFieldHidden(fieldIndex, 1, flag, CurrentWindow);
  return 1;
}

std::int32_t CombineWindowController::UpdateItemState(std::int32_t itemIndex, std::int32_t flag) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || itemIndex < 0 || itemIndex >= slot->itemCount) return 0;
  if (itemIndex >= kFirstComboItem && itemIndex <= kLastComboItem) {
    DisplayItemEntry& item = slot->items[itemIndex];
    // Items 6 to 8 take consecutive types from ItemTypeBase: with the default base 6, item 7 gets
    // type 7.
    const auto type = static_cast<std::uint32_t>(ItemTypeBase() + itemIndex - kFirstComboItem) & 0xFF;
    // The type sits in bits 8 to 15 and the other flag bits are preserved, so type 7 is stored as
    // 0x0700.
    const std::uint32_t flags = (item.flags & ~0xFF00u) | (type << 8);
    if (flags != item.flags) {
      item.flags = flags;
      if (flag != 0) win::InvalidateRect(slot->hwnd, &item.rect, 1);
    }
  }
  return 1;
}

std::int32_t CombineWindowController::Reload(std::int32_t flag) {
  const std::int32_t result = WindowController::Reload(flag);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return result;
  for (win::HWND child = win::GetWindow(slot->hwnd, win::GW_CHILD); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    // Skips the edit control and the controls that belong to fields, which leaves the window's
    // other child controls, among them the Combine button.
    if (child != slot->editHwnd && FindFieldIndexById(GetControlId(child), CurrentWindow) < 0) {
      // Flag 0 repaints a control only when its enabled state changes, which avoids needless
      // redrawing on each reload.
      UpdateControlState(child, 0);
    }
  }
  return result;
}

std::int32_t CombineWindowController::UpdateControlState(win::HWND control, std::int32_t flag) {
  const std::int32_t id = GetControlId(control);
  // Children with ids from 0x4000 to 0x4012 are enabled and others disabled; the Combine button
  // alone depends on the two records.
  bool enabled = id >= kFirstStandardButton && id <= kLastStandardButton;
  if (id == kOkButtonId) enabled = CanCombineNow();
  const bool was = win::IsWindowEnabled(control) != 0;
  win::EnableWindow(control, enabled ? 1 : 0);
  if (flag != 0 || was != enabled) win::InvalidateRect(control, nullptr, 1);
  return 1;
}

// --- Combining ------------------------------------------------------------------------------

bool CombineWindowController::CanCombineNow() {
  // Both checks run before the results are joined, and the errors they set are cleared. This is a
  // mere question asked on reloads, so it must not leave an error for ReportErrors to show later.
  const bool kept = Document().CheckKeptRecord();
  const bool merged = Document().CheckMergedRecord();
  Document().Kept().ClearError();
  Document().Merged().ClearError();
  return kept && merged;
}

std::int32_t CombineWindowController::RunCombine() {
  // Committed first, so that a name still being typed is settled before the ids are read.
  if (CommitCurrentField(1) == 0) return 0;
  if (MergedId() != 0) {
    if (ConfirmCombine()) {
      const std::int32_t combined = Document().Combine();
      if (combined != 0) return combined;
    }
  } else {
    Document().Merged().SetError(kCombineNothingChosen);
  }
  // Reached after a failed combine, a declined confirmation or a missing choice. Declining sets no
  // error of its own.
  ReportErrors();
  SelectRadio(radioIdBase_);
  return 0;
}

std::int32_t CombineWindowController::OnItemHit(win::HWND control) {
  // When nothing was combined the click ends here, and the base class handles the Combine button
  // only after a successful combine.
  if (GetControlId(control) == kOkButtonId && RunCombine() == 0) return 1;
  return WindowController::OnItemHit(control) == 0 ? 0 : 1;
}

std::int32_t CombineWindowController::ReportErrors() {
  RecordObject* record = nullptr;
  // The kept record's error takes precedence. Both reporters are cleared at the end, so an error
  // on the merged record is then dropped without being shown.
  if (Document().Kept().GetError() != 0) {
    record = &Document().Kept();
  } else if (Document().Merged().GetError() != 0) {
    record = &Document().Merged();
  }
  if (record == nullptr) return 0;
  const std::int32_t code = record->GetError();
  if (code == kCombineRecordMissing) {
    ShowOptionalListMessage(static_cast<std::int16_t>(record->MessageListId()), 1, kind_, kMissingRecordStyle);
  } else if (code == kCombineSameRecord) {
    // This message comes from a fixed list and item, not from the record's own message list.
    RecordErrorReporter(kSameRecordList, kSameRecordItem).ReportRecordError(code);
  } else {
    record->ReportRecordError(code);
  }
  Document().Kept().ClearError();
  Document().Merged().ClearError();
  return 1;
}

// --- Title and button text ------------------------------------------------------------------

sys::CString CombineWindowController::RecordTypeNoun(bool capitalised, bool plural) {
  std::string noun = GetIndString(Document().Kept().MessageListId(), 1).c_str();
  // Leaves early because the first and last characters are read below, which an empty string does
  // not have.
  if (noun.empty()) return sys::CString();
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // accented letters can have where char is signed.
  if (capitalised) noun[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(noun[0])));
  if (plural) {
    if (noun.back() == 's') {
      noun += "es";
    } else if (noun.back() == 'y') {
      noun.back() = 'i';
      noun += "es";
    } else {
      noun += "s";
    }
  }
  return noun.c_str();
}

void CombineWindowController::UpdateTitle() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  // The noun is added directly to the present title, so the separating space has to come from that
  // title. Trimming removes the space left over when the noun is empty.
  SetTitle(Trimmed(TextOf(slot->hwnd) + RecordTypeNoun(true, true).c_str()).c_str());
}

void CombineWindowController::UpdateCombineButtonText() {
  if (win::HWND button = ControlOf(kOkButtonId)) {
    // The text is built from what the button shows now, so a second call on the same button would
    // append the noun again.
    win::SetWindowText(button, Trimmed(TextOf(button) + RecordTypeNoun(true, true).c_str()).c_str());
  }
}
