// The pay periods window (kind 225): the two numbers of pay periods a pay
// run covers, a part of one pay period (field 102, 0 to 1) and whole pay
// periods (104, at most a year's), and their sum (106), for the open
// Process Payroll window, which takes them on OK. Texts of string lists
// 16275 and 16276 (the frequency names).
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kPayPeriodsKind = 225;
constexpr std::int32_t kPeriodsPartField = 102;
constexpr std::int32_t kPeriodsWholeField = 104;
constexpr std::int32_t kPeriodsTotalField = 106;

// The numbers as the window edits them; frequency 0 weekly to 3 monthly.
struct PayPeriodNumbers {
  double part = 1.0;
  double whole = 0.0;
  std::int32_t frequency = 0;
};
std::int32_t PayPeriodsPerYearOf(std::int32_t frequency);
// The numbers as shown: a part outside 0 to 1 becomes 1, whole periods
// above a year's become a year's.
PayPeriodNumbers PayPeriods_Shown(PayPeriodNumbers numbers);
// A typed part: above 1 refused with its message (the part kept, and 1
// when nothing would be paid); false when refused.
bool PayPeriods_TakePart(PayPeriodNumbers* numbers, double typed);
// Typed whole periods: above a year's become a year's, with the message.
void PayPeriods_TakeWhole(PayPeriodNumbers* numbers, double typed);
// A run pays for more than nothing; false with the message.
bool PayPeriods_Valid(const PayPeriodNumbers& numbers);

class PayPeriodsWindow : public WindowController {
 public:
  PayPeriodsWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t, std::int32_t) override { return OnOpen(); }
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  const PayPeriodNumbers& Numbers() const { return numbers_; }
  // OK: the numbers go to the Process Payroll window, which then closes
  // this one; false when they are refused.
  bool Confirm();

 private:
  PayPeriodNumbers numbers_;
};

void RegisterPayPeriodsWindow();
