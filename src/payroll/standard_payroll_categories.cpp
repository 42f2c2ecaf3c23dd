// The standard payroll categories; see standard_payroll_categories.h.
#include "payroll/standard_payroll_categories.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/alerts.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/audit_log.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_run.h"
#include "objects/payroll_wage_bases.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"
#include "payroll/accrual_category_edits.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_links.h"
#include "payroll/payroll_expense_refresh.h"
#include "payroll/payroll_readiness.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"

namespace {

constexpr std::int16_t kTaxNames = 558;
constexpr std::int16_t kBasisRecords = 552;
constexpr std::int16_t kWages = 551;
constexpr std::int16_t kDeductions = 553;
constexpr std::int16_t kAccruals = 581;
constexpr std::int16_t kExpenses = 557;
constexpr std::int16_t kMessages = 6040;
constexpr std::int16_t kItemSocialSecurity = 25;
constexpr std::int16_t kItemMedicare = 26;
constexpr std::int16_t kItemFederalUnemployment = 27;
constexpr std::int16_t kItemStateUnemployment = 28;
constexpr std::int16_t kItemFutaRateHeld = 30;
constexpr std::int16_t kItemSutaRateHeld = 31;
constexpr std::int16_t kAuditFirstText = 81;
constexpr std::int16_t kAuditSecondText = 82;
constexpr int kPayrollInUse = 792;
constexpr std::int16_t kWageLookup = 52;
constexpr std::int16_t kDeductionLookup = 54;
constexpr std::int16_t kAccrualBasisLookup = 76;
constexpr std::int16_t kAccountLookup = 10;
constexpr std::int16_t kEmployeeList = 19;
constexpr std::int16_t kIndexByCode = 2;
constexpr std::uint32_t kBaseShift = 16;
constexpr int kMaximum = 92;
constexpr int kBaseAmount = 116;
constexpr int kFurtherAmount = 124;
constexpr int kFirstExemptTaxes = 6;
constexpr std::int32_t kFieldWhole = 12600;
constexpr std::int32_t kFieldRate = 12624;
constexpr std::int32_t kFieldMaximum = 12627;
constexpr std::int32_t kFieldFurtherAmount = 12634;
constexpr std::int32_t kFieldStateText1 = 12090;
constexpr std::int32_t kFieldStateText2 = 12091;
constexpr std::int32_t kCompanyFieldIdB = 645;
constexpr std::int32_t kCompanyFieldIdA = 646;
constexpr std::int32_t kCompanyFieldIdC = 647;
constexpr std::int32_t kCompanyFieldWage0 = 648;
constexpr std::int32_t kCompanyFieldWage1 = 649;
constexpr std::int16_t kTaxBits[] = {0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100};

EmployeeBasicCategoriesHook employeeHook = nullptr;

std::uint32_t FlagsOf(std::int32_t category) {
  const std::uint8_t* r =
      category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize) : nullptr;
  if (r == nullptr) return 0;
  const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return flags;
}

// One entry of a string list: its items from 1.
class Entry {
 public:
  Entry(std::int16_t list, std::int16_t first) : list_(list), first_(first) {}
  std::string Text(int item) const {
    return GetIndString(list_, static_cast<std::int16_t>(first_ + item - 1)).c_str();
  }
  bool Yes(int item) const { return !Text(item).empty(); }
  bool Starts1(int item) const { return Text(item).rfind('1', 0) == 0; }
  double Number(int item, int decimals) const {
    return RoundToDecimals(decimals, std::strtod(Text(item).c_str(), nullptr));
  }
  std::int32_t Integer(int item) const { return static_cast<std::int32_t>(std::strtol(Text(item).c_str(), nullptr, 10)); }

 private:
  std::int16_t list_;
  std::int16_t first_;
};

// Each non-empty entry of the list, by entry size.
template <typename Make>
void ForEachEntry(std::int16_t list, int size, Make make) {
  const std::int16_t items = CountIndStrings(list);
  for (int first = 1; first + size - 1 <= items; first += size) {
    const Entry entry(list, static_cast<std::int16_t>(first));
    if (!entry.Text(1).empty()) make(entry);
  }
}

bool AnyCategoryOfType(std::int16_t typeCode) {
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, typeCode);
  return FindRecordId(kRecordTypePayrollCategory, kIndexByCode, prefix, 2, kRelationEqual) != 0;
}

// The record of the exact name in the lookup kind; 0 for none.
std::int32_t Named(const std::string& name, std::int16_t kind) {
  if (name.empty()) return 0;
  std::int32_t id = 0;
  std::int32_t count = -1;
  bool exact = false;
  LookupRecordByText(false, name.c_str(), kind, &id, &count, &exact);
  return exact ? id : 0;
}

// A category by name: a default wage of list 552 first, then each kind.
std::int32_t CategoryNamed(const std::string& name, std::initializer_list<std::int16_t> kinds) {
  if (name.empty()) return 0;
  for (std::int32_t n = 0; n < 3; ++n) {
    const std::int32_t wage = FindDefaultWageCategory(n);
    if (wage != 0 && name == PayrollCategory_GetName(wage).c_str()) return wage;
  }
  for (std::int16_t kind : kinds) {
    if (const std::int32_t id = Named(name, kind); id != 0) return id;
  }
  return 0;
}

void LinkBothWays(std::int32_t a, std::int32_t b) {
  if (a != 0 && b != 0) LinkCategories(true, a, b);
}

// The eight wage-base tax categories, each with its base number and the
// flag bit of its place.
void CreateTaxCategories() {
  const std::int32_t count = CountIndStrings(kTaxNames);
  for (std::int32_t n = 1; n <= count; ++n) {
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, payroll_category::kTaxes, &id);
    std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize) : nullptr;
    if (r == nullptr) continue;
    PutField<std::int16_t>(r, payroll_category::kTypeCode, payroll_category::kTaxes);
    PutFieldText(r, payroll_category::kName, GetIndString(kTaxNames, n).c_str(), payroll_category::kNameLength);
    std::uint32_t flags = payroll_category::kBasisRecordBit | static_cast<std::uint32_t>(n - 1) << kBaseShift;
    if (n <= 8) flags |= kTaxBits[n - 1];
    PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
    MarkRecordChanged(kFieldWhole, id);
    ReleaseRecord(kRecordTypePayrollCategory, id);
  }
  NotifyListUpdate(59, nullptr, false);
  NotifyListUpdate(58, nullptr, false);
}

void CreateBasisRecords() {
  ForEachEntry(kBasisRecords, 5, [](const Entry& e) {
    CreateBasisRecord(e.Text(1).c_str(), e.Yes(5), e.Yes(2), e.Yes(3), e.Yes(4));
  });
}

// Wages: the first two become the company's base salary and base hourly
// wages; a wage of choice 2 is exempt from the first six tax bases.
void CreateWages() {
  int made = 0;
  ForEachEntry(kWages, 6, [&made](const Entry& e) {
    const std::int32_t wage = CreateWageCategory(e.Text(1).c_str(), e.Yes(2), e.Yes(3),
                                                 static_cast<std::uint32_t>(e.Integer(4)), e.Number(5, 4));
    if (wage == 0) return;
    if (made < 2) {
      SetCompanyLong(kCompanyPayrollIdNOffset + 4 * made, made == 0 ? kCompanyFieldWage0 : kCompanyFieldWage1, wage);
    }
    ++made;
    if (const std::int32_t account = Named(e.Text(6), kAccountLookup); account != 0) {
      PayrollCategory_SetWageAccount(wage, account);
    }
    if (e.Integer(4) != 2) return;
    for (std::int32_t base = 0; base < kFirstExemptTaxes; ++base) LinkBothWays(wage, FindDefaultType40Category(base));
  });
}

void CreateDeductions() {
  std::uint32_t limit = 0;
  ForEachEntry(kDeductions, 9, [&limit](const Entry& e) {
    CategoryCalculation c;
    c.basis = static_cast<std::uint32_t>(e.Integer(2));
    if (!e.Text(5).empty()) limit = static_cast<std::uint32_t>(e.Integer(5));
    c.limit = limit;
    if (c.basis == 1) {
      c.percentage = e.Number(3, 4);
      c.basisCategory = CategoryNamed(e.Text(4), {kWageLookup});
    } else {
      c.amount = e.Number(3, 2);
      c.amountPeriod = static_cast<std::int16_t>(e.Integer(4));
    }
    if (c.basisCategory == 0) c.basisCategory = FindDefaultWageCategory(0);
    if (limit == 1) {
      c.limitPercentage = e.Number(6, 4);
      c.limitCategory = FindDefaultWageCategory(e.Integer(7));
    } else {
      c.limitAmount = e.Number(6, 2);
      c.limitPeriod = static_cast<std::int16_t>(e.Integer(7));
    }
    if (c.limitCategory == 0) c.limitCategory = FindDefaultWageCategory(0);
    const std::int32_t deduction = CreateDeductionCategory(e.Text(1).c_str(), c);
    if (deduction == 0) return;
    if (!e.Text(8).empty()) LinkBothWays(deduction, FindDefaultType40Category(e.Integer(8)));
    if (const std::int32_t account = Named(e.Text(9), kAccountLookup); account != 0) {
      PayrollCategory_SetPayableAccount(deduction, account);
    }
  });
}

void CreateAccruals() {
  ForEachEntry(kAccruals, 12, [](const Entry& e) {
    NewAccrual a;
    a.calculation.basis = static_cast<std::uint32_t>(std::lround(e.Number(2, 0)));
    if (a.calculation.basis == 1) {
      a.calculation.percentage = e.Number(3, 4);
      // Without a basis named, the accrual takes the default accrual basis.
      a.calculation.basisCategory = Named(e.Text(4), kAccrualBasisLookup);
      if (a.calculation.basisCategory == 0) a.calculation.basisCategory = FindDefaultAccrualBasis();
    } else {
      a.calculation.amount = e.Number(3, 2);
      a.calculation.amountPeriod = static_cast<std::int16_t>(e.Integer(4));
    }
    a.linkedWage = Named(e.Text(5), kAccrualBasisLookup);
    a.firstOption = e.Starts1(6);
    a.secondOption = e.Starts1(7);
    const std::int32_t accrual = CreateAccrualCategory(e.Text(1).c_str(), a);
    if (accrual == 0) return;
    for (int item = 8; item <= 12; ++item) LinkBothWays(accrual, Named(e.Text(item), kWageLookup));
  });
}

void CreateExpenses() {
  std::uint32_t limit = 0;
  ForEachEntry(kExpenses, 16, [&limit](const Entry& e) {
    CategoryCalculation c;
    c.basis = static_cast<std::uint32_t>(e.Integer(2));
    if (!e.Text(5).empty()) limit = static_cast<std::uint32_t>(e.Integer(5));
    c.limit = limit;
    c.percentage = c.basis == 1 ? e.Number(3, 4) : 0.0;
    c.amount = c.basis == 1 ? 0.0 : e.Number(3, 2);
    if (c.basis == 1) c.basisCategory = CategoryNamed(e.Text(4), {kWageLookup, kDeductionLookup});
    else c.amountPeriod = static_cast<std::int16_t>(e.Integer(4));
    if (limit == 1) {
      c.limitPercentage = e.Number(6, 4);
      c.limitCategory = CategoryNamed(e.Text(7), {kWageLookup, kDeductionLookup});
    } else {
      c.limitAmount = e.Number(6, 2);
      c.limitPeriod = static_cast<std::int16_t>(e.Integer(7));
    }
    // Without the categories named, the expense takes those the file's
    // repair of expense links would give it: the first default wage.
    const std::uint32_t mode = e.Yes(8) ? 5 : 4;
    if (c.basisCategory == 0 && mode == 4) c.basisCategory = FindDefaultWageCategory(0);
    if (c.limitCategory == 0) c.limitCategory = FindDefaultWageCategory(0);
    const std::int32_t expense = CreatePayrollCategory(e.Text(1).c_str(), mode, c);
    if (expense == 0) return;
    if (const double amount = e.Number(9, 2); amount != 0.0) {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, expense, payroll_category::kFullSize);
      PutField<double>(r, kFurtherAmount, amount);
      MarkRecordChanged(kFieldFurtherAmount, expense);
      ReleaseRecord(kRecordTypePayrollCategory, expense);
    }
    if (c.basis == 1 && (FlagsOf(c.basisCategory) & payroll_category::kBasisRecordBit) != 0) {
      for (int item = 10; item <= 14; ++item) LinkBothWays(expense, Named(e.Text(item), kWageLookup));
    }
    if (const std::int32_t account = Named(e.Text(15), kAccountLookup); account != 0) {
      PayrollCategory_SetExpenseAccount(expense, account);
    }
    if (const std::int32_t account = Named(e.Text(16), kAccountLookup); account != 0) {
      PayrollCategory_SetPayableAccount(expense, account);
    }
  });
}

// An employer expense worked out on a default wage, with a yearly limit of
// the first default wage; stored in the company record when it names none.
std::int32_t BasicExpense(int companyOffset, std::int32_t field, const std::string& name, std::uint32_t mode,
                          double rate, std::int32_t basis) {
  if (GetCompanyLong(companyOffset) != 0) return 0;
  const CategoryCalculation c{.basis = 1, .percentage = rate, .basisCategory = FindDefaultWageCategory(basis),
                              .limit = 2, .limitCategory = FindDefaultWageCategory(0), .limitPeriod = 2};
  const std::int32_t id = CreatePayrollCategory(name.c_str(), mode, c);
  if (id == 0) return 0;
  SetCompanyLong(companyOffset, field, id);
  PayrollCategory_RefreshFromTaxTable(id);
  return id;
}

bool SetExpenseRate(std::int32_t category, double rate, std::int16_t heldMessage) {
  const std::uint8_t* r =
      category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize) : nullptr;
  if (r == nullptr) return false;
  const double old = GetField<double>(r, payroll_category::kRateMultiplier);
  const double base = GetField<double>(r, kBaseAmount);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  if (old == rate) return true;
  if (GetProcessPayrollWindow()) {
    AlertFromStringList(kMessages, heldMessage);
    return true;
  }
  std::uint8_t* w = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  PutField<double>(w, payroll_category::kRateMultiplier, rate);
  MarkRecordChanged(kFieldRate, category);
  if (rate != 0.0) {
    PutField<double>(w, kMaximum, RoundToDecimals(2, rate * base / 100.0));
    MarkRecordChanged(kFieldMaximum, category);
  }
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return true;
}

void StoreStateText(std::int32_t state, int offset, std::int32_t field, std::int16_t audit, const char* text) {
  const sys::CString old = offset == payroll_tax::kStateIdText1 ? StateRecord_GetIdText1(state) : StateRecord_GetIdText2(state);
  if (old == text) return;
  LogAuditMessage2(audit, PayrollTax_GetName(state).c_str(), old.c_str(), text);
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, state, payroll_tax::kSize);
  if (r == nullptr) return;
  std::memset(r + offset, 0, payroll_tax::kStateIdTextLength);
  PutFieldText(r, offset, text, payroll_tax::kStateIdTextLength);
  MarkRecordChanged(field, state);
  ReleaseRecord(payroll_tax::kRecordType, state);
}

}  // namespace

void BuildStandardPayrollCategories() {
  if (!AnyCategoryOfType(payroll_category::kTaxes)) CreateTaxCategories();
  if (PayrollSetUpFlag(kPayrollInUse)) return;
  if (!AnyCategoryOfType(payroll_category::kWages)) {
    CreateBasisRecords();
    CreateWages();
  }
  if (!AnyCategoryOfType(payroll_category::kDeductions)) CreateDeductions();
  if (!AnyCategoryOfType(payroll_category::kAccruals)) CreateAccruals();
  if (!AnyCategoryOfType(payroll_category::kExpenses)) CreateExpenses();
}

std::vector<std::int32_t> CreateMissingBasicCategories(const BasicCategoryRates& rates) {
  std::vector<std::int32_t> made;
  const auto keep = [&made](std::int32_t id) {
    if (id != 0) made.push_back(id);
  };
  const std::int32_t social = BasicExpense(kCompanyPayrollIdBOffset, kCompanyFieldIdB,
                                           GetIndString(kMessages, kItemSocialSecurity).c_str(), 0, 0.0, 1);
  const std::int32_t medicare = BasicExpense(kCompanyPayrollIdAOffset, kCompanyFieldIdA,
                                             GetIndString(kMessages, kItemMedicare).c_str(), 0, 0.0, 1);
  const std::int32_t futa = BasicExpense(kCompanyPayrollIdCOffset, kCompanyFieldIdC,
                                         GetIndString(kMessages, kItemFederalUnemployment).c_str(), 1,
                                         rates.federalUnemploymentRate, 2);
  // Employees take them in this order.
  keep(futa);
  keep(medicare);
  keep(social);
  if (rates.withStateUnemployment) {
    const sys::CString name = NewListStringParams(PayrollTax_GetText(rates.stateUnemploymentTax).c_str(), "", "", "",
                                                  kMessages, kItemStateUnemployment);
    const CategoryCalculation c{.basis = 1, .percentage = rates.stateUnemploymentRate,
                                .basisCategory = FindDefaultWageCategory(2), .limit = 2,
                                .limitCategory = FindDefaultWageCategory(0), .limitPeriod = 2};
    if (const std::int32_t state = CreatePayrollCategory(name.c_str(), 2, c); state != 0) {
      PayrollCategory_SetLinkedTax(state, rates.stateUnemploymentTax);
    }
  }
  if ((!rates.startedNow && made.empty()) || employeeHook == nullptr) return made;
  if (!IsRecordListBuilt(kEmployeeList)) BuildRecordList(kEmployeeList);
  RecordListInUse hold(kEmployeeList);
  const std::int32_t* cards = RecordListBlock(kEmployeeList);
  for (std::int32_t i = 0; i < RecordListCount(kEmployeeList); ++i) employeeHook(cards[i], rates.startedNow, made);
  return made;
}

void SetEmployeeBasicCategoriesHook(EmployeeBasicCategoriesHook hook) { employeeHook = hook; }

void SetFederalUnemploymentRate(double rate) { SetExpenseRate(GetPayrollCategoryIdC(), rate, kItemFutaRateHeld); }

bool SetStateUnemploymentDetails(std::int32_t state, double rate, const char* text1, const char* text2) {
  const bool hasCategory = SetExpenseRate(StateRecord_GetCategory(state, true), rate, kItemSutaRateHeld);
  if (state != 0) {
    StoreStateText(state, payroll_tax::kStateIdText1, kFieldStateText1, kAuditFirstText, text1);
    StoreStateText(state, payroll_tax::kStateIdText2, kFieldStateText2, kAuditSecondText, text2);
  }
  return !hasCategory && rate != 0.0;
}
