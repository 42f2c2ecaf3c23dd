// The categories list and the category information window (see
// category_windows.h).
#include "ledger/category_windows.h"

#include <cstdio>
#include <cstring>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "ledger/category_object.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/window_messages.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

// Shows the categories list and edits one category at a time in the information window.
// CategoriesList_Matches is the list's filter; Rebuild installs it, and the rows, the count and
// the printed report then all read the same record list. The information window keeps the id it
// shows in shown_, 0 for a blank window, and the check box state in inactive_. Text leaves an edit
// through OnFieldEditEnd, which hands it to StoreField, and that creates a category or changes the
// shown one inside an update. An edit must therefore be committed before shown_ changes, or its
// text would go to another category.
std::string CategoryPendingName;

namespace {

constexpr std::int32_t kColumns = 4;
constexpr std::int32_t kZoomColumn = 0;
constexpr std::int32_t kNameColumn = 2;
// The list's own texts: the count label and the delete item.
constexpr std::int16_t kListTexts = 5253;
constexpr std::int16_t kSearchByNames = 5252;
constexpr std::int16_t kCountItem = 1;
constexpr std::int16_t kDeleteItem = 2;
constexpr std::int16_t kSelectFirstItem = 3;
constexpr std::int16_t kTextFormats = 20510;
constexpr std::int16_t kInactiveNotice = 65;  // what turning a category inactive means

// Deletes a category after its checks; a refusal with a message shows it.
bool DeleteCategory(std::int32_t id) {
  CategoryObject cat;
  CategoryObject_Construct(cat, id);
  // Clears any failure left by earlier work, so that the flag does not carry an older refusal into
  // this deletion.
  ProgramFailureFlag = 0;
  if (CategoryObject_Delete(cat, true)) return true;
  CategoryObject_ReportError(cat);
  return false;
}

std::string Trimmed(const sys::CString& text) {
  // Trimming changes a string in place, so it works on a copy and leaves the caller's text as
  // typed.
  sys::CString s = text;
  s.TrimLeft();
  s.TrimRight();
  return s.c_str();
}

}  // namespace

// --- The categories list ---------------------------------------------------

ListSearch& CategoriesList_Search() {
  // Built at the first call, which can be the window's own constructor, and kept until the program
  // ends. The window, the filter and the report therefore share one search.
  static ListSearch search;
  return search;
}

bool CategoriesList_Matches(std::int32_t categoryId) {
  const ListSearch& search = CategoriesList_Search();
  if (search.text.empty()) return true;
  if (!CategoryExists(categoryId)) return false;
  // A search by 0 tests the name; any other value tests the description.
  return ListSearch_Matches(search, search.by == 0 ? GetCategoryName(categoryId) : GetCategoryDescription(categoryId));
}

CategoriesListWindow::CategoriesListWindow()
    : SearchListWindow(kCategoriesListKind, category::kListCategories, kCategoryWindowKind, CategoriesList_Search(),
                       kSearchByNames, kSearchField) {}

void CategoriesListWindow::Rebuild() {
  // The filter is set before the rebuild, so that the rebuilt list already follows the present
  // search. Opening from a stale row, deleting, searching, activating and refreshing all come
  // through here.
  SetCategoryListFilter(CategoriesList_Matches);
  RebuildShownList(true);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

bool CategoriesListWindow::DeleteSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return false;
  const bool deleted = DeleteCategory(id);
  // The list is rebuilt even after a refusal. The id was read beforehand, so the rebuild cannot
  // change which category was deleted.
  Rebuild();
  return deleted;
}

std::int32_t CategoriesListWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(SelectedRecord() != 0, kListTexts, kDeleteItem, text);
}

std::int32_t CategoriesListWindow::Revert() {
  // The outcome is dropped: this answers 1 even with nothing selected or a refused deletion,
  // whereas the information window's Revert answers 0 then.
  DeleteSelected();
  return 1;
}

// The category list report of every category, or with a search on, of
// the categories the search keeps.
std::int32_t CategoriesListWindow::OnPrint() {
  constexpr std::int32_t kCategoryListReport = 73;
  constexpr std::int32_t kAccountsReports = 1;
  constexpr std::int32_t kReportCategoriesList = 423;
  constexpr std::int32_t kCategoriesSlot = 7;
  ReportPrintOrder order;
  order.reportId = kCategoryListReport;
  order.group = kAccountsReports;
  order.listNumber = kReportCategoriesList;
  const std::int32_t* shown = RecordListBlock(category::kListCategories);
  // Without a search text the order carries no filter. With one, the ids of the list are copied
  // into the order, so a list of 3 categories gives 3 filter records that a later rebuild cannot
  // alter.
  if (!CategoriesList_Search().text.empty() && shown != nullptr) {
    order.filterSlot = kCategoriesSlot;
    order.filterRecords.assign(shown, shown + RecordListCount(category::kListCategories));
  }
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t CategoriesListWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  // An earlier pending name must not turn up in the blank window that New opens. The button itself
  // is still handled by the base class below.
  if (id == kNewButtonId) CategoryPendingName.clear();
  if (id == kOpenButtonId) {
    if (SelectedRecord() == 0) {
      AlertFromStringList(kListTexts, kSelectFirstItem);
      return 1;
    }
    // The selected category may have been deleted since the list was built. The list is then
    // rebuilt and nothing is opened.
    if (!CategoryExists(SelectedRecord())) {
      Rebuild();
      return 1;
    }
  }
  return ListWindowController::OnItemHit(control);
}

sys::CString CategoriesListWindow::FieldText(std::int32_t fieldId) {
  if (fieldId != kCountField) return SearchListWindow::FieldText(fieldId);
  sys::CString text;
  // The count follows the search, as it is the length of the filtered list: with 12 categories
  // listed, the text is the label, a space and 12.
  text.Format("%s %d", GetIndString(kListTexts, kCountItem).c_str(), RecordListCount(category::kListCategories));
  return text;
}

std::int32_t CategoriesListWindow::OnPaintExtra(std::int32_t queryOnly) {
  // A query is answered without drawing anything.
  if (queryOnly != 0) return 1;
  const std::int32_t index = FindFieldIndex(kCountField);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && index >= 0) {
    // The rectangle is a copy, and the old count is erased first so that a shorter text leaves no
    // remains of a longer one.
    gdi::RECT rect = slot->fields[index].rect;
    EraseRect(&rect);
    DrawTextJustified(FieldText(kCountField).c_str(), 0, &rect);
  }
  DrawSearchFields();
  // Rows count from 0, so with 10 visible rows this draws 0 to 9.
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void CategoriesListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    // A row without a category, or with one deleted since the last rebuild, has its cells cleared
    // but gets no arrow or text.
    const bool present = p.id != 0 && CategoryExists(p.id);
    const std::string name = present ? GetCategoryName(p.id) : std::string();
    const std::string description = present ? GetCategoryDescription(p.id) : std::string();
    for (std::int32_t k = 0; k < kColumns; ++k) {
      if (k == MarkColumn()) continue;
      // The cells of a row have consecutive field ids, so the name in column 2 is field firstCell
      // + 2. Column 1, the mark column, was skipped above and is not painted here.
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      // Filling comes before the test for a category, so that an emptied row loses its old text.
      gdi::FillRect(p.dc, &cell, p.white);
      if (!present) continue;
      // The arrow is centred on the cell's height: a cell with left 40, top 100 and bottom 116
      // gets it at 45, 108.
      if (k == kZoomColumn) DrawZoomArrow(p.dc, cell.left + 5, (cell.top + cell.bottom) / 2);
      else DrawCellText(p.dc, cell, (k == kNameColumn ? name : description).c_str(), 0, gdi::DT_LEFT, false);
    }
  });
}

// --- The category information window ---------------------------------------

std::int32_t CategoryWindow::OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  // This must be read before the base class opens the window, since afterwards the index no longer
  // tells a new window from an old one.
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (!wasOpen && WindowController::OnOpen() == 0) return 0;
  // An open window asked for again comes to the front.
  if (wasOpen) win::BringWindowToTop(AppWindows[ControllerWindowIndex()].hwnd);
  // Asking again for the category already shown leaves the window and any typed text alone. An id
  // of 0 goes on, so that a blank window can be asked for again.
  if (wasOpen && id == shown_ && id != 0) return 1;
  ShowCategory(id > 0 ? id : 0);
  return 1;
}

void CategoryWindow::ShowCategory(std::int32_t id) {
  // The edit is committed while shown_ still names the category its text belongs to.
  CommitCurrentField(0);
  // An id whose category is missing gives a blank window, so shown_ is either 0 or a category that
  // exists at this moment.
  shown_ = CategoryExists(id) ? id : 0;
  CategoryObject cat;
  CategoryObject_Construct(cat, shown_);
  inactive_ = shown_ != 0 && CategoryObject_IsInactive(cat);
  ApplyFieldStates();
  sys::CString eraseText;
  SetEraseItemText(eraseText);
  BeginEditField(kNameField);
  // A blank window offers the name typed where the category was asked for,
  // not yet committed.
  if (shown_ == 0 && !CategoryPendingName.empty()) {
    // This comes after BeginEditField, because beginning the edit loads the field's own text,
    // which is empty in a blank window.
    SetEditTextOfWindow(CategoryPendingName.c_str(), CurrentWindow);
  }
}

void CategoryWindow::ApplyFieldStates() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const bool stored = shown_ != 0;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    bool enabled = (slot->fields[i].flags & kFieldClickable) != 0;
    // Description and notes need a category to be stored in; StoreField refuses them while shown_
    // is 0. The name stays open because it creates the category.
    if (id == kDescriptionField || id == kNotesField) enabled = enabled && stored;
    SetFieldState(i, slot->fields[i].value, enabled ? 1 : 0, 1, CurrentWindow);
  }
  // The check box is a child window and not one of the fields, so the loop above does not reach
  // it. It is enabled in a blank window too, where the state can be chosen before the name.
  if (win::HWND h = FindChildWindowById(kInactiveBox, CurrentWindow)) {
    win::EnableWindow(h, 1);
    win::SendMessage(h, win::BM_SETCHECK, inactive_ ? 1 : 0, 0);
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t CategoryWindow::EditFieldId() const {
  const AppWindowSlot* slot = CurrentSlot();
  // Without a window the answer is 0, for which FieldText gives an empty text.
  return slot != nullptr ? slot->editFieldId : 0;
}

sys::CString CategoryWindow::FieldText(std::int32_t id) {
  // A blank window has no stored text, which is also what lets ReloadEdit empty the edit once
  // shown_ is 0.
  if (shown_ == 0) return {};
  switch (id) {
    case kNameField: return GetCategoryName(shown_).c_str();
    case kDescriptionField: return GetCategoryDescription(shown_).c_str();
    case kNotesField: {
      CategoryObject cat;
      CategoryObject_Construct(cat, shown_);
      return CategoryObject_GetNotes(cat).c_str();
    }
    default: return {};
  }
}

std::int32_t CategoryWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    gdi::RECT rect = field.rect;
    // The field being edited is left out, as its edit control shows the text itself.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    // Filled fields keep their background; the others are erased so that old text does not show
    // through.
    if ((field.flags & kFieldFilled) == 0) EraseRect(&rect);
    rect.left += 3;
    DrawTextJustified(FieldText(field.id).c_str(), 0, &rect);
  }
  return 1;
}

std::int32_t CategoryWindow::OnRefresh() {
  if (shown_ != 0 && !CategoryExists(shown_)) {
    CategoryObject gone;
    // Built while shown_ still holds the id, so that the closing message can be about the deleted
    // category.
    CategoryObject_Construct(gone, shown_);
    // The edit is emptied before the window moves to the name, so that the
    // text of the deleted category is never committed as a new one.
    shown_ = 0;
    inactive_ = false;
    // With shown_ at 0 the edit and its saved copy both become empty, so OnFieldEditEnd finds
    // nothing typed when BeginEditField leaves the field.
    ReloadEdit(false);
    if (EditFieldId() != kNameField) BeginEditField(kNameField);
    ApplyFieldStates();
    sys::CString eraseText;
    SetEraseItemText(eraseText);
    CategoryObject_CheckExists(gone, kCategoryWindowKind, true);
    return 1;
  }
  // A blank window keeps the inactive state chosen for its new category.
  if (shown_ != 0) {
    CategoryObject cat;
    CategoryObject_Construct(cat, shown_);
    inactive_ = CategoryObject_IsInactive(cat);
    ReloadEdit(true);
  }
  ApplyFieldStates();
  return 1;
}

void CategoryWindow::ReloadEdit(bool keepTyped) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editHwnd == nullptr || slot->editFieldId == 0) return;
  // Typed text wins over a change made elsewhere, and the saved copy stays too, so the text still
  // counts as typed when the edit ends.
  if (keepTyped && IsEditTextDifferent()) return;
  EditString = FieldText(slot->editFieldId);
  win::SetWindowText(slot->editHwnd, EditString.c_str());
  // The saved copy is brought in step with the edit, because OnFieldEditEnd compares the two to
  // tell whether anything was typed.
  std::snprintf(slot->savedEditText, sizeof slot->savedEditText, "%s", EditString.c_str());
}

std::int32_t CategoryWindow::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t id = EditFieldId();
  text = FieldText(id);
  // The keys accepted are limited by field, so each text stops at its own greatest length.
  if (id == kNameField) AllowTextKeys(category::kMaxName);
  else if (id == kDescriptionField) AllowTextKeys(category::kMaxDescription);
  else AllowTextKeys(category::kMaxNotes);
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t CategoryWindow::OnFieldEditEnd(std::int32_t failed) {
  const std::int32_t id = EditFieldId();
  // Only text the person typed is stored: an edit left as it began never
  // writes back over a change made elsewhere meanwhile.
  const AppWindowSlot* edited = CurrentSlot();
  const bool typed = edited != nullptr && std::strcmp(EditString.c_str(), edited->savedEditText) != 0;
  // Typed text that equals what is stored by now needs no update, so the last test skips it.
  if (failed == 0 && ProgramFailureFlag == 0 && typed && FieldText(id) != EditString) {
    if (!StoreField(id, EditString)) {
      // A refusal raises the failure flag before the base class ends the edit, and the stored text
      // replaces the refused one.
      ProgramFailureFlag = 1;
      SetEditTextOfWindow(FieldText(id), CurrentWindow);
    }
  }
  const std::int32_t r = WindowController::OnFieldEditEnd(failed);
  // The field just left is no longer drawn by an edit control, so the window is repainted for
  // OnPaintExtra to draw it.
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return r;
}

bool CategoryWindow::StoreField(std::int32_t id, const sys::CString& typed) {
  CategoryObject cat;
  CategoryObject_Construct(cat, shown_);
  if (id == kNameField && shown_ == 0) {
    // Spaces alone count as blank too: no category is created and leaving the field is not
    // refused.
    if (Trimmed(typed).empty()) return true;  // a blank window left blank
    if (!CategoryObject_CreateNamed(cat, Trimmed(typed))) {
      CategoryObject_ReportError(cat);
      return false;
    }
    CategoryPendingName.clear();
    // From here on the other fields are stored in the new category.
    shown_ = cat.categoryId;
    // The inactive state chosen beforehand is stored in an update of its own, after the creation.
    // If that update cannot begin, the category stays as created.
    if (inactive_ && BeginUpdate() != 0) {
      CategoryObject_SetInactive(cat, true);
      EndUpdate();
    }
    // Read back from the category, so the check box shows what was stored and not what was asked
    // for.
    inactive_ = CategoryObject_IsInactive(cat);
    ApplyFieldStates();
    sys::CString eraseText;
    SetEraseItemText(eraseText);
    return true;
  }
  if (shown_ == 0 || !CategoryExists(shown_)) return false;
  // The name is checked before the update begins, so a refused name leaves no update to end.
  if (id == kNameField && CategoryObject_ValidateName(cat, Trimmed(typed)) != 0) {
    CategoryObject_ReportError(cat);
    return false;
  }
  if (BeginUpdate() == 0) return false;
  if (id == kNameField) CategoryObject_SetName(cat, Trimmed(typed));
  else if (id == kDescriptionField) CategoryObject_SetDescription(cat, Trimmed(typed));
  else if (id == kNotesField) CategoryObject_SetNotes(cat, typed.c_str());
  // The update is ended before the error is looked at, so it is closed on both paths and the
  // message appears outside it.
  EndUpdate();
  if (cat.errorCode != 0) {
    CategoryObject_ReportError(cat);
    return false;
  }
  return true;
}

bool CategoryWindow::ToggleInactive() {
  // Committing first lets a name typed in a blank window create its category, and the toggle below
  // then applies to that category.
  CommitCurrentField(0);
  // Turning a category inactive first says what that means for it.
  if (!inactive_) AlertFromStringList(kTextFormats, kInactiveNotice);
  // A category not yet named takes the state when its name creates it.
  if (shown_ == 0) {
    inactive_ = !inactive_;
    ApplyFieldStates();
    return true;
  }
  if (!CategoryExists(shown_) || BeginUpdate() == 0) return false;
  CategoryObject cat;
  CategoryObject_Construct(cat, shown_);
  CategoryObject_SetInactive(cat, !inactive_);
  EndUpdate();
  // The state is read back from the object, so the check box follows what the category holds.
  inactive_ = CategoryObject_IsInactive(cat);
  ApplyFieldStates();
  return true;
}

bool CategoryWindow::DeleteShown() {
  if (shown_ == 0) return false;
  CommitCurrentField(0);
  if (!DeleteCategory(shown_)) return false;
  // Clearing the id and then the edit keeps the deleted category's text from being committed as a
  // new name when the window closes.
  shown_ = 0;
  ReloadEdit(false);
  // The close is posted to the queue and not done here, so the window is still there while this
  // call returns.
  PostAppEvent(kCloseKindQueue, kCategoryWindowKind);
  return true;
}

bool CategoryWindowShows(std::int32_t categoryId) {
  const auto* w = dynamic_cast<const CategoryWindow*>(GetKindController(kCategoryWindowKind));
  // A blank window never matches, as 0 is turned away first. The window slot is tested as well,
  // because a controller alone does not show that its window is open.
  return categoryId != 0 && FindWindowSlot(kCategoryWindowKind) >= 0 && w != nullptr && w->Shown() == categoryId;
}

std::int32_t CategoryWindow::SetEraseItemText(sys::CString& text) { return NameEraseMenuItem(shown_ != 0, kListTexts, kDeleteItem, text); }

std::int32_t CategoryWindow::Revert() { return DeleteShown() ? 1 : 0; }

std::int32_t CategoryWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kInactiveBox: ToggleInactive(); return 1;
    case kNewButtonId:
      CategoryPendingName.clear();
      // ShowCategory commits the present category's edit before it blanks the window, so New does
      // not lose typed text.
      ShowCategory(0);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void RegisterCategoryWindowClasses() {
  // Each creator makes a new controller, hands it to the caller and ignores the number it is
  // given.
  RegisterControllerClass(kCategoriesListKind, [](std::int32_t) -> WindowController* { return new CategoriesListWindow(); });
  RegisterControllerClass(kCategoryWindowKind, [](std::int32_t) -> WindowController* { return new CategoryWindow(); });
}
