// The business calendar window (business_calendar_window.h).
#include "analysis/business_calendar_window.h"

#include <algorithm>

#include "analysis/business_calendar.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/fiscal_year_records.h"
#include "data/updates.h"
#include "objects/fiscal_periods.h"
#include "windows/control_drawing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kDayCells = 42;
constexpr std::int32_t kFirstWeekdayCell = 43;
constexpr std::int32_t kLastWeekdayCell = 49;
constexpr std::int32_t kClosedLegend = 51;
constexpr std::int32_t kPreviousArrow = 101;
constexpr std::int32_t kNextArrow = 102;
constexpr std::int32_t kTitle = 103;
constexpr std::int32_t kNote = 104;
constexpr std::int32_t kCloseButton = 0;
constexpr std::int32_t kFirstMonth = 1;
constexpr std::int32_t kLastMonth = 36;
constexpr std::int32_t kProcOpen = 16;

constexpr std::int16_t kCalendarTexts = 2150;
constexpr std::int16_t kTitleItem = 22;
constexpr std::int16_t kWeekdayQuestionItem = 23;
constexpr std::int16_t kClosedWord = 24;
constexpr std::int16_t kOpenWord = 25;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kWeekdayNames = 515;
constexpr int kWeekdayLetters = 3;
constexpr std::int32_t kNoteLines = 2;

std::int32_t& MonthIndex() { return FiscalDateDefaults.monthsShown; }


}  // namespace

BusinessCalendarWindow::BusinessCalendarWindow() : WindowController(kBusinessCalendarKind, 0, 0, kRecordTypeFiscalYear) {}

BusinessCalendarWindow::~BusinessCalendarWindow() {
  for (void*& arrow : arrows_) DisposeAndClear(&arrow);
}

std::int16_t BusinessCalendarWindow::ShownYear() const {
  return static_cast<std::int16_t>(GetCurrentFiscalYear() - 1 + (MonthIndex() - 1) / 12);
}

std::int32_t BusinessCalendarWindow::ShownMonth() const { return (MonthIndex() - 1) % 12 + 1; }

std::int32_t BusinessCalendarWindow::CellDay(std::int32_t cell) const {
  const std::int32_t w = Calendar_Weekday(DayNumberOf(ShownYear(), ShownMonth(), 1));
  const std::int32_t day = cell + 1 - w;
  return day >= 1 && day <= DaysInMonth(ShownMonth(), ShownYear()) ? day : 0;
}

std::int32_t BusinessCalendarWindow::OnOpen() {
  MonthIndex() = std::clamp(MonthIndex(), kFirstMonth, kLastMonth);
  if (WindowController::OnOpen() == 0) return 0;
  const std::int32_t own = ControllerWindowIndex();
  for (std::int32_t k = 0; k < 2; ++k) {
    const gdi::RECT rect = GetFieldRectById(k == 0 ? kPreviousArrow : kNextArrow, own);
    if (arrows_[k] == nullptr) arrows_[k] = MakeArrowPolygon(&rect, k == 0 ? 3 : 1);
  }
  return 1;
}

void BusinessCalendarWindow::InvalidateMonth() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  for (std::int32_t field = 1; field <= kLastWeekdayCell; ++field) InvalidateFieldInWindow(field, own);
  for (const std::int32_t field : {kPreviousArrow, kNextArrow, kTitle, kNote}) InvalidateFieldInWindow(field, own);
}

void BusinessCalendarWindow::StepMonth(bool backwards) {
  const std::int32_t next = MonthIndex() + (backwards ? -1 : 1);
  if (next < kFirstMonth || next > kLastMonth) return;
  MonthIndex() = next;
  InvalidateMonth();
}

void BusinessCalendarWindow::HitWeekday(std::int32_t weekday) {
  const bool closed = ((GetClosedWeekdays() >> weekday) & 1u) != 0;
  const sys::CString name = GetIndString(kWeekdayNames, static_cast<std::int16_t>(weekday));
  const sys::CString state = GetIndString(kCalendarTexts, closed ? kOpenWord : kClosedWord);
  if (AlertListParamsOffset(name.c_str(), state.c_str(), "", "", kCalendarTexts, kWeekdayQuestionItem, 0) == 2) return;
  if (!BeginUpdate()) return;
  Calendar_MarkWeekday(weekday, !closed);
  EndUpdate();
  InvalidateMonth();
}

std::int32_t BusinessCalendarWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t field = slot->fields[fieldIndex].id;
  if (field >= 1 && field <= kDayCells) {
    const std::int32_t day = CellDay(field);
    if (day == 0 || Calendar_YearRecord(ShownYear()) == 0 || !BeginUpdate()) return 0;
    Calendar_ToggleDay(DayNumberOf(ShownYear(), ShownMonth(), day));
    EndUpdate();
    InvalidateFieldInWindow(field, CurrentWindow);
    return 1;
  }
  if (field >= kFirstWeekdayCell && field <= kLastWeekdayCell) {
    HitWeekday(field - kFirstWeekdayCell + 1);
    return 1;
  }
  if (field == kNote) return Calendar_YearRecord(ShownYear()) != 0 && BeginEditField(kNote) != 0 ? 1 : 0;
  if (field == kPreviousArrow || field == kNextArrow) {
    if (CommitCurrentField(1) == 0) return 1;
    void* arrow = arrows_[field == kPreviousArrow ? 0 : 1];
    const gdi::RECT rect = GetFieldRectById(field, CurrentWindow);
    Pattern white{};
    GetIndPattern(&white, kPatternWhite);
    if (arrow != nullptr && TrackPolygonButton(arrow, &rect, white)) StepMonth(field == kPreviousArrow);
    return 1;
  }
  return 0;
}

bool BusinessCalendarWindow::EditingNote() const {
  const std::int32_t own = ControllerWindowIndex();
  return own != -1 && AppWindows[own].editFieldId == kNote;
}

std::int32_t BusinessCalendarWindow::OnFieldEditBegin(sys::CString& text) {
  if (!EditingNote()) return WindowController::OnFieldEditBegin(text);
  if (Calendar_YearRecord(ShownYear()) == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  AllowMultilineTextKeys(kNoteLines);
  EditString = Calendar_MonthNote(ShownYear(), ShownMonth());
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t BusinessCalendarWindow::OnFieldEditEnd(std::int32_t failed) {
  if (EditingNote() && failed == 0 && ProgramFailureFlag == 0) {
    if (!BeginUpdate()) return 0;
    const bool stored = Calendar_SetMonthNote(ShownYear(), ShownMonth(), EditString.c_str());
    EndUpdate();
    if (!stored) ProgramFailureFlag = 1;
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t BusinessCalendarWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kCloseButton) {
    PostClose();
    return 1;
  }
  return WindowController::OnItemHit(control);
}

void BusinessCalendarWindow::DrawCell(std::int32_t field, std::uint8_t weekdays) {
  const std::int32_t own = ControllerWindowIndex();
  if (FindFieldIndexById(field, own) < 0) return;
  const gdi::RECT rect = GetFieldRectById(field, own);
  sys::CString text;
  bool shaded = field == kClosedLegend;
  if (field <= kDayCells) {
    const std::int32_t day = CellDay(field);
    if (day != 0) {
      text.Format("%d", day);
      shaded = Calendar_IsClosedDay(DayNumberOf(ShownYear(), ShownMonth(), day));
    }
  } else if (field <= kLastWeekdayCell) {
    const std::int32_t weekday = field - kFirstWeekdayCell + 1;
    text = GetIndString(kWeekdayNames, static_cast<std::int16_t>(weekday)).Left(kWeekdayLetters);
    shaded = ((weekdays >> weekday) & 1u) != 0;
  }
  EraseRect(&rect);
  if (shaded) {
    Pattern grey{};
    GetIndPattern(&grey, kPatternGray);
    FillRectPattern(&rect, grey);
  }
  if (!text.IsEmpty()) {
    // The number or name on a plain strip, so that it reads over the shading.
    const std::int32_t middle = (rect.top + rect.bottom) / 2;
    const gdi::RECT strip{rect.left + 12, middle - 7, rect.right - 12, middle + 7};
    EraseRect(&strip);
    DrawTextJustified(text, kJustifyCentre, &strip);
  }
  const gdi::RECT frame{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
  FrameRect(&frame);
}

void BusinessCalendarWindow::DrawArrow(std::int32_t field) {
  const bool enabled = field == kPreviousArrow ? MonthIndex() > kFirstMonth : MonthIndex() < kLastMonth;
  void* arrow = arrows_[field == kPreviousArrow ? 0 : 1];
  const gdi::RECT rect = GetFieldRectById(field, ControllerWindowIndex());
  EraseRect(&rect);
  if (enabled && arrow != nullptr) FillPolygonInColour(arrow, gdi::POINT{0, 0}, kNavy);
}

std::int32_t BusinessCalendarWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  const bool hasYear = Calendar_YearRecord(ShownYear()) != 0;
  const std::uint8_t weekdays = GetClosedWeekdays();
  const gdi::RECT title = GetFieldRectById(kTitle, own);
  EraseRect(&title);
  sys::CString heading = GetIndString(kCalendarTexts, kTitleItem);
  heading.Replace("^0", GetIndString(kMonthNames, static_cast<std::int16_t>(ShownMonth())).c_str());
  sys::CString year;
  year.Format("%d", ShownYear());
  heading.Replace("^1", year.c_str());
  DrawTextJustified(heading, 0, &title);
  DrawArrow(kPreviousArrow);
  DrawArrow(kNextArrow);
  if (!hasYear) return 1;
  for (std::int32_t field = 1; field <= kClosedLegend; ++field) DrawCell(field, weekdays);
  if (EditingNote()) return 1;
  gdi::RECT note = GetFieldRectById(kNote, own);
  EraseRect(&note);
  const sys::CString text = Calendar_MonthNote(ShownYear(), ShownMonth());
  DrawTextBox(text.c_str(), text.GetLength(), &note, 0);
  return 1;
}

void RegisterBusinessCalendarWindow() {
  RegisterKindProc(kProcOpen, kBusinessCalendarKind, [](std::int32_t) {
    WindowController** slot = KindControllerSlot(kBusinessCalendarKind);
    if (*slot == nullptr) *slot = new BusinessCalendarWindow();
    (*slot)->OnOpen();
  });
}
