// The analysis period dialog (analysis_periods_window.h).
#include "analysis/analysis_periods_window.h"

#include <algorithm>

#include "core/company_links.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/mouse_point.h"
#include "core/string_lists.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kThirteenRow = 1;
constexpr std::int32_t kTwelveRow = 21;
constexpr std::int32_t kHeading = 101;
constexpr std::int32_t kCancelButton = 0;
constexpr std::int32_t kOkButton = 1;
constexpr std::int32_t kShowAllBox = 8;
constexpr std::int32_t kFirstRowsButton = 17;
constexpr std::int32_t kLastRowsButton = 19;
constexpr std::int32_t kHowToItem = 2;
constexpr std::int32_t kProcOpen = 16;
// The view buttons of a group lie at group x 10 + 2 onwards.
constexpr std::int32_t kViewButtonOffset = 2;
constexpr std::int32_t kViewButtons = 5;
constexpr std::int32_t kSalesCompareButton = 14;
constexpr std::int32_t kSalesPercentButton = 15;
constexpr std::int32_t kCompareView = 2;
constexpr std::int32_t kPercentView = 3;

constexpr std::int16_t kDialogTexts = 1180;
constexpr std::int16_t kCardCompareTitle = 6;
constexpr std::int16_t kItemCompareTitle = 7;
constexpr std::int16_t kThirteenthTitle = 8;
constexpr std::int16_t kMonthNames = 20202;

AnalysisPeriods& Working() { return AnalysisPeriodSelection.working; }
std::int32_t Group() { return AnalysisPeriodGroup(AnalysisPeriodSelection.kind); }

bool IsPeriodBox(std::int32_t field) {
  return (field >= kThirteenRow && field < kThirteenRow + 13) || (field >= kTwelveRow && field < kTwelveRow + 12);
}

std::int32_t PeriodOfBox(std::int32_t field) { return field % 20; }

bool IsSelected(std::int32_t period) { return period >= Working().start && period <= Working().end; }

std::int32_t ViewButton(std::int32_t group, std::int32_t view) { return group * 10 + kViewButtonOffset + view; }

void ShowControl(std::int32_t id, bool shown) {
  win::HWND control = FindChildWindowById(id, CurrentWindow);
  if (control == nullptr) return;
  win::ShowWindow(control, shown ? win::SW_SHOW : win::SW_HIDE);
  win::EnableWindow(control, shown ? win::TRUE : win::FALSE);
}

void CheckControl(std::int32_t id, bool checked) {
  if (win::HWND control = FindChildWindowById(id, CurrentWindow)) {
    win::SendMessage(control, win::BM_SETCHECK, checked ? 1 : 0, 0);
  }
}

void TitleControl(std::int32_t id, std::int16_t item) {
  if (win::HWND control = FindChildWindowById(id, CurrentWindow)) {
    win::SetWindowText(control, GetIndString(kDialogTexts, item).c_str());
  }
}

}  // namespace

AnalysisPeriodsWindow::AnalysisPeriodsWindow() : WindowController(kAnalysisPeriodsKind) {}

std::int32_t AnalysisPeriodsWindow::OnOpen() {
  const bool wasOpen = ControllerWindowIndex() != -1;
  if (WindowController::OnOpen() == 0 || wasOpen) return 0;
  Working() = AnalysisPeriodSelection.committed;
  LayOutBoxes();
  ShowRow();
  AnalysisPeriods_FitView(&Working(), Group());
  SetControls();
  RebuildFieldRegions();
  if (AppWindowSlot* slot = CurrentSlot()) slot->helpSubContext = AnalysisPeriodSelection.kind * 100 - 4700;
  return 1;
}

// Neighbouring boxes share a border; a row's frame ends with its last box.
void AnalysisPeriodsWindow::LayOutBoxes() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (const std::int32_t first : {kThirteenRow, kTwelveRow}) {
    const std::int32_t count = first == kThirteenRow ? 13 : 12;
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int32_t index = FindFieldIndexById(first + k, CurrentWindow);
      if (index < 0) continue;
      const std::int32_t next = FindFieldIndexById(first + k + 1, CurrentWindow);
      if (k + 1 < count && next >= 0) {
        slot->fields[index].rect.right = slot->fields[next].rect.left + 1;
      } else {
        const std::int32_t frame = first == kThirteenRow ? 0 : 1;
        if (frame < slot->itemCount) slot->items[frame].rect.right = slot->fields[index].rect.right;
      }
    }
  }
}

void AnalysisPeriodsWindow::ShowRow() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const std::int32_t boxes = AnalysisPeriodBoxCount(AnalysisPeriodSelection.kind, CompanyFiscal.periodCount);
  shownRowFirstField_ = boxes == 13 ? kThirteenRow : (boxes == 12 ? kTwelveRow : 0);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    FieldEntry& field = slot->fields[i];
    if (!IsPeriodBox(field.id)) continue;
    const bool shown = shownRowFirstField_ != 0 && (field.id >= kTwelveRow) == (shownRowFirstField_ == kTwelveRow);
    if (shown) {
      field.flags |= kFieldEnabled | kFieldFramed;
    } else {
      field.flags &= ~(kFieldEnabled | kFieldFramed);
    }
  }
  const bool inventory = AnalysisPeriodSelection.kind == kInventoryAnalysisKind;
  for (std::int32_t item = 0; item <= kHowToItem && item < slot->itemCount; ++item) {
    const bool shown = item == kHowToItem ? !inventory : shownRowFirstField_ == (item == 0 ? kThirteenRow : kTwelveRow);
    SetItemState(item, shown ? 1 : 0, 0, 0);
  }
}

// Only the caller's group shows its buttons, each checked by the working
// copy; the sales analysis's fourth view is offered for items alone.
void AnalysisPeriodsWindow::SetControls() {
  const std::int32_t group = Group();
  const AnalysisPeriods& w = Working();
  for (std::int32_t g = 0; g <= 2; ++g) {
    for (std::int32_t view = 0; view < kViewButtons; ++view) {
      ShowControl(ViewButton(g, view), g == group);
      CheckControl(ViewButton(g, view), g == group && view == w.view);
    }
  }
  for (std::int32_t id = kFirstRowsButton; id <= kLastRowsButton; ++id) {
    ShowControl(id, group == 1);
    CheckControl(id, group == 1 && id - kFirstRowsButton == w.rows);
  }
  const bool inventory = AnalysisPeriodSelection.kind == kInventoryAnalysisKind;
  ShowControl(kShowAllBox, inventory);
  CheckControl(kShowAllBox, inventory && w.view != 0);
  if (group == 1) {
    ShowControl(kSalesPercentButton, w.rows == 0);
    if (w.rows == 0) TitleControl(kSalesCompareButton, kItemCompareTitle);
    else TitleControl(kSalesCompareButton, kCardCompareTitle);
  }
}

AnalysisPeriodRow AnalysisPeriodsWindow::ShownRow() const {
  AnalysisPeriodRow row{};
  const std::int32_t first = shownRowFirstField_;
  const std::int32_t count = first == kThirteenRow ? 13 : 12;
  row.lastPeriod = count;
  const std::int32_t own = ControllerWindowIndex();
  if (first == 0 || own == -1) return row;
  const gdi::RECT left = GetFieldRectById(first, own);
  const gdi::RECT right = GetFieldRectById(first + count - 1, own);
  row.bounds = gdi::RECT{left.left, left.top, right.right, left.bottom};
  const gdi::RECT a = GetFieldRectById(kThirteenRow, own);
  const gdi::RECT b = GetFieldRectById(kThirteenRow + 1, own);
  row.boxWidth = b.left - a.left;
  return row;
}

// Redraws only the boxes whose selected state changes.
void AnalysisPeriodsWindow::SelectRange(std::int32_t from, std::int32_t to) {
  const std::int32_t start = std::min(from, to);
  const std::int32_t end = std::max(from, to);
  if (start == Working().start && end == Working().end) return;
  const std::int32_t oldStart = Working().start;
  const std::int32_t oldEnd = Working().end;
  Working().start = start;
  Working().end = end;
  const std::int32_t count = shownRowFirstField_ == kThirteenRow ? 13 : 12;
  for (std::int32_t period = 1; period <= count; ++period) {
    const bool was = period >= oldStart && period <= oldEnd;
    if (was != IsSelected(period)) DrawBox(shownRowFirstField_ + period - 1);
  }
}

std::int32_t AnalysisPeriodsWindow::PickPeriod(std::int32_t field) {
  const std::int32_t clicked = PeriodOfBox(field);
  SelectRange(clicked, clicked);
  return clicked;
}

// The balance sheet analysis shows a single period, so it takes no drag.
void AnalysisPeriodsWindow::DragTo(const AnalysisPeriodRow& row, std::int32_t clicked, gdi::POINT mouse) {
  if (AnalysisPeriodSelection.kind == kBalanceSheetAnalysisKind) return;
  const std::int32_t period = AnalysisPeriodAt(row, mouse, clicked);
  if (period >= 0) SelectRange(clicked, period);
}

// The mouse is read at least once, so a drag already over when the press
// is read still ends where the button came up.
void AnalysisPeriodsWindow::TrackPeriods(std::int32_t field) {
  const std::int32_t clicked = PickPeriod(field);
  const AnalysisPeriodRow row = ShownRow();
  MousePoint mouse;
  MousePoint_Init(&mouse);
  do {
    GetMouse(&mouse.at);
    DragTo(row, clicked, gdi::POINT{*mouse.h, *mouse.v});
  } while (StillDown());
}

std::int32_t AnalysisPeriodsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  if (!IsPeriodBox(field.id) || (field.flags & kFieldEnabled) == 0) return 0;
  TrackPeriods(field.id);
  return 1;
}

void AnalysisPeriodsWindow::ChooseRows(std::int32_t rows) {
  AnalysisPeriods& w = Working();
  if (rows == w.rows) return;
  CheckControl(kFirstRowsButton + w.rows, false);
  CheckControl(kFirstRowsButton + rows, true);
  if (rows != 0 && w.view == kPercentView) {
    CheckControl(kSalesPercentButton, false);
    CheckControl(kSalesCompareButton, true);
    w.view = kCompareView;
  }
  w.rows = rows;
  ShowControl(kSalesPercentButton, rows == 0);
  TitleControl(kSalesCompareButton, rows == 0 ? kItemCompareTitle : kCardCompareTitle);
}

void AnalysisPeriodsWindow::ChooseView(std::int32_t view) {
  AnalysisPeriods& w = Working();
  if (view == w.view) return;
  CheckControl(ViewButton(Group(), w.view), false);
  CheckControl(ViewButton(Group(), view), true);
  w.view = view;
}

std::int32_t AnalysisPeriodsWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  const std::int32_t group = Group();
  if (id == kShowAllBox) {
    Working().view = Working().view == 0 ? 1 : 0;
    CheckControl(kShowAllBox, Working().view != 0);
    return 1;
  }
  if (group == 1 && id >= kFirstRowsButton && id <= kLastRowsButton) {
    ChooseRows(id - kFirstRowsButton);
    return 1;
  }
  if (id >= ViewButton(group, 0) && id < ViewButton(group, kViewButtons)) {
    ChooseView(id - ViewButton(group, 0));
    return 1;
  }
  if (id == kCancelButton || id == kOkButton) {
    PostClose();
    if (id == kCancelButton) return 1;
    AnalysisPeriodSelection.committed = Working();
    PostAppEvent(kOpenKindForValueQueue, AnalysisPeriodSelection.kind, 0);
    return 1;
  }
  return WindowController::OnItemHit(control);
}

void AnalysisPeriodsWindow::DrawBox(std::int32_t field) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t index = FindFieldIndexById(field, own);
  if (index < 0 || (AppWindows[own].fields[index].flags & kFieldEnabled) == 0) return;
  const gdi::RECT rect = GetFieldRectById(field, own);
  const std::int32_t period = PeriodOfBox(field);
  const sys::CString name =
      period == 13 ? GetIndString(kDialogTexts, kThirteenthTitle)
                   : GetIndString(kMonthNames, AnalysisPeriodMonth(CompanyFiscal.lastMonth, period - 1)).Left(3);
  EraseRect(&rect);
  FrameRect(&rect);
  const gdi::RECT inside{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  DrawTextJustified(name.c_str(), kJustifyCentre, &inside);
  if (IsSelected(period)) HiliteRect(&inside, ColourDrawing);
}

void AnalysisPeriodsWindow::DrawHeading() {
  const std::int32_t own = ControllerWindowIndex();
  if (FindFieldIndexById(kHeading, own) < 0) return;
  const gdi::RECT rect = GetFieldRectById(kHeading, own);
  const std::int32_t item = AnalysisPeriodSelection.kind - kBalanceSheetAnalysisKind + 1;
  EraseRect(&rect);
  DrawCaptionedBox(GetIndString(kDialogTexts, item).c_str(), &rect, false, true);
}

std::int32_t AnalysisPeriodsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  if (ControllerWindowIndex() == -1) return 0;
  gdi::COLORREF text = 0, back = 0;
  SavePortColours(&text, &back);
  DrawHeading();
  for (std::int32_t field = kThirteenRow; field < kTwelveRow + 12; ++field) {
    if (IsPeriodBox(field)) DrawBox(field);
  }
  SetPortColours(text, back);
  return 1;
}

void RegisterAnalysisPeriodsWindow() {
  RegisterKindProc(kProcOpen, kAnalysisPeriodsKind, [](std::int32_t) {
    WindowController** slot = KindControllerSlot(kAnalysisPeriodsKind);
    if (*slot == nullptr) *slot = new AnalysisPeriodsWindow();
    (*slot)->OnOpen();
  });
}
