// The cards list window.
#include "cards/cards_list_window.h"

#include <string>

#include "cards/card_combine.h"
#include "cards/cards_filter_window.h"
#include "cards/combine_cards_window.h"
#include "cards/card_fields.h"
#include "cards/card_merge.h"
#include "cards/card_window.h"
#include "cards/cards_list.h"
#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/messages.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/procedure_registry.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Runs the cards list window: its search field, pop-ups, buttons, painting and rows. The user's
// choices live in the shared CardsList state; a change is followed by Rebuild, or by Search for
// typed text, and both refill the rows before refreshing the window. A replaced window procedure
// on the edit control passes the text to Search as it changes. Combine and Filter post an event
// that opens their window, while Mail Merge takes two steps: the button starts it and
// AcceptHandedRecord runs the merge once a template is handed back.
constexpr std::int16_t kTabNames = 1722;
constexpr std::int16_t kSearchFieldNames = 1734;
constexpr std::int16_t kCardTypeNames = 1711;
constexpr std::int16_t kListTexts = 1721;
// Limits both the keys the search field accepts and the buffer SearchEditProc reads the text into,
// so the two must stay equal.
constexpr std::int32_t kSearchLength = 52;
// The card list report: a hidden catalogue entry over this window's rows.
constexpr std::int32_t kCardListReport = 348;
constexpr std::int32_t kHiddenReportGroup = -1;
constexpr std::int32_t kCardListReportKey = 3;

// The property keeps the control's former window procedure and also marks the control as already
// followed.
constexpr const char* kSearchProcProperty = "ZorvCardsSearchProc";

// After the edit control took a key, the rows follow the text typed so far
// while the cards list's search field is being edited.
win::LRESULT SearchEditProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  auto previous = reinterpret_cast<win::WNDPROC>(win::GetProp(hwnd, kSearchProcProperty));
  // The control handles the message first, so the text read below already includes the change.
  const win::LRESULT result = win::CallWindowProc(previous, hwnd, message, wParam, lParam);
  // Backspace arrives as WM_CHAR, but Delete only as WM_KEYDOWN, hence the separate test for it.
  const bool edits = message == win::WM_CHAR || message == win::WM_PASTE || message == win::WM_CUT ||
                     (message == win::WM_KEYDOWN && wParam == win::VK_DELETE);
  if (!edits) return result;
  const std::int32_t own = FindWindowNumberOfKind(kCardsListWindowKind);
  auto* list = static_cast<CardsListWindow*>(GetKindController(kCardsListWindowKind));
  // The replaced procedure stays on the control, so each edit is checked anew: the control must
  // sit in the cards list window and the search field must be the one being edited.
  if (own == -1 || list == nullptr || win::GetParent(hwnd) != AppWindows[own].hwnd ||
      (AppWindows[own].editFieldId != kCardsSearchField && AppWindows[own].editHostFieldId != kCardsSearchField)) {
    return result;
  }
  char text[kSearchLength + 1] = {};
  win::GetWindowText(hwnd, text, sizeof text);
  // A key that left the text as it was causes no rebuild.
  if (CardsList.searchText != text) list->Search(text);
  return result;
}

void FollowTyping(win::HWND edit) {
  // Without the property test, a second call would store SearchEditProc as its own predecessor,
  // and it would call itself without end.
  if (edit == nullptr || win::GetProp(edit, kSearchProcProperty) != nullptr) return;
  const win::LONG_PTR previous =
      win::SetWindowLongPtr(edit, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(SearchEditProc));
  win::SetProp(edit, kSearchProcProperty, reinterpret_cast<win::HANDLE>(previous));
}

std::string RowName(std::int32_t card) { return Card_GetDisplayName(card).c_str(); }

}  // namespace

CardsListWindow::CardsListWindow()
    : ListWindowController(kCardsListWindowKind, kCardsListRows, kCardWindowKind, 0, 0, kRecordTypeCard) {}

std::int32_t CardsListWindow::OnOpenWithRecord(std::int32_t tab, std::int32_t /*doOpen*/) {
  // A search field of -1 means none was chosen yet. The first opening sets a contains search on
  // the sort name; later ones keep the user's choice.
  if (CardsList.searchField == -1) {
    CardsList.matchMode = 1;
    CardsList.searchField = 1;
  }
  // Other values, 0 included, leave the tab as it was last set.
  if (tab >= 1 && tab <= 4) CardsList.tab = tab;
  const std::int32_t result = OpenList(-1);
  if (result != 0) {
    Rebuild();
    BeginEditField(kCardsSearchField);
  }
  return result;
}

void CardsListWindow::Rebuild() {
  FreeRecordList(kCardsListRows);
  BuildRecordList(kCardsListRows);
  // The record list is refilled even when the window is not open; only the drawing below needs the
  // window.
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const std::int32_t saved = CurrentWindow;
  // Row drawing goes by CurrentWindow, as DrawRows shows, so this window is made current for the
  // refresh and the earlier one is put back.
  CurrentWindow = own;
  RefreshList(1);
  InvalidateWindowClient(own);
  CurrentWindow = saved;
  // Refilling the rows may have changed the selection, so the button is set again.
  OfferMailMerge();
}

bool CardsListWindow::SelectRecord(std::int32_t id) {
  // The base class goes first, because OfferMailMerge reads the selection it sets.
  const bool selected = ListWindowController::SelectRecord(id);
  OfferMailMerge();
  return selected;
}

void CardsListWindow::OfferMailMerge() {
  const std::int32_t own = ControllerWindowIndex();
  win::HWND merge = own == -1 ? nullptr : FindChildWindowById(kCardsMailMergeButton, own);
  if (merge == nullptr) return;
  const bool offered = SelectedRecord() != 0 && CardMerge_Available();
  win::EnableWindow(merge, offered ? win::TRUE : win::FALSE);
}

void CardsListWindow::Search(const char* text) {
  // Refreshes as Rebuild does, but refills through CardsList_SearchAsTyped, so the cached names
  // can serve while the user types.
  CardsList_SearchAsTyped(text);
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = own;
  RefreshList(1);
  InvalidateWindowClient(own);
  CurrentWindow = saved;
}

void CardsListWindow::ChooseTab(std::int32_t tab) {
  // Besides numbers outside 0 to 4, this turns away the tab already shown, so choosing it again
  // does not clear the custom list filters.
  if (tab < 0 || tab > 4 || tab == CardsList.tab) return;
  CardsList.tab = tab;
  // Custom list entries belong to one card type and would filter wrongly on another, so they are
  // cleared before the rebuild.
  for (std::int32_t& entry : CardsList.customLists) entry = 0;
  Rebuild();
}

sys::CString CardsListWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kCardsSearchField: return CardsList.searchText.c_str();
    // Tabs count from 0 and the strings from 1: tab 0 reads string 1. The search field below is
    // shifted the same way.
    case kCardsTabField: return GetIndString(kTabNames, CardsList.tab + 1);
    case kCardsSearchFieldPopup: return GetIndString(kSearchFieldNames, CardsList.searchField + 1);
    case kCardsCountField: return (std::to_string(RecordListCount(kCardsListRows)) + " ").c_str();
    default: return sys::CString();
  }
}

std::int32_t CardsListWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kCardsSearchField || ProgramFailureFlag != 0) return 0;
  EditString = CardsList.searchText.c_str();
  AllowTextKeys(kSearchLength);
  FollowTyping(slot->editHwnd);
  editing_ = 1;
  return 1;
}

std::int32_t CardsListWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  // Takes up text that SearchEditProc has not passed on. When the rows already follow the text, no
  // second build is made.
  if (slot->editFieldId == kCardsSearchField && std::string(EditString.c_str()) != CardsList.searchText) {
    Search(EditString.c_str());
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t CardsListWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  // With no slot or an index out of range the ID is 0, which matches none of the fields below, and
  // the hit goes to the base class.
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kCardsTabField) {
    ChooseTab(PopupFieldSelectAt(fieldIndex, kTabNames, CardsList.tab));
    return 1;
  }
  if (id == kCardsSearchFieldPopup) {
    const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kSearchFieldNames, CardsList.searchField);
    if (chosen != CardsList.searchField) {
      CardsList.searchField = chosen;
      Rebuild();
    }
    return 1;
  }
  if (id == kCardsSearchField) {
    BeginEditField(kCardsSearchField);
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

// Opens the combine window with the selected card as the card to keep;
// employee cards cannot be combined.
void CardsListWindow::CombineSelected() {
  const std::int32_t selected = SelectedRecord();
  if (selected == 0) return;
  if (Card_GetType(selected) == card::kEmployee) {
    AlertFromStringList(kListTexts, 3 + kCombineEmployee);
    return;
  }
  PostAppEvent(kOpenKindForValueQueue, kCombineCardsWindowKind, selected);
}

std::int32_t CardsListWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  switch (GetControlId(control)) {
    case kNewButtonId:
      // The buttons handled here first commit the field being edited, so that OnFieldEditEnd can
      // take its text before the action runs.
      CommitCurrentField(1);
      // A new card is asked for by the negated tab: tab 3 passes -3. Tab 0 shows all cards and
      // names no type, so it passes -1.
      OpenCardWindow(CardsList.tab >= 1 ? -CardsList.tab : -1);
      return 1;
    case kCombineButton:
      CommitCurrentField(1);
      CombineSelected();
      return 1;
    case kFilterButton:
      CommitCurrentField(1);
      PostAppEvent(kOpenKindForValueQueue, kCardsFilterWindowKind, 0);
      return 1;
    case kCardsMailMergeButton:
      CommitCurrentField(1);
      // The result decides whether the next record handed to this window is taken as the merge
      // template.
      mergeAsked_ = CardMerge_Start(SelectedRecord(), ControllerWindowIndex());
      return 1;
    default:
      return ListWindowController::OnItemHit(control);
  }
}

// The report lists the rows as the tab and the search leave them.
std::int32_t CardsListWindow::OnPrint() {
  ReportPrintOrder order;
  order.reportId = kCardListReport;
  order.group = kHiddenReportGroup;
  order.subKey = kCardListReportKey;
  // The order names the rows' own record list, so the report needs no filter or search of its own.
  order.listNumber = kCardsListRows;
  RunReportPrintOrder(order);
  return 1;
}

// The template chosen for the selected card's mail merge runs the merge.
std::int32_t CardsListWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (!mergeAsked_) return ListWindowController::AcceptHandedRecord(text, value, queryOnly);
  // A query is answered without clearing mergeAsked_, so the real hand-over that follows still
  // finds it set.
  if (queryOnly != 0) return 1;
  // Cleared before the merge runs, so that records handed over later go to the base class again.
  mergeAsked_ = false;
  CardMerge_Run(SelectedRecord(), value);
  return 1;
}

std::int32_t CardsListWindow::OpenSelected() {
  if (SelectedRecord() == 0) return 0;
  OpenCardWindow(SelectedRecord());
  return 1;
}

std::int32_t CardsListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  // Catches an edit control that OnFieldEditBegin did not hook. Repeating the call on each paint
  // does no harm, as FollowTyping ignores null and controls it already follows.
  FollowTyping(AppWindows[own].editHwnd);
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kCardsSearchField, kCardsTabField, kCardsSearchFieldPopup, kCardsCountField}) {
    // The field being edited is left to its edit control, and fields this window does not have are
    // passed over.
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), field == kCardsCountField ? 2 : 0, &inset);
  }
  // The program's painter asks only for this; the rows are part of it.
  LoadList(VisibleRows());
  return 1;
}

void CardsListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc != nullptr) {
    gdi::HGDIOBJ font = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                       : gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (std::int32_t r = first < 0 ? 0 : first; r <= last && r < VisibleRows(); ++r) {
      const std::int32_t id = RecordIdAtVisibleRow(r);
      // A row without a card has ID 0 and gets empty texts, but its cells are still filled white
      // below, which wipes out what stood there. Type codes are shifted by 14 to reach their
      // names: type 15 reads string 1.
      const std::string texts[kCardsListColumns] = {
          id != 0 ? RowName(id) : "", id != 0 ? Card_GetCardId(id).c_str() : "",
          id != 0 ? GetIndString(kCardTypeNames, Card_GetType(id) - 14).c_str() : ""};
      // The cells of a row have consecutive field IDs, so column k is the first cell's ID plus k.
      const std::int32_t firstCell = GridRowFirstCellId(r, CurrentWindow);
      for (std::int32_t k = 0; k < kCardsListColumns; ++k) {
        win::RECT cell = GetFieldRectById(firstCell + k, CurrentWindow);
        gdi::FillRect(dc, &cell, white);
        win::RECT text{cell.left + 4, cell.top, cell.right - 2, cell.bottom};
        gdi::DrawText(dc, texts[k].c_str(), -1, &text, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
      }
    }
    gdi::DeleteObject(white);
    // The earlier font goes back in before the device context is given up, and that happens only
    // if GetPortDC said it must be released.
    gdi::SelectObject(dc, font);
    if (release) ReleasePortDC(dc);
  }
  // The base class draws last, so the white fill cannot cover anything it adds to the rows.
  ListWindowController::DrawRows(first, last);
}
