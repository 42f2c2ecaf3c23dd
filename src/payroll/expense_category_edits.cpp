// The edits of an employer expense; see expense_category_edits.h.
#include "payroll/expense_category_edits.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_run.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_links.h"
#include "payroll/payroll_category_values.h"
#include "payroll/payroll_expense_refresh.h"
#include "payroll/payroll_tax_links.h"

namespace {

constexpr int kMaximum = 92;
constexpr int kWageBase = 116;
constexpr int kLimitPeriod = 110;
constexpr std::int32_t kFieldFlags = 12607;
constexpr std::int32_t kFieldLimitCode = 12608;
constexpr std::int32_t kFieldMode = 12609;
constexpr std::int32_t kFieldRate = 12624;
constexpr std::int32_t kFieldMaximum = 12627;
constexpr std::int32_t kFieldLimitPeriod = 12631;
constexpr std::int32_t kFieldWageBase = 12633;
constexpr std::int32_t kFieldStateText1 = 12090;
constexpr std::int32_t kFieldStateText2 = 12091;
constexpr std::int16_t kYearlyPeriod = 2;
constexpr std::uint32_t kPercentCode = 1;
constexpr std::uint32_t kAmountCode = 2;
constexpr std::int32_t kGrossWages = 0;
constexpr std::int32_t kTaxableWages = 2;
constexpr std::int32_t kRateDecimals = 5;
// Audit entries.
constexpr std::int16_t kAuditRate = 79;
constexpr std::int16_t kAuditWageBase = 80;
constexpr std::int16_t kAuditStateText1 = 81;
constexpr std::int16_t kAuditStateText2 = 82;
constexpr std::int16_t kAuditState = 83;

// Ends the caller's update before refusing, so that nothing is written.
bool RefuseInUpdate(const PayrollCategoryMember& member, std::int16_t item) {
  EndUpdate();
  return PayrollCategoryFrame_Refuse(member, item);
}

bool BeginOrFail() {
  if (BeginUpdate() != 0) return true;
  ProgramFailureFlag = 1;
  return false;
}

void PutFlagBits(std::int32_t expense, std::uint32_t mask, std::uint32_t bits, std::int32_t field) {
  const std::uint32_t flags = PayrollCategory_GetFlags(expense);
  PutPayrollCategoryValue<std::uint32_t>(expense, payroll_category::kFlags, (flags & ~mask) | (bits & mask), field);
}

void StoreMaximum(std::int32_t expense) {
  const double maximum = RoundToDecimals(2, ExpenseCategory_Rate(expense) * ExpenseCategory_WageBase(expense) / 100.0);
  PutPayrollCategoryValue<double>(expense, kMaximum, maximum, kFieldMaximum);
}

bool AuditsMode(std::int32_t mode) { return mode >= 0 && mode <= 2; }

// The expense already in the state's slot of the mode, other than this one.
std::int32_t SlotHolder(std::int32_t state, std::int32_t mode, std::int32_t expense) {
  if (state == 0 || !ExpenseModeTakesState(mode)) return 0;
  const std::int32_t holder = StateRecord_GetCategory(state, mode == 2);
  return holder != expense ? holder : 0;
}

std::int16_t SlotRefusal(std::int32_t mode) { return mode == 2 ? kExpenseFirstSlotTaken : kExpenseSecondSlotTaken; }

int StateTextOffset(std::int32_t mode) { return mode == 2 ? payroll_tax::kStateIdText2 : payroll_tax::kStateIdText1; }

sys::CString StateText(std::int32_t state, std::int32_t mode) {
  if (state <= 0) return sys::CString();
  return RecordText(payroll_tax::kRecordType, state, StateTextOffset(mode), payroll_tax::kStateIdTextLength).c_str();
}

void PutStateText(std::int32_t state, std::int32_t mode, const char* text) {
  std::uint8_t* r = state > 0 ? UseRecordAtLeast(payroll_tax::kRecordType, state, payroll_tax::kSize) : nullptr;
  if (r == nullptr) return;
  PutFieldText(r, StateTextOffset(mode), text, payroll_tax::kStateIdTextLength);
  MarkRecordChanged(mode == 2 ? kFieldStateText2 : kFieldStateText1, state);
  ReleaseRecord(payroll_tax::kRecordType, state);
}

sys::CString ModeName(std::int32_t mode) { return GetIndString(kExpenseModeNames, static_cast<std::int16_t>(mode + 1)); }

// The wages left out of an aggregate basis go with the basis.
void ForgetLeftOutWages(std::int32_t expense) {
  for (std::int32_t wage : LoadCategoryIdList72(expense)) LinkCategories(false, expense, wage);
}

// A tax-like mode works out a percent of the wages up to a yearly maximum.
void TakeTaxLikeCalculation(std::int32_t expense) {
  PutFlagBits(expense, 3u << payroll_category::kCalculationShift, kPercentCode << payroll_category::kCalculationShift,
              kFieldFlags);
  PutFlagBits(expense, 3u << payroll_category::kLimitShift, kAmountCode << payroll_category::kLimitShift,
              kFieldLimitCode);
  PutPayrollCategoryValue<std::int16_t>(expense, kLimitPeriod, kYearlyPeriod, kFieldLimitPeriod);
  const double rate = ExpenseCategory_Rate(expense);
  if (rate != 0.0) {
    PutPayrollCategoryValue<double>(expense, kWageBase, RoundToDecimals(2, ExpenseCategory_Maximum(expense) * 100.0 / rate),
                            kFieldWageBase);
  }
}

}  // namespace

std::int32_t ExpenseCategory_Mode(std::int32_t expense) { return PayrollCategory_GetModeBits(expense); }
bool ExpenseModeIsCalculated(std::int32_t mode) { return mode >= kFirstCalculatedExpenseMode; }
bool ExpenseModeTakesState(std::int32_t mode) { return mode == 2 || mode == 3; }
bool ExpenseModeIsCompanyTax(std::int32_t mode) { return mode == 0 || mode == 1; }

std::int32_t ExpenseCategory_State(std::int32_t expense) {
  return PayrollCategoryValue<std::int32_t>(expense, payroll_category::kLinkedState);
}
double ExpenseCategory_Rate(std::int32_t expense) {
  return PayrollCategoryValue<double>(expense, payroll_category::kRateMultiplier);
}
double ExpenseCategory_WageBase(std::int32_t expense) { return PayrollCategoryValue<double>(expense, kWageBase); }
double ExpenseCategory_Maximum(std::int32_t expense) { return PayrollCategoryValue<double>(expense, kMaximum); }

bool ExpenseCategory_HasAggregateBasis(std::int32_t expense) {
  if (!ExpenseModeIsCalculated(ExpenseCategory_Mode(expense))) return false;
  if (PayrollCategoryFrame_Code(expense, false) != kPercentCode) return false;
  const std::int32_t basis = PayrollCategoryValue<std::int32_t>(expense, payroll_category::kCalculationBasis);
  return PayrollCategory_GetTypeCode(basis) == payroll_category::kWages &&
         (PayrollCategory_GetFlags(basis) & payroll_category::kBasisRecordBit) != 0;
}

void ExpenseCategory_ForgetLeftOutWithoutAggregateBasis(std::int32_t expense) {
  if (expense == 0 || ExpenseCategory_HasAggregateBasis(expense) || LoadCategoryIdList72(expense).empty()) return;
  if (BeginUpdate() == 0) return;
  ForgetLeftOutWages(expense);
  EndUpdate();
}

bool ExpenseCategory_StoreRate(const PayrollCategoryMember& member, std::int32_t expense, double rate) {
  if (rate > kLargestExpenseRate) return PayrollCategoryFrame_Refuse(member, kExpenseRateTooLarge);
  const double stored = ExpenseCategory_Rate(expense);
  if (stored == rate) return true;
  if (IsCategoryInPayRun(expense)) return PayrollCategoryFrame_Refuse(member, member.changeInPayRun);
  if (!BeginOrFail()) return false;
  if (const std::int32_t mode = ExpenseCategory_Mode(expense); AuditsMode(mode)) {
    LogAuditMessage3(kAuditRate, PayrollCategory_GetName(expense).c_str(), ModeName(mode).c_str(),
                     FormatGroupedNumberTrimmed(stored, kRateDecimals).c_str(),
                     FormatGroupedNumberTrimmed(rate, kRateDecimals).c_str());
  }
  PutPayrollCategoryValue<double>(expense, payroll_category::kRateMultiplier, rate, kFieldRate);
  StoreMaximum(expense);
  EndUpdate();
  return true;
}

bool ExpenseCategory_StoreWageBase(const PayrollCategoryMember& member, std::int32_t expense, double wageBase) {
  const double stored = ExpenseCategory_WageBase(expense);
  if (stored == wageBase) return true;
  if (IsCategoryInPayRun(expense)) return PayrollCategoryFrame_Refuse(member, member.changeInPayRun);
  if (!BeginOrFail()) return false;
  if (AuditsMode(ExpenseCategory_Mode(expense))) {
    LogAuditMessage2(kAuditWageBase, PayrollCategory_GetName(expense).c_str(), FormatAmount(stored, 0).c_str(),
                     FormatAmount(wageBase, 0).c_str());
  }
  PutPayrollCategoryValue<double>(expense, kWageBase, wageBase, kFieldWageBase);
  StoreMaximum(expense);
  EndUpdate();
  return true;
}

bool ExpenseCategory_ChooseMode(const PayrollCategoryMember& member, std::int32_t expense, std::int32_t mode) {
  const std::int32_t old = ExpenseCategory_Mode(expense);
  if (old < 0 || mode < kFirstChosenExpenseMode || mode > static_cast<std::int32_t>(payroll_category::kModeMask)) {
    return false;
  }
  if (mode == old) return true;
  if (!BeginOrFail()) return false;
  if (IsCategoryInPayRun(expense)) return RefuseInUpdate(member, member.changeInPayRun);
  const std::int32_t state = ExpenseCategory_State(expense);
  if (SlotHolder(state, mode, expense) != 0) return RefuseInUpdate(member, SlotRefusal(mode));
  if (state != 0) PayrollCategory_SetLinkedTax(expense, 0);
  PutFlagBits(expense, payroll_category::kModeMask << payroll_category::kModeShift,
              static_cast<std::uint32_t>(mode) << payroll_category::kModeShift, kFieldMode);
  std::int32_t basis = PayrollCategoryValue<std::int32_t>(expense, payroll_category::kCalculationBasis);
  std::int32_t limit = PayrollCategoryValue<std::int32_t>(expense, payroll_category::kLimitBasis);
  if (!ExpenseModeIsCalculated(mode)) {
    TakeTaxLikeCalculation(expense);
    limit = FindDefaultWageCategory(kGrossWages);
  }
  if (ExpenseModeTakesState(mode)) basis = FindDefaultWageCategory(kTaxableWages);
  if (state != 0 && mode != 4 && mode != 5) {
    PayrollCategory_SetLinkedTax(expense, state);
    PayrollCategory_RefreshFromTaxTable(expense);
  }
  PayrollCategory_SetBasisCategory(expense, basis);
  PayrollCategory_SetLimitCategory(expense, limit);
  if (!ExpenseCategory_HasAggregateBasis(expense)) ForgetLeftOutWages(expense);
  EndUpdate();
  return true;
}

bool ExpenseCategory_LinkState(const PayrollCategoryMember& member, std::int32_t expense, std::int32_t state) {
  const std::int32_t old = ExpenseCategory_State(expense);
  if (state == 0 || state == old) return true;
  const std::int32_t mode = ExpenseCategory_Mode(expense);
  if (IsCategoryInPayRun(expense)) return PayrollCategoryFrame_Refuse(member, member.changeInPayRun);
  if (SlotHolder(state, mode, expense) != 0) return PayrollCategoryFrame_Refuse(member, SlotRefusal(mode));
  if (!BeginOrFail()) return false;
  if (AuditsMode(mode)) {
    LogAuditMessage2(kAuditState, PayrollCategory_GetName(expense).c_str(), PayrollTax_GetName(old).c_str(),
                     PayrollTax_GetName(state).c_str());
  }
  const sys::CString kept = StateText(old, mode);
  PayrollCategory_SetLinkedTax(expense, state);
  if (!kept.IsEmpty()) PutStateText(state, mode, kept.c_str());
  PayrollCategory_RefreshFromTaxTable(expense);
  EndUpdate();
  return true;
}

sys::CString ExpenseCategory_StateText(std::int32_t expense) {
  return StateText(ExpenseCategory_State(expense), ExpenseCategory_Mode(expense));
}

bool ExpenseCategory_StoreStateText(std::int32_t expense, const char* text) {
  const std::int32_t state = ExpenseCategory_State(expense);
  if (state == 0) return true;
  const std::int32_t mode = ExpenseCategory_Mode(expense);
  const sys::CString stored = StateText(state, mode);
  if (stored == text) return true;
  if (!BeginOrFail()) return false;
  LogAuditMessage2(mode == 2 ? kAuditStateText2 : kAuditStateText1, PayrollCategory_GetName(expense).c_str(),
                   stored.c_str(), text);
  PutStateText(state, mode, text);
  EndUpdate();
  return true;
}

bool ExpenseCategory_MayLeave(const PayrollCategoryMember& member, std::int32_t expense) {
  const std::int32_t mode = ExpenseCategory_Mode(expense);
  if (!ExpenseModeTakesState(mode) || ExpenseCategory_State(expense) != 0) return true;
  return PayrollCategoryFrame_Refuse(member, mode == 2 ? kExpenseMode2WithoutState : kExpenseMode3WithoutState);
}

std::int32_t ExpenseCategory_Delete(const PayrollCategoryMember& member, std::int32_t expense) {
  if (ExpenseModeIsCompanyTax(ExpenseCategory_Mode(expense))) return expense;
  return PayrollCategoryFrame_Delete(member, expense);
}
