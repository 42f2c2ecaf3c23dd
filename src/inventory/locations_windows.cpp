// The locations list and the location details window (see
// locations_windows.h).
#include "inventory/locations_windows.h"

#include <cstring>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "gfx/gdi.h"
#include "inventory/location_object.h"
#include "objects/report_print_order.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/window_messages.h"
#include "win/controls.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kLocationsList = 328;
constexpr std::int32_t kFileMenuNumber = 202;
constexpr std::int32_t kPrintItem = 8;
constexpr std::int32_t kLocationsReport = 66;
constexpr std::int32_t kInventoryReports = 5;
// AnnounceChange in location_object.cpp notifies both this list and kLocationsList, so the two
// numbers must stay the same there.
constexpr std::int32_t kReportLocationsList = 459;
constexpr std::int32_t kLocationsSlot = 10;
constexpr std::int32_t kColumns = 4;
constexpr std::int32_t kZoomColumn = 0;
constexpr std::int32_t kCodeColumn = 2;
constexpr std::int16_t kSearchByNames = 16551;
// The list's own texts (its layout's string list): the count label and the
// request to choose a location.
constexpr std::int16_t kListTexts = 2330;
constexpr std::int16_t kCountItem = 4;
constexpr std::int16_t kSelectFirstItem = 5;
constexpr std::int16_t kDeleteItem = 6;
constexpr std::int16_t kLocationGone = 14;
constexpr std::int16_t kExclusion1Notice = 28;
constexpr std::int32_t kNotesLines = 12;
constexpr std::int16_t kDefaultsTexts = 16601;
constexpr std::int16_t kPrimaryItem = 2;
constexpr std::size_t kMaxCode = 10;
constexpr std::size_t kMaxName = 30;
constexpr std::size_t kLineWidths[] = {255, 255, 255, 11, 255, 25, 21};

// Takes the record only to see whether it is there and releases it at once, so callers hold
// nothing afterwards.
bool LocationExists(std::int32_t id) {
  if (id <= 0 || UseRecord(kRecordTypeLocation, id) == nullptr) return false;
  ReleaseRecord(kRecordTypeLocation, id);
  return true;
}

// Only positive errors are item numbers of the string list. -1 stands for a stop by the user or an
// update that could not begin, and shows no message.
void ReportError(const LocationObject& location) {
  if (location.error > 0) AlertFromStringList(kLocationTexts, static_cast<std::int16_t>(location.error));
}

std::string Trimmed(const sys::CString& text) {
  sys::CString s = text;
  s.TrimLeft();
  s.TrimRight();
  return s.c_str();
}

}  // namespace

// --- The locations list ----------------------------------------------------

ListSearch& LocationsList_Search() {
  // One search for the whole program, which outlives the window. The filter LocationsList_Matches
  // gets only a location id, so it has to find the search here.
  static ListSearch search;
  return search;
}

void LocationsList_ResetSearch() { LocationsList_Search() = ListSearch{}; }

bool LocationsList_Matches(std::int32_t location) {
  ListSearch search = LocationsList_Search();
  // With no search text everything passes, without even looking the location up.
  if (search.text.empty()) return true;
  if (!LocationExists(location)) return false;
  // Set on the local copy, so the shared search keeps its own way of matching. The text may then
  // stand anywhere in the name (by is 1) or the code (any other value).
  search.match = kMatchContains;
  return ListSearch_Matches(search, (search.by == 1 ? Location_GetName(location) : Location_GetCode(location)).c_str());
}

LocationsListWindow::LocationsListWindow()
    : SearchListWindow(kLocationsListKind, kLocationsList, kLocationWindowKind, LocationsList_Search(), kSearchByNames,
                       kSearchField) {}

std::int32_t LocationsListWindow::OnOpen() {
  return OpenBuiltList();
}

void LocationsListWindow::Rebuild() {
  // The filter must be in place before the list is rebuilt, since the rebuilding is what applies
  // it.
  SetLocationsListFilter(LocationsList_Matches);
  RebuildShownList(true);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

bool LocationsListWindow::DeleteSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return false;
  LocationObject location;
  LocationObject_Construct(location, id);
  // A flag left over from earlier would make LocationObject_CheckItemDefaults skip its question,
  // and the items' defaults would be cleared unasked.
  ProgramFailureFlag = 0;
  const bool deleted = LocationObject_DeleteLocation(location, true);
  if (!deleted) ReportError(location);
  // Done after a refusal too, so the list matches the file either way.
  Rebuild();
  return deleted;
}

std::int32_t LocationsListWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(SelectedRecord() != 0, kListTexts, kDeleteItem, text);
}

// Deletes the selected location, and reports 1 even if nothing was selected or the deletion was
// refused.
std::int32_t LocationsListWindow::Revert() {
  DeleteSelected();
  return 1;
}

std::int32_t LocationsListWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kOpenButtonId) {
    if (SelectedRecord() == 0) {
      AlertFromStringList(kListTexts, kSelectFirstItem);
      return 1;
    }
    // The row may still show a location that has been deleted since. The list is then rebuilt
    // instead of opening a details window for it; otherwise the base class handles the button.
    if (!LocationExists(SelectedRecord())) {
      Rebuild();
      return 1;
    }
  }
  if (id == kPrintButton) {
    // The button posts the menu command instead of calling OnPrint, so button and menu take the
    // same path.
    PostAppEvent(kMenuCommandQueue, kFileMenuNumber, kPrintItem);
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

std::int32_t LocationsListWindow::OnPrint() {
  const std::int32_t* shown = RecordListBlock(kLocationsList);
  if (shown == nullptr || RecordListCount(kLocationsList) == 0) {
    win::MessageBeep(0);
    return 1;
  }
  ReportPrintOrder order;
  order.reportId = kLocationsReport;
  order.group = kInventoryReports;
  order.listNumber = kReportLocationsList;
  order.filterSlot = kLocationsSlot;
  // The order gets its own copy of the ids now shown, so the report covers the searched list and
  // not every location.
  order.filterRecords.assign(shown, shown + RecordListCount(kLocationsList));
  RunReportPrintOrder(order);
  return 1;
}

sys::CString LocationsListWindow::FieldText(std::int32_t fieldId) {
  if (fieldId != kCountField) return SearchListWindow::FieldText(fieldId);
  sys::CString text;
  // Counts the rows left after the search, not the locations in the file.
  text.Format("%s %d", GetIndString(kListTexts, kCountItem).c_str(), RecordListCount(kLocationsList));
  return text;
}

std::int32_t LocationsListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t index = FindFieldIndex(kCountField);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && index >= 0) {
    gdi::RECT rect = slot->fields[index].rect;
    EraseRect(&rect);
    DrawTextJustified(FieldText(kCountField).c_str(), 0, &rect);
  }
  DrawSearchFields();
  // Row numbers start at 0 and the last one is included, hence the minus 1.
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void LocationsListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    // Looked up afresh for each row. A location that is gone still has its cells filled, so the
    // old text is wiped, but nothing is drawn in them.
    const bool present = LocationExists(p.id);
    const std::string code = present ? Location_GetCode(p.id).c_str() : "";
    const std::string name = present ? Location_GetName(p.id).c_str() : "";
    for (std::int32_t k = 0; k < kColumns; ++k) {
      if (k == MarkColumn()) continue;
      // A row's cells have consecutive field ids: the code, column 2, is at firstCell + 2. The
      // mark column is skipped above and keeps what it shows.
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (!present) continue;
      if (k == kZoomColumn) DrawZoomArrow(p.dc, cell.left + 5, (cell.top + cell.bottom) / 2);
      else DrawCellText(p.dc, cell, (k == kCodeColumn ? code : name).c_str(), 0, gdi::DT_LEFT, false);
    }
  });
}

// --- The location details window -------------------------------------------

std::int32_t LocationWindow::OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  // Noted before OnOpen, because afterwards the window has an index in either case.
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (!wasOpen && WindowController::OnOpen() == 0) return 0;
  if (wasOpen) win::BringWindowToTop(AppWindows[ControllerWindowIndex()].hwnd);
  // Asking again for the location on show only brings the window forward and leaves an edit in
  // progress alone. An id of 0 goes on instead and gives a blank form.
  if (wasOpen && id == shown_ && id != 0) return 1;
  ShowLocation(id > 0 ? id : 0);
  return 1;
}

void LocationWindow::ShowLocation(std::int32_t id) {
  // Must come while shown_ still names the old location, because StoreField writes to whichever
  // location shown_ holds.
  CommitCurrentField(0);
  // An id whose record is gone gives the blank form, so shown_ is either 0 or a location that was
  // there at this moment.
  shown_ = LocationExists(id) ? id : 0;
  ApplyFieldStates();
  sys::CString eraseText;
  SetEraseItemText(eraseText);
  BeginEditField(kCodeField);
}

// Brings fields and boxes in line with shown_. It has to run after every change of shown_ that
// leaves the window open, or the fields stay locked after a creation or open after a loss.
void LocationWindow::ApplyFieldStates() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    bool enabled = (slot->fields[i].flags & kFieldClickable) != 0;
    // Everything but the code waits until the location exists.
    if (id != kCodeField) enabled = enabled && shown_ != 0;
    SetFieldState(i, slot->fields[i].value, enabled ? 1 : 0, 1, CurrentWindow);
  }
  LocationObject location;
  LocationObject_Construct(location, shown_);
  // The exclusion boxes are child controls, not entries of the field table, so the loop above does
  // not reach them. In a blank window the getters return false, which leaves both boxes unchecked
  // and disabled.
  for (const std::int32_t id : {kExclusion1Box, kExclusion2Box}) {
    if (win::HWND box = FindChildWindowById(id, CurrentWindow)) {
      const bool on = id == kExclusion1Box ? LocationObject_GetExclusion1(location) : LocationObject_GetExclusion2(location);
      win::EnableWindow(box, shown_ != 0 ? 1 : 0);
      win::SendMessage(box, win::BM_SETCHECK, on ? 1 : 0, 0);
    }
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t LocationWindow::EditFieldId() const {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? slot->editFieldId : 0;
}

// Reads the record on each call and keeps no copy, so a repaint shows changes made elsewhere.
sys::CString LocationWindow::FieldText(std::int32_t id) {
  if (shown_ == 0) return {};
  LocationObject location;
  LocationObject_Construct(location, shown_);
  if (id == kCodeField) return LocationObject_GetCode(location).c_str();
  if (id == kNameField) return LocationObject_GetName(location).c_str();
  if (id >= kFirstLineField && id <= kLastLineField) {
    return LocationObject_GetDetailsLine(location, static_cast<std::int16_t>(id - kFirstLineField + 1)).c_str();
  }
  if (id == kNotesField) return LocationObject_GetNotes(location).c_str();
  if (id == kPrimaryField && shown_ == 1) return GetIndString(kDefaultsTexts, kPrimaryItem).c_str();
  return {};
}

std::int32_t LocationWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    gdi::RECT rect = field.rect;
    // The field being edited is left out, since its edit control shows text that may not be stored
    // yet.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    if ((field.flags & kFieldFilled) == 0) EraseRect(&rect);
    rect.left += 3;
    DrawTextJustified(FieldText(field.id).c_str(), 0, &rect);
  }
  return 1;
}

std::int32_t LocationWindow::OnRefresh() {
  // The location was deleted while its window was open. The window turns into a blank form, ready
  // for a new code, instead of closing.
  if (shown_ != 0 && !LocationExists(shown_)) {
    shown_ = 0;
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      // The edit text, the control and the saved copy are all emptied. OnFieldEditEnd compares the
      // first with the last, so it finds nothing typed and does not try to store into the lost
      // location.
      EditString = "";
      win::SetWindowText(slot->editHwnd, "");
      slot->savedEditText[0] = '\0';
    }
    if (EditFieldId() != kCodeField) BeginEditField(kCodeField);
    ApplyFieldStates();
    // The message comes last, when the window behind it is already blank.
    AlertFromStringList(kLocationTexts, kLocationGone);
    return 1;
  }
  ApplyFieldStates();
  return 1;
}

std::int32_t LocationWindow::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t id = EditFieldId();
  // The edit starts from the stored text, and the key filter then set limits only what is typed:
  // 10 characters for a code, 30 for a name, kLineWidths for the details lines.
  text = FieldText(id);
  if (id == kCodeField) AllowTextKeys(kMaxCode);
  else if (id == kNameField) AllowTextKeys(kMaxName);
  else if (id >= kFirstLineField && id <= kLastLineField) AllowTextKeys(kLineWidths[id - kFirstLineField]);
  else if (id == kNotesField) AllowMultilineTextKeys(kNotesLines);
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t LocationWindow::OnFieldEditEnd(std::int32_t failed) {
  const std::int32_t id = EditFieldId();
  const AppWindowSlot* edited = CurrentSlot();
  const bool typed = edited != nullptr && std::strcmp(EditString.c_str(), edited->savedEditText) != 0;
  // Stores only text that was really typed and that differs from the record, so tabbing through
  // the fields writes nothing. A failure already under way also blocks the store.
  if (failed == 0 && ProgramFailureFlag == 0 && typed && FieldText(id) != EditString) {
    if (!StoreField(id, EditString)) {
      // The flag tells the rest of the program that the edit failed, and the field goes back to
      // the stored text. A code refused in a blank window goes back to empty.
      ProgramFailureFlag = 1;
      SetEditTextOfWindow(FieldText(id), CurrentWindow);
    }
  }
  const std::int32_t r = WindowController::OnFieldEditEnd(failed);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return r;
}

// Picks the setter for the field. In a blank window a typed code creates the location, and the
// other fields have nothing to store into. A field with no setter here counts as stored.
bool LocationWindow::StoreField(std::int32_t id, const sys::CString& typed) {
  LocationObject location;
  LocationObject_Construct(location, shown_);
  const std::string text = Trimmed(typed);
  bool stored = true;
  if (id == kCodeField && shown_ == 0) {
    if (text.empty()) return true;  // a blank window left blank
    stored = LocationObject_CreateWithCode(location, text);
    if (stored) {
      // From here on the window belongs to the new location, and ApplyFieldStates can open the
      // fields that waited for it.
      shown_ = location.id;
      ApplyFieldStates();
      sys::CString eraseText;
      SetEraseItemText(eraseText);
    }
  } else if (shown_ == 0 || !LocationExists(shown_)) {
    // No location to write to: the edit fails without a message, as there is no error number to
    // report.
    return false;
  } else if (id == kCodeField) {
    stored = LocationObject_SetCode(location, text);
  } else if (id == kNameField) {
    stored = LocationObject_SetName(location, text);
  } else if (id >= kFirstLineField && id <= kLastLineField) {
    stored = LocationObject_SetDetailsLine(location, static_cast<std::int16_t>(id - kFirstLineField + 1), text);
  } else if (id == kNotesField) {
    // The notes are passed as typed, while the other fields are trimmed, so blanks and line breaks
    // at their ends are kept.
    stored = LocationObject_SetNotes(location, typed.c_str());
  }
  if (!stored) ReportError(location);
  return stored;
}

bool LocationWindow::DeleteShown() {
  if (shown_ == 0) return false;
  CommitCurrentField(0);
  LocationObject location;
  LocationObject_Construct(location, shown_);
  // Comes after the commit, which may itself have set the flag; a set flag would suppress the
  // question about items' defaults.
  ProgramFailureFlag = 0;
  if (!LocationObject_DeleteLocation(location, true)) {
    ReportError(location);
    return false;
  }
  // With shown_ at 0, a refresh that arrives before the posted close does not report the location
  // as gone.
  shown_ = 0;
  PostAppEvent(kCloseKindQueue, kLocationWindowKind);
  return true;
}

std::int32_t LocationWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(shown_ != 0, kListTexts, kDeleteItem, text);
}

// Returns 0 when the deletion was refused or there was nothing to delete, while the list window's
// Revert reports 1 in every case.
std::int32_t LocationWindow::Revert() { return DeleteShown() ? 1 : 0; }

bool LocationWindow::ToggleExclusion1() {
  if (shown_ == 0 || !LocationExists(shown_)) return false;
  CommitCurrentField(0);
  LocationObject location;
  LocationObject_Construct(location, shown_);
  // The new state is taken from the record, not from the check box, and ApplyFieldStates then sets
  // the box to match it.
  const bool on = !LocationObject_GetExclusion1(location);
  if (!LocationObject_SetExclusion1(location, on)) return false;
  ApplyFieldStates();
  // The notice appears only when the exclusion is turned on.
  if (on) AlertFromStringList(kLocationTexts, kExclusion1Notice);
  return true;
}

bool LocationWindow::ToggleExclusion2() {
  if (shown_ == 0 || !LocationExists(shown_)) return false;
  CommitCurrentField(0);
  LocationObject location;
  LocationObject_Construct(location, shown_);
  ProgramFailureFlag = 0;
  const bool changed = LocationObject_SetExclusion2(location, !LocationObject_GetExclusion2(location));
  // Stopping at the question has set the flag. It is cleared again, because OnFieldEditEnd stores
  // nothing while it is set and the next edit would be lost.
  ProgramFailureFlag = 0;
  // Runs even when nothing changed, so that the box returns to the stored state after the user
  // stops.
  ApplyFieldStates();
  return changed;
}

std::int32_t LocationWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kExclusion1Box) {
    // The hit counts as handled whether or not the flag changed; the box already shows the
    // outcome.
    ToggleExclusion1();
    return 1;
  }
  if (GetControlId(control) == kExclusion2Box) {
    ToggleExclusion2();
    return 1;
  }
  if (GetControlId(control) == kNewButtonId) {
    // Only blanks the form. No record is made until a code is typed and StoreField creates the
    // location, so leaving the form blank leaves nothing behind.
    ShowLocation(0);
    return 1;
  }
  return WindowController::OnItemHit(control);
}

void RegisterLocationWindowClasses() {
  // Both factories ignore the number they are handed, as each is registered for a single window
  // kind, and return a new controller on each call.
  RegisterControllerClass(kLocationsListKind, [](std::int32_t) -> WindowController* { return new LocationsListWindow(); });
  RegisterControllerClass(kLocationWindowKind, [](std::int32_t) -> WindowController* { return new LocationWindow(); });
}
