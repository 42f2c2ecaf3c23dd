// A paycheck line's detail (kind 247): the hours of the line with the
// first and last date they cover and a note. The Pay Employee window stages
// a copy of one line's detail and opens the window with an edit mode (0
// everything editable, 3 nothing, any other all but the hours); OK hands
// the edited copy back to the Pay Employee window, Cancel drops it.
//
// Fields: the employee (101), the category (102), the hours (103), the
// first (104) and last (106) date, the note (108).
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "objects/transaction_lines.h"
#include "windows/window_controller.h"

constexpr std::int32_t kLineDetailKind = 247;
constexpr std::int32_t kDetailEmployeeField = 101;
constexpr std::int32_t kDetailCategoryField = 102;
constexpr std::int32_t kDetailHoursField = 103;
constexpr std::int32_t kDetailFirstDateField = 104;
constexpr std::int32_t kDetailLastDateField = 106;
constexpr std::int32_t kDetailNoteField = 108;
// The edit mode that keeps the hours as they are and leaves the rest editable.
constexpr std::int32_t kLineDetailHoursKept = 1;

// The detail being edited: its line's employee and category, and the
// detail itself (its first and last dates kept as day numbers).
struct StagedLineDetail {
  std::int32_t line = 0;
  std::int32_t employee = 0;
  std::int32_t category = 0;
  PayrollDetail detail{};
};

// Stages a copy of the detail with the edit mode; a new detail (none
// given) starts with the line's hours and the dates given.
void StageLineDetail(const StagedLineDetail& staged, std::int32_t mode);
void ClearStagedLineDetail();
// The stage mode, -1 while nothing is staged, and the staged copy.
std::int32_t StagedLineDetailMode();
StagedLineDetail& StagedDetail();

DayNumber LineDetail_FirstDate(const PayrollDetail& detail);
DayNumber LineDetail_LastDate(const PayrollDetail& detail);
// Sets the first or last date; a range the wrong way round moves the other
// date to it and answers false.
bool LineDetail_SetFirstDate(PayrollDetail* detail, DayNumber date);
bool LineDetail_SetLastDate(PayrollDetail* detail, DayNumber date);

class LineDetailWindow : public WindowController {
 public:
  LineDetailWindow();
  std::int32_t OnOpenWithRecord(std::int32_t mode, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t UpdateFieldEnable(std::int32_t, std::int32_t, std::int32_t) override { return 1; }

  sys::CString ShownText(std::int32_t fieldId) const;
  void Ok();
  void Cancel();

 private:
  void RefreshFields();
  std::int32_t mode_ = 0;
};

void RegisterLineDetailClass();
