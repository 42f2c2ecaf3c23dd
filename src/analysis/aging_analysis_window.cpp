// The receivables and payables analysis windows (aging_analysis_window.h).
#include "analysis/aging_analysis_window.h"

#include "analysis/aging_analysis.h"
#include "analysis/stored_text.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "gfx/gdi.h"
#include "ledger/find_transactions_window.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/sale_purchase_records.h"
#include "objects/window_messages.h"
#include "trade/historical_documents.h"
#include "win/window.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kCloseButton = 0x4000;
constexpr std::int32_t kOpenButton = 0x4005;
constexpr std::int32_t kFirstViewButton = 0x4020;
constexpr std::int32_t kOptionsButton = 0x4023;
constexpr std::int32_t kPrintButton = 0x401F;
// The aging reports of each side: the summary of every card, the detail
// of one card, in their catalogue group, over the aged documents.
constexpr std::int32_t kSummaryReports[2] = {130, 132};
constexpr std::int32_t kDetailReports[2] = {41, 135};
constexpr std::int32_t kReportGroups[2] = {3, 4};
// The aging reports' choice of how a document is aged: 0 from its date, 1
// from its due date.
constexpr std::int32_t kDueDateAgingMode = 1;
constexpr std::int16_t kAgedDocumentsList = 362;
constexpr std::int32_t kCardSlot = 0;
constexpr std::int32_t kViews = 3;
constexpr std::int32_t kHeadingField = 501;
constexpr std::int32_t kChosenField = 204;
constexpr std::int32_t kRowHeadingField = 511;  // then the date and the total
constexpr std::int32_t kFirstColumnHeading = 217;
constexpr std::int32_t kFirstTotalField = 161;  // the total, then the columns
constexpr std::int32_t kFirstShareField = 167;
constexpr std::int32_t kTotalsLabelField = 171;
constexpr std::int32_t kSharesLabelField = 172;
constexpr std::int32_t kRowCells = 8;  // zoom, name, date, total, four columns
constexpr std::int32_t kFirstAmountCell = 3;
constexpr std::int16_t kSideTexts[2] = {1250, 1350};
constexpr std::int16_t kAsOfItem = 1;
constexpr std::int16_t kFirstRowHeadingItem = 2;  // the card, document, line
constexpr std::int16_t kDateItem = 5;
constexpr std::int16_t kTotalItem = 6;
constexpr std::int16_t kTotalsItem = 7;
constexpr std::int16_t kSharesItem = 8;
constexpr std::int16_t kAllCardsItem = 9;
constexpr std::int16_t kCardItem = 10;
constexpr std::int16_t kDocumentItem = 11;
constexpr std::int16_t kAmountItem = 12;
constexpr std::int32_t kOptionsKinds[2] = {54, 55};
// What is said of a card (customer, vendor) or a document (sale, purchase)
// deleted or changed meanwhile, before the window closes.
constexpr std::int16_t kCardGoneItem = 25;
constexpr std::int16_t kDocumentGoneItem = 27;
constexpr std::int16_t kDeletedReason = 1;
constexpr std::int32_t kProcOpen = 16;
constexpr std::int32_t kProcOpenWithRecord = 1;

std::int32_t KindOf(std::int32_t side) { return side == 0 ? kReceivablesAnalysisKind : kPayablesAnalysisKind; }
std::int16_t ListOf(std::int32_t side) { return side == 0 ? kReceivablesList : kPayablesList; }

AgingAnalysisWindow* Controller(std::int32_t side) {
  WindowController** slot = KindControllerSlot(KindOf(side));
  if (*slot == nullptr) *slot = new AgingAnalysisWindow(side);
  return static_cast<AgingAnalysisWindow*>(*slot);
}

sys::CString Text(std::int32_t side, std::int16_t item) { return GetIndString(kSideTexts[side], item); }

// The lists follow the side's view, card and document.
void PassStateToLists(std::int32_t side) {
  const AgingSideState& s = AgingSideNow(side);
  DocumentListSettings& lists = DocumentListSettingsNow();
  lists.analysisView[side] = s.view;
  lists.analysisCard[side] = s.card;
  lists.analysisDocument[side] = s.document;
  lists.analysisIncludeStatus4[side] = s.listOption;
}

std::int32_t CardOfDocument(std::int32_t document) {
  const std::uint8_t* r = document > 0 ? UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t card = GetField<std::int32_t>(r, sale::kCard);
  ReleaseRecord(kRecordTypeDocument, document);
  return card;
}

sys::CString DocumentNumber(std::int32_t document) {
  const std::uint8_t* r = document > 0 ? UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize) : nullptr;
  if (r == nullptr) return {};
  const sys::CString number = StoredFieldText(r, sale::kNumber, sale::kNumberLength);
  ReleaseRecord(kRecordTypeDocument, document);
  return number;
}

struct RowLabel {
  sys::CString name;
  sys::CString date;
};

RowLabel LabelOf(std::int32_t view, std::int32_t id) {
  if (view == 0) return {Card_GetDisplayName(id), {}};
  const std::int16_t type = view == 1 ? kRecordTypeDocument : kRecordTypeJournal;
  const std::uint8_t* r = UseRecordAtLeast(type, id, view == 1 ? sale::kSize : journal::kSize);
  if (r == nullptr) return {};
  RowLabel label;
  if (view == 1) {
    label.name = StoredFieldText(r, sale::kNumber, sale::kNumberLength);
    label.date = FormatDate(GetField<DayNumber>(r, sale::kDate), 0);
  } else {
    label.name = StoredFieldText(r, journal::kReference, journal::kReferenceLength);
    label.date = FormatDate(GetField<DayNumber>(r, journal::kDate), 0);
  }
  ReleaseRecord(type, id);
  return label;
}

void DrawInField(std::int32_t field, std::int32_t own, const sys::CString& text, std::int32_t justify) {
  if (FindFieldIndexById(field, own) < 0) return;
  gdi::RECT rect = GetFieldRectById(field, own);
  EraseRect(&rect);
  DrawTextJustified(text, justify, &rect);
}

// Blank for a column of nothing and while the total is nothing.
sys::CString ShareText(double part, double whole) {
  if (part == 0 || whole == 0) return {};
  return FormatGroupedNumber(part * 100 / whole, 1, 1) + "%";
}

}  // namespace

AgingAnalysisWindow::AgingAnalysisWindow(std::int32_t side)
    : ListWindowController(KindOf(side), ListOf(side), -1), side_(side) {}

std::int32_t AgingAnalysisWindow::OnOpen() {
  AgingSideState& s = AgingSideNow(side_);
  if (s.agingDate == 0) s.agingDate = TodayDayNumber;
  s.view = 0;
  s.card = s.document = 0;
  PassStateToLists(side_);
  FreeRecordList(ListOf(side_));
  const std::int32_t opened = OpenBuiltList();
  if (opened != 0) ShowState();
  return opened;
}

std::int32_t AgingAnalysisWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() < 0 && OnOpen() == 0) return 0;
  AgingSideState& s = AgingSideNow(side_);
  const AgingSideState was = s;
  if (parameter < 0) {
    s.view = 1;
    s.card = -parameter;
    s.document = 0;
  } else if (parameter > 0) {
    s.view = 2;
    s.document = parameter;
    s.card = CardOfDocument(parameter);
  }
  if (s.view == was.view && s.card == was.card && s.document == was.document) return 1;
  PassStateToLists(side_);
  RebuildShownList(true);
  ShowState();
  return 1;
}

std::int32_t AgingAnalysisWindow::OnRefresh() {
  const AgingSideState& s = AgingSideNow(side_);
  std::int16_t gone = 0;
  if (s.card != 0 && !Historical_IsCardOfSide(s.card, side_)) {
    gone = static_cast<std::int16_t>(kCardGoneItem + side_);
  } else if (s.document != 0 && GetKey(kRecordTypeDocument, s.document) == 0) {
    gone = static_cast<std::int16_t>(kDocumentGoneItem + side_);
  }
  if (gone != 0) {
    ShowOptionalListMessage(kHistoricalTexts, gone, KindOf(side_), kDeletedReason);
    return 1;
  }
  RebuildShownList(true);
  return 1;
}

std::int32_t AgingAnalysisWindow::OnPrint() {
  const AgingSideState& s = AgingSideNow(side_);
  ReportPrintOrder order;
  order.reportId = s.card != 0 ? kDetailReports[side_] : kSummaryReports[side_];
  order.group = kReportGroups[side_];
  order.listNumber = kAgedDocumentsList;
  order.side = side_;
  order.reportMode = s.dueDateAging ? kDueDateAgingMode : 0;
  order.datesSet = true;
  order.fromDate = order.toDate = s.agingDate;
  if (s.card != 0) {
    order.filterSlot = kCardSlot;
    order.filterRecord = s.card;
  }
  return RunReportPrintOrder(order) ? 1 : 0;
}

std::int32_t AgingAnalysisWindow::OnClose() {
  AgingSideState& s = AgingSideNow(side_);
  s.view = 0;
  s.card = s.document = 0;
  PassStateToLists(side_);
  PostCloseWindowsOfKind(kOptionsKinds[side_]);
  return ListWindowController::OnClose();
}

bool AgingAnalysisWindow::SelectView(std::int32_t view) {
  AgingSideState& s = AgingSideNow(side_);
  if ((view == 1 && s.card == 0) || (view == 2 && s.document == 0) || view < 0 || view >= kViews) {
    ShowState();
    return false;
  }
  if (view == s.view) return true;
  s.view = view;
  if (view == 0) s.card = 0;
  if (view < 2) s.document = 0;
  PassStateToLists(side_);
  RebuildShownList(true);
  ShowState();
  return true;
}

void AgingAnalysisWindow::ShowOptions(bool listChanged) {
  PassStateToLists(side_);
  if (listChanged) RebuildShownList(true);
  ShowState();
}

void AgingAnalysisWindow::ShowState() {
  const AgingSideState& s = AgingSideNow(side_);
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  for (std::int32_t view = 0; view < kViews; ++view) {
    win::HWND radio = FindChildWindowById(kFirstViewButton + view, own);
    if (radio == nullptr) continue;
    win::SendMessage(radio, win::BM_SETCHECK, view == s.view ? 1 : 0, 0);
    win::EnableWindow(radio, view == 0 || (view == 1 && s.card != 0) || (view == 2 && s.document != 0) ? 1 : 0);
  }
  InvalidateWindowClient(own);
}

std::int32_t AgingAnalysisWindow::OpenSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return 0;
  switch (AgingSideNow(side_).view) {
    case 0: PostRegistryCommand(KindOf(side_), -id); break;
    case 1: PostRegistryCommand(KindOf(side_), id); break;
    default: {
      const TransactionOpening opening = TransactionOfLine(id);
      if (opening.kind == 0 || opening.id == 0) return 0;
      PostRegistryCommand(opening.kind, opening.id);
      break;
    }
  }
  return 1;
}

std::int32_t AgingAnalysisWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kFirstViewButton && id < kFirstViewButton + kViews) {
    SelectView(id - kFirstViewButton);
    return 1;
  }
  switch (id) {
    case kCloseButton: PostClose(); return 1;
    case kOpenButton: OpenSelected(); return 1;
    case kOptionsButton: PostOpenWindowOfKind(kOptionsKinds[side_]); return 1;
    case kPrintButton: OnPrint(); return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

std::int32_t AgingAnalysisWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  const AgingSideState& s = AgingSideNow(side_);
  const AgingRules rules = AgingRules_OfCompany();
  DrawInField(kHeadingField, own, Text(side_, kAsOfItem) + FormatDate(s.agingDate, 0), kJustifyLeft);
  sys::CString chosen = Text(side_, kAllCardsItem);
  if (s.view >= 1) chosen = Text(side_, kCardItem) + Card_GetDisplayName(s.card);
  if (s.view == 2) chosen = chosen + "   " + Text(side_, kDocumentItem) + DocumentNumber(s.document);
  DrawInField(kChosenField, own, chosen, kJustifyLeft);
  DrawInField(kRowHeadingField, own, Text(side_, static_cast<std::int16_t>(kFirstRowHeadingItem + s.view)),
              kJustifyLeft);
  DrawInField(kRowHeadingField + 1, own, s.view == 0 ? sys::CString() : Text(side_, kDateItem), kJustifyLeft);
  DrawInField(kRowHeadingField + 2, own, Text(side_, s.view == 2 ? kAmountItem : kTotalItem), kJustifyRight);
  for (std::int32_t k = 1; k <= kAgingColumns; ++k) {
    DrawInField(kFirstColumnHeading + k - 1, own, AgingAnalysis_ColumnHeading(side_, k, rules, s), kJustifyRight);
  }
  const AgingTotals totals = AgingAnalysis_ComputeTotals(side_, rules, s);
  DrawInField(kTotalsLabelField, own, Text(side_, kTotalsItem), kJustifyLeft);
  DrawInField(kFirstTotalField, own, FormatAmount(totals.total, 0), kJustifyRight);
  for (std::int32_t k = 0; k < kAgingColumns; ++k) {
    const double amount = totals.column[k];
    DrawInField(kFirstTotalField + 1 + k, own, amount == 0 ? sys::CString() : FormatAmount(amount, 0), kJustifyRight);
  }
  const bool shares = s.view != 2;
  DrawInField(kSharesLabelField, own, shares ? Text(side_, kSharesItem) : sys::CString(), kJustifyLeft);
  for (std::int32_t k = 0; k < kAgingColumns; ++k) {
    DrawInField(kFirstShareField + k, own, shares ? ShareText(totals.column[k], totals.total) : sys::CString(),
                kJustifyRight);
  }
  LoadList(VisibleRows());
  return 1;
}

void AgingAnalysisWindow::DrawRows(std::int32_t first, std::int32_t last) {
  const AgingSideState& s = AgingSideNow(side_);
  const AgingRules rules = AgingRules_OfCompany();
  PaintRows(first, last, [&](const RowPaint& p) {
    const RowLabel label = p.id != 0 ? LabelOf(s.view, p.id) : RowLabel{};
    const AgingTotals figures = p.id != 0 ? AgingAnalysis_RowFigures(side_, p.id, rules, s) : AgingTotals{};
    for (std::int32_t k = 0; k < kRowCells; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (p.id == 0) continue;
      if (k == 0) {
        DrawZoomArrow(p.dc, cell.left + 4, (cell.top + cell.bottom) / 2);
        continue;
      }
      if (k < kFirstAmountCell) {
        DrawCellText(p.dc, cell, (k == 1 ? label.name : label.date).c_str(), 0, gdi::DT_LEFT, false);
        continue;
      }
      const double amount = k == kFirstAmountCell ? figures.total : figures.column[k - kFirstAmountCell - 1];
      if (k > kFirstAmountCell && amount == 0) continue;
      DrawCellText(p.dc, cell, FormatAmount(amount, 0).c_str(), 0, gdi::DT_RIGHT, false);
    }
  });
}

void RegisterAgingAnalysisWindows() {
  RegisterKindProc(kProcOpen, kReceivablesAnalysisKind, [](std::int32_t) { Controller(0)->OnOpen(); });
  RegisterKindProc(kProcOpen, kPayablesAnalysisKind, [](std::int32_t) { Controller(1)->OnOpen(); });
  RegisterKindProc(kProcOpenWithRecord, kReceivablesAnalysisKind,
                   [](std::int32_t parameter) { Controller(0)->OnOpenWithRecord(parameter, 1); });
  RegisterKindProc(kProcOpenWithRecord, kPayablesAnalysisKind,
                   [](std::int32_t parameter) { Controller(1)->OnOpenWithRecord(parameter, 1); });
}
