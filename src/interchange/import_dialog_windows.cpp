// The options dialog and the field-matching window; see
// import_dialog_windows.h.
#include "interchange/import_dialog_windows.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/string_lists.h"
#include "interchange/accountant_files.h"
#include "interchange/export_run.h"
#include "interchange/import_dialogs.h"
#include "interchange/ledger_transfer.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

// Runs the two windows that lead to an import or export, each class serving both directions
// through isExport_. The options dialog writes choices straight into the shared ImportSettings,
// ExportChoices and ExportFilters, and lays its fields out again after a pop-up choice. Confirming
// it posts the opening of the matching window, except for the accountants' files, whose export
// starts at once. The matching window pairs columns with fields in the shared FieldMatching and
// ImportFieldOrder, and cancels the matching when it closes unconfirmed.
constexpr std::int16_t kKindNames = 5051;
constexpr std::int16_t kDelimiterList = 5052;
constexpr std::int16_t kFirstRecordList = 5053;
constexpr std::int16_t kFormulaGuardList = 5065;
constexpr std::int16_t kSensitiveDetailsList = 5066;
constexpr std::int16_t kItemImportTitle = 5;
constexpr std::int16_t kItemExportTitle = 6;
constexpr std::int16_t kItemNoColumns = 7;
constexpr std::int32_t kHeadingField = 10;
constexpr std::int32_t kFilterLength = 255;

// The options dialog's pop-up fields, in the order they are drawn.
constexpr std::int32_t kPopupFields[] = {kIdentificationField, kDelimiterField,  kFirstRecordField,    kDuplicateField,
                                         kJournalField,        kJournalSubField, kFormulaGuardField, kSensitiveDetailsField};
constexpr std::int32_t kTextFields[] = {kLettersField, kText1Field, kText2Field};
// Arrange stacks the fields in this order. A field left out here is neither placed nor hidden, and
// one that is a pop-up must also stand in kPopupFields to be drawn and clicked as such.
constexpr std::int32_t kRowOrder[] = {kDelimiterField,  kFirstRecordField, kIdentificationField, kDuplicateField,
                                      kJournalField,    kJournalSubField,  kLettersField,        kText1Field,
                                      kText2Field,      kFormulaGuardField, kSensitiveDetailsField};
constexpr std::int32_t kFirstRowTop = 50;
constexpr std::int32_t kRowHeight = 26;
constexpr std::int32_t kLabelLeft = 16;

std::int32_t ImportKind() { return ImportSettings.importKind; }

// For these kinds the journal pop-up edits statusOption instead of journalOption, so reading and
// storing the choice must both ask here.
bool IsSaleOrPurchase(std::int32_t kind) { return kind >= 10 && kind <= 18; }

sys::CString Text(std::int16_t item) { return GetIndString(kImportDialogTexts, item); }

// The string list of a pop-up field for the current settings; 0 none.
std::int16_t PopupList(std::int32_t fieldId) {
  // A result of 0 also hides the pop-up in Arrange and leaves its clicks to the base class in
  // OnFieldHit.
  switch (fieldId) {
    case kIdentificationField: return IdentificationOptionList(ImportKind());
    case kDelimiterField: return kDelimiterList;
    case kFirstRecordField: return kFirstRecordList;
    case kDuplicateField: return DuplicateOptionList(ImportKind(), ImportSettings.identificationOption);
    case kJournalField: return JournalOptionList(ImportKind());
    // The sub-list depends on the journal chosen, which is why ChooseOption sets the sub-option
    // back to 0 when the journal changes.
    case kJournalSubField: return ImportSettings.journalOption == 3 ? 3002 : 3003;
    case kFormulaGuardField: return kFormulaGuardList;
    case kSensitiveDetailsField: return kSensitiveDetailsList;
    default: return 0;
  }
}

// The pop-up item (from 1) a field shows.
std::int32_t PopupItem(std::int32_t fieldId) {
  switch (fieldId) {
    case kIdentificationField: return ImportSettings.identificationOption + 1;
    // The list has two items, so a stored type 2 or 3 shows as item 2. The clamp affects the
    // display only; the setting keeps its value until the user chooses.
    case kDelimiterField: return std::clamp(ImportSettings.delimiterType, 0, 1) + 1;
    case kFirstRecordField: return ImportSettings.firstRecordIsData ? 2 : 1;
    case kDuplicateField: return DuplicateOptionItem(ImportKind(), ImportSettings.duplicateOption);
    case kJournalField: return (IsSaleOrPurchase(ImportKind()) ? ImportSettings.statusOption : ImportSettings.journalOption) + 1;
    case kJournalSubField: return ImportSettings.journalSubOption + 1;
    // The two export switches run opposite ways: item 1 guards formulas, while item 2 puts
    // sensitive details in clear. ChooseOption must mirror both.
    case kFormulaGuardField: return ExportChoices.guardFormulas ? 1 : 2;
    case kSensitiveDetailsField: return ExportChoices.sensitiveInClear ? 2 : 1;
    default: return 0;
  }
}

// A text field is drawn in its box, as the editor shows it.
void DrawFieldText(WindowController& window, std::int32_t fieldId) {
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  if (index < 0 || IsFieldHidden(index, CurrentWindow)) return;
  gdi::RECT rect = GetFieldRectById(fieldId, CurrentWindow);
  if (std::find(std::begin(kTextFields), std::end(kTextFields), fieldId) != std::end(kTextFields)) {
    // The box is drawn first and the rectangle then shrunk by one pixel on each side, so that the
    // erase below does not wipe the frame.
    FrameRect(&rect);
    rect.left += 1;
    rect.top += 1;
    rect.right -= 1;
    rect.bottom -= 1;
  }
  EraseRect(&rect);
  rect.left += 4;
  DrawTextJustified(window.FieldText(fieldId).c_str(), 0, &rect);
}

void ShowFieldAndLabel(std::int32_t id, bool shown) {
  // The field call takes a hidden flag and the label call a shown one, hence the opposite values.
  // Field and label are found by the same id.
  SetFieldHiddenById(id, shown ? 0 : 1, 1, CurrentWindow);
  const std::int32_t label = FindItemIndexById(id, CurrentWindow);
  if (label >= 0) SetItemState(label, shown ? 1 : 0, 0, 1);
}

void ShowLabel(std::int32_t id, bool shown) {
  const std::int32_t label = FindItemIndexById(id, CurrentWindow);
  if (label >= 0) SetItemState(label, shown ? 1 : 0, 0, 1);
}

// Only a shown text field is filled: a hidden one would leave an empty
// box where it stood.
void SetFieldFilled(std::int32_t index, bool filled) {
  AppWindowSlot* slot = CurrentSlot();
  // FindFieldIndexById can give a negative index, which is dropped here before it reaches the
  // field array.
  if (slot == nullptr || index < 0 || index >= slot->fieldCount) return;
  FieldEntry& field = slot->fields[index];
  field.flags = filled ? (field.flags | kFieldFilled) : (field.flags & ~kFieldFilled);
}

void InvalidateWindow() {
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

}  // namespace

// --- Kinds 93 and 94 ---------------------------------------------------------------------

ImportOptionsWindow::ImportOptionsWindow(bool isExport)
    : WindowController(isExport ? kExportOptionsKind : kImportOptionsKind), isExport_(isExport) {}

std::int32_t ImportOptionsWindow::OnOpen() {
  // Taken before the base class opens the window, since afterwards a slot could be found in either
  // case. A window already open skips the setup below and keeps the choices made in it.
  const bool wasOpen = FindWindowSlot(kind_) >= 0;
  if (WindowController::OnOpen() == 0 || wasOpen) return ProgramFailureFlag == 0 ? 1 : 0;
  ResetExportFilters();
  ClampDuplicateOption(ImportKind());
  // An export of sales or purchases starts at status option 3, the fourth item of its pop-up.
  if (isExport_ && IsSaleOrPurchase(ImportKind())) ImportSettings.statusOption = 3;
  Arrange();
  sys::CString title = Text(isExport_ ? kItemExportTitle : kItemImportTitle);
  SubstituteParams(title, GetIndString(kKindNames, static_cast<std::int16_t>(ImportKind())).c_str(), "", "", "");
  SetTitle(title.c_str());
  return 1;
}

// Brings settings and layout into line with the kind. Options the kind does not offer are reset
// first, because the lists and the fields shown depend on them; then the shown fields are stacked
// and the open editor follows its field.
void ImportOptionsWindow::Arrange() {
  const std::int32_t kind = ImportKind();
  // Only cards, sales, purchases and custom lists have a third matching mode.
  if (!(kind >= 6 && kind <= 18) && kind != 28 && ImportSettings.duplicateOption == 2) ImportSettings.duplicateOption = 0;
  // A sub-option that is out of sight is cleared, so that an earlier choice does not stay in the
  // settings unseen.
  if (!OptionsFieldShown(kJournalSubField, kind, isExport_)) ImportSettings.journalSubOption = 0;
  // The shown fields stand one under the other, each beside its label.
  std::int32_t top = kFirstRowTop;
  for (const std::int32_t id : kRowOrder) {
    const bool isPopup = std::find(std::begin(kPopupFields), std::end(kPopupFields), id) != std::end(kPopupFields);
    const bool shown = OptionsFieldShown(id, kind, isExport_) && (!isPopup || PopupList(id) != 0);
    ShowFieldAndLabel(id, shown);
    const std::int32_t index = FindFieldIndexById(id, CurrentWindow);
    SetFieldFramed(index, shown);
    SetFieldFilled(index, shown && !isPopup);
    // Hidden fields do not advance the top, so no gap remains: if the first row is shown at 50,
    // the next shown one stands at 76, whatever was hidden between them.
    if (!shown || index < 0) continue;
    win::RECT change{};
    MoveFieldTo(index, top, GetFieldRect(index, CurrentWindow).left, &change);
    const std::int32_t label = FindItemIndexById(id, CurrentWindow);
    if (label >= 0) MoveItemTo(label, top + 2, kLabelLeft, &change);
    top += kRowHeight;
  }
  // The regions are rebuilt only once the fields have their final places.
  RebuildFieldRegions();
  // Comes before the editor is moved, so that an edit in a field just hidden is ended first.
  LeaveHiddenFieldEdit();
  // An editor open on a field that moved goes with it.
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->editHwnd != nullptr && slot->editFieldId != 0) MoveFieldEditor(slot->editFieldId, 0);
  InvalidateWindow();
}

// A text field the kind does not offer gives up the edit it may hold, and
// the editor goes out of sight with it.
void ImportOptionsWindow::LeaveHiddenFieldEdit() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId == 0) return;
  const std::int32_t index = FindFieldIndexById(slot->editFieldId, CurrentWindow);
  if (index >= 0 && !IsFieldHidden(index, CurrentWindow)) return;
  // The edit is committed before its editor is hidden, and the editor handle is looked at again
  // afterwards because the commit may have changed it.
  CommitCurrentField(0);
  if (slot->editHwnd != nullptr) win::ShowWindow(slot->editHwnd, win::SW_HIDE);
}

sys::CString ImportOptionsWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kHeadingField) {
    sys::CString text = Text(isExport_ ? kItemExportTitle : kItemImportTitle);
    SubstituteParams(text, GetIndString(kKindNames, static_cast<std::int16_t>(ImportKind())).c_str(), "", "", "");
    return text;
  }
  if (fieldId == kLettersField) return LettersOfMask(ExportFilters.letters);
  if (fieldId == kText1Field) return ExportFilters.text1;
  if (fieldId == kText2Field) return ExportFilters.text2;
  const std::int16_t list = PopupList(fieldId);
  return list != 0 ? GetIndString(list, static_cast<std::int16_t>(PopupItem(fieldId))) : sys::CString();
}

void ImportOptionsWindow::ChooseOption(std::int32_t fieldId, std::int32_t item) {
  // Pop-up items count from 1 and most settings from 0: item 3 is stored as 2, and an item below 1
  // as 0.
  const std::int32_t value = std::max(item - 1, 0);
  switch (fieldId) {
    case kIdentificationField:
      ImportSettings.identificationOption = value;
      // Contact logs offer duplicates 2 and 3 only for identification 1.
      if (ImportKind() == 29 && value == 0 && ImportSettings.duplicateOption >= 2) ImportSettings.duplicateOption = 0;
      break;
    case kDelimiterField: ImportSettings.delimiterType = std::min(value, 1); break;
    case kFirstRecordField: ImportSettings.firstRecordIsData = value == 1; break;
    // Duplicate items are mapped by kind instead of by subtracting 1, matching
    // DuplicateOptionItem, which PopupItem uses for display.
    case kDuplicateField: ImportSettings.duplicateOption = DuplicateOptionOfItem(ImportKind(), item); break;
    case kJournalField:
      if (IsSaleOrPurchase(ImportKind())) {
        ImportSettings.statusOption = value;
      } else {
        ImportSettings.journalOption = value;
        ImportSettings.journalSubOption = 0;
      }
      break;
    case kJournalSubField: ImportSettings.journalSubOption = value; break;
    case kFormulaGuardField: ExportChoices.guardFormulas = value == 0; break;
    case kSensitiveDetailsField: ExportChoices.sensitiveInClear = value == 1; break;
    default: return;
  }
  // A choice can change which fields and lists apply, so the layout is redone each time; an
  // unknown field id has already returned above.
  Arrange();
}

std::int32_t ImportOptionsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  const std::int16_t list = PopupList(id);
  if (list == 0 || std::find(std::begin(kPopupFields), std::end(kPopupFields), id) == std::end(kPopupFields)) {
    return WindowController::OnFieldHit(fieldIndex);
  }
  // The pop-up counts its items from 0, the options from 1.
  const std::int32_t before = PopupItem(id) - 1;
  // If item 3 is shown, before is 2; picking the first entry gives 0, which is passed on as item
  // 1. A negative result or the same entry leaves the settings alone.
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, list, before);
  if (chosen >= 0 && chosen != before) ChooseOption(id, chosen + 1);
  return 1;
}

std::int32_t ImportOptionsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr) {
    text = FieldText(slot->editFieldId);
    // The key filter is set before the base class begins the edit, so it fits the field being
    // entered: capitals for the letters field, up to 255 characters for the texts.
    if (slot->editFieldId == kLettersField) {
      AllowCapitalLetterKeys();
    } else {
      AllowTextKeys(kFilterLength);
    }
  }
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t ImportOptionsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  // A failed edit stores nothing, so the filters keep their former values.
  if (failed == 0 && slot != nullptr) {
    const sys::CString text = EditString.Left(kFilterLength);
    switch (slot->editFieldId) {
      case kLettersField: ExportFilters.letters = MaskOfLetters(text.c_str()); break;
      case kText1Field: ExportFilters.text1 = text; break;
      case kText2Field: ExportFilters.text2 = text; break;
      default: break;
    }
    ResetExportFilters();
  }
  return WindowController::OnFieldEditEnd(failed);
}

bool ImportOptionsWindow::Confirm() {
  // An open edit is committed first; if the commit returns 0, the dialog stays open and no next
  // step starts.
  if (CommitCurrentField(1) == 0) return false;
  if (isExport_ && !IsExportKindOffered(ImportKind())) {
    if (!ImportSettings.quiet) AlertFromStringList(kImportDialogTexts, kItemExportNotAvailable);
    PostClose();
    return false;
  }
  if (isExport_ && IsAccountantExportKind(ImportKind())) {
    // The accountants' files have fixed fields: no matching, the run next.
    if (ImportKind() == kAccountBalanceFileKind) ExportChoices.month = DefaultExportMonth();
    PostClose();
    if (!ChooseExportFile()) {
      // Backing out of the file choice is not treated as a program failure, so the flag is
      // cleared; the dialog's close has already been posted.
      ProgramFailureFlag = 0;
      return false;
    }
    StartExportRun();
    return true;
  }
  // The matching window is opened by a posted event, through the procedure registered for its
  // kind, not from within this dialog's own handler.
  PostAppEvent(kOpenKindQueue, isExport_ ? kExportMatchingKind : kImportMatchingKind);
  PostClose();
  return true;
}

std::int32_t ImportOptionsWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) != kOkButtonId || ProgramFailureFlag != 0) return WindowController::OnItemHit(control);
  // The result is ignored because the click counts as handled even when the dialog stays open.
  Confirm();
  return 1;
}

std::int32_t ImportOptionsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawFieldText(*this, kHeadingField);
  for (const std::int32_t id : kPopupFields) DrawFieldText(*this, id);
  const AppWindowSlot* slot = CurrentSlot();
  for (const std::int32_t id : kTextFields) {
    // The field being edited is left to its editor, which shows the text itself.
    if (slot != nullptr && slot->editFieldId != id) DrawFieldText(*this, id);
  }
  return 1;
}

// --- Kinds 95 and 96 ---------------------------------------------------------------------

FieldMatchingWindow::FieldMatchingWindow(bool isExport)
    : WindowController(isExport ? kExportMatchingKind : kImportMatchingKind), isExport_(isExport) {}

std::int32_t FieldMatchingWindow::OnOpen() {
  if (FindWindowSlot(kind_) >= 0) return WindowController::OnOpen();
  // The import file is chosen before the window opens, so backing out leaves no window behind. If
  // the window then fails to open, the matching is cancelled below.
  if (!isExport_ && !ChooseImportFile()) return 0;
  if (WindowController::OnOpen() == 0) {
    CancelFieldMatching();
    return 0;
  }
  confirmed_ = false;
  firstColumn_ = 1;
  firstField_ = 1;
  if (!BeginFieldMatching(isExport_)) {
    // Marks the window as confirmed so that OnClose does not cancel a matching that never began.
    confirmed_ = true;
    PostClose();
    return 0;
  }
  SetTitle(GetIndString(kKindNames, static_cast<std::int16_t>(ImportKind())).c_str());
  // Labels 1 and 3 explain an import, 2 and 6 an export.
  for (const std::int32_t label : {1, 3}) ShowLabel(label, !isExport_);
  for (const std::int32_t label : {2, 6}) ShowLabel(label, isExport_);
  Redraw();
  return 1;
}

std::int32_t FieldMatchingWindow::OnClose() {
  if (!confirmed_) CancelFieldMatching();
  // The controller is kept for the next opening of this kind, so the flag must not carry over.
  confirmed_ = false;
  return WindowController::OnClose();
}

sys::CString FieldMatchingWindow::FieldText(std::int32_t fieldId) {
  // Turns a row's field id into a column number: with firstColumn_ at 4, the second row shows
  // column 5, entry 4 of the names. Rows past the last column stay blank.
  const std::int32_t columnRow = fieldId - kMatchingColumnRows + firstColumn_;
  if (fieldId >= kMatchingColumnRows && fieldId < kMatchingColumnRows + kMatchingVisibleRows) {
    if (columnRow < 1 || columnRow > static_cast<std::int32_t>(FieldMatching.columnNames.size())) return "";
    return FieldMatching.columnNames[static_cast<std::size_t>(columnRow - 1)];
  }
  return "";
}

void FieldMatchingWindow::Redraw() { InvalidateWindow(); }

void FieldMatchingWindow::Page(std::int32_t* first, std::int32_t count, std::int32_t step) {
  // The last start keeps the final page full. If 10 rows were visible, 25 names would allow starts
  // 1 to 16, and a page would move by 9 so that one row stays in view.
  const std::int32_t last = std::max(count - kMatchingVisibleRows + 1, 1);
  *first = std::clamp(*first + step * (kMatchingVisibleRows - 1), 1, last);
  Redraw();
}

std::int32_t FieldMatchingWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (id >= kMatchingColumnRows && id < kMatchingColumnRows + kMatchingVisibleRows) {
    ChooseMatchingColumn(id - kMatchingColumnRows + firstColumn_);
  } else if (id >= kMatchingFieldRows && id < kMatchingFieldRows + kMatchingVisibleRows) {
    ChooseMatchingField(id - kMatchingFieldRows + firstField_);
  } else {
    return WindowController::OnFieldHit(fieldIndex);
  }
  Redraw();
  return 1;
}

std::int32_t FieldMatchingWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  const auto fields = static_cast<std::int32_t>(ImportFieldOrder.size());
  const auto columns = static_cast<std::int32_t>(FieldMatching.columnNames.size());
  switch (GetControlId(control)) {
    case kMatchAllButton: MatchAllFields(); break;
    case kClearMatchesButton: ClearFieldMatches(); break;
    // The paging buttons return at once because Page has already redrawn; the two match buttons
    // fall through to the redraw below.
    case kColumnsUpButton: Page(&firstColumn_, columns, -1); return 1;
    case kColumnsDownButton: Page(&firstColumn_, columns, 1); return 1;
    case kFieldsUpButton: Page(&firstField_, fields, -1); return 1;
    case kFieldsDownButton: Page(&firstField_, fields, 1); return 1;
    case kOkButtonId:
      // A refused confirmation leaves the window open with its matches, and confirmed_ stays false
      // so that closing still cancels.
      if (ConfirmFieldMatching()) {
        confirmed_ = true;
        PostClose();
      }
      return 1;
    default: return WindowController::OnItemHit(control);
  }
  Redraw();
  return 1;
}

std::int32_t FieldMatchingWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const auto columns = static_cast<std::int32_t>(FieldMatching.columnNames.size());
  for (std::int32_t v = 0; v < kMatchingVisibleRows; ++v) {
    const std::int32_t id = kMatchingColumnRows + v;
    if (FindFieldIndexById(id, CurrentWindow) < 0) continue;
    gdi::RECT rect = GetFieldRectById(id, CurrentWindow);
    EraseRect(&rect);
    gdi::RECT text{rect.left + 4, rect.top, rect.right - 2, rect.bottom};
    DrawTextJustified(FieldText(id).c_str(), 0, &text);
    // The highlight goes on last, over the drawn text, because the erase above would remove it.
    if (firstColumn_ + v == FieldMatching.selectedColumn) HiliteRect(&rect, true);
  }
  if (!isExport_ && columns == 0) {
    gdi::RECT rect = GetFieldRectById(kMatchingColumnRows, CurrentWindow);
    DrawTextJustified(Text(kItemNoColumns).c_str(), 0, &rect);
  }
  const ImportFieldList list(ImportKind());
  for (std::int32_t v = 0; v < kMatchingVisibleRows; ++v) {
    const std::int32_t id = kMatchingFieldRows + v;
    if (FindFieldIndexById(id, CurrentWindow) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(id, CurrentWindow);
    // Erased before the position is tested, so that rows beyond the end of the list lose what an
    // earlier page drew there.
    EraseRect(&rect);
    const std::int32_t position = firstField_ + v;
    if (position > list.Count()) continue;
    // Each row is split into marker, field name and matched column. In a row 200 wide starting at
    // 0, these run from 2 to 16, 16 to 100 and 104 to 198.
    const std::int32_t width = rect.right - rect.left;
    const gdi::RECT marker{rect.left + 2, rect.top, rect.left + 16, rect.bottom};
    const gdi::RECT name{marker.right, rect.top, rect.left + width / 2, rect.bottom};
    const gdi::RECT column{name.right + 4, rect.top, rect.right - 2, rect.bottom};
    DrawTextJustified(FieldMarkerText(position).c_str(), 0, &marker);
    DrawTextJustified(ImportFieldName(ImportKind(), list.GetField(position)).c_str(), 0, &name);
    DrawTextJustified(MatchedColumnText(position).c_str(), 0, &column);
  }
  return 1;
}

namespace {

constexpr std::int32_t kOpenTable = 16;

WindowController* MakeDialog(std::int32_t kind) {
  if (kind == kImportOptionsKind || kind == kExportOptionsKind) return new ImportOptionsWindow(kind == kExportOptionsKind);
  // Any kind other than the two options kinds gets a matching window, so a new dialog kind needs a
  // branch of its own.
  return new FieldMatchingWindow(kind == kExportMatchingKind);
}

// The open procedure of each kind makes the kind's controller, which then
// takes the window's other events.
template <std::int32_t kind>
void OpenDialogOfKind(std::int32_t) {
  // The controller is made on the first opening and stays in the kind's slot, so its members
  // outlive the window and OnOpen must set them afresh.
  WindowController** controller = KindControllerSlot(kind);
  if (*controller == nullptr) *controller = MakeDialog(kind);
  (*controller)->OnOpen();
}

}  // namespace

// Must run before any of the four kinds is opened, including the matching window that Confirm
// opens by event.
void RegisterImportDialogClasses() {
  RegisterKindProc(kOpenTable, kImportOptionsKind, OpenDialogOfKind<kImportOptionsKind>);
  RegisterKindProc(kOpenTable, kExportOptionsKind, OpenDialogOfKind<kExportOptionsKind>);
  RegisterKindProc(kOpenTable, kImportMatchingKind, OpenDialogOfKind<kImportMatchingKind>);
  RegisterKindProc(kOpenTable, kExportMatchingKind, OpenDialogOfKind<kExportMatchingKind>);
  // The ledger transfer's send and receive run from the same menus.
  RegisterLedgerTransferProcedures();
}
