// The To Do List window (todo_list_window.h).
#include "analysis/todo_list_window.h"

#include <utility>

#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_days.h"
#include "analysis/todo_list_entries.h"
#include "analysis/todo_list_marks.h"
#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "gfx/gdi.h"
#include "ledger/recurring_templates.h"
#include "objects/card_updates.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "services/merge_driver.h"
#include "trade/payment_application.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kProcOpen = 16;
constexpr std::int32_t kActionButton = 0x4000;
constexpr std::int32_t kCloseButton = 0x4002;
constexpr std::int32_t kExportButton = 0x4004;
constexpr std::int32_t kDatePopupKind = 227;
constexpr std::int32_t kPayBillsKind = 31;
constexpr std::int32_t kSalesKind = 26;
constexpr std::int32_t kPurchasesKind = 27;
constexpr std::int32_t kItemKind = 34;
constexpr std::int32_t kContactLogEntryKind = 42;
constexpr std::int32_t kOrdersTab = 6;
constexpr std::int32_t kReceivablesTab = 0;
constexpr std::int32_t kContactsTab = 8;
constexpr std::int32_t kInvoiceStage = 2;
constexpr std::int16_t kFrequencyNames = 521;
constexpr std::int16_t kTitleItem = 58;
constexpr std::int16_t kNothingMarkedItem = 69;
constexpr std::int16_t kFirstHeadingItem = 3;
constexpr std::int32_t kHeadingsPerTab = 5;
constexpr std::int32_t kFirstHeadingField = 21;
constexpr std::int16_t kActionTitleItem = 93;
constexpr std::int16_t kMergeTitleItem = 102;
constexpr std::int16_t kSaleKind = 22;
constexpr int kTemplateFrequency = 84;
constexpr std::int32_t kQuantityDecimals = 3;

bool WordProcessorCanMerge() {
  MergeDriver driver;
  return !MergingTargetIds(driver).empty();
}

std::int32_t requestedTab = 0;

ToDoListWindow* Controller() {
  WindowController** slot = KindControllerSlot(kToDoListKind);
  if (*slot == nullptr) *slot = new ToDoListWindow();
  return static_cast<ToDoListWindow*>(*slot);
}

sys::CString Days(std::int32_t tab, std::int32_t id, DayNumber today) {
  std::int32_t days = 0;
  if (!ToDoList_RowDays(tab, id, today, &days)) return sys::CString();
  sys::CString text;
  text.Format("%d", days);
  return text;
}

sys::CString Quantity(double x) { return FormatGroupedNumberTrimmed(x, kQuantityDecimals); }

ToDoRowTexts DocumentRow(std::int32_t tab, std::int32_t id, DayNumber today) {
  const PaymentDocument d = PaymentDocument_Read(id);
  if (!d.found) return {};
  const bool purchase = d.kind != kSaleKind;
  const bool withDiscount = tab == 1 || tab == 5;
  const double due = d.balance + (withDiscount ? Document_EarlyPaymentDiscount(id, today) : 0);
  const DayNumber shownDate = tab == 6 ? d.date : ToDoList_TermsDate(d.terms, d.date, tab == 5);
  return {Days(tab, id, today), Card_GetFullName(d.card), sys::CString(Document_GetNumber(id).c_str()),
          FormatDate(shownDate, 0), FormatAmount(purchase ? -due : due, 0)};
}

ToDoRowTexts TemplateRow(std::int32_t tab, std::int32_t id, DayNumber today) {
  const std::int16_t type = tab == 2 ? 8 : 21;
  const std::uint8_t* r = UseRecordAtLeast(type, id, kTemplateFrequency + 2);
  if (r == nullptr) return {};
  const auto frequency = GetField<std::int16_t>(r, kTemplateFrequency);
  ReleaseRecord(type, id);
  RecurringSchedule s;
  LoadRecurringSchedule(tab == 2 ? id : -id, &s);
  return {Days(tab, id, today), sys::CString(s.name.c_str()), GetIndString(kFrequencyNames, frequency + 1),
          s.lastUse != 0 ? FormatDate(s.lastUse, 0) : sys::CString(), FormatDate(s.nextDate, 0)};
}

ToDoRowTexts ItemRow(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kName + item::kTextLength);
  if (r == nullptr) return {};
  const double onHand = GetField<double>(r, item::kOnHand);
  const double onOrder = GetField<double>(r, item::kOnOrderQuantity) * GetField<std::int16_t>(r, item::kItemsPerBuyingUnit);
  const double committed =
      -GetField<double>(r, item::kCommittedQuantity) * GetField<std::int16_t>(r, item::kItemsPerSellingUnit);
  ReleaseRecord(kRecordTypeItem, id);
  return {sys::CString(), Item_GetName(id), Quantity(onHand), Quantity(onOrder), Quantity(committed)};
}

ToDoRowTexts ContactRow(std::int32_t id, DayNumber today) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeContactLog, id, contact_log::kSize);
  if (r == nullptr) return {};
  const auto card = GetField<std::int32_t>(r, contact_log::kCard);
  const auto date = GetField<DayNumber>(r, contact_log::kDate);
  const auto followUp = GetField<DayNumber>(r, contact_log::kRecontactDate);
  ReleaseRecord(kRecordTypeContactLog, id);
  return {Days(kContactsTab, id, today), Card_GetFullName(card), Card_GetKindName(card), FormatDate(date, 0),
          followUp != 0 ? FormatDate(followUp, 0) : sys::CString()};
}

}  // namespace

std::vector<ReorderEntry> ToDoList_OrderBlock(std::int32_t itemId) {
  const ItemSupply first = ToDoList_ItemSupply(itemId);
  if (!first.bought) return {};
  const bool severalLocations = HasSeveralLocations();
  std::vector<ReorderEntry> entries;
  const auto add = [&](std::int32_t id) {
    const double quantity = ToDoList_ReorderQuantity(id);
    if (quantity > 0) entries.push_back({quantity, id, Item_LineLocation(id, true, severalLocations)});
  };
  add(itemId);
  const std::int32_t* rows = RecordListBlock(kToDoList);
  for (std::int32_t i = 0; rows != nullptr && i < RecordListCount(kToDoList); ++i) {
    if (rows[i] == itemId) continue;
    const ItemSupply other = ToDoList_ItemSupply(rows[i]);
    if (other.bought && first.supplier != 0 && other.supplier == first.supplier) add(rows[i]);
  }
  return entries;
}

std::int32_t& ToDoList_RequestedTab() { return requestedTab; }

ToDoRowTexts ToDoList_RowTexts(std::int32_t tab, std::int32_t recordId, DayNumber today) {
  if (recordId == 0) return {};
  switch (tab) {
    case 2:
    case 3:
    case 4: return TemplateRow(tab, recordId, today);
    case 7: return ItemRow(recordId);
    case kContactsTab: return ContactRow(recordId, today);
    default: return tab >= 0 && tab < kToDoTabCount ? DocumentRow(tab, recordId, today) : ToDoRowTexts{};
  }
}

ToDoListWindow::ToDoListWindow() : ListWindowController(kToDoListKind, kToDoList, -1) { SetWithEditState(true); }

std::int32_t ToDoListWindow::Tab() const { return ToDoListSettingsNow().tab; }

std::int32_t ToDoListWindow::Open() {
  if (requestedTab < 0 || requestedTab >= kToDoTabCount) requestedTab = 0;
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (wasOpen && requestedTab == Tab()) return OpenList(-1);
  // The opening builds the tab's rows once, afresh.
  FreeRecordList(kToDoList);
  ToDoListSettingsNow().tab = requestedTab;
  ToDoList_MarkAllRows(false);
  const std::int32_t opened = OpenList(-1);
  if (opened == 0) return 0;
  ShowTab();
  return opened;
}

std::int32_t ToDoListWindow::OnClose() {
  const std::int32_t closing = ListWindowController::OnClose();
  if (closing != 0) {
    requestedTab = Tab();
    ToDoList_MarkAllRows(false);
  }
  return closing;
}

void ToDoListWindow::ShowTab() {
  SelectRadio(kToDoFirstTabButton + Tab());
  SetWindowTitleForKind(kToDoListKind, GetIndString(kToDoTexts, kTitleItem + Tab()).c_str());
  const std::int32_t own = ControllerWindowIndex();
  const bool merges = Tab() == kReceivablesTab && WordProcessorCanMerge();
  if (win::HWND action = FindChildWindowById(kActionButton, own)) {
    win::SetWindowText(action, GetIndString(kToDoTexts, merges ? kMergeTitleItem : kActionTitleItem + Tab()).c_str());
    win::ShowWindow(action, ToDoList_TabHasAction(Tab()) ? win::SW_SHOW : win::SW_HIDE);
  }
  if (win::HWND exporting = FindChildWindowById(kExportButton, own)) {
    win::ShowWindow(exporting, merges ? win::SW_SHOW : win::SW_HIDE);
  }
  if (own >= 0) InvalidateWindowClient(own);
}

void ToDoListWindow::SwitchTab(std::int32_t tab) {
  if (tab < 0 || tab >= kToDoTabCount || tab == Tab()) return;
  ToDoListSettingsNow().tab = tab;
  ToDoList_MarkAllRows(false);
  if (EditState() != nullptr) EditState()->Set(1);
  ShowTab();
  RebuildShownList(true);
}

void ToDoListWindow::RunAction(bool mayMerge) {
  ToDoList_PruneMarks();
  if (ToDoList_MarkedList().count == 0) {
    AlertFromStringList(kToDoTexts, kNothingMarkedItem);
    return;
  }
  if (!ToDoList_TabHasAction(Tab())) return;
  if (Tab() == kReceivablesTab && mayMerge && WordProcessorCanMerge()) {
    ToDoList_StartReceivablesMerge();
    return;
  }
  if (Tab() == kReceivablesTab || Tab() == kContactsTab) {
    ToDoList_DoTabAction(Tab());
    RebuildShownList(true);
    return;
  }
  PostOpenWindowOfKind(kDatePopupKind);
}

std::int32_t ToDoListWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kToDoFirstTabButton && id < kToDoFirstTabButton + kToDoTabCount) {
    SwitchTab(id - kToDoFirstTabButton);
    return 1;
  }
  if (id == kActionButton || id == kExportButton) {
    RunAction(id == kActionButton);
    return 1;
  }
  if (id == kCloseButton) {
    PostClose();
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

// The merge template chosen in the list the receivables merge opened.
std::int32_t ToDoListWindow::AcceptHandedRecord(sys::CString& /*text*/, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  ToDoList_MergeChoice(value);
  RebuildShownList(true);
  return 1;
}

std::int32_t ToDoListWindow::IsCellChecked(std::int32_t recordId, std::int32_t /*cellId*/) {
  return recordId != 0 && ToDoList_IsMarked(recordId) ? 1 : 0;
}

std::int32_t ToDoListWindow::SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) {
  if (recordId != 0) ToDoList_SetMark(checked != 0 ? 1 : 0, recordId);
  return IsCellChecked(recordId, cellId);
}

void ToDoListWindow::OnEditStateChanged(std::int32_t state) {
  ToDoList_MarkAllRows(state != 0);
  InvalidateControl(kControlIdBase + kListControl);
}

// Documents open in their own window, orders there turned into the
// invoice or bill to record, purchases to pay in Pay Bills for
// their vendor, templates in the window of their transaction, items to
// buy in a new purchase order (others in their information window) and
// contacts in their log entry.
std::int32_t ToDoListWindow::OpenSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return 0;
  switch (Tab()) {
    case 1:
    case 5: PostRegistryCommand(kPayBillsKind, -PaymentDocument_Read(id).card); break;
    case 2:
    case 3:
    case 4: {
      RecurringSchedule s;
      if (!LoadRecurringSchedule(Tab() == 2 ? id : -id, &s)) return 0;
      PostRegistryCommand(s.sourceKind, -id);
      break;
    }
    case 7: {
      std::vector<ReorderEntry> order = ToDoList_OrderBlock(id);
      if (order.empty()) {
        PostRegistryCommand(kItemKind, id);
        break;
      }
      PurchasesWindow_HandOrder(std::move(order));
      PostRegistryCommand(kPurchasesKind, 0);
      break;
    }
    case kContactsTab: PostRegistryCommand(kContactLogEntryKind, id); break;
    default: {
      const PaymentDocument d = PaymentDocument_Read(id);
      if (!d.found) return 0;
      const std::int32_t side = d.kind == kSaleKind ? 0 : 1;
      if (Tab() == kOrdersTab) SalesWindow_HandConversion(side, kInvoiceStage);
      PostRegistryCommand(kSalesKind + side, id);
      break;
    }
  }
  return 1;
}

std::int32_t ToDoListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  for (std::int32_t k = 0; k < kHeadingsPerTab; ++k) {
    const std::int32_t field = kFirstHeadingField + k;
    if (FindFieldIndexById(field, own) < 0) continue;
    gdi::RECT rect = GetFieldRectById(field, own);
    EraseRect(&rect);
    const auto item = static_cast<std::int16_t>(kFirstHeadingItem + kHeadingsPerTab * Tab() + k);
    DrawTextJustified(GetIndString(kToDoTexts, item), k == 0 || k == 4 ? kJustifyRight : kJustifyLeft, &rect);
  }
  LoadList(VisibleRows());
  return 1;
}

void ToDoListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  const std::int32_t tab = Tab();
  const DayNumber today = TodayDayNumber;
  PaintRows(first, last, [&](const RowPaint& p) {
    const ToDoRowTexts texts = ToDoList_RowTexts(tab, p.id, today);
    for (std::int32_t k = 0; k <= kToDoMarkColumn; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (p.id == 0) continue;
      if (k == 0) {
        DrawZoomArrow(p.dc, cell.left + 4, (cell.top + cell.bottom) / 2);
      } else if (k == kToDoMarkColumn) {
        if (ToDoList_IsMarked(p.id)) DrawCellCheck(p.firstCell + k, 1);
      } else {
        const bool right = k == 1 || (k == 5 && tab != 2 && tab != 3 && tab != 4 && tab != kContactsTab) ||
                           (tab == 7 && k >= 3);
        DrawCellText(p.dc, cell, texts[static_cast<std::size_t>(k - 1)].c_str(), 0, right ? gdi::DT_RIGHT : gdi::DT_LEFT,
                     false);
      }
    }
  });
}

bool ToDoList_RunActionFromPopup() {
  WindowController* window = GetKindController(kToDoListKind);
  if (window == nullptr || window->ControllerWindowIndex() < 0) return false;
  const bool ran = ToDoList_DoTabAction(ToDoListSettingsNow().tab);
  static_cast<ToDoListWindow*>(window)->RebuildShownList(true);
  return ran;
}

void RegisterToDoListWindow() {
  RegisterKindProc(kProcOpen, kToDoListKind, [](std::int32_t) { Controller()->Open(); });
}
