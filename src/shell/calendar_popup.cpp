// The date pop-up. Dates are compared by their day numbers; the cells are
// drawn by the pop-up itself when its window paints.

#include "shell/calendar_popup.h"

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "timebilling/timesheet_window.h"
#include "win/input.h"
#include "win/sysmetrics.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kNoCharacter = 256;
constexpr gdi::COLORREF kTodayFrame = 0x0000FF;
constexpr gdi::COLORREF kOtherMonthText = kGrey;

DateValue DayOf(DayNumber day) { return DateValue(day); }

void FrameInColour(const gdi::RECT& rect, gdi::COLORREF colour) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
  gdi::FrameRect(dc, &rect, brush);
  gdi::DeleteObject(brush);
  if (release) ReleasePortDC(dc);
}

}  // namespace

CalendarPopup::CalendarPopup(std::int32_t kind) : FieldPopupController(kind) { GoToToday(); }

CalendarPopup::~CalendarPopup() { DisposeAndClear(&previousArrow_); }

void CalendarPopup::GoToToday() {
  today_.Today();
  month_ = DateValue(1, today_.Month(), today_.Year());
  selected_ = today_;
  valueText_ = selected_.Text();
}

std::int32_t CalendarPopup::OnOpen() {
  FieldPopupController::OnOpen();
  const std::int32_t own = OwnWindow();
  if (own != -1 && previousArrow_ == nullptr) {
    const gdi::RECT rect = GetFieldRectById(kCalendarPreviousMonth, own);
    previousArrow_ = MakeArrowPolygon(&rect, 3);
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t CalendarPopup::OnOpenWithRecord(std::int32_t parameter, std::int32_t flag) {
  const std::int32_t result = FieldPopupController::OnOpenWithRecord(parameter, flag);
  sys::CString text = valueText();
  if (!text.IsEmpty() && ParseDate(text, 0) != 0) Select(DayOf(ParsedDayNumber), false);
  return result;
}

DayNumber CalendarPopup::CellDate(std::int32_t cell) const {
  return month_.ToDayNumber() + cell - month_.Weekday();
}

std::int32_t CalendarPopup::SelectedCell() const {
  const DayNumber selected = selected_.ToDayNumber();
  for (std::int32_t cell = 1; cell <= kCalendarCellCount; ++cell) {
    if (CellDate(cell) == selected) return cell;
  }
  return 0;
}

void CalendarPopup::ShowMonth(const DateValue& date, bool redraw) {
  const DateValue first(1, date.Month(), date.Year());
  if (first.ToDayNumber() == month_.ToDayNumber()) return;
  month_ = first;
  const std::int32_t own = OwnWindow();
  if (!redraw || own == -1) return;
  for (std::int32_t cell = 1; cell <= kCalendarCellCount; ++cell) InvalidateFieldInWindow(cell, own);
  InvalidateFieldInWindow(kCalendarHeading, own);
}

void CalendarPopup::Select(const DateValue& date, bool redraw) {
  const std::int32_t own = OwnWindow();
  if (date.ToDayNumber() != selected_.ToDayNumber()) {
    const std::int32_t oldCell = SelectedCell();
    selected_ = date;
    if (date.ToDayNumber() < CellDate(1) || date.ToDayNumber() > CellDate(kCalendarCellCount)) {
      ShowMonth(date, redraw);
    } else if (redraw && own != -1) {
      InvalidateFieldInWindow(oldCell, own);
      InvalidateFieldInWindow(SelectedCell(), own);
    }
    const std::int32_t cell = SelectedCell();
    if (kind() == kDatePopupKind && own != -1 && own == CurrentWindow && IsFieldUsableById(cell, own) &&
        AppWindows[own].focusFieldId != cell) {
      AppWindows[own].focusKind = 0;
      AppWindows[own].focusFieldId = cell;
    }
  }
  valueText_ = selected_.Text();
}

void CalendarPopup::TurnMonth(std::int32_t field) {
  DateValue shown = month_;
  if (field == kCalendarPreviousMonth) shown.PreviousMonth();
  if (field == kCalendarNextMonth) shown.NextMonth();
  ShowMonth(shown, true);
}

std::int32_t CalendarPopup::OnFieldHit(std::int32_t index) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || index < 0 || index >= slot->fieldCount) return 0;
  const std::int32_t field = slot->fields[index].id;
  if (IsDayCell(field)) {
    Select(DayOf(CellDate(field)), false);
    return FieldPopupController::OnKey(KeyEvent('\r'));
  }
  if (field == kCalendarNextMonth) {
    TurnMonth(field);
    return 1;
  }
  if (field == kCalendarPreviousMonth && previousArrow_ != nullptr) {
    const gdi::RECT rect = GetFieldRectById(field, CurrentWindow);
    Pattern white{};
    GetIndPattern(&white, kPatternWhite);
    if (TrackPolygonButton(previousArrow_, &rect, white)) TurnMonth(field);
    return 1;
  }
  return 0;
}

std::int32_t CalendarPopup::OnKey(KeyEvent key) {
  if (FieldPopupController::OnKey(key) != 0) return 1;
  DateValue date = selected_;
  switch (key.character) {
    case '+': case kNoCharacter + win::VK_RIGHT: date.AddDays(1); break;
    case '-': case kNoCharacter + win::VK_LEFT: date.AddDays(-1); break;
    case kNoCharacter + win::VK_DOWN: date.AddDays(7); break;
    case kNoCharacter + win::VK_UP: date.AddDays(-7); break;
    case kNoCharacter + win::VK_PRIOR: TurnMonth(kCalendarPreviousMonth); return 1;
    case kNoCharacter + win::VK_NEXT: TurnMonth(kCalendarNextMonth); return 1;
    default: return 0;
  }
  Select(date, true);
  return 1;
}

std::int32_t CalendarPopup::OnPaintExtra(std::int32_t /*flag*/) {
  for (std::int32_t cell = 1; cell <= kCalendarCellCount; ++cell) DrawField(cell);
  DrawField(kCalendarHeading);
  DrawField(kCalendarPreviousMonth);
  DrawField(kCalendarNextMonth);
  return 1;
}

void CalendarPopup::DrawField(std::int32_t field) {
  const std::int32_t own = OwnWindow();
  if (own == -1 || FindFieldIndexById(field, own) < 0) return;
  const gdi::RECT rect = GetFieldRectById(field, own);
  if (field == kCalendarHeading) {
    sys::CString heading = month_.MonthName();
    heading.AppendFormat(" %d", month_.Year());
    EraseRect(&rect);
    DrawTextJustified(heading, kJustifyCentre, &rect);
    return;
  }
  if (field == kCalendarPreviousMonth) {
    if (previousArrow_ != nullptr) FillPolygonInColour(previousArrow_, gdi::POINT{0, 0}, kNavy);
    return;
  }
  if (field == kCalendarNextMonth) {
    void* arrow = MakeArrowPolygon(&rect, 1);
    FillPolygonInColour(arrow, gdi::POINT{0, 0}, kNavy);
    DisposeHandle(arrow);
    return;
  }
  const DateValue date = DayOf(CellDate(field));
  EraseRect(&rect);
  PortColourSaver colours;
  if (date.Month() != month_.Month()) colours.SetColours(kOtherMonthText, 0xFFFFFF);
  sys::CString number;
  number.Format("%d", date.Day());
  gdi::RECT inset{rect.left + 2, rect.top + 1, rect.right - 2, rect.bottom - 1};
  DrawTextJustified(number, kJustifyCentre, &inset);
  colours.Restore();
  if (field == SelectedCell()) {
    if (AppWindows[own].focusFieldId == field) {
      DrawFieldFocus(&rect, 0);
    } else {
      FrameInColour(rect, StandardColours[kColourHighlight]);
    }
  }
  if (date.ToDayNumber() == today_.ToDayNumber()) {
    const gdi::RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    FrameInColour(inner, kTodayFrame);
  }
}

std::int32_t WeekCalendarPopup::OnOpenWithRecord(std::int32_t parameter, std::int32_t flag) {
  if (flag == 0) return 0;
  const bool wasOpen = OwnWindow() != -1;
  const std::int32_t result = OnOpen();
  const std::int32_t owner = parameter >> 16;
  if (result == 0 || ProgramFailureFlag != 0 || !IsValidWindowNumber(owner)) return result;
  SetOriginWindow(owner);
  if (!wasOpen) {
    AppWindowSlot& own = AppWindows[OwnWindow()];
    own.editInputKind = kInputDateOrEmpty;
    own.editDecimals = 0;
  }
  if (AppWindows[owner].dateValue > 0) Select(DayOf(AppWindows[owner].dateValue), false);
  PlaceBesideOwner();
  return result;
}

void WeekCalendarPopup::PlaceBesideOwner() {
  const std::int32_t own = OwnWindow();
  if (own == -1) return;
  win::RECT owner{};
  win::RECT window{};
  win::GetWindowRect(AppWindows[originWindow()].hwnd, &owner);
  win::GetWindowRect(AppWindows[own].hwnd, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  win::RECT area{};
  win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &area, 0);
  if (owner.right + width > area.right || owner.top < area.top || owner.top + height > area.bottom) return;
  win::MoveWindow(AppWindows[own].hwnd, owner.right, owner.top, width, height, win::TRUE);
}

std::int32_t WeekCalendarPopup::PutValueBack(const char* /*text*/) {
  if (!IsValidWindowNumber(originWindow())) return 0;
  AppWindows[originWindow()].dateValue = static_cast<std::int32_t>(selected().ToDayNumber());
  PostAppEvent(kOpenKindForValueQueue, kTimesheetWindowKind, -1);
  return 1;
}

void RegisterCalendarPopupClass() {
  RegisterControllerClass(kDatePopupKind, [](std::int32_t) -> WindowController* { return new CalendarPopup(); });
  RegisterControllerClass(kWeekCalendarKind, [](std::int32_t) -> WindowController* { return new WeekCalendarPopup(); });
}
