// The pay-line calculator's deductions, accruals, expenses and the order of
// a recalculation; see pay_line_calculator.h.
#include "payroll/pay_line_calculator.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "objects/pay_rates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "payroll/paycheck_lines.h"

namespace {

// Byte offsets into the payroll category record, read by ReadCategory. The percentages and amounts
// are doubles and the two periods are 16-bit, so the type given to GetField has to match the field
// at that offset.
constexpr int kPercentage = 68;
constexpr int kLimitPercentage = 76;
constexpr int kAmount = 84;
constexpr int kLimitAmount = 92;
constexpr int kAmountPeriod = 108;
constexpr int kLimitPeriod = 110;
constexpr std::uint32_t kLimitMask = 3;
// Period codes shared by the amount and the limit. Code 2, the year, has no name here: PeriodLimit
// tests it as a literal, and ShareOf treats a code other than kPerMonth as yearly.
constexpr std::int16_t kPerPay = 0;
constexpr std::int16_t kPerMonth = 1;
constexpr std::int16_t kPerHour = 3;
// Selects which history record of a category is read: the one of amounts for deductions and
// expenses, the one of hours for accruals.
constexpr std::int16_t kAmountsSelector = 0;
constexpr std::int16_t kHoursSelector = 1;
// Id list of the wages a deduction or expense leaves out of its bases and hours.
constexpr std::int16_t kLeftOutWages = 71;

// A copy of the record's fields, so that the record can be released before the calculation goes on
// to read other categories, cards and histories.
struct CategoryFields {
  std::int16_t type = 0;
  std::uint32_t flags = 0;
  double percentage = 0;
  double limitPercentage = 0;
  double amount = 0;
  double limitAmount = 0;
  std::int32_t basis = 0;
  std::int32_t limitBasis = 0;
  std::int16_t period = 0;
  std::int16_t limitPeriod = 0;
  // How the amount is found: 0 keeps the entered (for an expense, the standard) amount, 1 takes a
  // percentage of a basis, 2 a fixed amount by period.
  std::int32_t calculation() const { return static_cast<std::int32_t>((flags >> payroll_category::kCalculationShift) & 3); }
  // How the amount is capped: 0 not at all, 1 by a percentage of the limit basis, 2 by an amount
  // for the period.
  std::int32_t limit() const { return static_cast<std::int32_t>((flags >> payroll_category::kLimitShift) & kLimitMask); }
  // For expenses calculated by percentage, picks the base through
  // PayLineCalculator_PercentBaseSlot.
  std::int32_t mode() const { return static_cast<std::int32_t>((flags >> payroll_category::kModeShift) & 7); }
};

// Entries may be negative, so the marker test is made on the absolute value.
bool IsMarker(std::int32_t entry) { return IsPayLineMarker(entry < 0 ? -entry : entry); }

// Accepts a negative id as its positive one. Returns false, leaving f as it was, for 0, a marker,
// or a record that can't be had at full size; callers then skip the line or take 0.
bool ReadCategory(std::int32_t category, CategoryFields* f) {
  if (category < 0) category = -category;
  if (category == 0 || IsMarker(category)) return false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  if (r == nullptr) return false;
  f->type = GetField<std::int16_t>(r, payroll_category::kTypeCode);
  f->flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
  f->percentage = GetField<double>(r, kPercentage);
  f->limitPercentage = GetField<double>(r, kLimitPercentage);
  f->amount = GetField<double>(r, kAmount);
  f->limitAmount = GetField<double>(r, kLimitAmount);
  f->basis = GetField<std::int32_t>(r, payroll_category::kCalculationBasis);
  f->limitBasis = GetField<std::int32_t>(r, payroll_category::kLimitBasis);
  f->period = GetField<std::int16_t>(r, kAmountPeriod);
  f->limitPeriod = GetField<std::int16_t>(r, kLimitPeriod);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return true;
}

std::vector<std::int32_t> IdList(std::int16_t kind, std::int32_t category) {
  return LoadIdList(kind, kRecordTypePayrollCategory, category);
}

// The slot a basis category names: its own line, or the wage base of the
// first of its flag bits 1 to 3 (0 without one).
std::int32_t BasisSlot(std::int32_t basis) {
  CategoryFields f;
  if (!ReadCategory(basis, &f)) return 0;
  if ((f.flags & payroll_category::kBasisRecordBit) == 0) return kOwnLine;
  for (std::int32_t slot = 1; slot <= 3; ++slot) {
    if ((f.flags & (1u << slot)) != 0) return slot;
  }
  return 0;
}

// A category is exempt from a tax kind when its linked list holds a tax of that kind. Links to
// categories of other types are passed over.
bool IsExemptFrom(std::int32_t category, std::int32_t kind) {
  for (std::int32_t tax : IdList(payroll_id_list::kCategoryLinks, category)) {
    if (PayrollCategory_GetTypeCode(tax) == payroll_category::kTaxes && TaxCategoryKind(tax) == kind) return true;
  }
  return false;
}

// One pass over a paycheck. It works directly on the caller's lines and bases, and takes the line
// array and its count once, at construction, so lines are changed in place here and not added or
// removed.
class Calculation {
 public:
  explicit Calculation(PayLineCalculator& c) : c_(c), lines_(c.paycheck.lines), count_(LineCount(c.paycheck.lines)) {}

  // The bases are computed afresh before the deductions because each deduction takes itself out of
  // the taxable bases; starting from old bases would subtract it twice. With calculate false the
  // entered amounts stay, but they still reduce the taxable bases.
  void WageBasesDeductionsAndAccruals(bool calculate) {
    c_.bases = ComputeWageBases(c_.paycheck);
    ForRunOf(IsType<payroll_category::kDeductions>, [&](std::int32_t id) { Deduction(id, calculate); });
    ForRunOf(IsType<payroll_category::kAccruals>, [&](std::int32_t id) { Accrual(id, calculate); });
  }
  // Every expense's own entry is computed. The contributions that count as
  // expenses keep their entered amounts; they stand among the deductions,
  // so the expenses are not taken as one run from the first of those.
  void Expenses() {
    for (const std::int32_t id : c_.paycheck.entries) {
      if (id > 0 && !IsMarker(id) && PayrollCategory_GetTypeCode(id) == payroll_category::kExpenses) Expense(id);
    }
  }

  // A deduction's limit takes its own-line basis as debit less credit, its
  // other bases from the gross bases, and counts a per-hour limit as the
  // amount itself; an expense's the line's signed amount, the taxable
  // bases, and hours times the amount.
  double Limit(std::int32_t category, bool negative, bool expense) {
    // A result of 0 can mean an unreadable category, no limit set, or nothing left of the limit,
    // so the caller has to test f.limit() before capping with it.
    CategoryFields f;
    if (!ReadCategory(category, &f)) return 0;
    double limit = 0;
    if (f.limit() == 1) {
      const std::int32_t slot = BasisSlot(f.limitBasis);
      const double basis = slot == kOwnLine ? (expense ? SignedAmountOf(f.limitBasis) : LineAmountOf(f.limitBasis))
                                            : (expense ? ExpenseBase(slot, category) : DeductionBase(slot, category));
      limit = f.limitPercentage * basis / 100;
      // The caller has already made a negative amount positive, so the limit is made positive too.
      // A 5% limit on a basis of -1000 gives 50, not -50, which the last line would turn into 0.
      if (negative) limit = std::abs(limit);
    } else if (f.limit() == 2) {
      limit = PeriodLimit(f, category, kAmountsSelector, expense);
    }
    // A used-up limit comes out of PeriodLimit at or below 0. Raising it to 0 cuts the amount to
    // nothing instead of reversing it.
    return limit < 0 ? 0 : limit;
  }

 private:
  template <std::int16_t type>
  static bool IsType(std::int32_t entry) {
    return !IsMarker(entry) && PayrollCategory_GetTypeCode(entry) == type;
  }
  // Computes each entry of the first unbroken run of entries in the group.
  template <typename Step>
  void ForRunOf(bool (*inGroup)(std::int32_t), Step step) {
    // Relies on the group's entries standing together: the run ends at the first entry of another
    // type or marker, and a later entry of the same type is not reached.
    const std::vector<std::int32_t>& entries = c_.paycheck.entries;
    auto e = std::find_if(entries.begin(), entries.end(), inGroup);
    for (; e != entries.end() && inGroup(*e); ++e) step(*e);
  }

  // Null when the paycheck has no line for the category; the helpers below then count it as 0.
  TransactionLine* LineOf(std::int32_t category) {
    const std::int32_t i = FindPaycheckLineOfCategory(lines_, category);
    return i < 0 ? nullptr : &lines_[i];
  }
  double LineAmountOf(std::int32_t category) {
    const TransactionLine* line = LineOf(category);
    return line == nullptr ? 0 : RoundToDecimals(2, line->debit - line->credit);
  }
  // A wage's line as debit less credit, any other's as credit less debit.
  double SignedAmountOf(std::int32_t category) {
    const double amount = LineAmountOf(category);
    return PayrollCategory_GetTypeCode(category) == payroll_category::kWages ? amount : -amount;
  }
  double LineHoursOf(std::int32_t category) {
    const TransactionLine* line = LineOf(category);
    return line == nullptr ? 0 : line->quantity;
  }

  // Falls back to 1 without a readable card, so a yearly amount is then not divided.
  std::int32_t PaysPerYear() const {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, c_.paycheck.employee, card::kRecordLength);
    if (r == nullptr) return 1;
    const auto frequency = GetField<std::int16_t>(r, card::kLayout);
    ReleaseRecord(kRecordTypeCard, c_.paycheck.employee);
    return PayPeriodsPerYear(frequency);
  }
  // The employee's history of the category this month or this year.
  double History(std::int32_t category, std::int16_t selector, bool month) const {
    const std::int32_t id = FindPayrollHistoryRecord(c_.paycheck.employee, category, selector);
    const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize) : nullptr;
    if (r == nullptr) return 0;
    DateRec date;
    DayNumberToDateRec(c_.payDate, &date);
    double sum = 0;
    for (int m = 0; m < 12; ++m) {
      const double value = GetField<double>(r, payroll_history::kMonthly + 8 * m);
      if (!month) sum = RoundToDecimals(2, sum + value);
      if (month && m == date.month - 1) sum = value;
    }
    ReleaseRecord(kRecordTypePayrollHistory, id);
    return sum;
  }
  // A monthly or yearly amount: this paycheck's share by the pay periods,
  // no more than the history leaves of it.
  double ShareOf(double amount, std::int16_t period, std::int32_t category, std::int16_t selector) const {
    const double share = amount * (period == kPerMonth ? 12.0 : 1.0) / PaysPerYear() * c_.payPeriods;
    const double room = std::max(0.0, amount - History(category, selector, period == kPerMonth));
    return std::min(share, room);
  }
  // A monthly or yearly limit is what the history leaves: 500 with 450 already used gives 50. It
  // may be negative here; Limit raises it to 0. A limit amount of 0 allows nothing.
  double PeriodLimit(const CategoryFields& f, std::int32_t category, std::int16_t selector, bool hoursTimesAmount) {
    if (f.limitAmount == 0) return 0;
    if (f.limitPeriod == kPerPay) return f.limitAmount * c_.payPeriods;
    if (f.limitPeriod == kPerHour && hoursTimesAmount) return SumWageLines(category, false, 0) * f.limitAmount;
    if (f.limitPeriod == 1 || f.limitPeriod == 2) {
      return f.limitAmount - History(category, selector, f.limitPeriod == kPerMonth);
    }
    return f.limitAmount;
  }

  // The hours of the wage lines, leaving out the wages of the category's
  // list 71 (choice 0) or 72 (1 and up), and with choice 2 and up those
  // exempt from tax kind choice - 1. A salaried employee's base salary line
  // counts the card's hours a pay period when salary hours are asked for.
  double SumWageLines(std::int32_t category, bool salaryHours, std::int32_t choice) {
    const std::vector<std::int32_t> left =
        IdList(choice == 0 ? kLeftOutWages : payroll_id_list::kCategoryLinks, category);
    double hours = 0;
    for (std::int32_t i = 0; i < count_; ++i) {
      const std::int32_t wage = lines_[i].payrollCategory;
      if (wage <= 0 || IsMarker(wage)) continue;
      // Stops at the first line of another type, so the wage lines have to stand ahead of the
      // others to be counted.
      if (PayrollCategory_GetTypeCode(wage) != payroll_category::kWages) break;
      if (std::find(left.begin(), left.end(), wage) != left.end()) continue;
      if (choice >= 2 && IsExemptFrom(wage, choice - 1)) continue;
      hours += salaryHours && wage == CompanyBaseWageCategory(false) ? SalariedPeriodHours(lines_[i].quantity)
                                                                  : lines_[i].quantity;
    }
    return RoundToDecimals(3, hours);
  }
  double SalariedPeriodHours(double lineHours) const {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, c_.paycheck.employee, card::kRecordLength);
    if (r == nullptr) return lineHours;
    const bool hourly = (GetField<std::uint32_t>(r, card::kFlags) & card::kFlagHourly) != 0;
    const double hours = GetField<double>(r, card::kPeriodHours);
    ReleaseRecord(kRecordTypeCard, c_.paycheck.employee);
    return hourly ? lineHours : RoundToDecimals(3, hours);
  }

  // The gross base of the slot less the wages of the deduction's list 71
  // on the paycheck, other than the company's reserved wage and those
  // already out of that base.
  double DeductionBase(std::int32_t slot, std::int32_t category) {
    // The gross bases are not reduced by deductions, so one deduction's percentage doesn't depend
    // on those computed before it. With a base of 1000 and a left-out wage of 200, the deduction
    // is figured on 800.
    double base = c_.bases.gross[std::clamp(slot, 0, 8)];
    for (std::int32_t wage : IdList(kLeftOutWages, category)) {
      if (LineOf(wage) == nullptr || wage == GetExcludedPayrollCategory()) continue;
      // An exempt wage never entered this slot's base; subtracting it here would take it out
      // twice.
      if (slot > 0 && IsExemptFrom(wage, slot)) continue;
      base -= LineAmountOf(wage);
    }
    return base;
  }
  // The taxable base of the slot less the lines of the expense's list 72.
  double ExpenseBase(std::int32_t slot, std::int32_t category) {
    double base = c_.bases.taxable[std::clamp(slot, 0, 8)];
    for (std::int32_t left : IdList(payroll_id_list::kCategoryLinks, category)) {
      if (LineOf(left) == nullptr) continue;
      if (slot > 0 && IsExemptFrom(left, slot)) continue;
      base -= LineAmountOf(left);
    }
    return base;
  }

  // Works on a positive amount and puts the sign back after the limit. 5% of a basis of -200 gives
  // 10 with negative set; a limit of 8 makes it 8, then -8, which is stored as a debit of 8.
  void Deduction(std::int32_t id, bool calculate) {
    TransactionLine* line = LineOf(id);
    CategoryFields f;
    if (line == nullptr || !ReadCategory(id, &f)) return;
    double a = RoundToDecimals(2, line->credit - line->debit);
    bool negative = false;
    if (calculate) {
      if (f.calculation() == 1) {
        a = 0;
        if (f.percentage != 0) {
          const std::int32_t slot = BasisSlot(f.basis);
          const double basis = slot == kOwnLine ? LineAmountOf(f.basis) : DeductionBase(slot, id);
          a = RoundToDecimals(2, f.percentage * basis / 100);
          negative = a < 0;
          a = std::abs(a);
        }
      } else if (f.calculation() == 2) {
        a = RoundToDecimals(2, FixedAmount(f, id, /*deduction=*/true));
      } else if (f.calculation() != 0) {
        a = 0;
      }
      // The limit also caps an entered amount (calculation 0) when calculate is true. Zero or
      // negative amounts pass through unchanged.
      if (f.limit() != 0) a = std::min(a, DeductionLimitIfPositive(a, id, negative));
      if (negative) a = -a;
    }
    // The signed amount leaves the taxable base of each linked tax kind: 100 linked to kind 1
    // turns 1000 into 900, while a negative deduction raises the base. Tax lines and expenses read
    // these bases, so they come later.
    for (std::int32_t tax : IdList(payroll_id_list::kCategoryLinks, id)) {
      const std::int32_t kind = TaxCategoryKind(tax);
      if (kind != 0) c_.bases.taxable[kind] -= a;
    }
    SetAmount(*line, a < 0 ? -a : 0, a < 0 ? 0 : a);
  }
  double DeductionLimitIfPositive(double a, std::int32_t id, bool negative) {
    return a > 0 ? RoundToDecimals(2, Limit(id, negative, false)) : a;
  }

  // Basis 2: the fixed amount per pay, per hour of the wage lines, or a
  // share of a monthly or yearly amount.
  double FixedAmount(const CategoryFields& f, std::int32_t id, bool deduction) {
    // For 0.50 an hour over 80 hours with payPeriods 2, a deduction gets 80 and an expense 40,
    // since only the deduction's hours are multiplied by the pay periods.
    if (f.amount == 0) return 0;
    if (f.period == kPerPay) return f.amount * c_.payPeriods;
    if (f.period == kPerHour) {
      const double hours = SumWageLines(id, deduction, 0);
      return hours * f.amount * (deduction ? c_.payPeriods : 1.0);
    }
    return ShareOf(f.amount, f.period, id, kAmountsSelector);
  }

  void Expense(std::int32_t id) {
    TransactionLine* line = LineOf(id);
    CategoryFields f;
    if (line == nullptr || !ReadCategory(id, &f)) return;
    double a = 0;
    bool negative = false;
    if (f.calculation() == 0) {
      // standardAmounts runs parallel to the paycheck's lines, so the line's position is its
      // index; a line past its end has a standard of 0.
      const std::int32_t index = static_cast<std::int32_t>(line - lines_);
      const double standard =
          index < static_cast<std::int32_t>(c_.standardAmounts.size()) ? c_.standardAmounts[index] : 0;
      a = standard * c_.payPeriods;
    } else if (f.calculation() == 1 && f.percentage != 0) {
      a = f.percentage * PercentBasis(f, id) / 100;
      negative = a < 0;
      a = std::abs(a);
    } else if (f.calculation() == 2) {
      a = FixedAmount(f, id, /*deduction=*/false);
    }
    a = RoundToDecimals(2, a);
    if (f.limit() != 0) a = std::min(a, RoundToDecimals(2, Limit(id, negative, true)));
    const double signedAmount = negative ? -a : a;
    // The sign is taken again because a standard amount may itself be negative: -25 passes the
    // limit unchanged and is stored as a credit of 25. Positive expenses are debits, the opposite
    // of deductions.
    negative = signedAmount < 0;
    a = std::abs(signedAmount);
    SetAmount(*line, negative ? 0 : a, negative ? a : 0);
  }
  double PercentBasis(const CategoryFields& f, std::int32_t id) {
    const std::int32_t slot = PayLineCalculator_PercentBaseSlot(f.basis, f.mode(), id);
    if (slot == kNoBase) return 0;
    if (slot == kOwnLine) return SignedAmountOf(f.basis);
    // Slots above 3 use the taxable base as it stands; the expense's left-out list is applied to
    // slots 0 to 3 alone.
    return slot > 3 ? c_.bases.taxable[slot] : ExpenseBase(slot, id);
  }

  // Accruals carry hours in the line's quantity, not money: 4% of 80 hours gives 3.2. Even with
  // calculate false the hours are made positive and rounded to three places.
  void Accrual(std::int32_t id, bool calculate) {
    TransactionLine* line = LineOf(id);
    CategoryFields f;
    if (line == nullptr || !ReadCategory(id, &f)) return;
    double h = line->quantity;
    if (calculate && f.calculation() == 1) {
      h = 0;
      if (f.percentage != 0) {
        const bool ownLine = BasisSlot(f.basis) == kOwnLine;
        CategoryFields basis;
        const bool federalFilter = ReadCategory(f.basis, &basis) && (basis.flags & (1u << 1)) != 0;
        const double hours = ownLine ? LineHoursOf(f.basis) : SumWageLines(id, false, federalFilter ? 2 : 1);
        h = f.percentage * hours / 100;
      }
    } else if (calculate && f.calculation() == 2) {
      h = f.amount == 0 ? 0
          : f.period == kPerPay ? f.amount * c_.payPeriods
                                : ShareOf(f.amount, f.period == kPerMonth ? kPerMonth : 2, id, kHoursSelector);
    }
    h = RoundToDecimals(3, std::abs(h));
    line->quantity = h;
    // The detail holds its own copy of the hours and has to agree with the line.
    if (line->payrollDetail != nullptr) line->payrollDetail->quantity = h;
  }

  static void SetAmount(TransactionLine& line, double debit, double credit) {
    line.debit = debit;
    line.credit = credit;
    // A single job allocation carries the whole line, so it follows the new amount. A line split
    // over several keeps its allocations as they are.
    if (line.jobAllocations != nullptr && AllocationCount(line.jobAllocations) == 1) {
      line.jobAllocations[0].debit = debit;
      line.jobAllocations[0].credit = credit;
    }
  }

  PayLineCalculator& c_;
  TransactionLine* lines_;
  std::int32_t count_;
};

}  // namespace

// Modes 1 to 3 map to slots 6 to 8, so mode 2 gives 7. Modes 4 and 5 follow the basis category,
// and an unknown mode gives kNoBase, which PercentBasis turns into 0.
std::int32_t PayLineCalculator_PercentBaseSlot(std::int32_t basisCategory, std::int32_t mode, std::int32_t expense) {
  switch (mode) {
    case 0: return expense != 0 && expense == GetPayrollCategoryIdB() ? 5 : 4;
    case 1:
    case 2:
    case 3: return mode + 5;
    case 4:
    case 5: return BasisSlot(basisCategory);
    default: return kNoBase;
  }
}

// Uses the bases already in c, without recomputing them, so they must be current before the call.
double PayLineCalculator_DeductionLimit(PayLineCalculator& c, std::int32_t category, bool negative) {
  return Calculation(c).Limit(category, negative, false);
}

double PayLineCalculator_ExpenseLimit(PayLineCalculator& c, std::int32_t category, bool negative) {
  return Calculation(c).Limit(category, negative, true);
}

// The order matters: deductions settle the taxable bases, tax lines are built from them, expenses
// follow, and the net comes last. Scope 0 updates just the mirrors and net. Scopes that skip the
// first step use the bases left in c by an earlier pass. The calculate flag reaches deductions and
// accruals, not expenses.
void PayLineCalculator_Recalculate(PayLineCalculator& c, std::int32_t scope, bool calculate) {
  // Pay periods multiply the per-pay amounts, so 0 would wipe them out; the corrected value stays
  // in c.
  if (c.payPeriods <= 0) c.payPeriods = 1.0;
  Calculation calculation(c);
  if (scope == payroll_category::kWages || scope == payroll_category::kDeductions ||
      scope == payroll_category::kContributions) {
    calculation.WageBasesDeductionsAndAccruals(calculate);
  }
  if (scope != 0) {
    if (scope != payroll_category::kExpenses && scope != payroll_category::kAccruals) {
      BuildPayrollTaxLines(c.paycheck, c.bases);
    }
    if (scope != payroll_category::kTaxes) calculation.Expenses();
  }
  UpdateMirrorsAndNet(c.paycheck);
}
