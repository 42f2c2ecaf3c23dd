// The Items List (see items_list_window.h).
#include "inventory/items_list_window.h"

#include "core/alerts.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "gfx/gdi.h"
#include "inventory/item_editing.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"
#include "win/controls.h"
#include "win/messagebox.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Lists items through a record list that is rebuilt whenever the search, the tab or a refresh
// calls for it, and draws, reports and prints from what that list holds. The search and the tab
// live in function-local statics outside the window object, so both the free functions and the
// window work on the same state. A change is written to that state first, then
// ItemsList_InstallSelection hands it to the list, and only then is the list rebuilt; a rebuild
// before the install would still use the old selection. Row texts are read from the item records
// at each draw and are not kept.
constexpr std::int32_t kColumns = 7;
constexpr std::int32_t kZoomColumn = 0;
// Text columns 2 to 6 map to ItemRow::texts by subtracting 2, so column 4, the first right-aligned
// one, is texts[2], the quantity on hand.
constexpr std::int32_t kFirstTextColumn = 2;
constexpr std::int32_t kFirstFigureColumn = 4;
constexpr std::int16_t kSearchByNames = 1592;
constexpr std::int16_t kChooseFirstItem = 15;
constexpr std::int16_t kPrefNameFirst = 741;
constexpr std::int32_t kTabCount = 4;
constexpr std::int32_t kBackspace = 8;
constexpr std::int32_t kSearchTextLength = 255;
constexpr std::int32_t kFileMenuNumber = 202;
constexpr std::int32_t kPrintItem = 8;
constexpr std::int32_t kItemListReport = 54;
constexpr std::int32_t kInventoryReports = 5;
constexpr std::int32_t kReportItemsList = 352;

// The order matters: ItemsList_InstallSelection takes any value outside kByName to
// kBySupplierNumber as a search by number.
enum SearchBy : std::int32_t { kByNumber, kByName, kByDescription, kBySupplier, kBySupplierNumber };

// With found false the texts stay empty, and DrawRows only blanks the row's cells.
struct ItemRow {
  bool found = false;
  sys::CString texts[kColumns - kFirstTextColumn];
};

// Number, name, on hand, cost and price of a row's item.
ItemRow RowOf(std::int32_t id) {
  ItemRow row;
  // Id 0 never reaches the record lookup. The record is held until ReleaseRecord, so everything
  // needed from it is put into the row before that call.
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  if (r == nullptr) return row;
  // A flag that is off leaves its cell blank instead of showing a zero. An item that is only sold
  // gets a price but neither a quantity nor a cost.
  const bool bought = GetField<std::int16_t>(r, item::kBought) != 0;
  const bool sold = GetField<std::int16_t>(r, item::kSold) != 0;
  const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  row.found = true;
  row.texts[0] = reinterpret_cast<const char*>(r + item::kNumber);
  row.texts[1] = reinterpret_cast<const char*>(r + item::kName);
  if (inventoried) row.texts[2] = FormatGroupedNumberTrimmed(GetField<double>(r, item::kOnHand), 3);
  if (bought) row.texts[3] = FormatCurrencyMinDecimals(GetField<double>(r, item::kLastPurchasePrice), 4);
  else if (inventoried) row.texts[3] = FormatCurrencyMinDecimals(GetField<double>(r, item::kAverageCost), 4);
  if (sold) row.texts[4] = FormatCurrencyMinDecimals(GetField<double>(r, item::kBasePrice), 4);
  ReleaseRecord(kRecordTypeItem, id);
  return row;
}

// Returns text n of the item's text record, or an empty string when the item can't be read or has
// no such record. The text record's id is taken out first, so the item is already released when
// the text is fetched.
std::string ItemText(std::int32_t item, std::int16_t n) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  if (r == nullptr) return {};
  const std::int32_t textId = GetField<std::int32_t>(r, item::kTextRecord);
  ReleaseRecord(kRecordTypeItem, item);
  return textId != 0 ? std::string(GetType2Text(n, textId).c_str()) : std::string();
}

}  // namespace

ListSearch& ItemsList_Search() {
  static ListSearch search{"", -1, kMatchContains};
  return search;
}

std::int32_t& ItemsList_Tab() {
  static std::int32_t tab = 0;
  return tab;
}

void ItemsList_ResetSearch() {
  ItemsList_Search() = ListSearch{"", -1, kMatchContains};
  ItemsList_Tab() = 0;
}

// Tests one item by reading the value that the search kind names. The default case takes the
// numbers for kByNumber, for the unchosen -1 and for any unknown kind, in step with the choice
// made in ItemsList_InstallSelection.
bool ItemsList_MatchesSearch(std::int32_t item) {
  const ListSearch& search = ItemsList_Search();
  if (search.text.empty()) return true;
  std::string value;
  switch (search.by) {
    case kByName: value = Item_GetName(item).c_str(); break;
    case kByDescription: value = ItemText(item, 5); break;
    case kBySupplier: {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
      if (r == nullptr) return false;
      const std::int32_t supplier = GetField<std::int32_t>(r, item::kPrimarySupplier);
      ReleaseRecord(kRecordTypeItem, item);
      // An item without a primary supplier fails any non-empty supplier search, and no card name
      // is looked up for it.
      if (supplier == 0) return false;
      value = Card_GetDisplayName(supplier).c_str();
      break;
    }
    case kBySupplierNumber: value = ItemText(item, 1); break;
    default: value = Item_GetNumber(item).c_str(); break;
  }
  return ListSearch_Matches(search, value);
}

bool ItemsList_NumberMatchesSearch(const std::string& number) {
  return ListSearch_Matches(ItemsList_Search(), number);
}

void ItemsList_InstallSelection() {
  const ListSearch& search = ItemsList_Search();
  // Any choice other than the named ones searches the numbers.
  const bool byNumber = search.by < kByName || search.by > kBySupplierNumber;
  if (byNumber && !search.text.empty()) {
    SetItemsListSelection(ItemsList_Tab(), nullptr, ItemsList_NumberMatchesSearch);
  } else {
    // An empty search also comes here, whatever its kind; ItemsList_MatchesSearch then passes each
    // item before reading anything.
    SetItemsListSelection(ItemsList_Tab(), ItemsList_MatchesSearch);
  }
}

ItemsListWindow::ItemsListWindow()
    : SearchListWindow(kItemsListKind, kItemsListRecords, kItemWindowKind, ItemsList_Search(), kSearchByNames,
                       kSearchField) {}

// The search looks at names when items are chosen by name, else numbers,
// until the bookkeeper chooses.
std::int32_t ItemsListWindow::OnOpen() {
  ListSearch& search = ItemsList_Search();
  // Only a negative kind is filled in from the preference. Once set, it is kept when the window
  // opens again, until ItemsList_ResetSearch puts -1 back.
  if (search.by < 0) search.by = GetPreferenceFlag(kPrefNameFirst) != 0 ? kByName : kByNumber;
  ItemsList_InstallSelection();
  const std::int32_t opened = OpenBuiltList();
  // The buttons can be set only once the window exists, since ShowTabs returns at once without a
  // window index.
  ShowTabs();
  return opened;
}

void ItemsListWindow::ShowTabs() {
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  for (std::int32_t tab = 0; tab < kTabCount; ++tab) {
    if (win::HWND h = FindChildWindowById(kFirstTab + tab, own)) {
      // Each button is set explicitly, so the old tab's button is cleared as well: tab 2 checks
      // button 13 and unchecks 11, 12 and 14.
      win::SendMessage(h, win::BM_SETCHECK, tab == ItemsList_Tab() ? 1 : 0, 0);
    }
  }
}

void ItemsListWindow::SelectTab(std::int32_t tab) {
  // A tab outside 0 to 3 changes nothing, neither the stored tab nor the list.
  if (tab < 0 || tab >= kTabCount) return;
  ItemsList_Tab() = tab;
  ItemsList_InstallSelection();
  FreeRecordList(79);
  RebuildShownList(true);
  ShowTabs();
}

// A change of the search lists the items again from the numbers the last
// build read; no item changed meanwhile, or its notice would have built
// the list afresh.
void ItemsListWindow::ApplySearch() {
  ItemsList_InstallSelection();
  // The typing mode covers this one rebuild. Left on, a later rebuild such as OnRefresh's would
  // also start from the earlier numbers and could miss changed items.
  SetItemsListTyping(true);
  RebuildShownList(true);
  SetItemsListTyping(false);
}

std::int32_t ItemsListWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kFirstTab && id < kFirstTab + kTabCount) {
    SelectTab(id - kFirstTab);
    return 1;
  }
  if (id == kPrintButton) {
    PostAppEvent(kMenuCommandQueue, kFileMenuNumber, kPrintItem);
    return 1;
  }
  // ItemState is shared with the item window, so any view requested earlier is replaced before the
  // base class handles the button.
  if (id == kNewButtonId) ItemState().requestedView = -1;
  if (id == kOpenButtonId && SelectedRecord() == 0) {
    AlertFromStringList(kItemsListTexts, kChooseFirstItem);
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

ReportPrintOrder ItemsList_PrintOrder() {
  // The report's kind choice for each tab: any, sold, bought, inventoried.
  constexpr std::int32_t kKindOfTab[kTabCount] = {3, 1, 0, 2};
  ReportPrintOrder order;
  order.reportId = kItemListReport;
  order.group = kInventoryReports;
  order.listNumber = kReportItemsList;
  const std::int32_t tab = ItemsList_Tab();
  // The tab is not the report's own number: tab 3, inventoried, gives mode 2. A tab out of range
  // is treated as tab 0 and gives mode 3.
  order.reportMode = kKindOfTab[tab >= 0 && tab < kTabCount ? tab : 0];
  order.yearChoice = 1;
  order.filterSlot = 0;
  const std::int32_t* shown = RecordListBlock(kItemsListRecords);
  // The ids are copied, so the order keeps its rows even if the list is rebuilt afterwards.
  if (shown != nullptr) order.filterRecords.assign(shown, shown + RecordListCount(kItemsListRecords));
  return order;
}

std::int32_t ItemsListWindow::OnPrint() {
  if (RecordListCount(kItemsListRecords) == 0) {
    win::MessageBeep(0);
    return 1;
  }
  RunReportPrintOrder(ItemsList_PrintOrder());
  return 1;
}

// The key reaches the window before the edit takes it: the text searched
// is the edit's text with the typed character added at its end, or its
// last one taken away by Backspace.
std::int32_t ItemsListWindow::OnKey(std::int32_t code) {
  const AppWindowSlot* slot = CurrentSlot();
  // Backspace and codes 32 to 255 can change the text; other keys, and keys typed outside the
  // search field, go to the base class.
  const bool typed = code == kBackspace || (code >= ' ' && code <= 0xFF);
  if (slot == nullptr || !typed || slot->editFieldId != kSearchField || slot->editHwnd == nullptr) {
    return SearchListWindow::OnKey(code);
  }
  char buffer[kSearchTextLength + 2] = {};
  win::GetWindowText(slot->editHwnd, buffer, kSearchTextLength + 1);
  std::string text = buffer;
  if (code == kBackspace) {
    if (!text.empty()) text.pop_back();
  } else if (static_cast<std::int32_t>(text.size()) < kSearchTextLength) {
    text.push_back(static_cast<char>(code));
  }
  // Backspace in an empty field, or a character typed when 255 are already there, leaves the text
  // as it was, so nothing is listed again.
  if (text == ItemsList_Search().text) return 0;
  Search(text.c_str());
  // Listing again may close the edit: it opens again on the new text with
  // the caret at its end, the key then being taken.
  slot = CurrentSlot();
  // The slot is fetched again because Search may have closed the edit. If it is still open, 0 lets
  // the edit apply the key itself. A reopened edit already holds the new text, so passing the key
  // on would apply it twice: "bol" plus "t" reopens as "bolt" with the caret at 4, and 1 is
  // returned.
  if (slot != nullptr && slot->editFieldId == kSearchField) return 0;
  BeginEditField(kSearchField);
  slot = CurrentSlot();
  if (slot != nullptr && slot->editHwnd != nullptr) {
    const auto end = static_cast<win::WPARAM>(text.size());
    win::SendMessage(slot->editHwnd, win::EM_SETSEL, end, static_cast<win::LPARAM>(end));
  }
  return 1;
}

std::int32_t ItemsListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  if (ControllerWindowIndex() == -1) return 0;
  DrawSearchFields();
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void ItemsListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    // The item is read once per row and serves all its cells.
    const ItemRow row = RowOf(p.id);
    for (std::int32_t k = 0; k < kColumns; ++k) {
      // The selection cell is skipped before the fill, so this loop neither clears nor draws it.
      if (k == MarkColumn()) continue;
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      // Filling comes before the found test, so a row without an item loses the text drawn there
      // before.
      gdi::FillRect(p.dc, &cell, p.white);
      if (!row.found) continue;
      if (k == kZoomColumn) {
        DrawZoomArrow(p.dc, cell.left + 5, (cell.top + cell.bottom) / 2);
        continue;
      }
      const bool figure = k >= kFirstFigureColumn;
      DrawCellText(p.dc, cell, row.texts[k - kFirstTextColumn].c_str(), 0, figure ? gdi::DT_RIGHT : gdi::DT_LEFT,
                   false);
    }
  });
}

sys::CString ItemsListWindow::FieldText(std::int32_t fieldId) {
  const std::int32_t visibleRow = VisibleRowOfCell(fieldId);
  if (visibleRow < 0) return SearchListWindow::FieldText(fieldId);
  // Cell ids run on row by row, seven to a row: an id 17 past the first cell is column 3, whose
  // text is texts[1], the name.
  const std::int32_t column = (fieldId - kGridFirstCellId) % kColumns;
  if (column < kFirstTextColumn) return {};
  return RowOf(RecordIdAtVisibleRow(visibleRow)).texts[column - kFirstTextColumn];
}

namespace {

WindowController* ItemsListController() {
  WindowController** slot = KindControllerSlot(kItemsListKind);
  // The controller is made on the first call and stays in the kind's slot, so later calls get the
  // same object.
  if (*slot == nullptr) *slot = new ItemsListWindow();
  return *slot;
}

}  // namespace

void RegisterItemsListProcedures() {
  // Registering creates no window controller; that happens when the procedure first runs.
  RegisterKindProc(16, kItemsListKind, [](std::int32_t) { ItemsListController()->OnOpen(); });
}
