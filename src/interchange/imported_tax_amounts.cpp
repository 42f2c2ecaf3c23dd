// Tax amounts typed into transaction import files (imported_tax_amounts.h).
#include "interchange/imported_tax_amounts.h"

#include "core/rounding.h"
#include "interchange/import_run.h"
#include "objects/tax_codes.h"

namespace {

// Tests whether the tax amounts typed in an import record suit its tax code, and shares a typed
// amount among component rates. CheckImportedTaxAmounts picks the test by the code's type: the
// consolidated one searches the components, the simple one goes by the type alone. Both choose
// some statuses by what ImportStatusCode already holds, so earlier checks of the same record must
// have noted their codes first.
constexpr std::int32_t kSlot1WhenNoted = 154;
constexpr std::int32_t kSlot1 = 160;
constexpr std::int32_t kSlot1Threshold = 157;
constexpr std::int32_t kSlot1ThresholdOther = 163;
constexpr std::int32_t kNotedNoCode = 168;
constexpr std::int32_t kNotedNoFreightCode = 169;
constexpr std::int32_t kSlot4WhenNoted = 152;
constexpr std::int32_t kSlot2Refused = -193;
constexpr std::int32_t kSlot3Refused = -194;
constexpr std::int32_t kSlot6Refused = -195;

// After a noted 168 the result is 154, otherwise 160. Both are warnings below 168, so either one
// replaces it when noted.
std::int32_t Slot1Status() { return ImportStatusCode == kNotedNoCode ? kSlot1WhenNoted : kSlot1; }
std::int32_t Slot1ThresholdStatus() {
  return ImportStatusCode == kNotedNoFreightCode ? kSlot1Threshold : kSlot1ThresholdOther;
}

// The status of the first amount the code's type refuses, 0 when none;
// -1 drops the code without a status.
std::int32_t ConsolidatedRefusal(std::int32_t code, const double* a, bool sales) {
  for (std::int32_t n = 1; n <= 10; ++n) {
    if (a[n] == 0) continue;
    if (sales && n == 1) return Slot1Status();
    if (sales && n == 4) return ImportStatusCode == kNotedNoCode ? kSlot4WhenNoted : kSlot2Refused;
    // The amount's number serves as the family here, and only 1, 2, 3 and 6 match a type. A
    // nonzero amount 5 or 7 to 10 therefore ends in the default and drops the code without a
    // status.
    if (TaxCodeHasComponentOfType(code, n)) continue;
    switch (n) {
      case 1: return Slot1Status();
      case 2: return kSlot2Refused;
      case 3: return kSlot3Refused;
      case 6: return kSlot6Refused;
      default: return -1;
    }
  }
  return 0;
}

// The order of the tests decides which status is reported: type 1 with amounts in both 2 and 3
// gives -193. Amounts 4, 5 and 7 to 10 are not looked at, and a type without a case passes.
std::int32_t SimpleRefusal(std::int16_t type, const double* a) {
  switch (type) {
    case 1: return a[2] != 0 ? kSlot2Refused : a[3] != 0 ? kSlot3Refused : a[6] != 0 ? kSlot6Refused : 0;
    case 2: return a[3] != 0 ? kSlot3Refused : a[1] != 0 ? Slot1Status() : a[6] != 0 ? kSlot6Refused : 0;
    case 3: return a[2] != 0 ? kSlot2Refused : a[1] != 0 ? Slot1Status() : a[6] != 0 ? kSlot6Refused : 0;
    case 6: return a[2] != 0 ? kSlot2Refused : a[1] != 0 ? Slot1ThresholdStatus() : a[3] != 0 ? kSlot3Refused : 0;
    default: return 0;
  }
}

}  // namespace

bool TaxTypeInFamily(std::int16_t type, std::int32_t family) {
  switch (family) {
    case 1: return type == 1;
    case 2: return type == 2 || type == 4 || type == 7 || type == 8;
    case 3: return type == 3;
    case 6: return type == 6;
    default: return false;
  }
}

bool TaxCodeHasComponentOfType(std::int32_t code, std::int32_t family) {
  for (std::int32_t component : TaxCode_ComponentIds(code)) {
    if (TaxTypeInFamily(GetTaxCodeType(component), family)) return true;
  }
  return false;
}

std::vector<std::int32_t> TaxCodeComponentsOfType(std::int32_t code, std::int32_t family) {
  std::vector<std::int32_t> found;
  for (std::int32_t component : TaxCode_ComponentIds(code)) {
    if (TaxTypeInFamily(GetTaxCodeType(component), family)) found.push_back(component);
  }
  return found;
}

double TaxCodeRateOfType(std::int32_t family, std::int32_t code) {
  if (code <= 0) return 0;
  if (GetTaxCodeType(code) != tax_code::kConsolidated) {
    return TaxTypeInFamily(GetTaxCodeType(code), family) ? GetTaxCodeRate(code) : 0;
  }
  double rate = 0;
  for (std::int32_t component : TaxCodeComponentsOfType(code, family)) rate += GetTaxCodeRate(component);
  return rate;
}

void CheckImportedTaxAmounts(std::int32_t* code, double amounts[kImportedTaxSlots], bool sales) {
  if (*code == 0) return;
  const std::int16_t type = GetTaxCodeType(*code);
  const std::int32_t refusal = type == tax_code::kConsolidated ? ConsolidatedRefusal(*code, amounts, sales)
                                                               : SimpleRefusal(type, amounts);
  if (refusal == 0) return;
  // A result of -1 skips only the note; the code and all eleven amounts, total included, are still
  // cleared.
  if (refusal != -1) NoteImportError(refusal);
  *code = 0;
  for (int n = 0; n < kImportedTaxSlots; ++n) amounts[n] = RoundToDecimals(2, 0);
}

// Amount 10 with rates 5, 7 and 3 gives 5/15 of 10 = 3.33, then 7/10 of the remaining 6.67 = 4.67,
// and the last takes 2.00. No rates give no shares.
std::vector<double> ShareImportedTaxAmount(double amount, const std::vector<double>& rates) {
  double rateLeft = 0;
  for (double rate : rates) rateLeft += rate;
  double amountLeft = amount;
  std::vector<double> shares;
  for (std::size_t i = 0; i < rates.size(); ++i) {
    double share = amountLeft;
    if (i + 1 < rates.size()) {
      // Repeated subtraction can leave a tiny remainder in rateLeft; rounding it to 4 decimals
      // makes that count as zero, so it never becomes the divisor.
      share = RoundToDecimals(4, rateLeft) == 0 ? 0 : RoundToDecimals(2, rates[i] / rateLeft * amountLeft);
    }
    shares.push_back(RoundToDecimals(2, share));
    amountLeft = RoundToDecimals(2, amountLeft - shares.back());
    rateLeft -= rates[i];
  }
  return shares;
}
