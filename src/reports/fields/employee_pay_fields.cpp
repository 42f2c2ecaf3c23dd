// Employee pay fields (employee_pay_fields.h).
#include "reports/fields/employee_pay_fields.h"

#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "objects/pay_rates.h"
#include "reports/fields/card_fields.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kCardType = 11;
constexpr int kFlags = 176;
constexpr int kPayFrequency = 246;
constexpr int kRate = 248;
constexpr int kPeriodHours = 408;
constexpr std::uint32_t kHourly = 1u << 1;
constexpr std::int16_t kPayBasisWords = 548;
constexpr int kFirstFilingStatus = 336;
constexpr std::int16_t kFilingStatusWords = 568;
constexpr char kHourlyCaption[] = "Hourly Rate:";
constexpr char kSalaryCaption[] = "Annual Salary:";

struct Pay {
  bool exists;
  bool hourly;
  double rate;  // the hourly rate, or the yearly salary
  double weeklyHours;
};

Pay PayOf(std::int32_t cardId) {
  const RecordImage card(kCardType, cardId);
  return {card.Exists(), (card.Get<std::uint32_t>(kFlags) & kHourly) != 0, card.Get<double>(kRate),
          MonthlyToPayPeriodAmount(card.Get<std::int16_t>(kPayFrequency), card.Get<double>(kPeriodHours))};
}

}  // namespace

sys::CString GetPayBasisWord(std::int32_t cardId) {
  const Pay pay = PayOf(cardId);
  if (!pay.exists) return {};
  return GetIndString(kPayBasisWords, pay.hourly ? 2 : 1);
}

double EmployeeYearlyAmount(std::int32_t cardId) {
  const Pay pay = PayOf(cardId);
  return pay.hourly ? ConvertHourlyAnnual(pay.rate, pay.weeklyHours, false) : pay.rate;
}

double EmployeeHourlyRate(std::int32_t cardId) { return RoundToDecimals(4, Card_HourlyRate(cardId)); }

void PayRateCaptionField(std::int32_t id, char* out) {
  const Pay pay = PayOf(id);
  if (pay.exists) WriteTextValue(sys::CString(pay.hourly ? kHourlyCaption : kSalaryCaption), out);
}

void PayRateTextField(std::int32_t id, char* out) {
  const Pay pay = PayOf(id);
  if (!pay.exists) return;
  WriteTextValue(pay.hourly ? FormatCurrencyMinDecimals(pay.rate, 4) : FormatAmount(pay.rate, 0), out);
}

void YearlyAmountField(std::int32_t id, char* out) { WriteMoneyValue(EmployeeYearlyAmount(id), out); }
void HourlyRateField(std::int32_t id, char* out) { WriteMoneyValue(EmployeeHourlyRate(id), out); }
void PayBasisWordField(std::int32_t id, char* out) { WriteTextValue(GetPayBasisWord(id), out); }

void FilingStatusWordField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  if (card.Exists()) WriteTextValue(GetIndString(kFilingStatusWords, card.Get<std::int16_t>(kFirstFilingStatus) + 1), out);
}
