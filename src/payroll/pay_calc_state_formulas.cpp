// The state allowance and tax formulas the tax engine holds itself; see
// pay_calc_state_formulas.h. Amounts are yearly.
#include "payroll/pay_calc_state_formulas.h"

#include <cmath>
#include <cstring>

namespace pay_calc {

namespace {

struct ExemptionSchedule {
  const char* tableCode;
  double firstLimit;
  double startAmount;
  double lastLimit;
};
constexpr ExemptionSchedule kExemptions[] = {{"CT-A", 24000, 12000, 35000},
                                             {"CT-B", 38000, 19000, 55000},
                                             {"CT-C", 48000, 24000, 70000},
                                             {"CT-F", 27000, 13500, 40000}};

double Least(double a, double b) { return a < b ? a : b; }

// A personal amount that falls by a step for each band of wages above the
// first limit, down to the floor above the second limit.
double FallingAmount(double wages, double first, double second, double start, double floor, double step,
                     double band) {
  if (wages <= first) return start;
  if (wages > second) return floor;
  return start - step * std::ceil((wages - first) / band);
}

double AlabamaAllowance(const StateInputs& in) {
  const double w = in.wages;
  double personal = 0;
  switch (in.status) {
    case 'H': personal = FallingAmount(w, 20000, 30000, 4700, 2000, 135, 500) + 3000; break;
    case 'M': personal = FallingAmount(w, 20000, 30000, 7500, 4000, 175, 500) + 3000; break;
    case 'S': personal = FallingAmount(w, 20000, 30000, 2500, 2000, 25, 500) + 1500; break;
    case 'X': personal = FallingAmount(w, 10000, 15000, 3750, 2000, 88, 250) + 1500; break;
    default: break;
  }
  const double perDependent = w <= 20000 ? 1000 : w <= 100000 ? 500 : 300;
  return personal + in.federal + in.allowances * perDependent;
}

double IowaAllowance(const StateInputs& in) {
  const double cap = in.allowances == 0 || in.allowances == 1 ? 1500 : 3600;
  return Least(in.wages - in.federal, cap);
}

double MassachusettsAllowance(const StateInputs& in) {
  double amount = Least(in.ficaTax * in.periods, 2000);
  if (in.allowances > 0) amount += in.allowances * 1000 + 3400;
  if (in.status == 'H') amount += 2400;
  return amount;
}

double MissouriAllowance(const StateInputs& in) {
  const double a = in.allowances;
  double personal = 0;
  switch (in.status) {
    case 'H': personal = a == 0 ? 8350 : a > 0 ? (a - 1) * 1200 + 11850 : 0; break;
    case 'M': personal = a == 0 ? 11400 : a > 2 ? (a - 2) * 1200 + 15600 : a > 0 ? (a - 1) * 2100 + 13500 : 0; break;
    case 'S': personal = a == 0 ? 5700 : a > 2 ? (a - 2) * 1200 + 9900 : a > 0 ? (a - 1) * 2100 + 7800 : 0; break;
    case 'X': personal = a == 0 ? 5700 : a > 0 ? (a - 1) * 2100 + 7800 : 0; break;
    default: return 0;
  }
  return personal + Least(in.federal, in.status == 'M' ? 10000 : 5000);
}

double NorthCarolinaAllowance(const StateInputs& in) {
  double standard = 0;
  double threshold = 0;
  switch (in.status) {
    case 'H': standard = 4400; threshold = 80000; break;
    case 'S': standard = 3000; threshold = 60000; break;
    case 'M':
    case 'X': standard = 3000; threshold = 50000; break;
    default: return 0;
  }
  return standard + in.allowances * (in.wages >= threshold ? 2000 : 2500);
}

double SouthCarolinaAllowance(const StateInputs& in) {
  if (in.allowances == 0) return 0;
  return in.allowances * 2300 + Least(in.wages * 0.1, 2600);
}

double OregonAllowance(const StateInputs& in) {
  return Least(in.federal, 5600) + (in.status == 'M' ? 3650 : 1825);
}

double AlabamaTax(double t, char status) {
  switch (status) {
    case 'H':
    case 'S':
    case 'X':
      if (t <= 500) return 0.02 * t;
      return t - 500 <= 2500 ? 10 + 0.04 * (t - 500) : 110 + 0.05 * (t - 500 - 2500);
    case 'M':
      if (t <= 1000) return 0.02 * t;
      return t - 1000 <= 5000 ? 20 + 0.04 * (t - 1000) : 220 + 0.05 * (t - 1000 - 5000);
    default: return 0;
  }
}

double LouisianaTax(double t, const StateInputs& in) {
  double n = 0, l1 = 0, l2 = 0;
  switch (in.status) {
    case 'M': n = 2; l1 = 25000; l2 = 50000; break;
    case 'S': n = 1; l1 = 12500; l2 = 25000; break;
    case 'X': l1 = 12500; l2 = 25000; break;
    default: break;
  }
  const double e = in.allowances * 1000 + n * 4500;
  double tax = (t - e) * 0.021;
  if (t > l1) tax += (t - l1) * 0.0135;
  if (t > l2) tax += (t - l2) * 0.0135;
  if (e > l1) tax -= (e - l1) * 0.0135;
  return tax;
}

double OregonTax(double t, const StateInputs& in) {
  const bool higher = in.status == 'M' || (in.status == 'S' && in.allowances >= 3);
  const double first = higher ? 5700 : 2850;
  const double second = higher ? 14300 : 7150;
  if (t < first) return 0.05 * t;
  if (t <= second) return (higher ? 285 : 143) + 0.07 * (t - first);
  return (higher ? 887 : 444) + 0.09 * (t - second);
}

}  // namespace

bool OwnAllowance(const char* code, const char* tableCode, const StateInputs& in, double* amount) {
  struct Own {
    const char* letters;
    double (*formula)(const StateInputs&);
  };
  static constexpr Own kOwn[] = {{"AL", AlabamaAllowance},       {"IA", IowaAllowance},
                                 {"MA", MassachusettsAllowance}, {"MO", MissouriAllowance},
                                 {"NC", NorthCarolinaAllowance}, {"OR", OregonAllowance},
                                 {"SC", SouthCarolinaAllowance}};
  for (const Own& own : kOwn) {
    if (HasPrefix(code, own.letters)) {
      *amount = own.formula(in);
      return true;
    }
  }
  if (HasPrefix(code, "CT")) {
    *amount = ConnecticutExemption(tableCode, in.wages);
    return true;
  }
  if (HasPrefix(code, "AZ") || HasPrefix(code, "LA") || HasPrefix(code, "WI")) {
    *amount = 0;
    return true;
  }
  return false;
}

double ConnecticutExemption(const char* tableCode, double annual) {
  for (const ExemptionSchedule& s : kExemptions) {
    if (std::strncmp(tableCode, s.tableCode, 4) != 0) continue;
    if (annual <= 0 || annual > s.lastLimit) return 0;
    if (annual <= s.firstLimit) return s.startAmount;
    return s.startAmount - 1000 * std::ceil((annual - s.firstLimit) / 1000);
  }
  return 0;
}

double OwnYearlyTax(const char* code, double taxable, const StateInputs& in) {
  if (HasPrefix(code, "AL")) return AlabamaTax(taxable, in.status);
  if (HasPrefix(code, "LA")) return LouisianaTax(taxable, in);
  if (HasPrefix(code, "MA")) return in.allowances >= 1 && in.wages < 8000 ? 0 : taxable * 0.053;
  if (HasPrefix(code, "OR")) return OregonTax(taxable, in);
  return 0;
}

}  // namespace pay_calc
