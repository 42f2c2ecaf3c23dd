// The verification pass's checks of the smaller record files that mostly
// hold links to others: stored transaction lines (record type 8), fiscal
// years (10), the contact log (14), addresses (18), list entries (20),
// document addresses (27), job budgets (28), activity slips (32),
// currencies (34), record marks (39) and the records that name them (40),
// audit links (46) and attachments (47).
#include <cstring>

#include "data/company_record.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"

namespace {

constexpr std::int16_t kRecordTypeCompany = 1;
constexpr std::int16_t kRecordTypeStoredLine = 8;
constexpr std::int16_t kRecordTypeContactLog = 14;
constexpr std::int16_t kRecordTypeSaleTemplate = 21;
constexpr std::int16_t kRecordTypeListEntry = 20;
constexpr std::int16_t kRecordTypePayrollCategory = 24;
constexpr std::int16_t kRecordTypeMark = 39;
constexpr std::int16_t kKindJob = 20;
constexpr std::int16_t kKindCategory = 128;
constexpr std::int16_t kKindService = 57;

// A job or category link: it must exist (missing), be of the kind when one
// is given (wrongKind) and, unless headers are allowed, not be a header
// job (16).
void CheckJobLink(std::int32_t id, std::int16_t kind, std::int32_t missing, std::int32_t wrongKind, bool noHeader) {
  if (id == 0) return;
  std::uint8_t* job = UseRecord(kRecordTypeJob, id);
  if (job == nullptr) {
    ReportVerifyProblem(missing);
    return;
  }
  const std::int16_t found = KindOf(job);
  const bool header = FieldAt<std::int16_t>(job, job::kHeader) != 0;
  ReleaseRecord(kRecordTypeJob, id);
  if (kind != 0 && found != kind) ReportVerifyProblem(wrongKind);
  if (noHeader && header) ReportVerifyProblem(16);
}

// A card link that must exist (6) and be of one of the kinds (52).
void CheckCardOfKind(std::int32_t card, std::int16_t kind, std::int16_t otherKind) {
  if (card == 0) return;
  bool found = false;
  const auto cardKind = FieldOfRecord<std::int16_t>(kRecordTypeCard, card, kRecordKindOffset, &found);
  if (!found) ReportVerifyProblem(6);
  if (found && cardKind != kind && cardKind != otherKind) ReportVerifyProblem(52);
}

// An owner named by type (at 20) and id (at 16): the type must be one of
// the allowed (20), the id set (22) and existing (21).
void CheckNamedOwner(const std::uint8_t* r, std::int16_t allowed, std::int16_t otherAllowed) {
  constexpr int kOwnerId = 16;
  constexpr int kOwnerType = 20;
  const auto type = FieldAt<std::int16_t>(r, kOwnerType);
  if (type != allowed && type != otherAllowed) {
    ReportVerifyProblem(20);
    return;
  }
  const auto owner = FieldAt<std::int32_t>(r, kOwnerId);
  if (owner == 0) {
    ReportVerifyProblem(22);
  } else if (!RecordExists(type, owner)) {
    ReportVerifyProblem(21);
  }
}

// --- Stored transaction lines (type 8) -------------------------------------------

namespace stored {
constexpr int kAmount = 16;
constexpr int kAccount = 32;
constexpr int kCard = 36;
constexpr int kHeaderText = 40;
constexpr int kJob = 44;
constexpr int kPayrollCategory = 48;
constexpr int kLineNumber = 56;
constexpr int kTaxCode = 60;
constexpr int kFlags = 76;
constexpr int kSourceKind = 82;
constexpr int kPayrollFlag = 86;
constexpr int kCurrency = 120;
constexpr int kSecondAmount = 124;
constexpr int kListEntry = 132;
constexpr int kCategory = 136;
constexpr int kTexts[] = {144, 140};
constexpr std::int16_t kSourceGeneral = 19;
constexpr std::int16_t kSourcePayroll = 40;
constexpr std::uint32_t kSecondAmountBits = (1u << 7) | (1u << 8);
constexpr int kRepairSecondAmounts = 19;
constexpr int kRepairContinuationText = 20;
}  // namespace stored

void CheckStoredLineTexts(const std::uint8_t* r, std::int16_t source) {
  const auto header = FieldAt<std::int32_t>(r, stored::kHeaderText);
  if (header == 0 || !RecordExists(kRecordTypeText3, header)) {
    if (source == stored::kSourcePayroll && FieldAt<std::int32_t>(r, stored::kLineNumber) > 0) {
      RequestRepair(stored::kRepairContinuationText);
    } else if (header != 0) {
      ReportVerifyProblem(10);
    }
  }
  for (int offset : stored::kTexts) CheckLink(kRecordTypeText3, FieldAt<std::int32_t>(r, offset), 10);
}

// --- Activity slips (type 32) -------------------------------------------------------

namespace slip {
constexpr std::int16_t kKindTime = 59;
constexpr std::int16_t kKindPay = 220;
constexpr int kCard = 72;
constexpr int kCustomer = 76;
constexpr int kItem = 80;
constexpr int kJob = 84;
constexpr int kText = 100;
constexpr int kPayrollCategory = 128;
constexpr int kJournalLine = 132;
constexpr std::uint32_t kHourlyBit = 1u << 1;
}  // namespace slip

void CheckSlipItem(const std::uint8_t* r) {
  const auto item = FieldAt<std::int32_t>(r, slip::kItem);
  if (item == 0) {
    ReportVerifyProblem(100);
    return;
  }
  CheckLinkOfKind(kRecordTypeItem, item, 101, kKindService, 111);
}

void CheckSlipPayrollCategory(const std::uint8_t* r) {
  const auto category = FieldAt<std::int32_t>(r, slip::kPayrollCategory);
  if (category == 0) {
    ReportVerifyProblem(17);
    return;
  }
  bool found = false;
  const auto flags = FieldOfRecord<std::uint32_t>(kRecordTypePayrollCategory, category, 16, &found);
  if (!found || (flags & slip::kHourlyBit) == 0) ReportVerifyProblem(8);
}

// --- Currencies (type 34) -------------------------------------------------------------

constexpr int kCurrencyText = 92;
constexpr int kCurrencySlotBits = 96;
constexpr int kCurrencySlots = 24;
constexpr int kAccountCurrency = 544;
constexpr int kReceivablesSlot = 0;
constexpr int kPayablesSlot = 6;

void CheckCurrencySlot(const std::uint8_t* r, int slot, bool local) {
  const auto account = FieldAt<std::int32_t>(r, kCurrencySlots + 4 * slot);
  const bool marked = (FieldAt<std::uint32_t>(r, kCurrencySlotBits) & (1u << slot)) != 0;
  if (account != 0 && !marked) ReportVerifyProblem(46);
  if (account == 0 && marked && slot != kReceivablesSlot && slot != kPayablesSlot) ReportVerifyProblem(47);
  if (account == 0) return;
  bool found = false;
  const auto accountCurrency = FieldOfRecord<std::int32_t>(kRecordTypeAccount, account, kAccountCurrency, &found);
  if (!found) {
    ReportVerifyProblem(4);
    return;
  }
  const bool carriesThis = accountCurrency == IdOf(r);
  const bool mustCarry = !local && (slot == kReceivablesSlot || slot == kPayablesSlot);
  if ((mustCarry || accountCurrency != 0) && !carriesThis) ReportVerifyProblem(122);
}

}  // namespace

void CountStoredLinesFromZero() { Verification.storedLineCount = 0; }

void CheckStoredLineRecord(const std::uint8_t* r) {
  const auto source = FieldAt<std::int16_t>(r, stored::kSourceKind);
  if (source == stored::kSourceGeneral) ++Verification.storedLineCount;
  const double amount = FieldAt<double>(r, stored::kAmount);
  if (amount < 0) ReportVerifyProblem(2);
  CheckLink(kRecordTypeCard, FieldAt<std::int32_t>(r, stored::kCard), 6);
  const auto category = FieldAt<std::int32_t>(r, stored::kPayrollCategory);
  if (source == stored::kSourcePayroll && FieldAt<std::int16_t>(r, stored::kPayrollFlag) == 0 && category == 0) {
    ReportVerifyProblem(17);
  }
  CheckLink(kRecordTypePayrollCategory, category, 8);
  CheckStoredLineTexts(r, source);
  CheckLink(kRecordTypeListEntry, FieldAt<std::int32_t>(r, stored::kListEntry), 131);
  CheckLink(kRecordTypeTaxCode, FieldAt<std::int32_t>(r, stored::kTaxCode), 11);
  CheckJobLink(FieldAt<std::int32_t>(r, stored::kJob), kKindJob, 9, 147, true);
  CheckJobLink(FieldAt<std::int32_t>(r, stored::kCategory), kKindCategory, 148, 149, false);
  if (source != stored::kSourcePayroll) {
    const bool needsLink = FieldAt<std::int16_t>(r, stored::kPayrollFlag) != 0;
    CheckPostingAccount(FieldAt<std::int32_t>(r, stored::kAccount), needsLink);
  }
  if (IsMultiCurrencyEnabled()) CheckLink(kRecordTypeCurrency, FieldAt<std::int32_t>(r, stored::kCurrency), 117);
  if (source != stored::kSourceGeneral) return;
  const double second = FieldAt<double>(r, stored::kSecondAmount);
  if ((FieldAt<std::uint32_t>(r, stored::kFlags) & stored::kSecondAmountBits) != 0 || (second != 0 && second != amount)) {
    RequestRepair(stored::kRepairSecondAmounts);
  }
}

void CheckFiscalYearRecord(const std::uint8_t* r) {
  constexpr int kText = 16;
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kText), 49);
}

void CheckContactLogRecord(const std::uint8_t* r) {
  constexpr int kCard = 16;
  constexpr int kText = 20;
  constexpr int kNoCardByte = 36;
  if ((FieldAt<std::uint8_t>(r, kNoCardByte) & 1u) == 0) {
    const auto card = FieldAt<std::int32_t>(r, kCard);
    if (card == 0) {
      ReportVerifyProblem(18);
    } else {
      CheckLink(kRecordTypeCard, card, 6);
    }
  }
  CheckOwnedRecord(kRecordTypeText2, FieldAt<std::int32_t>(r, kText), kRecordTypeContactLog, IdOf(r), 49, 53);
}

void CheckAddressRecord(const std::uint8_t* r) { CheckNamedOwner(r, kRecordTypeCard, kRecordTypeCard); }

void CheckDocumentAddressRecord(const std::uint8_t* r) {
  CheckNamedOwner(r, kRecordTypeDocument, kRecordTypeSaleTemplate);
}

void CheckListEntryRecord(const std::uint8_t* r) {
  constexpr std::int16_t kKindPaymentMethod = 29;
  constexpr std::int16_t kKindReferral = 46;
  constexpr std::int16_t kKindShipping = 145;
  constexpr std::int16_t kKindPaymentType = 146;
  constexpr int kShortRecordSize = 66;
  constexpr int kFlagByte = 65;
  constexpr int kRepairPaymentFlag = 14;
  constexpr int kKindValue = 32;
  const std::int16_t kind = KindOf(r);
  if (kind == kKindPaymentMethod) {
    if (GetRecordSize(r) == kShortRecordSize && FieldAt<std::uint8_t>(r, kFlagByte) != 0) RequestRepair(kRepairPaymentFlag);
    return;
  }
  const bool wordsClear = FieldAt<std::int32_t>(r, 16) == 0 && FieldAt<std::int32_t>(r, 20) == 0;
  if (kind == kKindReferral && !wordsClear) ReportVerifyProblem(78);
  if (kind == kKindShipping && !wordsClear) ReportVerifyProblem(130);
  if (kind != kKindPaymentType) return;
  if (!wordsClear) ReportVerifyProblem(131);
  const auto value = FieldAt<std::int16_t>(r, kKindValue);
  if (value < 0 || value > 4) ReportVerifyProblem(132);
}

void CheckJobBudgetRecord(const std::uint8_t* r) {
  constexpr std::int16_t kKindJobBudget = 51;
  constexpr int kAccount = 264;
  constexpr int kJob = 268;
  const bool jobBudget = KindOf(r) == kKindJobBudget;
  const auto job = FieldAt<std::int32_t>(r, kJob);
  if (job == 0) {
    ReportVerifyProblem(22);
  } else {
    CheckJobLink(job, jobBudget ? kKindJob : kKindCategory, jobBudget ? 9 : 148, jobBudget ? 147 : 149, true);
  }
  const auto account = FieldAt<std::int32_t>(r, kAccount);
  if (account == 0) {
    ReportVerifyProblem(3);
    return;
  }
  bool found = false;
  const auto header = FieldOfRecord<std::int16_t>(kRecordTypeAccount, account, account::kHeader, &found);
  if (!found) ReportVerifyProblem(4);
  if (found && header != 0) ReportVerifyProblem(14);
}

void CheckActivitySlipRecord(const std::uint8_t* r) {
  const bool pay = KindOf(r) == slip::kKindPay;
  const auto card = FieldAt<std::int32_t>(r, slip::kCard);
  if (card == 0) {
    ReportVerifyProblem(18);
  } else {
    CheckCardOfKind(card, kKindEmployeeCard, pay ? kKindEmployeeCard : kKindVendorCard);
  }
  CheckCardOfKind(FieldAt<std::int32_t>(r, slip::kCustomer), kKindCustomerCard, kKindCustomerCard);
  if (KindOf(r) == slip::kKindTime) CheckSlipItem(r);
  if (pay) CheckSlipPayrollCategory(r);
  CheckJobLink(FieldAt<std::int32_t>(r, slip::kJob), 0, 9, 0, true);
  CheckLink(kRecordTypeJournal, FieldAt<std::int32_t>(r, slip::kJournalLine), 62);
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, slip::kText), 49);
}

void CheckCurrencyRecord(const std::uint8_t* r) {
  CheckOwnedRecord(kRecordTypeText2, FieldAt<std::int32_t>(r, kCurrencyText), kRecordTypeCurrency, IdOf(r), 49, 53);
  const bool local = IdOf(r) == GetLocalCurrencyId();
  for (int slot = 0; slot < kCurrencySlotCount; ++slot) CheckCurrencySlot(r, slot, local);
}

void CheckRecordMarkRecord(const std::uint8_t* r) {
  constexpr int kMarkedId = 16;
  constexpr int kMarkedType = 20;
  const auto type = FieldAt<std::int16_t>(r, kMarkedType);
  if (type < 1 || type > kRecordTypeCount) {
    ReportVerifyProblem(20);
    return;
  }
  const auto id = FieldAt<std::int32_t>(r, kMarkedId);
  if (id == 0) {
    ReportVerifyProblem(22);
  } else if (!RecordExists(type, id)) {
    ReportVerifyProblem(21);
  }
}

void CheckMarkUseRecord(const std::uint8_t* r) {
  constexpr std::int16_t kKindsWithoutValues[] = {214, 215};
  constexpr int kValue = 20;
  constexpr int kMark = 28;
  constexpr int kFlagByte = 36;
  constexpr int kItem = 68;
  const std::int16_t kind = KindOf(r);
  if (kind == kKindsWithoutValues[0] || kind == kKindsWithoutValues[1]) {
    if (FieldAt<std::uint8_t>(r, kFlagByte) != 0) ReportVerifyProblem(155);
    if (FieldAt<std::int32_t>(r, kValue) != 0) ReportVerifyProblem(157);
  }
  if (!RecordExists(kRecordTypeMark, FieldAt<std::int32_t>(r, kMark))) ReportVerifyProblem(156);
  CheckLink(kRecordTypeItem, FieldAt<std::int32_t>(r, kItem), 63);
}

void CheckAuditLinkRecord(const std::uint8_t* r) {
  constexpr std::int16_t kKindRecordLink = 225;
  constexpr int kTargetId = 16;
  constexpr int kCompanyRecord = 20;
  constexpr int kTargetType = 24;
  constexpr int kMarkByte = 26;
  if (KindOf(r) != kKindRecordLink) return;
  const auto type = FieldAt<std::int16_t>(r, kTargetType);
  const bool typeAllowed = type == kRecordTypeContactLog || type == kRecordTypeDocument ||
                           type == kRecordTypeSaleTemplate || type == kRecordTypeStoredLine;
  if (!typeAllowed || !RecordExists(type, FieldAt<std::int32_t>(r, kTargetId))) ReportVerifyProblem(21);
  CheckLink(kRecordTypeCompany, FieldAt<std::int32_t>(r, kCompanyRecord), 82);
  if (FieldAt<std::uint8_t>(r, kMarkByte) == 0) ReportVerifyProblem(173);
}

void CheckAttachmentRecord(const std::uint8_t* r) {
  constexpr std::int32_t kLinkedKind = 259;
  constexpr int kWhat = 24;
  constexpr int kText = 28;
  if (FieldAt<std::int32_t>(r, kWhat) == kLinkedKind) CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kText), 174);
}
