// The sales and purchases information lists window (see info_lists_window.h).
#include "trade/info_lists_window.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "objects/record_list_cases.h"
#include "objects/record_texts.h"
#include "objects/window_messages.h"
#include "trade/info_list_entries.h"
#include "trade/info_list_entry_window.h"
#include "win/painting.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Runs one window over four lists, with tab_ deciding which list is shown, which kind of entry is
// opened and which numbered texts are used. Opening and tab switching both pass the tab to
// SetInfoListsTab before the list is built, and ShowTab then brings the tab marks, type heading
// and Edit menu into line. Painting draws headings and rows from the same tab_, while hits on the
// controls switch tabs, close the window or post a command for an entry window. An erase runs
// inside its own update, after which the list is rebuilt.
constexpr std::int32_t kColumns = 3;
constexpr std::int32_t kArrowColumn = 0;
constexpr std::int32_t kNameColumn = 1;
constexpr std::int32_t kNameHeading = 201;
constexpr std::int32_t kTypeHeading = 202;
constexpr std::int16_t kTypeHeadingItem = 5;
// First of four items, one for each tab: the tab number is added, so tabs 0 to 3 use items 6 to 9.
constexpr std::int16_t kNothingSelectedItem = 6;
// Also counted up by the tab, so items 10 to 13 are taken and the title follows at 14.
constexpr std::int16_t kEraseItem = 10;
constexpr std::int16_t kTitleItem = 14;

}  // namespace

InfoListsWindow::InfoListsWindow() : ListWindowController(kInfoListsKind, kInfoListsList, -1) {}

std::int32_t InfoListsWindow::OnOpen() {
  // Has to be read before OpenBuiltList, since afterwards a fresh window could not be told from
  // one that was already up.
  const bool wasOpen = IsKindOpen(kInfoListsKind);
  SetInfoListsTab(tab_);
  const std::int32_t opened = OpenBuiltList();
  if (wasOpen || ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return opened;
  SetTitle(GetIndString(kInfoListsTexts, kTitleItem).c_str());
  ShowTab();
  return opened;
}

std::int32_t InfoListsWindow::OnOpenWithRecord(std::int32_t tab, std::int32_t doOpen) {
  if (doOpen == 0 || InfoListMemberOfTab(tab) == nullptr) return 0;
  // Opens on the tab last shown and switches afterwards; a failed open leaves tab_ unchanged.
  const std::int32_t opened = OnOpen();
  if (ProgramFailureFlag == 0 && tab != tab_) SwitchTab(tab);
  return opened;
}

void InfoListsWindow::ShowTab() {
  for (std::int32_t t = 0; t < 4; ++t) SetItemCheck(kInfoListsFirstTab + t, t == tab_ ? 1 : 0);
  SetFieldHiddenById(kTypeHeading, tab_ == kInfoTabPayment ? 0 : 1, 0, CurrentWindow);
  sys::CString text;
  SetEraseItemText(text);
  // The whole content is repainted because the name heading and the payment type column depend on
  // the tab.
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void InfoListsWindow::SwitchTab(std::int32_t tab) {
  if (InfoListMemberOfTab(tab) == nullptr || tab == tab_) return;
  tab_ = tab;
  SetInfoListsTab(tab_);
  // The selected id belongs to the list being left; if it were kept, OpenSelected would pair it
  // with the entry kind of the new tab.
  SelectRecord(0);
  RebuildShownList(true);
  ShowTab();
}

std::int32_t InfoListsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (const std::int32_t id : {kNameHeading, kTypeHeading}) {
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    if (i < 0 || (slot->fields[i].flags & kFieldHidden) != 0) continue;
    gdi::RECT rect = slot->fields[i].rect;
    rect.left += 3;
    // Name headings run one ahead of the tab, so tab 2 takes item 3; the type heading has the same
    // item on its one tab.
    const std::int16_t item = id == kNameHeading ? static_cast<std::int16_t>(tab_ + 1) : kTypeHeadingItem;
    DrawTextJustified(GetIndString(kInfoListsTexts, item).c_str(), 0, &rect);
  }
  return 1;
}

void InfoListsWindow::DrawRows(std::int32_t first, std::int32_t last) {
  const bool payment = tab_ == kInfoTabPayment;
  PaintRows(first, last, [payment](const RowPaint& row) {
    for (std::int32_t k = 0; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(row.firstCell + k, CurrentWindow);
      // Filled before the test for an empty row, so a row that has lost its entry does not keep
      // its old text.
      gdi::FillRect(row.dc, &cell, row.white);
      if (row.id == 0) continue;
      if (k == kArrowColumn) {
        DrawZoomArrow(row.dc, cell.left + 2, (cell.top + cell.bottom) / 2);
      } else if (k == kNameColumn) {
        DrawCellText(row.dc, cell, ListEntry_GetName(row.id).c_str(), 0, gdi::DT_LEFT, false);
      } else if (payment) {
        DrawCellText(row.dc, cell, PaymentMethod_GetTypeText(row.id).c_str(), 0, gdi::DT_LEFT, false);
      }
    }
  });
}

// A result of 0 means nothing was selected, which OnItemHit answers with the alert for the tab.
std::int32_t InfoListsWindow::OpenSelected() {
  if (SelectedRecord() == 0) return 0;
  PostRegistryCommand(InfoLists_EntryKindOfTab(tab_), SelectedRecord());
  return 1;
}

std::int32_t InfoListsWindow::SetEraseItemText(sys::CString& text) {
  if (SelectedRecord() == 0) {
    SetEditMenuItemTextDefault();
    return 1;
  }
  const auto item = static_cast<std::int16_t>(kEraseItem + tab_);
  text = GetIndString(kInfoListsTexts, item);
  SetEditMenuItemText(kInfoListsTexts, item);
  return 1;
}

bool InfoListsWindow::EraseSelected() {
  const std::int32_t entry = SelectedRecord();
  const InfoListMember* member = InfoListMemberOfTab(tab_);
  if (entry == 0 || member == nullptr) return false;
  // Cleared so that the flag tested after the erase tells of this update alone.
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) return false;
  if (InfoListEntry_CanErase(*member, entry)) InfoListEntry_Erase(*member, entry);
  // Remembered before EndUpdate and set again after it, so the caller sees the failure whatever
  // EndUpdate leaves in the flag. The selection and list then stay as they were.
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) {
    ProgramFailureFlag = 1;
    return false;
  }
  SelectRecord(0);
  RebuildShownList(true);
  sys::CString text;
  SetEraseItemText(text);
  return true;
}

std::int32_t InfoListsWindow::Revert() { return EraseSelected() ? 1 : 0; }

std::int32_t InfoListsWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kInfoListsFirstTab && id < kInfoListsFirstTab + 4) {
    // Control 13, for example, gives tab 2; a hit on the current tab is ignored by SwitchTab.
    SwitchTab(id - kInfoListsFirstTab);
    return 1;
  }
  switch (id) {
    case kInfoListsEditButton:
      if (OpenSelected() == 0) AlertFromStringList(kInfoListsTexts, static_cast<std::int16_t>(kNothingSelectedItem + tab_));
      return 1;
    case kInfoListsCloseButton: PostClose(); return 1;
    case kInfoListsNewButton: {
      const std::int32_t kind = InfoLists_EntryKindOfTab(tab_);
      // The pending text is emptied before the command is posted, so an earlier text is not
      // carried into the blank entry; record 0 stands for a new one.
      InfoListEntry_SetPendingText(kind, "");
      PostRegistryCommand(kind, 0);
      return 1;
    }
    default: return ListWindowController::OnItemHit(control);
  }
}

std::int32_t InfoListsWindow::OnClose() {
  SelectRecord(0);
  return ListWindowController::OnClose();
}

InfoListsWindow* InfoListsController() {
  WindowController** slot = KindControllerSlot(kInfoListsKind);
  if (*slot == nullptr) *slot = new InfoListsWindow();
  // The cast is unchecked, so no other controller class may be put in the slot of this kind.
  return static_cast<InfoListsWindow*>(*slot);
}

// The first procedure ignores its argument and opens on the current tab; the second takes its
// argument as the tab number.
void RegisterInfoListsClass() {
  RegisterKindProc(16, kInfoListsKind, [](std::int32_t) { InfoListsController()->OnOpen(); });
  RegisterKindProc(1, kInfoListsKind, [](std::int32_t tab) { InfoListsController()->OnOpenWithRecord(tab, 1); });
  RegisterInfoListEntryClasses();
}
