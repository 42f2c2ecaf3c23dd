// Pay-rate conversions of an employee card (see pay_rates.h).
#include "objects/pay_rates.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"

namespace {

// What the conversions read of an employee card.
struct CardPay {
  bool employee = false;
  bool hourly = false;
  std::int16_t frequency = 0;
  double amount = 0.0;  // annual salary or hourly rate, by the basis
  double periodHours = 0.0;
};

CardPay ReadCardPay(std::int32_t cardId) {
  CardPay pay;
  const std::uint8_t* card = cardId > 0 ? UseRecordAtLeast(kRecordTypeCard, cardId, card::kRecordLength) : nullptr;
  if (card == nullptr) return pay;
  pay.employee = GetField<std::int16_t>(card, card::kType) == card::kEmployee;
  pay.hourly = (GetField<std::uint32_t>(card, card::kFlags) & card::kFlagHourly) != 0;
  pay.frequency = GetField<std::int16_t>(card, card::kLayout);
  pay.amount = GetField<double>(card, card::kSalary);
  pay.periodHours = GetField<double>(card, card::kPeriodHours);
  ReleaseRecord(kRecordTypeCard, cardId);
  return pay;
}

double HourlyRateOf(const CardPay& pay) {
  if (pay.hourly) return pay.amount;
  return ConvertHourlyAnnual(pay.amount, MonthlyToPayPeriodAmount(pay.frequency, pay.periodHours), true);
}

}  // namespace

double MonthlyToPayPeriodAmount(std::int16_t frequency, double hours) {
  static constexpr double kFactors[5] = {0.0, 1.0, 0.5, 6.0 / 13.0, 3.0 / 13.0};
  return frequency >= 1 && frequency <= 4 ? RoundToDecimals(3, hours * kFactors[frequency]) : 0.0;
}

double ConvertHourlyAnnual(double value, double weeklyHours, bool towardsHourly) {
  if (towardsHourly) return RoundToDecimals(3, weeklyHours) != 0.0 ? value / (weeklyHours * 52.0) : 0.0;
  return RoundToDecimals(3, value) != 0.0 ? weeklyHours * 52.0 * value : 0.0;
}

double Employee_GetHourlyRate(std::int32_t card) {
  const CardPay pay = ReadCardPay(card);
  return pay.employee ? HourlyRateOf(pay) : 0.0;
}

std::int32_t PayPeriodsPerYear(std::int16_t frequency) {
  static constexpr std::int32_t kPeriods[7] = {1, 52, 26, 24, 12, 4, 2};
  return frequency >= 1 && frequency <= 6 ? kPeriods[frequency] : 1;
}

double PayrollCategory_AmountForHours(std::int32_t card, std::int32_t category, double hours) {
  const std::uint8_t* r =
      category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFixedRate + 8) : nullptr;
  if (r == nullptr) return 0.0;
  const bool fixed = (GetField<std::uint32_t>(r, payroll_category::kFlags) & payroll_category::kFixedRateBit) != 0;
  const double fixedRate = GetField<double>(r, payroll_category::kFixedRate);
  const double multiplier = GetField<double>(r, payroll_category::kRateMultiplier);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  if (fixed) return RoundToDecimals(2, hours * fixedRate);
  const CardPay pay = ReadCardPay(card);
  if (!pay.employee) return 0.0;
  return RoundToDecimals(2, HourlyRateOf(pay) * hours * multiplier);
}

void EmployeeBasePay(std::int32_t card, std::int32_t category, bool fromTimeEntries, double* hours, double* amount) {
  *hours = 0.0;
  *amount = 0.0;
  const CardPay pay = ReadCardPay(card);
  if (!pay.employee || category == 0) return;
  if (pay.hourly) {
    if (!fromTimeEntries) *hours = pay.periodHours;
    *amount = PayrollCategory_AmountForHours(card, category, *hours);
    return;
  }
  *amount = RoundToDecimals(2, pay.amount / PayPeriodsPerYear(pay.frequency));
}
