// The date pop-up (window kind 187): a month calendar that opens below the
// date field being edited, shows the month of the field's date (or today),
// moves its selection with the mouse and the keyboard, and on acceptance puts
// the selected date, as a date text, into the field.
//
// The week calendar (window kind 229) is the same calendar for the
// timesheet: it starts on the day its owner window keeps (the date word of
// the owner's slot) and on acceptance stores the chosen day there and asks
// for the timesheet of that day.
//
// Fields: 1 to 42 the day cells (six weeks, Sunday first), 50 the heading,
// 51 the previous-month arrow, 52 the next-month button. Cell 1 holds the
// Sunday on or before the first day of the shown month.
#pragma once

#include <cstdint>

#include "core/date_value.h"
#include "windows/field_popup.h"

constexpr std::int32_t kCalendarCellCount = 42;
constexpr std::int32_t kCalendarHeading = 50;
constexpr std::int32_t kCalendarPreviousMonth = 51;
constexpr std::int32_t kCalendarNextMonth = 52;

class CalendarPopup : public FieldPopupController {
 public:
  explicit CalendarPopup(std::int32_t kind = kDatePopupKind);
  ~CalendarPopup() override;

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t flag) override;
  std::int32_t OnFieldHit(std::int32_t index) override;
  std::int32_t OnKey(KeyEvent key) override;
  std::int32_t OnPaintExtra(std::int32_t flag) override;

  DayNumber CellDate(std::int32_t cell) const;
  // The cell showing the selected date, 0 when none does.
  std::int32_t SelectedCell() const;
  std::int32_t SelectedWeek() const { return (SelectedCell() - 1) / 7 + 1; }
  static bool IsDayCell(std::int32_t field) { return field >= 1 && field <= kCalendarCellCount; }
  void ShowMonth(const DateValue& date, bool redraw);
  void Select(const DateValue& date, bool redraw);
  void TurnMonth(std::int32_t field);

  const DateValue& selected() const { return selected_; }
  const DateValue& shownMonth() const { return month_; }

 private:
  void DrawField(std::int32_t field);
  void GoToToday();
  DateValue today_, month_, selected_;
  void* previousArrow_ = nullptr;
};

constexpr std::int32_t kWeekCalendarKind = 229;

class WeekCalendarPopup : public CalendarPopup {
 public:
  WeekCalendarPopup() : CalendarPopup(kWeekCalendarKind) {}

  // parameter >> 16 is the owner window.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t flag) override;
  // Stores the selected day in the owner's date word and posts the opening
  // of the timesheet for it; the text is not used.
  std::int32_t PutValueBack(const char* text) override;

 private:
  // Moves the pop-up so that its left edge touches the owner window's right
  // edge, when it then lies wholly in the work area.
  void PlaceBesideOwner();
};

// Registers the month calendar (kind 187) and the week calendar (229).
void RegisterCalendarPopupClass();
