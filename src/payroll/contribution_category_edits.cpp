// The edits of a contribution; see contribution_category_edits.h.
#include "payroll/contribution_category_edits.h"

#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_run.h"
#include "objects/record_fields.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_links.h"
#include "payroll/payroll_category_audit.h"
#include "payroll/payroll_category_values.h"

namespace {

constexpr int kPercentBasisAmount = 116;
constexpr int kFurtherAmount = 124;
constexpr std::int32_t kFieldMode = 12609;
constexpr std::int32_t kFieldPercentBasisAmount = 12650;
constexpr std::int32_t kFieldFurtherAmount = 12634;
constexpr std::int32_t kExpenseRole = 21;
constexpr std::int32_t kGrossWages = 0;
constexpr std::int32_t kLinkedTaxMode = 4;
constexpr std::uint32_t kPercentCode = 1;
constexpr std::int16_t kCategoriesByCode = 2;  // type code, selectable word, name
constexpr std::int16_t kChangedLists[] = {56, 137, 68, 70};

// The item of the texts that keeps the mode, 0 when it may change.
std::int16_t ModeRefusal(const PayrollCategoryMember& member, std::int32_t category) {
  if (IsCategoryInPayRun(category)) return member.changeInPayRun;
  if (IsBasisOfOtherCategory(category)) return kContributionModeUsedAsBasis;
  if (JournalLinesNameCategory(category)) return kContributionModeJournalLines;
  if (PayLinesNameCategory(category)) return kContributionModePayLines;
  return 0;
}

// An employee-paid contribution is worked out from wages only.
std::int32_t WageOrGross(std::int32_t basis) {
  return PayrollCategory_GetTypeCode(basis) == payroll_category::kWages ? basis : FindDefaultWageCategory(kGrossWages);
}

int AmountOffset(ContributionAmount which) {
  return which == ContributionAmount::kPercentBasis ? kPercentBasisAmount : kFurtherAmount;
}

}  // namespace

std::int32_t ContributionCategory_Mode(std::int32_t category) { return PayrollCategory_GetModeBits(category); }
bool ContributionModeIsEmployerPaid(std::int32_t mode) { return PayrollModeIsCounted(mode); }

bool IsBasisOfOtherCategory(std::int32_t category) {
  std::vector<std::int32_t> all;
  for (std::int32_t id = FirstRecordId(kRecordTypePayrollCategory, kCategoriesByCode); id != 0;
       id = NextRecordId(kRecordTypePayrollCategory, kCategoriesByCode)) {
    all.push_back(id);
  }
  for (std::int32_t id : all) {
    if (id == category) continue;
    if (PayrollCategoryValue<std::int32_t>(id, payroll_category::kCalculationBasis) == category ||
        PayrollCategoryValue<std::int32_t>(id, payroll_category::kLimitBasis) == category) {
      return true;
    }
  }
  return false;
}

std::int32_t FirstTaxCategory() {
  std::uint8_t prefix[4];
  PutField<std::int16_t>(prefix, 0, payroll_category::kTaxes);
  PutField<std::int16_t>(prefix, 2, 0);
  return FindRecordId(kRecordTypePayrollCategory, kCategoriesByCode, prefix, 4, kRelationEqual);
}

bool ContributionCategory_ChooseMode(const PayrollCategoryMember& member, std::int32_t category, std::int32_t mode) {
  const std::int32_t old = ContributionCategory_Mode(category);
  if (old < 0 || mode < 0 || mode > static_cast<std::int32_t>(payroll_category::kModeMask)) return false;
  if (mode == old) return true;
  if (const std::int16_t refusal = ModeRefusal(member, category); refusal != 0) return PayrollCategoryFrame_Refuse(member, refusal);
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  const std::uint32_t flags = PayrollCategory_GetFlags(category);
  const std::uint32_t mask = payroll_category::kModeMask << payroll_category::kModeShift;
  PutPayrollCategoryValue<std::uint32_t>(category, payroll_category::kFlags,
                          (flags & ~mask) | static_cast<std::uint32_t>(mode) << payroll_category::kModeShift, kFieldMode);
  if (ContributionModeIsEmployerPaid(mode)) {
    if (PayrollCategoryValue<std::int32_t>(category, payroll_category::kSecondAccount) == 0) {
      PayrollCategory_SetExpenseAccount(category, GetLinkedAccount(kExpenseRole, 0));
    }
  } else {
    PayrollCategory_SetBasisCategory(category, WageOrGross(PayrollCategoryValue<std::int32_t>(category, payroll_category::kCalculationBasis)));
    PayrollCategory_SetLimitCategory(category, WageOrGross(PayrollCategoryValue<std::int32_t>(category, payroll_category::kLimitBasis)));
    PayrollCategory_SetExpenseAccount(category, 0);
  }
  if ((old == kLinkedTaxMode) != (mode == kLinkedTaxMode)) {
    if (const std::int32_t tax = FirstTaxCategory(); tax != 0) LinkCategories(mode == kLinkedTaxMode, category, tax);
  }
  for (std::int16_t list : kChangedLists) NotifyListUpdate(list, nullptr, false);
  EndUpdate();
  return true;
}

double ContributionCategory_Amount(std::int32_t category, ContributionAmount which) {
  return PayrollCategoryValue<double>(category, AmountOffset(which));
}

bool ContributionCategory_StoreAmount(const PayrollCategoryMember& member, std::int32_t category,
                                      ContributionAmount which, double amount) {
  if (ContributionCategory_Amount(category, which) == amount) return true;
  if (IsCategoryInPayRun(category)) return PayrollCategoryFrame_Refuse(member, member.changeInPayRun);
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  PutPayrollCategoryValue<double>(category, AmountOffset(which), amount,
                   which == ContributionAmount::kPercentBasis ? kFieldPercentBasisAmount : kFieldFurtherAmount);
  if (which == ContributionAmount::kPercentBasis) LogPercentBasisAmount(member, category, amount);
  EndUpdate();
  return true;
}

bool ContributionCategory_SetCode(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                                  std::uint32_t code) {
  // The stored code again changes nothing, also in the open pay run.
  if (PayrollCategoryFrame_Code(category, limit) == code) return true;
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  const bool set = PayrollCategoryFrame_SetCode(member, category, limit, code);
  if (set && !limit && code != kPercentCode) {
    PutPayrollCategoryValue<double>(category, kPercentBasisAmount, 0.0, kFieldPercentBasisAmount);
  }
  EndUpdate();
  return set;
}
