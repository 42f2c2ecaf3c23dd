// The rate edits of a wage category; see wage_category_edits.h.
#include "payroll/wage_category_edits.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_run.h"
#include "objects/record_fields.h"
#include "payroll/category_standard_pay.h"
#include "payroll/paycheck_lines.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_values.h"
#include "payroll/payroll_totals.h"
#include "payroll/payroll_totals_window.h"
#include "windows/window_accessors.h"

namespace {

constexpr std::int32_t kFieldHourly = 12603;
constexpr std::int32_t kFieldPaidOutside = 12604;
constexpr std::int32_t kFieldTipKind = 12605;
constexpr std::int32_t kFieldFlags = 12606;
constexpr std::int32_t kFieldReducesSalary = 12655;
constexpr std::uint32_t kPaidOutsideBit = 1u << 2;
constexpr std::uint32_t kTipShift = 3;
constexpr std::uint32_t kTipMask = 3u << kTipShift;
constexpr std::int32_t kFieldMultiplier = 12622;
constexpr std::int32_t kFieldFixedRate = 12623;
// Activity slips and timesheet entries by wage category and employee.
constexpr std::int16_t kRecordTypeSlip = 32;
constexpr std::int16_t kSlipsByCategory = 18;
// The lists that show wages by their type, refreshed after a radio's change.
constexpr std::int16_t kWageTypeLists[] = {76, 77, 291, 299};
constexpr std::int16_t kTimesheetKind = 221;
constexpr std::int32_t kWagesAccountRole = 22;
constexpr std::int16_t kParameterTimesheetCategory = 1342;

bool Refuse(std::int16_t item) {
  AlertFromStringList(kWageTexts, item);
  ProgramFailureFlag = 1;
  return false;
}

// A declined question refuses without a message of its own.
bool Declined() {
  ProgramFailureFlag = 1;
  return false;
}

double StoredNumber(std::int32_t category, int offset) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  if (r == nullptr) return 0.0;
  const double value = GetField<double>(r, offset);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return value;
}

// The refusal of any change to the wage's rates, 0 when it may change.
std::int16_t RateChangeRefusal(std::int32_t category) {
  if (category == CompanyBaseWageCategory(true)) return kWageBaseCategoryKept;
  if (IsCategoryInPayRun(category)) return kWageChangeInPayRun;
  return 0;
}

std::int16_t TypeChangeRefusal(std::int32_t category) {
  if (category == CompanyBaseWageCategory(false) || category == CompanyBaseWageCategory(true)) {
    return kWageBaseCategoryKept;
  }
  if (IsCategoryInPayRun(category)) return kWageChangeInPayRun;
  return 0;
}

// An open activity slip or timesheet row holds the wage it is entering.
bool HeldBySlipOrTimesheet(std::int32_t category) {
  return category != 0 && (ActivitySlipHeldCategory() == category || TimesheetHeldCategory() == category);
}

// The refusal of a radio's change: the wage's own, then a wage that an open
// slip or timesheet holds.
std::int16_t RadioRefusal(std::int16_t own, std::int32_t category) {
  if (own != 0) return own;
  return HeldBySlipOrTimesheet(category) ? kWageHasActivitySlips : 0;
}

// True when the open payroll totals window shows an employee with history
// of the wage.
bool TotalsShowHistoryOf(std::int32_t category) {
  if (FindWindowNumberOfKind(kPayrollTotalsKind) == -1) return false;
  const std::int32_t employee = PayrollTotals_ShownEmployee();
  return employee != 0 && FindPayrollHistoryRecord(employee, category, 0) != 0;
}

// After a radio's change the lists of wages follow; the payroll totals
// window showing history of the wage shows its new type or its new share of
// net pay; an open timesheet checks its rows against a wage that became a
// salary.
void AnnounceRadioChange(std::int32_t category, bool typeChanged, bool totalsChanged = false) {
  for (std::int16_t list : kWageTypeLists) NotifyListUpdate(list, nullptr, false);
  if ((typeChanged || totalsChanged) && TotalsShowHistoryOf(category)) {
    NotifyListUpdateLocal(kTotalsRowsList, nullptr);
  }
  if (!typeChanged || WageCategory_IsHourly(category)) return;
  void* block = nullptr;
  AppendPackedParameter(&block, kParameterTimesheetCategory, kCompareEqual, &category);
  NotifyCheckWindow(kTimesheetKind, block);
}

void PutFixedRateFlag(std::uint8_t* r, std::int32_t category, bool fixedRate) {
  const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
  const std::uint32_t wanted =
      fixedRate ? flags | payroll_category::kFixedRateBit : flags & ~payroll_category::kFixedRateBit;
  if (wanted == flags) return;
  PutField<std::uint32_t>(r, payroll_category::kFlags, wanted);
  MarkRecordChanged(kFieldFlags, category);
}

// Writes the number and, when fixedRate differs from the stored flag, the
// fixed-rate flag; inside its own update.
bool WriteRate(std::int32_t category, int offset, std::int32_t field, double value, bool fixedRate) {
  if (BeginUpdate() == 0) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  if (r != nullptr) {
    PutField<double>(r, offset, value);
    MarkRecordChanged(field, category);
    PutFixedRateFlag(r, category, fixedRate);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    RebuildStandardPayForCategory(category, true);
  }
  EndUpdate();
  return r != nullptr;
}

// Writes the flag word's bits under mask as wanted, in its own update.
bool WriteFlagBits(std::int32_t category, std::uint32_t mask, std::uint32_t wanted, std::int32_t field) {
  if (BeginUpdate() == 0) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  if (r != nullptr) {
    const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
    PutField<std::uint32_t>(r, payroll_category::kFlags, (flags & ~mask) | (wanted & mask));
    MarkRecordChanged(field, category);
    ReleaseRecord(kRecordTypePayrollCategory, category);
  }
  EndUpdate();
  return r != nullptr;
}

// The refusals of deleting a wage that are the wage's own, the weightiest
// first: the company's left-out category, a wage activity slips name, the
// base wages, a wage feeding accruals; 0 when none holds.
std::int16_t OwnDeleteRefusal(std::int32_t category) {
  if (category == GetPayrollCategoryIdB()) return kWageDeleteLeftOut;
  if (CategoryHasActivitySlips(category, 0)) return kWageDeleteHasActivitySlips;
  if (category == CompanyBaseWageCategory(false)) return kWageDeleteBaseSalary;
  if (category == CompanyBaseWageCategory(true)) return kWageDeleteBaseHourly;
  if (!LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, category).empty()) {
    return kWageDeleteFeedsAccruals;
  }
  return 0;
}

}  // namespace

bool ConfirmChangeForLinkedEmployees(std::int32_t category, bool typeChange) {
  if (!CategoryHasLinkedEmployees(category)) return true;
  const std::int16_t first = typeChange ? kWageTypeQuestionFirst : kWageRateQuestionFirst;
  ParamText(GetIndString(kWageTexts, first).c_str(),
            GetIndString(kWageTexts, static_cast<std::int16_t>(first + 1)).c_str(), "", "");
  return AlertKind2(typeChange ? kWageTypeQuestion : kWageRateQuestion) == 1;
}

bool CategoryHasActivitySlips(std::int32_t category, std::int32_t employee) {
  std::uint8_t prefix[8];
  PutField<std::int32_t>(prefix, 0, category);
  PutField<std::int32_t>(prefix, 4, employee);
  return FindRecordId(kRecordTypeSlip, kSlipsByCategory, prefix, employee == 0 ? 4 : 8, kRelationEqual) != 0;
}

double WageCategory_Multiplier(std::int32_t category) {
  return StoredNumber(category, payroll_category::kRateMultiplier);
}

double WageCategory_FixedRate(std::int32_t category) { return StoredNumber(category, payroll_category::kFixedRate); }

bool WageCategory_IsHourly(std::int32_t category) {
  return (PayrollCategory_GetFlags(category) & payroll_category::kHourlyBit) != 0;
}

bool WageCategory_PaysFixedRate(std::int32_t category) {
  return (PayrollCategory_GetFlags(category) & payroll_category::kFixedRateBit) != 0;
}

bool WageCategory_StoreMultiplier(std::int32_t category, double multiplier) {
  if (multiplier == WageCategory_Multiplier(category)) return true;
  if (const std::int16_t refusal = RateChangeRefusal(category); refusal != 0) return Refuse(refusal);
  // A multiplier of 0 or less would pay nothing or take pay back.
  if (!(multiplier > 0.0)) return Refuse(kWageMultiplierNotPositive);
  if (multiplier > kLargestWageMultiplier) return Refuse(kWageMultiplierTooLarge);
  if (!ConfirmChangeForLinkedEmployees(category, false)) return Declined();
  return WriteRate(category, payroll_category::kRateMultiplier, kFieldMultiplier, multiplier, false);
}

bool WageCategory_StoreFixedRate(std::int32_t category, double rate) {
  if (rate == WageCategory_FixedRate(category)) return true;
  if (const std::int16_t refusal = RateChangeRefusal(category); refusal != 0) return Refuse(refusal);
  if (!ConfirmChangeForLinkedEmployees(category, false)) return Declined();
  const bool fixedRate = WageCategory_PaysFixedRate(category) || rate != 0.0;
  return WriteRate(category, payroll_category::kFixedRate, kFieldFixedRate, rate, fixedRate);
}

bool WageCategory_SetHourly(std::int32_t category, bool hourly) {
  if (WageCategory_IsHourly(category) == hourly) return true;
  if (const std::int16_t refusal = RadioRefusal(TypeChangeRefusal(category), category); refusal != 0) {
    return Refuse(refusal);
  }
  if (!hourly && !LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, category).empty()) {
    return Refuse(kWageFeedsAccruals);
  }
  if (!hourly && CategoryHasActivitySlips(category, 0)) return Refuse(kWageHasActivitySlips);
  if (!ConfirmChangeForLinkedEmployees(category, true)) return Declined();
  if (BeginUpdate() == 0) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  if (r != nullptr) {
    const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
    if (hourly) {
      PutField<std::uint32_t>(r, payroll_category::kFlags, flags | payroll_category::kHourlyBit);
      if (GetField<double>(r, payroll_category::kRateMultiplier) == 0.0) {
        PutField<double>(r, payroll_category::kRateMultiplier, 1.0);
      }
    } else {
      PutField<std::uint32_t>(r, payroll_category::kFlags,
                              flags & ~(payroll_category::kHourlyBit | payroll_category::kFixedRateBit));
      PutField<double>(r, payroll_category::kRateMultiplier, 0.0);
      PutField<double>(r, payroll_category::kFixedRate, 0.0);
      PutField<std::int16_t>(r, payroll_category::kSalaryHours, 0);
      for (std::int32_t field : {kFieldFlags, kFieldFixedRate, kFieldReducesSalary}) {
        MarkRecordChanged(field, category);
      }
    }
    MarkRecordChanged(kFieldHourly, category);
    MarkRecordChanged(kFieldMultiplier, category);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    RebuildStandardPayForCategory(category, false);
    AnnounceRadioChange(category, true);
  }
  EndUpdate();
  return r != nullptr;
}

bool WageCategory_SetFixedRateForm(std::int32_t category, bool fixedRate) {
  if (WageCategory_PaysFixedRate(category) == fixedRate) return true;
  if (const std::int16_t refusal = RadioRefusal(RateChangeRefusal(category), category); refusal != 0) {
    return Refuse(refusal);
  }
  if (!ConfirmChangeForLinkedEmployees(category, false)) return Declined();
  if (BeginUpdate() == 0) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  if (r != nullptr) {
    PutFixedRateFlag(r, category, fixedRate);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    RebuildStandardPayForCategory(category, true);
    AnnounceRadioChange(category, false);
  }
  EndUpdate();
  return r != nullptr;
}

bool WageCategory_HasOwnAccount(std::int32_t category) {
  return PayrollCategoryValue<std::int32_t>(category, payroll_category::kSecondAccount) != 0;
}

bool WageCategory_SetOwnAccount(std::int32_t category, bool own) {
  if (WageCategory_HasOwnAccount(category) == own) return true;
  if (const std::int16_t refusal = RadioRefusal(TypeChangeRefusal(category), category); refusal != 0) {
    return Refuse(refusal);
  }
  if (BeginUpdate() == 0) return false;
  PayrollCategory_SetWageAccount(category, own ? GetLinkedAccount(kWagesAccountRole, 0) : 0);
  AnnounceRadioChange(category, false);
  EndUpdate();
  return true;
}

std::int32_t WageCategory_Delete(const PayrollCategoryMember& member, std::int32_t category) {
  // The hold of an open slip or timesheet wins over every other refusal,
  // and the open pay run's, which the frame gives, over the wage's own.
  std::int16_t refusal = HeldBySlipOrTimesheet(category) ? kWageDeleteHeld : 0;
  if (refusal == 0 && !IsCategoryInPayRun(category)) refusal = OwnDeleteRefusal(category);
  if (refusal != 0) {
    Refuse(refusal);
    return category;
  }
  return PayrollCategoryFrame_Delete(member, category);
}

bool WageCategory_IsPaidOutside(std::int32_t category) {
  return (PayrollCategory_GetFlags(category) & kPaidOutsideBit) != 0;
}

bool WageCategory_SetPaidOutside(std::int32_t category, bool outside) {
  if (WageCategory_IsPaidOutside(category) == outside) return true;
  if (const std::int16_t refusal = RadioRefusal(TypeChangeRefusal(category), category); refusal != 0) {
    return Refuse(refusal);
  }
  // A wage paid in the paycheck is no kind of tips.
  if (!WriteFlagBits(category, kPaidOutsideBit | (outside ? 0u : kTipMask), outside ? kPaidOutsideBit : 0u,
                     kFieldPaidOutside)) {
    return false;
  }
  if (!outside) MarkRecordChanged(kFieldTipKind, category);
  AnnounceRadioChange(category, false, true);
  return true;
}

int WageCategory_TipKind(std::int32_t category) {
  return static_cast<int>((PayrollCategory_GetFlags(category) & kTipMask) >> kTipShift);
}

bool WageCategory_SetTipKind(std::int32_t category, int kind) {
  if (WageCategory_TipKind(category) == kind) return true;
  if (const std::int16_t refusal = TypeChangeRefusal(category); refusal == kWageBaseCategoryKept) {
    return Refuse(refusal);
  }
  if (!WriteFlagBits(category, kTipMask, static_cast<std::uint32_t>(kind) << kTipShift, kFieldTipKind)) return false;
  AnnounceRadioChange(category, false);
  return true;
}

bool WageCategory_ReducesSalary(std::int32_t category) {
  return PayrollCategoryValue<std::int16_t>(category, payroll_category::kSalaryHours) != 0;
}

bool WageCategory_SetReducesSalary(std::int32_t category, bool reduces) {
  if (WageCategory_ReducesSalary(category) == reduces) return true;
  if (const std::int16_t refusal = RadioRefusal(TypeChangeRefusal(category), category); refusal != 0) {
    return Refuse(refusal);
  }
  if (BeginUpdate() == 0) return false;
  PutPayrollCategoryValue<std::int16_t>(category, payroll_category::kSalaryHours, reduces ? 1 : 0,
                                        kFieldReducesSalary);
  AnnounceRadioChange(category, false);
  EndUpdate();
  return true;
}
