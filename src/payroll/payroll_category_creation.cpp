// Creating payroll categories and setting their accounts and bases; see
// payroll_category_creation.h.
#include "payroll/payroll_category_creation.h"

#include <string>
#include <vector>

#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/payroll_category_links.h"
#include "payroll/payroll_liability_accounts.h"

namespace {

constexpr std::int32_t kFieldWhole = 12600;
constexpr std::int32_t kFieldFirstAccount = 12615;
constexpr std::int32_t kFieldSecondAccount = 12616;
constexpr std::int32_t kFieldUseCount = 12617;
constexpr std::int32_t kFieldBasis = 12628;
constexpr std::int32_t kFieldLimitBasis = 12629;
constexpr std::int32_t kLiabilityRole = 23;
constexpr std::int32_t kExpenseRole = 21;
constexpr std::int16_t kTabList = 71;
constexpr std::int16_t kTabParameter = 633;

constexpr int kSelectable = 64;
constexpr int kOrderWord = 66;
constexpr int kAmount = 84;
constexpr int kLimitPercentage = 76;
constexpr int kLimitAmount = 92;
constexpr int kAmountPeriod = 108;
constexpr int kLimitPeriod = 110;
constexpr int kFurther116 = 116;
constexpr int kFurther124 = 124;

// Flag bits each kind owns.
constexpr std::uint32_t kWageBits = 0x1Fu;                           // 0-4
constexpr std::uint32_t kCalculationBits = 3u << 6;                  // 6-7
constexpr std::uint32_t kLimitBits = 3u << 8;                        // 8-9
constexpr std::uint32_t kModeBits = 7u << 10;                        // 10-12
constexpr std::uint32_t kSecondOptionBit = 1u << 15;
constexpr std::uint32_t kFirstOptionBit = 1u << 22;
constexpr std::uint32_t kCodeShift = 29;
constexpr std::uint32_t kCodeBits = 3u << kCodeShift;
constexpr std::uint32_t kBasisRecordOption4 = 1u << 9;
constexpr std::uint32_t kTaxBits = 3u << 13 | 0xFu << 16 | 3u << 20;  // 13-14, 16-19, 20-21
constexpr std::int32_t kFieldTaxCategory = 12080;

constexpr std::int16_t kWageLists[] = {52, 53, 76, 77, 56, 60, 68, 70, 291, 299};
constexpr std::int16_t kDeductionLists[] = {54, 56, 59, 68, 70};
constexpr std::int16_t kAccrualLists[] = {56, 59, 68, 70, 88, 327};
constexpr std::int16_t kExpenseLists[] = {55, 70, 87};
constexpr std::int16_t kContributionLists[] = {56, 137, 70, 87};
// Not the category list's tab list: the taxes tab lists the payroll taxes.
constexpr std::int16_t kTaxLists[] = {68, 70, 87};
constexpr std::int64_t kWageTab = 0;
constexpr std::int64_t kAccrualTab = 1;
constexpr std::int64_t kDeductionTab = 2;
constexpr std::int64_t kExpenseTab = 3;
constexpr std::int64_t kContributionTab = 99;

std::uint8_t* UseCategory(std::int32_t id) {
  return id > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize) : nullptr;
}

std::int32_t LongAt(std::int32_t id, int offset) {
  const std::uint8_t* r = UseCategory(id);
  if (r == nullptr) return 0;
  const auto value = GetField<std::int32_t>(r, offset);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  return value;
}

// Stores the long and marks its field when it differs; gives the old value.
std::int32_t ChangeLong(std::int32_t id, int offset, std::int32_t value, std::int32_t field) {
  std::uint8_t* r = UseCategory(id);
  if (r == nullptr) return value;
  const auto old = GetField<std::int32_t>(r, offset);
  if (old != value) {
    PutField<std::int32_t>(r, offset, value);
    MarkRecordChanged(field, id);
  }
  ReleaseRecord(kRecordTypePayrollCategory, id);
  return old;
}

void AddUse(std::int32_t basis, std::int32_t step) {
  if (basis == 0) return;
  ChangeLong(basis, payroll_category::kUseCount, LongAt(basis, payroll_category::kUseCount) + step, kFieldUseCount);
}

void SetBasis(std::int32_t category, int offset, std::int32_t basis, std::int32_t field) {
  const std::int32_t old = ChangeLong(category, offset, basis, field);
  if (old == basis) return;
  AddUse(old, -1);
  AddUse(basis, 1);
}

// A new record of the type code with its name; the filler writes the
// kind's bits and numbers into the used record, which is then marked whole.
template <typename Fill>
std::int32_t NewCategory(std::int16_t typeCode, const char* name, std::uint32_t ownedBits, std::uint32_t bits,
                         Fill fill) {
  std::int32_t id = 0;
  NewRecord(kRecordTypePayrollCategory, typeCode, &id);
  std::uint8_t* r = UseCategory(id);
  if (r == nullptr) return 0;
  PutField<std::int16_t>(r, payroll_category::kTypeCode, typeCode);
  PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
  const auto kept = GetField<std::uint32_t>(r, payroll_category::kFlags) & ~ownedBits;
  PutField<std::uint32_t>(r, payroll_category::kFlags, kept | (bits & ownedBits));
  fill(r);
  MarkRecordChanged(kFieldWhole, id);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  return id;
}

std::uint32_t CalculationBits(const CategoryCalculation& c) {
  return (c.basis & 3u) << payroll_category::kCalculationShift | (c.limit & 3u) << payroll_category::kLimitShift;
}

void PutCalculation(std::uint8_t* r, const CategoryCalculation& c) {
  PutField<double>(r, payroll_category::kRateMultiplier, c.percentage);
  PutField<double>(r, kAmount, c.amount);
  PutField<double>(r, kLimitPercentage, c.limitPercentage);
  PutField<double>(r, kLimitAmount, c.limitAmount);
  PutField<std::int16_t>(r, kAmountPeriod, c.amountPeriod);
  PutField<std::int16_t>(r, kLimitPeriod, c.limitPeriod);
}

void SetBases(std::int32_t id, const CategoryCalculation& c) {
  PayrollCategory_SetBasisCategory(id, c.basisCategory);
  PayrollCategory_SetLimitCategory(id, c.limitCategory);
}

// The kind's record lists, then the category list showing the kind's tab.
template <std::size_t N>
void Announce(const std::int16_t (&lists)[N], std::int64_t tab) {
  for (std::int16_t list : lists) NotifyListUpdate(list, nullptr, false);
  void* block = nullptr;
  AppendPackedParameter(&block, kTabParameter, kRelationEqual, &tab);
  NotifyListUpdate(kTabList, block, false);
}

// The wage's list 76 takes the accrual and the accrual's list 224 the wage.
void FeedAccrualFromWage(std::int32_t accrual, std::int32_t wage) {
  std::vector<std::int32_t> accruals = LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, wage);
  accruals.push_back(accrual);
  SaveCategoryIdList76(wage, true, accruals);
  SaveCategoryIdList224(accrual, {wage}, false);
}

}  // namespace

std::int32_t CreateWageCategory(const char* name, bool hourly, bool option, std::uint32_t choice, double multiplier) {
  const std::uint32_t bits = (hourly ? payroll_category::kHourlyBit : 0u) | (option ? 1u << 2 : 0u) | (choice & 3u) << 3;
  const std::int32_t id = NewCategory(payroll_category::kWages, name, kWageBits, bits, [&](std::uint8_t* r) {
    PutField<double>(r, payroll_category::kRateMultiplier, multiplier);
    PutField<std::int16_t>(r, kSelectable, 1);
  });
  if (id != 0) Announce(kWageLists, kWageTab);
  return id;
}

std::int32_t CreateBasisRecord(const char* name, bool option4, bool option1, bool option2, bool option3) {
  const std::uint32_t bits = payroll_category::kBasisRecordBit | (option1 ? 1u << 1 : 0u) | (option2 ? 1u << 2 : 0u) |
                             (option3 ? 1u << 3 : 0u) | (option4 ? kBasisRecordOption4 : 0u);
  const auto order = static_cast<std::int16_t>((option1 ? 1 : 0) + 2 * (option2 ? 1 : 0) + 4 * (option3 ? 1 : 0) +
                                               32 * (option4 ? 1 : 0));
  const std::int32_t id = NewCategory(payroll_category::kWages, name, 0xFu | kBasisRecordOption4, bits,
                                      [&](std::uint8_t* r) { PutField<std::int16_t>(r, kOrderWord, order); });
  if (id != 0) Announce(kWageLists, kWageTab);
  return id;
}

std::int32_t CreateDeductionCategory(const char* name, const CategoryCalculation& calculation) {
  const std::int32_t id =
      NewCategory(payroll_category::kDeductions, name, kCalculationBits | kLimitBits, CalculationBits(calculation),
                  [&](std::uint8_t* r) { PutCalculation(r, calculation); });
  if (id == 0) return 0;
  PayrollCategory_SetPayableAccount(id, GetLinkedAccount(kLiabilityRole, 0));
  SetBases(id, calculation);
  Announce(kDeductionLists, kDeductionTab);
  return id;
}

std::int32_t CreateAccrualCategory(const char* name, const NewAccrual& accrual) {
  const CategoryCalculation& c = accrual.calculation;
  const std::uint32_t bits = (c.basis & 3u) << payroll_category::kCalculationShift |
                             (accrual.firstOption ? kFirstOptionBit : 0u) |
                             (accrual.secondOption ? kSecondOptionBit : 0u);
  const std::int32_t id = NewCategory(payroll_category::kAccruals, name,
                                      kCalculationBits | kFirstOptionBit | kSecondOptionBit, bits, [&](std::uint8_t* r) {
                                        PutField<double>(r, payroll_category::kRateMultiplier, c.percentage);
                                        PutField<double>(r, kAmount, c.amount);
                                        PutField<std::int16_t>(r, kAmountPeriod, c.amountPeriod);
                                      });
  if (id == 0) return 0;
  if (accrual.linkedWage != 0) FeedAccrualFromWage(id, accrual.linkedWage);
  PayrollCategory_SetBasisCategory(id, c.basisCategory);
  Announce(kAccrualLists, kAccrualTab);
  return id;
}

std::int32_t CreatePayrollCategory(const char* name, std::uint32_t mode, const CategoryCalculation& calculation) {
  const std::uint32_t bits = CalculationBits(calculation) | (mode & payroll_category::kModeMask) << payroll_category::kModeShift;
  const std::int32_t id =
      NewCategory(payroll_category::kExpenses, name, kCalculationBits | kLimitBits | kModeBits, bits,
                  [&](std::uint8_t* r) { PutCalculation(r, calculation); });
  if (id == 0) return 0;
  PayrollCategory_SetPayableAccount(id, ExpensePayableAccount(mode));
  PayrollCategory_SetExpenseAccount(id, GetLinkedAccount(kExpenseRole, 0));
  SetBases(id, calculation);
  Announce(kExpenseLists, kExpenseTab);
  return id;
}

std::int32_t CreateContributionCategory(const char* name, const NewContribution& contribution) {
  const std::uint32_t bits = CalculationBits(contribution.calculation) |
                             (contribution.mode & payroll_category::kModeMask) << payroll_category::kModeShift |
                             kSecondOptionBit | (contribution.code & 3u) << kCodeShift;
  const std::int32_t id = NewCategory(payroll_category::kContributions, name,
                                      kCalculationBits | kLimitBits | kModeBits | kSecondOptionBit | kCodeBits, bits,
                                      [&](std::uint8_t* r) {
                                        PutCalculation(r, contribution.calculation);
                                        PutField<double>(r, kFurther116, contribution.furtherAmount116);
                                        PutField<double>(r, kFurther124, contribution.furtherAmount124);
                                      });
  if (id == 0) return 0;
  PayrollCategory_SetPayableAccount(id, GetLinkedAccount(kLiabilityRole, 0));
  if (PayrollModeIsCounted(static_cast<std::int32_t>(contribution.mode))) {
    PayrollCategory_SetExpenseAccount(id, GetLinkedAccount(kExpenseRole, 0));
  }
  SetBases(id, contribution.calculation);
  Announce(kContributionLists, kContributionTab);
  return id;
}

std::int32_t CreateTaxCategory(std::int32_t tax) {
  const std::uint8_t* t = tax > 0 ? UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize) : nullptr;
  if (t == nullptr) return 0;
  const auto taxFlags = GetField<std::uint32_t>(t, payroll_tax::kFlags);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  const std::string name = RecordText(payroll_tax::kRecordType, tax, payroll_tax::kName, payroll_tax::kNameLength);
  const std::string code = RecordText(payroll_tax::kRecordType, tax, payroll_tax::kCode, payroll_tax::kCodeLength);
  const auto bit = [taxFlags](int from, int to) { return (taxFlags >> from & 1u) << to; };
  const std::uint32_t bits = bit(0, 13) | bit(1, 14) | bit(9, 16) | bit(10, 17) | bit(11, 18) | bit(12, 19) |
                             bit(7, 20) | bit(8, 21);
  const std::int32_t id = NewCategory(payroll_category::kTaxes, name.c_str(), kTaxBits, bits, [&](std::uint8_t* r) {
    PutFieldText(r, payroll_category::kTaxCode, code.c_str(), payroll_tax::kCodeLength);
    PutField<std::int16_t>(r, kOrderWord, static_cast<std::int16_t>(taxFlags & 3u));
    PutField<std::int16_t>(r, kSelectable, 1);
  });
  if (id == 0) return 0;
  if (std::uint8_t* named = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize); named != nullptr) {
    PutField<std::int32_t>(named, payroll_tax::kCategory, id);
    MarkRecordChanged(kFieldTaxCategory, tax);
    ReleaseRecord(payroll_tax::kRecordType, tax);
  }
  PayrollCategory_SetPayableAccount(id, TaxPayableAccount(code));
  for (std::int16_t list : kTaxLists) NotifyListUpdate(list, nullptr, false);
  return id;
}

void PayrollCategory_SetWageAccount(std::int32_t category, std::int32_t account) {
  ChangeLong(category, payroll_category::kSecondAccount, account, kFieldSecondAccount);
}

void PayrollCategory_SetExpenseAccount(std::int32_t category, std::int32_t account) {
  PayrollCategory_SetWageAccount(category, account);
}

void PayrollCategory_SetPayableAccount(std::int32_t category, std::int32_t account) {
  ChangeLong(category, payroll_category::kFirstAccount, account, kFieldFirstAccount);
}

void PayrollCategory_SetBasisCategory(std::int32_t category, std::int32_t basis) {
  SetBasis(category, payroll_category::kCalculationBasis, basis, kFieldBasis);
}

void PayrollCategory_SetLimitCategory(std::int32_t category, std::int32_t basis) {
  SetBasis(category, payroll_category::kLimitBasis, basis, kFieldLimitBasis);
}
