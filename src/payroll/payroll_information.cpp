// The payroll settings of Payroll Information; see payroll_information.h.
#include "payroll/payroll_information.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/payroll_readiness.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/standard_payroll_categories.h"

namespace {

constexpr std::int16_t kMessages = 6040;
constexpr std::int16_t kItemTooManyHours = 23;
constexpr std::int16_t kItemRateTooHigh = 24;
constexpr std::int16_t kItemBadYear = 32;
constexpr std::int16_t kItemNoHours = 33;
constexpr std::int16_t kItemStartedElsewhere = 35;
constexpr int kPayrollInUse = 792;
constexpr std::int16_t kCompanyText3 = 3;
constexpr std::int32_t kFieldCompanyText3 = 720;
constexpr std::int32_t kFieldState = 642;
constexpr double kMostWeekHours = 168.0;

double RateOf(std::int32_t category) {
  const std::uint8_t* r =
      category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize) : nullptr;
  if (r == nullptr) return 0.0;
  const double rate = GetField<double>(r, payroll_category::kRateMultiplier);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return rate;
}

}  // namespace

PayrollInformation LoadPayrollInformation() {
  PayrollInformation info;
  info.started = PayrollSetUpFlag(kPayrollInUse);
  info.year = GetCurrentPayrollYear();
  info.hours = GetDefaultHoursPerWeek();
  info.companyText = GetCompanyText(kCompanyText3).c_str();
  info.federalRate = RateOf(GetPayrollCategoryIdC());
  info.state = GetCompanyRecordIdA();
  LoadStateDetails(info.state, &info);
  return info;
}

void LoadStateDetails(std::int32_t state, PayrollInformation* info) {
  info->stateText1 = StateRecord_GetIdText1(state).c_str();
  info->stateText2 = StateRecord_GetIdText2(state).c_str();
  info->stateRate = RateOf(StateRecord_GetCategory(state, true));
}

std::int32_t TypedPayrollYear(std::int32_t typed, std::int32_t currentYear) {
  const std::int32_t year = typed < 100 ? currentYear / 100 * 100 + typed : typed;
  if (year >= 100 && year <= 9999) return year;
  AlertFromStringList(kMessages, kItemBadYear);
  return 0;
}

bool TakeWeekHours(double hours) {
  if (hours > RoundToDecimals(2, kMostWeekHours)) {
    AlertFromStringList(kMessages, kItemTooManyHours);
    return false;
  }
  if (hours == 0.0) {
    AlertFromStringList(kMessages, kItemNoHours);
    return false;
  }
  return true;
}

bool TakeRate(double rate) {
  if (rate <= 100.0) return true;
  AlertFromStringList(kMessages, kItemRateTooHigh);
  return false;
}

bool StorePayrollInformation(const PayrollInformation& edited, const PayrollInformation& opened) {
  if (!BeginUpdate()) return false;
  // Another user started payroll since the window opened: nothing is stored.
  if (PayrollSetUpFlag(kPayrollInUse) != opened.started) {
    MarkUpdateForAbort();
    EndUpdate();
    AlertFromStringList(kMessages, kItemStartedElsewhere);
    return false;
  }
  if (!opened.started) SetCurrentPayrollYear(static_cast<std::int16_t>(edited.year));
  if (!opened.started || edited.hours != opened.hours) SetDefaultHoursPerWeek(edited.hours);
  if (edited.state != opened.state) SetCompanyLong(kCompanyPayrollTaxOffset, kFieldState, edited.state);
  if (edited.federalRate != opened.federalRate) SetFederalUnemploymentRate(edited.federalRate);
  bool stateRateNoted = false;
  if (edited.stateRate != opened.stateRate || edited.stateText1 != opened.stateText1 ||
      edited.stateText2 != opened.stateText2 || edited.state != opened.state) {
    stateRateNoted = SetStateUnemploymentDetails(edited.state, edited.stateRate, edited.stateText1.c_str(),
                                                 edited.stateText2.c_str());
  }
  BuildStandardPayrollCategories();
  if (edited.companyText != opened.companyText) {
    CompareCompanyText(kCompanyText3, kFieldCompanyText3, edited.companyText.c_str());
  }
  if (!opened.started) SetCompanyFlagBit(kPayrollInUse, 1);
  CreateMissingBasicCategories({.startedNow = !opened.started,
                                .federalUnemploymentRate = edited.federalRate,
                                .withStateUnemployment = stateRateNoted,
                                .stateUnemploymentTax = edited.state,
                                .stateUnemploymentRate = edited.stateRate});
  const bool stored = ProgramFailureFlag == 0;
  if (!stored) MarkUpdateForAbort();
  EndUpdate();
  return stored;
}
