// The verification pass's check of the company information record (record
// type 1, kind 2): its texts, linked accounts and the roles it must keep,
// default tax codes and terms, the heads of its three lists, its payroll
// links and, with multiple currencies, the local currency's slots.
#include "data/company_record.h"
#include "data/list_entries.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"

namespace {

constexpr int kLinkedRoleSetOffset = 56;
constexpr int kFirstTextSetOffset = 428;
constexpr int kSecondTextSetOffset = 432;
constexpr int kNotesOffset = 468;
constexpr int kDefaultTaxCodeOffsets[] = {244, 248};
constexpr int kDefaultTermsOffsets[] = {252, 256};
constexpr int kFormTextsOffset = 268;
constexpr std::int16_t kRecordTypePayrollTax = 23;
constexpr std::int16_t kKindCompanyTax = 43;
constexpr std::int16_t kKindDeduction = 41;
constexpr std::int16_t kKindWage = 38;
constexpr int kDeductionOffsets[] = {284, 288, 292};
constexpr int kWageOffsets[] = {296, 300, 304};
constexpr std::uint32_t kPayrollRequiredBit = 1u << 8;
// Roles whose mark must be set, and the first payroll role.
constexpr int kKeptRoles[] = {0, 1, 2, 3, 4, 6, 7, 12, 13};
constexpr int kFirstPayrollRole = 19;
constexpr int kLastPayrollRole = 23;
constexpr int kCurrencySlotFlagsOffset = 96;
constexpr int kCurrencySlotAccountsOffset = 24;
constexpr int kRepairEmptyText = 3;

// One of the three lists the company keeps as a chain of list entries: the
// entries at its ends, of the list's kind, end the chain on their side.
struct ListEnds {
  int lastOffset;
  int firstOffset;
  std::int16_t kind;
  std::int32_t missing;
  std::int32_t notAnEnd;
};
constexpr ListEnds kLists[] = {
    {kCompanyList1LastOffset, kCompanyList1FirstOffset, 29, 89, 95},
    {kCompanyList2LastOffset, kCompanyList2FirstOffset, 132, 194, 195},
    {kCompanyList3LastOffset, kCompanyList3FirstOffset, 209, 196, 197},
};

void CheckListEnd(std::int32_t entry, int linkOffset, const ListEnds& list) {
  if (entry == 0) return;
  std::uint8_t* e = UseRecord(kRecordTypeListEntry, entry);
  if (e == nullptr) {
    ReportVerifyProblem(list.missing);
    return;
  }
  const std::int16_t kind = KindOf(e);
  const auto beyond = FieldAt<std::int32_t>(e, linkOffset);
  ReleaseRecord(kRecordTypeListEntry, entry);
  if (kind != list.kind) ReportVerifyProblem(21);
  if (beyond != 0) ReportVerifyProblem(list.notAnEnd);
}

void CheckCompanyTexts(const std::uint8_t* r) {
  const std::int32_t self = IdOf(r);
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kCompanyFirstTextChainOffset), 49);
  CheckOwnedRecord(kRecordTypeText2, FieldAt<std::int32_t>(r, kNotesOffset), kRecordTypeSystem, self, 49, 53);
  CheckOwnedRecord(kRecordTypeText2, FieldAt<std::int32_t>(r, kFormTextsOffset), kRecordTypeSystem, self, 49, 53);
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kFirstTextSetOffset), 138);
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kSecondTextSetOffset), 139);
}

// Texts the windows show from the company's text records: none may be
// empty; an empty one is filled by the repair.
void CheckTextsFilled(const std::uint8_t* r) {
  const auto anyEmpty = [](std::int32_t id, std::int16_t first, std::int16_t last) {
    if (!RecordExists(kRecordTypeText2, id)) return false;
    for (std::int16_t n = first; n <= last; ++n) {
      if (GetType2Text(n, id).IsEmpty()) return true;
    }
    return false;
  };
  if (anyEmpty(FieldAt<std::int32_t>(r, kCompanyFirstTextChainOffset), 8, 13) ||
      anyEmpty(FieldAt<std::int32_t>(r, kFirstTextSetOffset), 1, 15) ||
      anyEmpty(FieldAt<std::int32_t>(r, kSecondTextSetOffset), 1, 15)) {
    RequestRepair(kRepairEmptyText);
  }
}

std::int32_t LinkedAccountOf(const std::uint8_t* r, int role) {
  return FieldAt<std::int32_t>(r, kCompanyLinkedAccountsOffset + 4 * role);
}

bool RoleMarked(const std::uint8_t* r, int role) {
  return ((FieldAt<std::uint32_t>(r, kLinkedRoleSetOffset) >> role) & 1u) != 0;
}

void CheckLinkedAccounts(const std::uint8_t* r) {
  for (int role = 0; role < kLinkedRoleCount; ++role) {
    const std::int32_t account = LinkedAccountOf(r, role);
    if (account == 0) continue;
    bool found = false;
    const auto header = FieldOfRecord<std::int16_t>(kRecordTypeAccount, account, account::kHeader, &found);
    if (!found) ReportVerifyProblem(4);
    if (found && header != 0) ReportVerifyProblem(14);
  }
  for (int role : kKeptRoles) {
    if (!RoleMarked(r, role)) ReportVerifyProblem(46);
  }
  for (int role : {0, 1}) {
    if (RoleMarked(r, role) && LinkedAccountOf(r, role) == 0) ReportVerifyProblem(47);
  }
  if (!PayrollAvailable) return;
  for (int role = kFirstPayrollRole; role <= kLastPayrollRole; ++role) {
    if (!RoleMarked(r, role)) ReportVerifyProblem(46);
  }
}

void CheckDefaults(const std::uint8_t* r) {
  for (int offset : kDefaultTaxCodeOffsets) {
    if (!RecordExists(kRecordTypeTaxCode, FieldAt<std::int32_t>(r, offset))) ReportVerifyProblem(60);
  }
  for (int offset : kDefaultTermsOffsets) {
    if (!RecordExists(terms::kRecordType, FieldAt<std::int32_t>(r, offset))) ReportVerifyProblem(58);
  }
  for (const ListEnds& list : kLists) {
    CheckListEnd(FieldAt<std::int32_t>(r, list.lastOffset), 20, list);
    CheckListEnd(FieldAt<std::int32_t>(r, list.firstOffset), 16, list);
  }
}

void CheckPayrollLinks(const std::uint8_t* r) {
  CheckLink(kRecordTypePayrollTax, FieldAt<std::int32_t>(r, kCompanyPayrollTaxOffset), 80);
  CheckLinkOfKind(kRecordTypePayrollTax, FieldAt<std::int32_t>(r, kCompanyPayrollRecordOffset), 81, kKindCompanyTax,
                  90);
  std::uint32_t word3 = 0;
  GetCompanyFlagWord3(&word3);
  const bool required = (word3 & kPayrollRequiredBit) != 0;
  for (int offset : kDeductionOffsets) {
    const auto id = FieldAt<std::int32_t>(r, offset);
    if (required && id == 0) ReportVerifyProblem(8);
    CheckLinkOfKind(kRecordTypePayrollCategory, id, 8, kKindDeduction, 17);
  }
  for (int offset : kWageOffsets) {
    const auto id = FieldAt<std::int32_t>(r, offset);
    if (required && id == 0 && offset != kCompanyExcludedPayrollOffset) ReportVerifyProblem(97);
    CheckLinkOfKind(kRecordTypePayrollCategory, id, 8, kKindWage, 17);
  }
}

// Each slot of the local currency is in use exactly when the company's
// role of that slot is, and holds the company's account of the role.
void CheckLocalCurrencySlots(const std::uint8_t* r) {
  const auto local = FieldAt<std::int32_t>(r, kCompanyLocalCurrencyOffset);
  std::uint8_t* currency = local != 0 ? UseRecord(kRecordTypeCurrency, local) : nullptr;
  if (currency == nullptr) {
    ReportVerifyProblem(116);
    return;
  }
  const auto slotFlags = FieldAt<std::uint32_t>(currency, kCurrencySlotFlagsOffset);
  bool flagsDiffer = false;
  bool accountsDiffer = false;
  for (int slot = 0; slot < kCurrencySlotCount; ++slot) {
    const int role = CurrencySlotToLinkedIndex(slot);
    flagsDiffer = flagsDiffer || (((slotFlags >> slot) & 1u) != 0) != RoleMarked(r, role);
    accountsDiffer = accountsDiffer ||
                     FieldAt<std::int32_t>(currency, kCurrencySlotAccountsOffset + 4 * slot) != LinkedAccountOf(r, role);
  }
  ReleaseRecord(kRecordTypeCurrency, local);
  if (flagsDiffer) ReportVerifyProblem(46);
  if (accountsDiffer) ReportVerifyProblem(126);
}

}  // namespace

void CheckCompanyInformationRecord(const std::uint8_t* r) {
  CheckCompanyTexts(r);
  CheckLinkedAccounts(r);
  CheckDefaults(r);
  CheckPayrollLinks(r);
  CheckTextsFilled(r);
  if (IsMultiCurrencyEnabled()) CheckLocalCurrencySlots(r);
}
