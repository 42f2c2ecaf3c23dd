// The payable accounts of new tax categories and employer taxes; see
// payroll_liability_accounts.h.
#include "payroll/payroll_liability_accounts.h"

#include "core/string_lists.h"
#include "objects/linked_accounts.h"
#include "objects/record_lookup.h"

namespace {

constexpr std::int32_t kLiabilityRole = 23;
constexpr std::int16_t kAccountLookup = 10;
// The numbers of the accounts of each kind of liability (string list 582).
constexpr std::int16_t kLiabilityAccountNumbers = 582;
enum LiabilityKind : std::int16_t {
  kLinked = 0,
  kSocialSecurityAndMedicare = 1,
  kStateWithholding = 2,
  kUnemployment = 3,
};
constexpr std::uint32_t kSocialSecurityAndMedicareMode = 0;
constexpr std::uint32_t kFederalUnemploymentMode = 1;
constexpr std::uint32_t kStateUnemploymentMode = 2;

// By the code padded with blanks to four characters; a state's funds are
// named by the state's two letters and their own two.
LiabilityKind KindOfTax(std::string code) {
  if (code.find_first_not_of(' ') == std::string::npos) return kLinked;
  code.resize(4, ' ');
  if (code == "FED " || code == "EIC ") return kLinked;
  if (code == "FSOC" || code == "FMED") return kSocialSecurityAndMedicare;
  if (code == "FUTA" || code.compare(2, 2, "UI") == 0) return kUnemployment;
  return kStateWithholding;
}

LiabilityKind KindOfExpense(std::uint32_t mode) {
  switch (mode) {
    case kSocialSecurityAndMedicareMode: return kSocialSecurityAndMedicare;
    case kFederalUnemploymentMode:
    case kStateUnemploymentMode: return kUnemployment;
    default: return kLinked;
  }
}

// The chart's account of the number given for the kind, found exactly;
// else the linked payroll liabilities account.
std::int32_t AccountOfKind(LiabilityKind kind) {
  const std::int32_t linked = GetLinkedAccount(kLiabilityRole, 0);
  if (kind == kLinked) return linked;
  const sys::CString number = GetIndString(kLiabilityAccountNumbers, kind);
  std::int32_t id = 0;
  std::int32_t count = -1;
  bool exact = false;
  if (!number.IsEmpty()) LookupRecordByText(false, number.c_str(), kAccountLookup, &id, &count, &exact);
  return exact && id != 0 ? id : linked;
}

}  // namespace

std::int32_t TaxPayableAccount(const std::string& code) { return AccountOfKind(KindOfTax(code)); }

std::int32_t ExpensePayableAccount(std::uint32_t mode) { return AccountOfKind(KindOfExpense(mode)); }
