// The table of record-file checks in the order the verification pass runs
// them, and the checks of the record families built so far. A family that
// gets its own tests later fills in its row's check (and, where it keeps
// counts, its before- and after-walk steps); until then its row tests only
// the record kinds and the record count.
#include <iterator>
#include <vector>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "objects/transaction_lines.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"

namespace {

// --- Accounts (type 4) -------------------------------------------------------

constexpr std::int16_t kAccountChildrenIndex = 9;
constexpr int kAccountTaxCode = 556;
constexpr std::uint32_t kAccountCreditNormal = 1u << 0;
constexpr std::uint32_t kAccountTotalFlag = 1u << 4;
constexpr std::uint32_t kAccountLinked = 1u << 5;
constexpr std::uint32_t kAccountHeaderOnly = 1u << 6;

// The amounts a header account holds as the sums of its children: five
// single amounts and two rows of 13.
std::vector<int> AccountTotalOffsets() {
  std::vector<int> offsets = {24, 32, 40, 256, 472};
  for (int i = 0; i < 13; ++i) {
    offsets.push_back(48 + 8 * i);
    offsets.push_back(264 + 8 * i);
  }
  return offsets;
}

// Jobs (type 13) hold fourteen single amounts and three rows of 13.
std::vector<int> JobTotalOffsets() {
  std::vector<int> offsets = {16, 24, 240, 248, 256, 264, 480, 488, 496, 504, 720, 728, 736, 744};
  for (int i = 0; i < 13; ++i) {
    offsets.push_back(32 + 8 * i);
    offsets.push_back(272 + 8 * i);
    offsets.push_back(512 + 8 * i);
  }
  return offsets;
}

// A header's stored totals against the sums over its direct children; only
// while the run is still free of problems.
void CheckHeaderTotals(const std::uint8_t* header, std::int16_t type, std::int16_t childrenIndex,
                       const std::vector<int>& offsets) {
  if (GetLastVerifyProblem() != 0) return;
  std::vector<double> sums(offsets.size(), 0.0);
  const std::int32_t parent = IdOf(header);
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&parent);
  std::int32_t position = 0;
  GetCurrentPosition(type, childrenIndex, &position);
  for (std::uint8_t* child = FindRecord(type, childrenIndex, prefix, 4, kRelationEqual); child != nullptr;
       child = NextMatchingRecord(type, childrenIndex, prefix, 4, kRelationEqual)) {
    for (std::size_t i = 0; i < offsets.size(); ++i) sums[i] += FieldAt<double>(child, offsets[i]);
    ReleaseRecord(type, IdOf(child));
  }
  SetCurrentPosition(type, childrenIndex, position);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (RoundToDecimals(2, sums[i]) != RoundToDecimals(2, FieldAt<double>(header, offsets[i]))) {
      ReportVerifyProblem(kProblemHeaderTotal);
    }
  }
}

bool ClassIsCreditNormal(std::int16_t classification) {
  return classification == 1 || classification == 2 || classification == 3 || classification == 7;
}

void CheckAccountParent(const std::uint8_t* r, std::int16_t level, std::int16_t classification) {
  const auto parent = FieldAt<std::int32_t>(r, account::kParent);
  if (level == 0) {
    if (parent != 0) ReportVerifyProblem(34);
    return;
  }
  if (parent == 0) {
    ReportVerifyProblem(22);
    return;
  }
  std::uint8_t* p = UseRecord(kRecordTypeAccount, parent);
  if (p == nullptr) {
    ReportVerifyProblem(21);
    return;
  }
  const auto parentLevel = FieldAt<std::int16_t>(p, account::kLevel);
  const auto parentClass = FieldAt<std::int16_t>(p, account::kClassification);
  const bool parentHeader = FieldAt<std::int16_t>(p, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, parent);
  if (parentLevel != level - 1) ReportVerifyProblem(35);
  if (!parentHeader) ReportVerifyProblem(36);
  const std::int16_t expected = level == 1 ? static_cast<std::int16_t>(classification < 3 ? 0 : 3) : classification;
  if (parentClass != expected) ReportVerifyProblem(37);
}

void CheckAccountHeader(const std::uint8_t* r, std::int16_t level, std::uint32_t flags) {
  if (FieldAt<std::int16_t>(r, account::kDetail) != 0) ReportVerifyProblem(25);
  if (FieldAt<std::int16_t>(r, account::kBanking) != 0) ReportVerifyProblem(26);
  if ((flags & kAccountLinked) != 0) ReportVerifyProblem(29);
  if ((flags & kAccountTotalFlag) != 0) ReportVerifyProblem(31);
  if (level == 4) ReportVerifyProblem(30);
  static const std::vector<int> kOffsets = AccountTotalOffsets();
  CheckHeaderTotals(r, kRecordTypeAccount, kAccountChildrenIndex, kOffsets);
}

// With multiple currencies on: an account's currency exists and is a
// foreign one, and a foreign account has its local-currency counterpart.
void CheckAccountCurrency(const std::uint8_t* r) {
  const auto currency = FieldAt<std::int32_t>(r, account::kCurrency);
  const auto counterpart = FieldAt<std::int32_t>(r, account::kExchangeAccount);
  CheckLink(kRecordTypeCurrency, currency, 117);
  if (currency != 0 && currency == GetCompanyLong(kCompanyLocalCurrencyOffset)) ReportVerifyProblem(120);
  if (currency != 0 && counterpart == 0) ReportVerifyProblem(123);
  if (counterpart == 0) return;
  bool found = false;
  const auto counterpartCurrency = FieldOfRecord<std::int32_t>(kRecordTypeAccount, counterpart, account::kCurrency, &found);
  if (!found) ReportVerifyProblem(124);
  if (found && counterpartCurrency != 0) ReportVerifyProblem(125);
}

}  // namespace

void CheckAccountRecord(const std::uint8_t* r) {
  const auto level = FieldAt<std::int16_t>(r, account::kLevel);
  const auto classification = FieldAt<std::int16_t>(r, account::kClassification);
  const auto type = FieldAt<std::int16_t>(r, account::kType);
  const auto number = FieldAt<std::int32_t>(r, account::kNumber);
  const auto flags = FieldAt<std::uint32_t>(r, account::kFlags);
  const bool header = FieldAt<std::int16_t>(r, account::kHeader) != 0;
  if (level < 0 || level > 4) ReportVerifyProblem(23);
  if (classification < 0 || classification > 8 || classification == 6 || type < 1 || type > 16) {
    ReportVerifyProblem(24);
  }
  if (number < 0 || number > 9999 || (level < 2 && number != 0)) ReportVerifyProblem(43);
  CheckAccountParent(r, level, classification);
  if (header) {
    CheckAccountHeader(r, level, flags);
  } else {
    if ((flags & kAccountHeaderOnly) != 0) ReportVerifyProblem(27);
    if (level == 0) ReportVerifyProblem(32);
    if (level == 1) ReportVerifyProblem(33);
  }
  if (((flags & kAccountCreditNormal) != 0) != ClassIsCreditNormal(classification)) ReportVerifyProblem(28);
  if (!header) CheckLink(kRecordTypeTaxCode, FieldAt<std::int32_t>(r, kAccountTaxCode), 60);
  if (IsMultiCurrencyEnabled()) CheckAccountCurrency(r);
}

// --- Job allocations (type 9) ---------------------------------------------------

void CheckAllocationRecord(const std::uint8_t* r) {
  const bool jobShare = KindOf(r) == kKindJobAllocation;
  if (FieldAt<double>(r, allocation::kAmount) < 0) ReportVerifyProblem(2);
  const auto line = FieldAt<std::int32_t>(r, allocation::kJournalLine);
  if (line == 0) {
    ReportVerifyProblem(22);
  } else if (!RecordExists(kRecordTypeJournal, line)) {
    ReportVerifyProblem(20);
  }
  const auto target = FieldAt<std::int32_t>(r, allocation::kTarget);
  if (target != 0) {
    std::uint8_t* job = UseRecord(kRecordTypeJob, target);
    if (job == nullptr) {
      ReportVerifyProblem(jobShare ? 9 : 148);
    } else {
      const std::int16_t kind = KindOf(job);
      const bool header = FieldAt<std::int16_t>(job, job::kHeader) != 0;
      ReleaseRecord(kRecordTypeJob, target);
      if (jobShare && kind != 20) ReportVerifyProblem(147);
      if (!jobShare && kind != 128) ReportVerifyProblem(149);
      if (header) ReportVerifyProblem(16);
    }
  }
  CheckLink(16, FieldAt<std::int32_t>(r, allocation::kValue), 71);
}

// --- Jobs and categories (type 13) ----------------------------------------------

void CheckJobRecord(const std::uint8_t* r) {
  constexpr int kJobLevel = 784;
  constexpr int kJobName = 788;
  constexpr int kJobText = 776;
  constexpr int kJobCard = 772;
  constexpr int kJobFlags = 780;
  constexpr std::int16_t kJobChildrenIndex = 5;
  const bool isJob = KindOf(r) == 20;
  const auto level = FieldAt<std::int16_t>(r, kJobLevel);
  if (isJob && (level < 1 || level > 4)) ReportVerifyProblem(23);
  if (FieldAt<char>(r, kJobName) == 0) ReportVerifyProblem(isJob ? 48 : 150);
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kJobText), 49);
  const auto card = FieldAt<std::int32_t>(r, kJobCard);
  if (card != 0) {
    bool found = false;
    const auto cardKind = FieldOfRecord<std::int16_t>(kRecordTypeCard, card, kRecordKindOffset, &found);
    if (!found) ReportVerifyProblem(6);
    if (found && cardKind != kKindCustomerCard) ReportVerifyProblem(5);
  }
  const auto parent = FieldAt<std::int32_t>(r, job::kParent);
  if (level < 2) {
    if (parent != 0) ReportVerifyProblem(34);
  } else if (parent == 0) {
    ReportVerifyProblem(22);
  } else if (std::uint8_t* p = UseRecord(kRecordTypeJob, parent); p == nullptr) {
    ReportVerifyProblem(21);
  } else {
    const auto parentLevel = FieldAt<std::int16_t>(p, kJobLevel);
    const bool parentHeader = FieldAt<std::int16_t>(p, job::kHeader) != 0;
    ReleaseRecord(kRecordTypeJob, parent);
    if (parentLevel != level - 1) ReportVerifyProblem(35);
    if (!parentHeader) ReportVerifyProblem(36);
  }
  if (FieldAt<std::int16_t>(r, job::kHeader) == 0) return;
  if (level == 4) ReportVerifyProblem(30);
  if ((FieldAt<std::uint32_t>(r, kJobFlags) & 1u) != 0) ReportVerifyProblem(50);
  if (FieldAt<std::int16_t>(r, job::kInactive) != 0) ReportVerifyProblem(152);
  if (card != 0) ReportVerifyProblem(151);
  static const std::vector<int> kOffsets = JobTotalOffsets();
  CheckHeaderTotals(r, kRecordTypeJob, kJobChildrenIndex, kOffsets);
}

// --- Transaction currencies (type 35) ---------------------------------------------

void CheckTransactionCurrencyRecord(const std::uint8_t* r) {
  constexpr int kCurrency = 24;
  constexpr int kOwner = 28;
  constexpr int kOwnerType = 32;
  constexpr int kDocumentCurrencyRecord = 172;
  const auto currency = FieldAt<std::int32_t>(r, kCurrency);
  if (!RecordExists(kRecordTypeCurrency, currency)) ReportVerifyProblem(115);
  if (currency != 0 && currency == GetCompanyLong(kCompanyLocalCurrencyOffset)) ReportVerifyProblem(120);
  const auto ownerType = FieldAt<std::int16_t>(r, kOwnerType);
  if (ownerType != kRecordTypeJournal && ownerType != kRecordTypeDocument) {
    ReportVerifyProblem(20);
    return;
  }
  const auto owner = FieldAt<std::int32_t>(r, kOwner);
  std::uint8_t* o = owner != 0 ? UseRecord(ownerType, owner) : nullptr;
  if (o == nullptr) {
    ReportVerifyProblem(21);
    return;
  }
  const std::int32_t id = IdOf(r);
  if (ownerType == kRecordTypeJournal) {
    const bool named = FieldAt<std::int32_t>(o, journal::kCurrencyRecord) == id;
    const bool firstLine = FieldAt<std::int32_t>(o, journal::kLineNumber) == 0;
    ReleaseRecord(ownerType, owner);
    if (!named) ReportVerifyProblem(118);
    if (!firstLine) ReportVerifyProblem(121);
    return;
  }
  const bool named = FieldAt<std::int32_t>(o, kDocumentCurrencyRecord) == id;
  ReleaseRecord(ownerType, owner);
  if (!named) ReportVerifyProblem(119);
}

// --- Payroll details (type 45) -------------------------------------------------------

void CheckPayrollDetailRecord(const std::uint8_t* r) {
  constexpr int kCard = 20;
  constexpr int kCategory = 24;
  const auto card = FieldAt<std::int32_t>(r, kCard);
  if (card == 0) {
    ReportVerifyProblem(18);
  } else {
    bool found = false;
    const auto kind = FieldOfRecord<std::int16_t>(kRecordTypeCard, card, kRecordKindOffset, &found);
    if (!found) ReportVerifyProblem(6);
    if (found && kind != kKindEmployeeCard) ReportVerifyProblem(52);
  }
  const auto line = FieldAt<std::int32_t>(r, payroll_detail::kJournalLine);
  if (line == 0) {
    ReportVerifyProblem(62);
  } else {
    bool found = false;
    const auto back = FieldOfRecord<std::int32_t>(kRecordTypeJournal, line, journal::kPayrollDetail, &found);
    if (!found || back != IdOf(r)) RequestRepair(26);
  }
  CheckLink(24, FieldAt<std::int32_t>(r, kCategory), 8);
}

// --- Tax codes (type 30) and their components (type 36) ---------------------------

void CheckTaxCodeRecord(const std::uint8_t* r) {
  constexpr int kSalesAccount = 40;
  constexpr int kPurchasesAccount = 44;
  constexpr int kCard = 48;
  const std::int32_t id = IdOf(r);
  const std::int16_t type = FieldAt<std::int16_t>(r, tax_code::kType);
  if (type == tax_code::kConsolidated) {
    if (TaxCode_ComponentIds(id).empty()) ReportVerifyProblem(77);
    return;
  }
  if (type == 1 || type == 3 || type == 5) CheckLink(kRecordTypeAccount, FieldAt<std::int32_t>(r, kPurchasesAccount), 4);
  if (type == 2 || type == 3 || type == 5) CheckLink(kRecordTypeAccount, FieldAt<std::int32_t>(r, kSalesAccount), 4);
  if (type == 4 || type > 5 || type < 0) return;
  const auto card = FieldAt<std::int32_t>(r, kCard);
  if (card == 0) return;
  bool found = false;
  const auto kind = FieldOfRecord<std::int16_t>(kRecordTypeCard, card, kRecordKindOffset, &found);
  if (!found) ReportVerifyProblem(6);
  if (found && kind != kKindVendorCard) ReportVerifyProblem(52);
}

void CheckTaxComponentRecord(const std::uint8_t* r) {
  const auto component = FieldAt<std::int32_t>(r, tax_component::kComponent);
  const std::int16_t componentType = component != 0 ? GetTaxCodeType(component) : -1;
  if (componentType < 0) ReportVerifyProblem(77);
  if (componentType == tax_code::kConsolidated) ReportVerifyProblem(11);
  const auto owner = FieldAt<std::int32_t>(r, tax_component::kOwner);
  if (owner == 0) {
    ReportVerifyProblem(22);
  } else if (GetTaxCodeType(owner) != tax_code::kConsolidated) {
    ReportVerifyProblem(21);
  }
}

// --- Text records (types 2 and 3) --------------------------------------------------

void CheckNotesRecord(const std::uint8_t* r) {
  constexpr std::int16_t kCompanyOwner = 1;
  constexpr std::int16_t kSlipOwner = 32;
  constexpr std::int16_t kContactOwner = 14;
  const auto ownerType = FieldAt<std::int16_t>(r, kTextOwnerTypeOffset);
  const auto owner = FieldAt<std::int32_t>(r, kTextOwnerIdOffset);
  if (ownerType < 1 || ownerType > kRecordTypeCount) {
    ReportVerifyProblem(20);
    return;
  }
  if (owner == 0) {
    if (ownerType != kCompanyOwner) ReportVerifyProblem(22);
    return;
  }
  std::uint8_t* o = UseRecord(ownerType, owner);
  if (o == nullptr) {
    if (ownerType == kSlipOwner) RequestRepair(4);
    if (ownerType != kSlipOwner && ownerType != kCompanyOwner) ReportVerifyProblem(21);
    return;
  }
  const std::int32_t id = IdOf(r);
  bool named = true;
  if (ownerType == kRecordTypeCard && KindOf(o) == kKindEmployeeCard) {
    named = false;
    for (int offset : {160, 236, 344, 432}) named = named || FieldAt<std::int32_t>(o, offset) == id;
  } else if (ownerType == kContactOwner) {
    named = FieldAt<std::int32_t>(o, 20) == id;
  }
  ReleaseRecord(ownerType, owner);
  if (!named) ReportVerifyProblem(20);
}

void CheckMemoRecord(const std::uint8_t* r) {
  constexpr std::int16_t kStoredType = 8;
  const auto ownerType = FieldAt<std::int16_t>(r, kTextOwnerTypeOffset);
  const auto owner = FieldAt<std::int32_t>(r, kTextOwnerIdOffset);
  if (ownerType != kRecordTypeJournal && ownerType != kStoredType) {
    ReportVerifyProblem(20);
    return;
  }
  if (owner == 0) {
    ReportVerifyProblem(22);
    return;
  }
  std::uint8_t* o = UseRecord(ownerType, owner);
  if (o == nullptr) {
    ReportVerifyProblem(21);
    return;
  }
  const std::int32_t id = IdOf(r);
  bool named = false;
  bool sound = true;
  if (ownerType == kRecordTypeJournal) {
    const bool lineOfSet = FieldAt<std::int32_t>(o, journal::kLineNumber) != 0;
    const auto source = FieldAt<std::int16_t>(o, journal::kSecondKind);
    if (FieldAt<std::int32_t>(o, journal::kHeaderText) == id || FieldAt<std::int32_t>(o, journal::kSecondHeaderText) == id) {
      named = true;
      sound = !lineOfSet;
    }
    if (FieldAt<std::int32_t>(o, journal::kLineText) == id) {
      named = true;
      sound = sound && (lineOfSet || source == 19 || source == 35 || source == 36);
    }
  } else {
    const bool continued = FieldAt<std::int32_t>(o, 56) != 0;
    if (FieldAt<std::int32_t>(o, 40) == id || FieldAt<std::int32_t>(o, 144) == id) {
      named = true;
      sound = !continued;
    }
    if (FieldAt<std::int32_t>(o, 140) == id) {
      named = true;
      sound = sound && (continued || FieldAt<std::int16_t>(o, 82) == 19);
    }
  }
  ReleaseRecord(ownerType, owner);
  if (!named) ReportVerifyProblem(53);
  if (named && !sound) ReportVerifyProblem(35);
}

// --- Bank details (type 37) -------------------------------------------------------------

void CheckBankDetailsRecord(const std::uint8_t* r) {
  constexpr std::int16_t kDepositKind = 210;
  constexpr int kJournalLink = 112;
  if (KindOf(r) != kDepositKind) return;
  const auto line = FieldAt<std::int32_t>(r, kJournalLink);
  if (line == 0) {
    ReportVerifyProblem(22);
  } else if (!RecordExists(kRecordTypeJournal, line)) {
    ReportVerifyProblem(20);
  }
}

namespace {

// A recipe line names the item it builds and, past the heading, a
// component: an existing item other than the one built.
void CheckItemComponentRecord(const std::uint8_t* r) {
  const auto built = FieldAt<std::int32_t>(r, item_component::kBuiltItem);
  if (built == 0) {
    ReportVerifyProblem(79);
  } else {
    CheckLink(kRecordTypeItem, built, 73);
  }
  if (FieldAt<std::int32_t>(r, item_component::kLineNumber) == 0) return;
  const auto component = FieldAt<std::int32_t>(r, item_component::kComponent);
  if (component == 0 || component == built) {
    ReportVerifyProblem(72);
  } else {
    CheckLink(kRecordTypeItem, component, 71);
  }
}

// A slip billing names its slip, and the sale that billed it or, while
// that sale is being entered, its user's pending mark (below 0); a positive
// id names a record of the kind kept beside it.
void CheckSlipBillingRecord(const std::uint8_t* r) {
  constexpr std::int16_t kRecordTypeSlip = 32;
  constexpr std::int16_t kSlipKind = 59;
  constexpr int kSlip = 32;
  constexpr int kOwner = 36;
  constexpr int kOwnerKind = 40;
  const auto slip = FieldAt<std::int32_t>(r, kSlip);
  if (slip == 0) {
    ReportVerifyProblem(102);
  } else if (std::uint8_t* s = UseRecord(kRecordTypeSlip, slip); s == nullptr) {
    ReportVerifyProblem(103);
  } else {
    const std::int16_t kind = KindOf(s);
    ReleaseRecord(kRecordTypeSlip, slip);
    if (kind != kSlipKind) ReportVerifyProblem(112);
  }
  const auto owner = FieldAt<std::int32_t>(r, kOwner);
  if (owner == 0) ReportVerifyProblem(104);
  if (owner <= 0) return;
  const auto ownerKind = FieldAt<std::int16_t>(r, kOwnerKind);
  const bool line = ownerKind == 10;
  if (!line && ownerKind != 22 && ownerKind != 23) {
    ReportVerifyProblem(105);
    return;
  }
  const std::int16_t type = line ? kRecordTypeJournal : kRecordTypeDocument;
  std::uint8_t* o = UseRecord(type, owner);
  if (o == nullptr) {
    ReportVerifyProblem(line ? 62 : 7);
    return;
  }
  const std::int16_t kind = KindOf(o);
  ReleaseRecord(type, owner);
  if (kind != ownerKind) ReportVerifyProblem(line ? 114 : 113);
}

using K = KindRange;

// The rows of the pass: step item, record file, kinds, the family's test of
// each record and its steps before and after the walk. Record file 44 is
// not verified; the last three steps have no file of their own.
const RecordFileCheck kChecks[] = {
    {27, 1, {K{2, 3}, K{5, 5}, K{48, 48}, K{52, 54}, K{126, 126}, K{129, 129}, K{150, 200}, K{206, 208}},
     CheckCompanyRecord, nullptr, nullptr, false},
    {3, 7, {K{10, 10}}, CheckJournalRecord, CountJournalRecordsFromZero, nullptr, false},
    {18, 15, {K{22, 23}}, CheckSalePurchaseRecord, nullptr, nullptr, false},
    {19, 16, {K{24, 25}}, CheckSalePurchaseLineRecord, nullptr, nullptr, false},
    {20, 21, {K{30, 31}}, CheckSaleTemplateRecord, nullptr, nullptr, false},
    {21, 22, {K{32, 33}}, CheckSaleTemplateLineRecord, nullptr, nullptr, false},
    {16, 5, {K{8, 8}, K{57, 57}}, CheckItemRecord, nullptr, nullptr, false},
    {12, 6, {K{9, 9}, K{58, 58}, K{127, 127}}, CheckItemHistoryRecord, nullptr, nullptr, false},
    {9, 4, {K{7, 7}}, CheckAccountRecord, nullptr, nullptr, false},
    {15, 11, {K{15, 18}}, CheckCardRecord, nullptr, nullptr, false},
    {14, 12, {K{19, 19}, K{44, 44}, K{47, 47}}, CheckCardHistoryRecord, nullptr, nullptr, false},
    {11, 13, {K{20, 20}, K{128, 128}}, CheckJobRecord, nullptr, nullptr, false},
    {13, 28, {K{51, 51}, K{131, 131}}, CheckJobBudgetRecord, nullptr, nullptr, false},
    {17, 14, {K{21, 21}}, CheckContactLogRecord, nullptr, nullptr, false},
    {4, 8, {K{11, 11}}, CheckStoredLineRecord, CountStoredLinesFromZero, nullptr, false},
    {22, 9, {K{12, 12}, K{130, 130}}, CheckAllocationRecord, nullptr, nullptr, false},
    {28, 10, {K{13, 13}}, CheckFiscalYearRecord, nullptr, nullptr, false},
    {10, 29, {K{56, 56}}, CheckTermsRecord, nullptr, nullptr, false},
    {23, 30, {K{55, 55}}, CheckTaxCodeRecord, nullptr, nullptr, false},
    // Tax lines of journal entries (kind 7) and of sales and purchases (15).
    {24, 19, {K{7, 7}, K{15, 15}}, CheckTaxLineRecord, nullptr, nullptr, false},
    {5, 2, {K{4, 4}}, CheckNotesRecord, nullptr, nullptr, false},
    {6, 3, {K{6, 6}}, CheckMemoRecord, nullptr, nullptr, false},
    {7, 27, {K{45, 45}}, CheckDocumentAddressRecord, nullptr, nullptr, false},
    {8, 18, {K{27, 27}}, CheckAddressRecord, nullptr, nullptr, false},
    {25, 20, {K{29, 29}, K{46, 46}, K{110, 124}, K{132, 132}, K{145, 146}, K{209, 209}}, CheckListEntryRecord, nullptr,
     nullptr, false},
    {26, 17, {K{26, 26}}, CheckItemComponentRecord, nullptr, nullptr, false},
    {29, 23, {K{34, 34}, K{37, 37}, K{43, 43}, K{148, 148}}, CheckPayrollTaxRecord, nullptr, nullptr, false},
    {30, 24, {K{38, 41}, K{50, 50}, K{205, 205}}, CheckPayrollCategoryRecord, CountPayrollCategoriesFromZero, nullptr,
     false},
    {31, 25, {K{70, 108}, K{218, 218}, K{224, 224}, K{228, 228}}, CheckPayrollLinkRecord, nullptr, nullptr, false},
    {32, 26, {K{42, 42}}, CheckPayLineRecord, nullptr, nullptr, false},
    {33, 31, {K{35, 36}}, CheckTaxTableRecord, nullptr, nullptr, false},
    {34, 32, {K{59, 59}, K{220, 220}}, CheckActivitySlipRecord, nullptr, nullptr, true},
    {35, 33, {K{60, 60}}, CheckSlipBillingRecord, nullptr, nullptr, true},
    {36, 34, {K{65, 65}}, CheckCurrencyRecord, nullptr, nullptr, false},
    {37, 35, {K{66, 66}}, CheckTransactionCurrencyRecord, nullptr, nullptr, false},
    {38, 36, {K{69, 69}}, CheckTaxComponentRecord, nullptr, nullptr, false},
    {42, 37, {K{149, 149}, K{201, 202}, K{210, 210}}, CheckBankDetailsRecord, nullptr, nullptr, false},
    {43, 38, {K{216, 217}}, nullptr, nullptr, nullptr, false},
    {44, 39, {K{211, 211}}, CheckRecordMarkRecord, nullptr, nullptr, false},
    {45, 40, {K{212, 215}, K{219, 219}, K{221, 221}}, CheckMarkUseRecord, nullptr, nullptr, false},
    {47, 41, {K{49, 49}}, CheckLocationRecord, nullptr, nullptr, false},
    {48, 42, {K{125, 125}}, CheckItemLocationRecord, nullptr, nullptr, false},
    {49, 43, {K{203, 203}}, CheckCostLayerRecord, nullptr, nullptr, false},
    {50, 45, {K{223, 223}}, CheckPayrollDetailRecord, nullptr, nullptr, false},
    {51, 46, {K{225, 226}}, CheckAuditLinkRecord, nullptr, nullptr, false},
    {52, 47, {K{227, 227}}, CheckAttachmentRecord, nullptr, nullptr, false},
    {39, 0, {}, nullptr, nullptr, nullptr, false},
    {40, 0, {}, nullptr, nullptr, nullptr, false},
    {41, 0, {}, nullptr, nullptr, CheckPostingBalances, false},
};

}  // namespace

const RecordFileCheck* RecordFileChecks(std::int32_t* count) {
  *count = static_cast<std::int32_t>(std::size(kChecks));
  return kChecks;
}
