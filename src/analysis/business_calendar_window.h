// The business calendar window (kind 14): one month of the three years
// around the current one, its closed days shaded. A click on a day closes
// or opens it; a click on a weekday, once the user agrees, closes or opens
// that weekday in every year; the arrows step through months 1 to 36
// (FiscalDateDefaults.monthsShown). The month's note below is edited in
// place.
//
// Fields: 1 to 42 the day cells (six weeks, Sunday first), 43 to 49 the
// weekdays, 50 and 51 the open and closed legend cells, 101 and 102 the
// arrows, 103 the title, 104 the note. Control 0 closes the window.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kBusinessCalendarKind = 14;

class BusinessCalendarWindow : public WindowController {
 public:
  BusinessCalendarWindow();
  ~BusinessCalendarWindow() override;
  std::int32_t OnOpen() override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;

  std::int16_t ShownYear() const;
  std::int32_t ShownMonth() const;
  // The day a cell shows, 0 for a cell outside the month.
  std::int32_t CellDay(std::int32_t cell) const;
  // Moves one month back or forward, within months 1 to 36.
  void StepMonth(bool backwards);

 private:
  void DrawCell(std::int32_t field, std::uint8_t weekdays);
  void DrawArrow(std::int32_t field);
  void InvalidateMonth();
  void HitWeekday(std::int32_t weekday);
  bool EditingNote() const;
  void* arrows_[2] = {};
};

void RegisterBusinessCalendarWindow();
