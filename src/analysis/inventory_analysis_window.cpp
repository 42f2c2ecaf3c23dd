// The inventory analysis window (inventory_analysis_window.h).
#include "analysis/inventory_analysis_window.h"

#include "analysis/analysis_periods.h"
#include "analysis/inventory_analysis.h"
#include "analysis/stored_text.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "objects/window_messages.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "gfx/gdi.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/report_print_order.h"
#include "objects/sale_purchase_records.h"
#include "win/window.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kCloseButton = 0x4000;
constexpr std::int32_t kOpenButton = 0x4005;
constexpr std::int32_t kOptionsButton = 0x400A;
constexpr std::int32_t kPrintButton = 0x401F;
// The catalogue's item status report over the inventoried items, whose
// filter slot 0 keeps the chosen item alone.
constexpr std::int32_t kItemStatusReport = 249;
constexpr std::int32_t kInventoryGroup = 5;
constexpr std::int32_t kInventoriedItemsList = 421;
constexpr std::int32_t kItemSlot = 0;
constexpr std::int32_t kFirstViewButton = 0x4040;
constexpr std::int32_t kViews = 3;
constexpr std::int32_t kOrdersView = 2;
constexpr std::int32_t kItemField = 4;
constexpr std::int32_t kFirstColumnHeading = 511;
constexpr std::int32_t kRowCells = 8;  // zoom, then seven texts
constexpr std::int16_t kTexts = 5161;
constexpr std::int16_t kFirstHeadingItem = 1;  // seven per view
constexpr std::int16_t kChosenItem = 22;
constexpr std::int16_t kItemGoneItem = 23;  // before the window closes
constexpr std::int16_t kDeletedReason = 1;
constexpr std::int16_t kGroupKeys = 314;
constexpr std::int32_t kSalesKind = 26;
constexpr std::int32_t kProcOpen = 16;
constexpr std::int32_t kProcOpenWithRecord = 1;

InventoryAnalysisWindow* Controller() {
  WindowController** slot = KindControllerSlot(kInventoryAnalysisKind);
  if (*slot == nullptr) *slot = new InventoryAnalysisWindow();
  return static_cast<InventoryAnalysisWindow*>(*slot);
}

void PassStateToList() {
  const InventoryAnalysisState& s = InventoryAnalysisNow();
  SetInventoryAnalysisSelection({s.view, s.showAll, s.item});
}

sys::CString Quantity(double q) { return FormatGroupedNumberTrimmed(q, 3); }

// The group key list 314 holds beside the row at `row`.
std::int32_t GroupOfRow(std::int32_t row) {
  const std::int32_t* keys = RecordListBlock(kGroupKeys);
  return keys != nullptr && row >= 0 && row < RecordListCount(kGroupKeys) ? keys[row] : 0;
}

struct OrderTexts {
  sys::CString number, card, date, promised, toDeliver, toReceive;
};

OrderTexts OrderRow(std::int32_t document, std::int32_t item) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize);
  if (r == nullptr) return {};
  OrderTexts t;
  t.number = StoredFieldText(r, sale::kNumber, sale::kNumberLength);
  t.card = Card_GetDisplayName(GetField<std::int32_t>(r, sale::kCard));
  t.date = FormatDate(GetField<DayNumber>(r, sale::kDate), 0);
  const auto promised = GetField<DayNumber>(r, sale::kPromisedDate);
  if (promised != 0) t.promised = FormatDate(promised, 0);
  const bool purchase = GetField<std::int16_t>(r, 12) == kKindPurchase;
  ReleaseRecord(kRecordTypeDocument, document);
  const double quantity = InventoryAnalysis_OrderQuantity(document, item);
  (purchase ? t.toReceive : t.toDeliver) = Quantity(purchase ? -quantity : quantity);
  return t;
}

}  // namespace

InventoryAnalysisWindow::InventoryAnalysisWindow()
    : ListWindowController(kInventoryAnalysisKind, kInventoryAnalysisRows, -1) {}

std::int32_t InventoryAnalysisWindow::OnOpen() {
  severalLocations_ = HasSeveralLocations();
  InventoryAnalysisState& s = InventoryAnalysisNow();
  if (s.view == 1 && !severalLocations_) s.view = 0;
  PassStateToList();
  FreeRecordList(kInventoryAnalysisRows);
  const std::int32_t opened = OpenBuiltList();
  if (opened != 0) ShowState();
  return opened;
}

std::int32_t InventoryAnalysisWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() < 0 && OnOpen() == 0) return 0;
  InventoryAnalysisState& s = InventoryAnalysisNow();
  if (parameter == 0) {
    TakeShowAll(AnalysisPeriodSelection.committed.view != 0);
    return 1;
  }
  if (parameter < 0) return 1;
  s.item = parameter;
  s.view = kOrdersView;
  PassStateToList();
  RebuildShownList(true);
  ShowState();
  return 1;
}

std::int32_t InventoryAnalysisWindow::OnClose() {
  InventoryAnalysisNow().view = 0;
  InventoryAnalysisNow().item = 0;
  PassStateToList();
  const std::int32_t closed = ListWindowController::OnClose();
  FreeRecordList(kInventoryAnalysisRows);
  return closed;
}

bool InventoryAnalysisWindow::SelectView(std::int32_t view) {
  InventoryAnalysisState& s = InventoryAnalysisNow();
  if (view < 0 || view >= kViews || (view == 1 && !severalLocations_) || (view == kOrdersView && s.item == 0)) {
    ShowState();
    return false;
  }
  if (view == s.view) return true;
  s.view = view;
  if (view != kOrdersView) s.item = 0;
  PassStateToList();
  RebuildShownList(true);
  ShowState();
  return true;
}

std::int32_t InventoryAnalysisWindow::OnRefresh() {
  severalLocations_ = HasSeveralLocations();
  const InventoryAnalysisState& s = InventoryAnalysisNow();
  if (s.item != 0 && GetKey(kRecordTypeItem, s.item) == 0) {
    ShowOptionalListMessage(kTexts, kItemGoneItem, kInventoryAnalysisKind, kDeletedReason);
    return 1;
  }
  RebuildShownList(true);
  ShowState();
  return 1;
}

void InventoryAnalysisWindow::OpenOptions() {
  if (!OptionsOffered()) return;
  AnalysisPeriodSelection.kind = kInventoryAnalysisKind;
  AnalysisPeriodSelection.committed = AnalysisPeriods{1, 1, InventoryAnalysisNow().showAll ? 1 : 0, 0};
  PostOpenWindowOfKind(kAnalysisPeriodsKind);
}

bool InventoryAnalysisWindow::OptionsOffered() const {
  return severalLocations_ && InventoryAnalysisNow().view != kOrdersView;
}

void InventoryAnalysisWindow::TakeShowAll(bool showAll) {
  InventoryAnalysisState& s = InventoryAnalysisNow();
  if (s.showAll == showAll) return;
  s.showAll = showAll;
  PassStateToList();
  RebuildShownList(true);
  ShowState();
}

void InventoryAnalysisWindow::ShowState() {
  const InventoryAnalysisState& s = InventoryAnalysisNow();
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  for (std::int32_t view = 0; view < kViews; ++view) {
    win::HWND radio = FindChildWindowById(kFirstViewButton + view, own);
    if (radio == nullptr) continue;
    win::SendMessage(radio, win::BM_SETCHECK, view == s.view ? 1 : 0, 0);
    win::ShowWindow(radio, view != 1 || severalLocations_ ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(radio, view != kOrdersView || s.item != 0 ? 1 : 0);
  }
  if (win::HWND options = FindChildWindowById(kOptionsButton, own)) win::EnableWindow(options, OptionsOffered() ? 1 : 0);
  InvalidateWindowClient(own);
}

std::int32_t InventoryAnalysisWindow::OpenSelected() {
  const std::int32_t id = SelectedRecord();
  InventoryAnalysisState& s = InventoryAnalysisNow();
  if (id == 0) return 0;
  if (s.view == kOrdersView) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    if (r == nullptr) return 0;
    const bool purchase = GetField<std::int16_t>(r, 12) == kKindPurchase;
    ReleaseRecord(kRecordTypeDocument, id);
    PostRegistryCommand(kSalesKind + (purchase ? 1 : 0), id);
    return 1;
  }
  // A location row stands for the item of its group (items view) or names
  // none (locations view); an item row is the item.
  const std::int32_t item = id > 0 ? id : (s.view == 0 ? GroupOfRow(CurrentRow()) : 0);
  if (item <= 0) return 0;
  PostRegistryCommand(kInventoryAnalysisKind, item);
  return 1;
}

std::int32_t InventoryAnalysisWindow::OnPrint() {
  const InventoryAnalysisState& s = InventoryAnalysisNow();
  ReportPrintOrder order;
  order.reportId = kItemStatusReport;
  order.group = kInventoryGroup;
  order.listNumber = kInventoriedItemsList;
  if (s.view == kOrdersView) {
    order.filterSlot = kItemSlot;
    order.filterRecord = s.item;
  }
  return RunReportPrintOrder(order) ? 1 : 0;
}

std::int32_t InventoryAnalysisWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kFirstViewButton && id < kFirstViewButton + kViews) {
    SelectView(id - kFirstViewButton);
    return 1;
  }
  switch (id) {
    case kCloseButton: PostClose(); return 1;
    case kOpenButton: OpenSelected(); return 1;
    case kOptionsButton: OpenOptions(); return 1;
    case kPrintButton: OnPrint(); return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

std::int32_t InventoryAnalysisWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  const InventoryAnalysisState& s = InventoryAnalysisNow();
  if (FindFieldIndexById(kItemField, own) >= 0) {
    gdi::RECT rect = GetFieldRectById(kItemField, own);
    EraseRect(&rect);
    if (s.item != 0) {
      const sys::CString text = GetIndString(kTexts, kChosenItem) + Item_GetNumber(s.item) + "  " + Item_GetName(s.item);
      DrawTextJustified(text, kJustifyLeft, &rect);
    }
  }
  for (std::int32_t k = 0; k < kRowCells - 1; ++k) {
    const std::int32_t field = kFirstColumnHeading + k;
    if (FindFieldIndexById(field, own) < 0) continue;
    gdi::RECT rect = GetFieldRectById(field, own);
    EraseRect(&rect);
    const auto item = static_cast<std::int16_t>(kFirstHeadingItem + 7 * s.view + k);
    DrawTextJustified(GetIndString(kTexts, item), k < 2 ? kJustifyLeft : kJustifyRight, &rect);
  }
  LoadList(VisibleRows());
  return 1;
}

void InventoryAnalysisWindow::DrawRows(std::int32_t first, std::int32_t last) {
  const InventoryAnalysisState& s = InventoryAnalysisNow();
  const std::int32_t top = TopRow();
  PaintRows(first, last, [&](const RowPaint& p) {
    sys::CString texts[kRowCells - 1];
    bool zoom = p.id != 0;
    if (s.view == kOrdersView && p.id != 0) {
      const OrderTexts o = OrderRow(p.id, s.item);
      const sys::CString order[] = {o.number, o.card, o.date, o.promised, o.toDeliver, o.toReceive, {}};
      for (std::int32_t k = 0; k < kRowCells - 1; ++k) texts[k] = order[k];
    } else if (p.id != 0) {
      const std::int32_t group = GroupOfRow(top + (p.firstCell - 4001) / kRowCells);
      const bool location = p.id < 0;
      const std::int32_t item = location ? group : p.id;
      const std::int32_t place = location ? -p.id : group;
      if (s.view == 1 && location) {
        texts[0] = Location_GetCode(place);
        texts[1] = Location_GetName(place);
      } else if (location) {
        texts[0] = "   " + Location_GetCode(place);
        texts[1] = Location_GetName(place);
      } else {
        texts[0] = (s.view == 1 ? "   " : "") + Item_GetNumber(item);
        texts[1] = Item_GetName(item);
      }
      const bool pair = severalLocations_ && (s.view == 0 ? location : !location);
      const InventoryQuantities q = severalLocations_ ? (pair ? InventoryAnalysis_PairQuantities(item, place)
                                                              : InventoryQuantities{})
                                                      : InventoryAnalysis_ItemQuantities(item);
      if (q.shown) {
        texts[2] = Quantity(q.onHand);
        texts[3] = Quantity(q.committed);
        texts[4] = Quantity(q.onOrder);
        texts[5] = Quantity(q.available);
      }
      zoom = item > 0 && !(s.view == 1 && location);
    }
    for (std::int32_t k = 0; k < kRowCells; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (p.id == 0) continue;
      if (k == 0) {
        if (zoom) DrawZoomArrow(p.dc, cell.left + 4, (cell.top + cell.bottom) / 2);
        continue;
      }
      const bool right = s.view == kOrdersView ? k >= 5 : k >= 3;
      DrawCellText(p.dc, cell, texts[k - 1].c_str(), 0, right ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

void RegisterInventoryAnalysisWindow() {
  RegisterKindProc(kProcOpen, kInventoryAnalysisKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(kProcOpenWithRecord, kInventoryAnalysisKind,
                   [](std::int32_t parameter) { Controller()->OnOpenWithRecord(parameter, 1); });
}
