// What the running form print keeps for the computed fields of its forms:
// the run's date range (a statement's date is its end), each end with its
// year-end flag, the run's option word, the user's option that gives its
// statements a running balance on each line (print mode's or e-mail
// mode's), the date of the paycheck whose
// stub is being drawn, whether a statement's form is being drawn, and the
// records a form that sums a whole run (the W-3) was printed for, and the
// state and local tax categories of the employee whose W-2 is drawn, whose
// lines the W-2's line fields read by number, and the run's form type. The
// batch selection and the print run set it; it stays until the next run
// sets it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

constexpr std::int16_t kPrintRowBalancesOption = 1037;
constexpr std::int16_t kEmailRowBalancesOption = 1029;

struct FormRunState {
  DayNumber rangeStart = 0;
  std::int32_t rangeStartYearEnd = 0;
  DayNumber rangeEnd = 0;
  std::int32_t rangeEndYearEnd = 0;
  std::uint32_t options = 0;
  std::int16_t rowBalancesOption = kPrintRowBalancesOption;
  DayNumber paychequeDate = 0;
  bool drawingStatement = false;
  std::vector<std::int32_t> selected;
  std::int32_t w2Employee = 0;
  std::vector<std::int32_t> w2States, w2Locals;
  std::int32_t formType = 0;
};

FormRunState& CurrentFormRun();

// The form type of the run's layout, from the group of the run's form type
// and the layout choice its option word holds; 0 for the groups without
// one.
std::int32_t CurrentLayoutFormType();
