// Wage-base postings of payroll history; see payroll_wage_bases.h.
#include "objects/payroll_wage_bases.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kRecordTypePayrollTax = 23;
constexpr std::int16_t kKindStateRecord = 37;
constexpr int kTaxCodeOffset = 28;
constexpr int kStateUnemploymentOffset = 68;
constexpr int kStateDisabilityOffset = 72;
constexpr int kCardWorkTaxOffset = 308;
constexpr std::int16_t kBaseNamesList = 558;
constexpr int kBaseCount = 8;
constexpr std::uint32_t kBaseShift = 16;
constexpr std::uint32_t kWageModeShift = 3;
constexpr std::int16_t kWageBaseSelector = 2;
constexpr std::int16_t kSecondBaseSelector = 3;
constexpr std::int32_t kMedicareBase = 3;
constexpr std::int32_t kSocialSecurityBase = 4;
constexpr std::int32_t kFutaBase = 5;
constexpr std::int32_t kStateUnemploymentBase = 6;
constexpr std::int32_t kStateDisabilityBase = 7;

std::int32_t BaseOfTax(std::int32_t taxCategory) {
  return static_cast<std::int32_t>((PayrollCategory_GetFlags(taxCategory) >> kBaseShift) & 0xF);
}

bool Holds(const std::vector<std::int32_t>& ids, std::int32_t id) {
  return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first two characters of the code of the employee's work tax.
std::string WorkStateCode(std::int32_t employee) {
  std::int32_t tax = 0;
  if (const std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, employee, kCardWorkTaxOffset + 4)) {
    tax = GetField<std::int32_t>(card, kCardWorkTaxOffset);
    ReleaseRecord(kRecordTypeCard, employee);
  }
  if (tax <= 0) return "";
  std::string code;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollTax, tax, kTaxCodeOffset + 2)) {
    code.assign(reinterpret_cast<const char*>(r + kTaxCodeOffset), 2);
    ReleaseRecord(kRecordTypePayrollTax, tax);
  }
  return code;
}

// The unemployment (base 6) or disability (base 7) category of the
// employee's work state; 0 when none.
std::int32_t StateCategory(std::int32_t employee, std::int32_t base) {
  const std::string code = WorkStateCode(employee);
  if (code.size() != 2 || code[0] == '\0') return 0;
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, kKindStateRecord);
  std::vector<std::int32_t> states;
  for (std::int32_t id = FindRecordId(kRecordTypePayrollTax, 2, prefix, 2, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypePayrollTax, 2, prefix, 2, kRelationEqual)) {
    states.push_back(id);
  }
  const int offset = base == kStateUnemploymentBase ? kStateUnemploymentOffset : kStateDisabilityOffset;
  for (std::int32_t id : states) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollTax, id, kStateDisabilityOffset + 4);
    if (r == nullptr) continue;
    const bool match = std::memcmp(r + kTaxCodeOffset, code.data(), 2) == 0;
    const auto category = GetField<std::int32_t>(r, offset);
    ReleaseRecord(kRecordTypePayrollTax, id);
    if (match) return category;
  }
  return 0;
}

// The category outside the employee's tax list that stands for base 5, 6
// or 7; 0 for the other bases.
std::int32_t OuterBaseCategory(std::int32_t employee, std::int32_t base) {
  if (base == kFutaBase) return GetCompanyLong(kCompanyPayrollIdCOffset);
  if (base == kStateUnemploymentBase || base == kStateDisabilityBase) return StateCategory(employee, base);
  return 0;
}

// Posts the amount into every base of the employee that passes the test.
template <typename Test>
void PostIntoBases(std::int32_t employee, const std::array<std::int32_t, kBaseCount>& bases, double amount,
                   std::int32_t month, std::int32_t mode, Test wanted) {
  for (std::int32_t tax : LoadIdList(payroll_id_list::kEmployeeTaxes, kRecordTypeCard, employee)) {
    const std::int32_t base = BaseOfTax(tax);
    if (wanted(base, base < kBaseCount ? bases[base] : 0)) PostWageBase(employee, tax, amount, month, base, mode);
  }
  for (std::int32_t base = kFutaBase; base <= kStateDisabilityBase; ++base) {
    if (!wanted(base, bases[base])) continue;
    const std::int32_t category = OuterBaseCategory(employee, base);
    if (category != 0) PostWageBase(employee, category, amount, month, base, mode);
  }
}

}  // namespace

std::int32_t FindDefaultType40Category(std::int32_t n) {
  const sys::CString wanted = GetIndString(kBaseNamesList, n + 1);
  if (wanted.IsEmpty()) return 0;
  std::uint8_t prefix[4];
  PutField<std::int16_t>(prefix, 0, payroll_category::kTaxes);
  PutField<std::int16_t>(prefix, 2, 0);
  for (std::int32_t id = FindRecordId(kRecordTypePayrollCategory, 2, prefix, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypePayrollCategory, 2, prefix, 4, kRelationEqual)) {
    if (PayrollCategory_GetName(id) == wanted) return id;
  }
  return 0;
}

void PostWageBase(std::int32_t employeeId, std::int32_t taxCategoryId, double amount, std::int32_t month,
                  std::int32_t base, std::int32_t mode) {
  // The company's categories may be missing: nothing is posted to none.
  auto add = [&](std::int32_t category, std::int16_t selector) {
    if (category != 0) AddToPayrollHistory(employeeId, category, selector, amount, month);
  };
  add(taxCategoryId, kWageBaseSelector);
  if (base == kMedicareBase) {
    add(GetCompanyLong(kCompanyPayrollIdAOffset), kWageBaseSelector);
  } else if (base == kSocialSecurityBase) {
    const std::int32_t socialSecurity = GetCompanyLong(kCompanyPayrollIdBOffset);
    add(socialSecurity, kWageBaseSelector);
    if (mode == 1) {
      add(taxCategoryId, kSecondBaseSelector);
      add(socialSecurity, kSecondBaseSelector);
    }
  }
}

void PostLinkedWageBases(std::int32_t employeeId, std::int32_t categoryId, std::int16_t typeCode, double amount,
                         std::int32_t month) {
  if (amount == 0 || (typeCode != payroll_category::kWages && typeCode != payroll_category::kDeductions)) return;
  std::array<std::int32_t, kBaseCount> bases{};
  for (int n = 0; n < kBaseCount; ++n) bases[n] = FindDefaultType40Category(n);
  const std::vector<std::int32_t> links = LoadIdList(payroll_id_list::kCategoryLinks, kRecordTypePayrollCategory, categoryId);
  if (typeCode == payroll_category::kWages) {
    const auto mode = static_cast<std::int32_t>((PayrollCategory_GetFlags(categoryId) >> kWageModeShift) & 3);
    PostIntoBases(employeeId, bases, amount, month, mode,
                  [&](std::int32_t, std::int32_t baseCategory) { return !Holds(links, baseCategory); });
    return;
  }
  PostIntoBases(employeeId, bases, RoundToDecimals(2, -amount), month, -1,
                [&](std::int32_t base, std::int32_t baseCategory) { return base < kBaseCount && Holds(links, baseCategory); });
}
