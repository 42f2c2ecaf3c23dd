// The verification pass's checks of the payroll records: payroll taxes
// (record type 23), payroll categories (24), the links of payroll
// categories to cards and taxes (25), employee pay lines (26) and the tax
// tables of taxes (31). Each check reads only the fields its record layout
// gives and reports what does not hold.
#include <cstring>

#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"

namespace {

constexpr std::int16_t kRecordTypePayrollTax = 23;
constexpr std::int16_t kRecordTypePayrollLink = 25;
constexpr std::int16_t kRecordTypeState = 38;
constexpr std::int16_t kIdIndex = 1;

// Payroll taxes.
constexpr std::int16_t kKindStateTax = 34;
constexpr std::int16_t kKindEmployerTax = 37;
constexpr std::int16_t kKindCompanyTax = 43;
constexpr int kTaxCategory = 16;
constexpr int kTaxFirstWord = 20;
constexpr int kTaxSecondWord = 22;
constexpr int kTaxExpenses[] = {68, 72};
constexpr std::int16_t kTaxCategoryIndex = 5;

// Payroll categories.
namespace pc = payroll_category;
constexpr int kCategoryBasisKind = 64;
constexpr int kCategoryBasisValue = 66;
constexpr int kCategoryReferences = 84;
constexpr std::uint32_t kTaxBasisShift = 13;
constexpr std::uint32_t kTaxBasisMask = 3;
constexpr std::uint32_t kExpensesNeedLinks = 1u << 8;  // of flag word 3
constexpr int kRepairExpenseLinks = 0;

// Links of categories (type 25) and pay lines (type 26).
constexpr std::int16_t kKindUnlinkedReference = 228;
constexpr std::int16_t kKindWageReference = 224;
constexpr int kLinkId = 16;
constexpr int kLinkIds = 28;  // the list's 20 ids
constexpr int kLinkSlots = 20;
constexpr int kLinkTargetType = 24;
constexpr int kPayLineCategory = 16;
constexpr int kPayLineCard = 20;
constexpr int kPayLineState = 28;
constexpr int kPayLineText = 40;
constexpr std::int16_t kRecordTypePayLine = 26;

// Tax tables (type 31).
constexpr int kTableTax = 56;

std::uint32_t FlagWord3() {
  std::uint32_t word = 0;
  GetCompanyFlagWord3(&word);
  return word;
}

std::int32_t ModeOf(const std::uint8_t* r) {
  return static_cast<std::int32_t>((FieldAt<std::uint32_t>(r, pc::kFlags) >> pc::kModeShift) & pc::kModeMask);
}

// An account that must not be there (4 when it is), or one that must be
// (3 when it is not) and exist (4).
void CheckNoAccount(const std::uint8_t* r, int offset) {
  if (FieldAt<std::int32_t>(r, offset) != 0) ReportVerifyProblem(4);
}
void CheckRequiredAccount(const std::uint8_t* r, int offset) {
  const auto account = FieldAt<std::int32_t>(r, offset);
  if (account == 0) {
    ReportVerifyProblem(3);
    return;
  }
  CheckLink(kRecordTypeAccount, account, 4);
}

// A category another names as its basis: it must exist (8), be of a kind
// allowed (91) and count its users (53). Gives whether it was found.
bool CheckBasisCategory(std::int32_t id, bool (*allowed)(const std::uint8_t* basis, const std::uint8_t* self),
                        const std::uint8_t* self) {
  std::uint8_t* basis = UseRecord(kRecordTypePayrollCategory, id);
  if (basis == nullptr) {
    ReportVerifyProblem(8);
    return false;
  }
  const bool kindAllowed = allowed(basis, self);
  const bool counted = FieldAt<std::int32_t>(basis, pc::kUseCount) != 0;
  ReleaseRecord(kRecordTypePayrollCategory, id);
  if (!kindAllowed) ReportVerifyProblem(91);
  if (!counted) ReportVerifyProblem(53);
  return true;
}

bool IsWages(const std::uint8_t* basis, const std::uint8_t*) { return KindOf(basis) == pc::kWages; }
bool IsWagesOrDeductions(const std::uint8_t* basis, const std::uint8_t*) {
  return KindOf(basis) == pc::kWages || KindOf(basis) == pc::kDeductions;
}
// A contribution takes wages or deductions, and a counted one also a
// contribution whose mode is not counted.
bool IsContributionBasis(const std::uint8_t* basis, const std::uint8_t* self) {
  if (IsWagesOrDeductions(basis, self)) return true;
  return PayrollModeIsCounted(ModeOf(self)) && KindOf(basis) == pc::kContributions &&
         !PayrollModeIsCounted(ModeOf(basis));
}

// The two basis links at 100 and 104, both required (98).
void CheckRequiredBases(const std::uint8_t* r, bool (*allowed)(const std::uint8_t*, const std::uint8_t*)) {
  for (int offset : {pc::kCalculationBasis, pc::kLimitBasis}) {
    const auto id = FieldAt<std::int32_t>(r, offset);
    if (id == 0) {
      ReportVerifyProblem(98);
    } else {
      CheckBasisCategory(id, allowed, r);
    }
  }
}

// The number of slots of the accruals' wage lists (type 25, kind 224) that
// name the category: each list belongs to an accrual and holds the wages
// feeding it.
std::int32_t CountWageReferences(std::int32_t category) {
  std::int32_t count = 0;
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypePayrollLink, kIdIndex, &position);
  for (std::uint8_t* r = FirstRecord(kRecordTypePayrollLink, kIdIndex); r != nullptr;
       r = NextRecord(kRecordTypePayrollLink, kIdIndex)) {
    if (KindOf(r) == kKindWageReference) {
      for (int slot = 0; slot < kLinkSlots; ++slot) {
        if (FieldAt<std::int32_t>(r, kLinkIds + 4 * slot) == category) ++count;
      }
    }
    ReleaseRecord(kRecordTypePayrollLink, IdOf(r));
  }
  SetCurrentPosition(kRecordTypePayrollLink, kIdIndex, position);
  return count;
}

void CheckWages(const std::uint8_t* r) {
  CheckNoAccount(r, pc::kFirstAccount);
  const auto basisValue = FieldAt<std::int16_t>(r, kCategoryBasisValue);
  if (FieldAt<std::int16_t>(r, kCategoryBasisKind) == 0 &&
      !((basisValue >= 0 && basisValue <= 4) || basisValue == 32 || basisValue == 33)) {
    ReportVerifyProblem(96);
  }
  CheckLink(kRecordTypeAccount, FieldAt<std::int32_t>(r, pc::kSecondAccount), 4);
  const int hourly = (FieldAt<std::uint32_t>(r, pc::kFlags) & pc::kHourlyBit) != 0 ? 1 : 0;
  if (GetCompanyLong(kCompanyPayrollIdNOffset + 4 * hourly) != IdOf(r)) return;
  const auto references = FieldAt<std::int16_t>(r, kCategoryReferences);
  if (references < 0 || references != CountWageReferences(IdOf(r))) ReportVerifyProblem(172);
}

void CheckDeductions(const std::uint8_t* r) {
  CheckNoAccount(r, pc::kSecondAccount);
  if (FieldAt<std::int16_t>(r, kCategoryBasisKind) != 0) ReportVerifyProblem(72);
  if (FieldAt<std::int16_t>(r, kCategoryBasisValue) != 0) ReportVerifyProblem(96);
  CheckRequiredAccount(r, pc::kFirstAccount);
  CheckRequiredBases(r, IsWages);
}

void CheckTaxes(const std::uint8_t* r) {
  CheckNoAccount(r, pc::kSecondAccount);
  const auto basisKind = FieldAt<std::int16_t>(r, kCategoryBasisKind);
  const auto basisValue = FieldAt<std::int16_t>(r, kCategoryBasisValue);
  if (basisKind == 0 && (basisValue < 0 || basisValue > 7)) ReportVerifyProblem(96);
  if (basisKind != 1) return;
  const std::int32_t id = IdOf(r);
  if (!AnyRecordWithPrefix(kRecordTypePayrollTax, kTaxCategoryIndex, &id, 4)) ReportVerifyProblem(91);
  CheckRequiredAccount(r, pc::kFirstAccount);
}

// Expenses need their accounts and bases while flag word 3 says so; until
// then an empty one asks for the repair that fills them.
void CheckExpenses(const std::uint8_t* r) {
  ++Verification.categoryCount;
  const bool linksNeeded = (FlagWord3() & kExpensesNeedLinks) != 0;
  for (int offset : {pc::kFirstAccount, pc::kSecondAccount}) {
    const auto account = FieldAt<std::int32_t>(r, offset);
    if (account != 0) {
      CheckLink(kRecordTypeAccount, account, 4);
    } else if (linksNeeded) {
      RequestRepair(kRepairExpenseLinks);
    } else {
      ReportVerifyProblem(3);
    }
  }
  for (int offset : {pc::kCalculationBasis, pc::kLimitBasis}) {
    const auto id = FieldAt<std::int32_t>(r, offset);
    if (id != 0) {
      CheckBasisCategory(id, IsWagesOrDeductions, r);
    } else if (linksNeeded) {
      RequestRepair(kRepairExpenseLinks);
    }
  }
  const std::int32_t mode = ModeOf(r);
  const auto state = FieldAt<std::int32_t>(r, pc::kLinkedState);
  if (mode != 2 && mode != 3) {
    if (state != 0) ReportVerifyProblem(84);
    return;
  }
  if (state == 0) return;
  std::uint8_t* tax = UseRecord(kRecordTypePayrollTax, state);
  if (tax == nullptr) {
    ReportVerifyProblem(53);
    return;
  }
  const bool namesThis = FieldAt<std::int32_t>(tax, kTaxExpenses[mode - 2]) == IdOf(r);
  ReleaseRecord(kRecordTypePayrollTax, state);
  if (!namesThis) ReportVerifyProblem(21);
}

void CheckAccruals(const std::uint8_t* r) {
  CheckNoAccount(r, pc::kFirstAccount);
  CheckNoAccount(r, pc::kSecondAccount);
  if (FieldAt<std::int32_t>(r, pc::kLimitBasis) != 0) ReportVerifyProblem(53);
  const auto basis = FieldAt<std::int32_t>(r, pc::kCalculationBasis);
  if (basis == 0) {
    ReportVerifyProblem(98);
  } else if (!RecordExists(kRecordTypePayrollCategory, basis)) {
    ReportVerifyProblem(8);
  }
}

void CheckContributions(const std::uint8_t* r) {
  if (PayrollModeIsCounted(ModeOf(r))) {
    CheckRequiredAccount(r, pc::kSecondAccount);
  } else {
    CheckNoAccount(r, pc::kSecondAccount);
  }
  CheckRequiredAccount(r, pc::kFirstAccount);
  CheckRequiredBases(r, IsContributionBasis);
}

}  // namespace

void CheckPayrollTaxRecord(const std::uint8_t* r) {
  const std::int16_t kind = KindOf(r);
  const auto category = FieldAt<std::int32_t>(r, kTaxCategory);
  if (kind == kKindStateTax) {
    CheckLinkOfKind(kRecordTypePayrollCategory, category, 83, pc::kTaxes, 91);
    return;
  }
  if (kind != kKindEmployerTax && kind != kKindCompanyTax) return;
  if (category != 0) ReportVerifyProblem(83);
  if (FieldAt<std::int16_t>(r, kTaxFirstWord) != 0) ReportVerifyProblem(92);
  if (FieldAt<std::int16_t>(r, kTaxSecondWord) != 0) ReportVerifyProblem(93);
  if (kind == kKindCompanyTax) {
    if (GetCompanyLong(kCompanyPayrollRecordOffset) != IdOf(r)) ReportVerifyProblem(81);
    return;
  }
  for (int offset : kTaxExpenses) {
    CheckLinkOfKind(kRecordTypePayrollCategory, FieldAt<std::int32_t>(r, offset), 84, pc::kExpenses, 94);
  }
}

void CountPayrollCategoriesFromZero() { Verification.categoryCount = 0; }

void CheckPayrollCategoryRecord(const std::uint8_t* r) {
  const std::int16_t kind = KindOf(r);
  if (FieldAt<std::int16_t>(r, kCategoryBasisKind) == 1) {
    const auto value = FieldAt<std::int16_t>(r, kCategoryBasisValue);
    const auto taxBasis =
        static_cast<std::int16_t>((FieldAt<std::uint32_t>(r, pc::kFlags) >> kTaxBasisShift) & kTaxBasisMask);
    if (value != (kind == pc::kTaxes ? taxBasis : 0)) ReportVerifyProblem(74);
  }
  switch (kind) {
    case pc::kWages: CheckWages(r); break;
    case pc::kDeductions: CheckDeductions(r); break;
    case pc::kTaxes: CheckTaxes(r); break;
    case pc::kExpenses: CheckExpenses(r); break;
    case pc::kAccruals: CheckAccruals(r); break;
    case pc::kContributions: CheckContributions(r); break;
    default: break;
  }
}

void CheckPayrollLinkRecord(const std::uint8_t* r) {
  const auto id = FieldAt<std::int32_t>(r, kLinkId);
  if (id == 0) ReportVerifyProblem(22);
  const auto type = FieldAt<std::int16_t>(r, kLinkTargetType);
  const bool typeAllowed = type == kRecordTypeCard || type == kRecordTypePayrollTax ||
                           type == kRecordTypePayrollCategory || type == kRecordTypeState;
  if (KindOf(r) != kKindUnlinkedReference && !typeAllowed) {
    ReportVerifyProblem(22);
    return;
  }
  if (id != 0 && (type < 1 || type > kRecordTypeCount || !RecordExists(type, id))) ReportVerifyProblem(20);
}

void CheckPayLineRecord(const std::uint8_t* r) {
  const auto category = FieldAt<std::int32_t>(r, kPayLineCategory);
  const auto card = FieldAt<std::int32_t>(r, kPayLineCard);
  if (category == 0 || card == 0) ReportVerifyProblem(98);
  CheckLink(kRecordTypePayrollCategory, category, 8);
  CheckLink(kRecordTypeCard, card, 6);
  CheckOwnedRecord(kRecordTypeText2, FieldAt<std::int32_t>(r, kPayLineText), kRecordTypePayLine, IdOf(r), 49, 53);
  const auto state = FieldAt<std::int16_t>(r, kPayLineState);
  if (state < 0 || state > 3) ReportVerifyProblem(55);
}

void CheckTaxTableRecord(const std::uint8_t* r) {
  CheckLinkOfKind(kRecordTypePayrollTax, FieldAt<std::int32_t>(r, kTableTax), 86, kKindStateTax, 110);
}
