// Bank charges and interest (see bank_charges.h).
#include "ledger/bank_charges.h"

#include <cstdio>
#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/display_names.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "ledger/job_field.h"
#include "objects/currency_records.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "objects/window_kinds.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kCheckKindQueue = 7;
constexpr std::int16_t kChargeReferencePrefix = 24;
constexpr std::int16_t kWrongClassFirst = 26;          // charge; interest is + 1
constexpr std::int16_t kWrongClassFirstDeposit = 45;   // from the bank deposit
constexpr std::int16_t kNoAccountFirst = 33;           // charge; interest is + 1
constexpr std::int16_t kNoAccountFirstDeposit = 49;
constexpr std::int16_t kNoDateOffset = 2;
constexpr std::int16_t kNoReferenceOffset = 4;
constexpr std::int16_t kDateContextFirst = 56;  // charge; interest is 57
constexpr std::int32_t kDepositKind = 185;
constexpr std::int32_t kGeneralJournalWindowKind = 19;
constexpr std::int32_t kGeneralJournalClass = 0;
// Spend money for the charge, receive money for the interest.
constexpr std::int32_t kBankingJournals[2] = {3, 4};
constexpr std::int32_t kBankingWindowKinds[2] = {22, 23};
// The account checks of the lines: the first line's also as a bank or
// credit-card account, or every line's as a usable detail account.
constexpr std::int32_t kBankLineChecked = 1;
constexpr std::int32_t kEveryLineChecked = 0;
constexpr std::int32_t kReferenceLength = 8;
constexpr std::int32_t kSideFieldStep = kBankChargesSideStep;
constexpr std::int16_t kJobsTexts = 20107;
constexpr std::int16_t kNoJobQuestionItem = 13;
constexpr std::int16_t kQuestionStyle = 2;
constexpr std::int32_t kReferenceField = 11;
constexpr std::int32_t kDateField = 12;
constexpr std::int32_t kAccountByNameField = 14;
constexpr std::int32_t kAccountField = 17;

constexpr std::int32_t kReconcileKind = 24;
constexpr std::int32_t kBillsBankRole = 13;

std::int32_t rememberedAccounts[2] = {0, 0};

struct Opener {
  std::int32_t bankAccount = 0;
  DayNumber date = 0;
  std::int32_t sourceKind = 0;
};
Opener opener;

bool FromDeposit() { return BankCharges().sourceKind == kDepositKind; }

// The classification of a detail account; -1 when the account is missing
// or a header.
std::int32_t DetailClassification(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return -1;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  const std::int32_t classification = GetField<std::int16_t>(r, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, account);
  return header ? -1 : classification;
}

bool ClassificationFits(std::int32_t classification, std::int32_t side) {
  if (side == kInterestSide) return classification == 3 || classification == 7;
  if (classification == 5 || classification == 8) return true;
  return FromDeposit() && classification == 0;
}

bool SideToRecord(const BankChargesSide& s) { return s.amount != 0 && s.account != 0 && s.date != 0; }

bool DetailJob(std::int32_t jobId) {
  JobObject job;
  JobObject_Construct(job, jobId);
  return job.jobId != 0 && !JobObject_IsHeader(job);
}

// The category of each side to record must be one a new transaction may
// take; a refusal names its field (its message shown).
std::int32_t RefusedCategoryField() {
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    const BankChargesSide& s = BankCharges().sides[side];
    if (SideToRecord(s) && !CategoryField_Validate(s.category, CategoryRecordRef{}, kBankChargesKind, true)) {
      return kBankChargesCategoryFields[side];
    }
  }
  return 0;
}

// With jobs in use, a side to record without a job is recorded only when
// the person says so; otherwise the job field to go to.
std::int32_t RefusedJobField() {
  if (!JobsOptionEnabled(false)) return 0;
  const BankChargesSide* sides = BankCharges().sides;
  const bool chargeLacks = SideToRecord(sides[kChargeSide]) && sides[kChargeSide].job == 0;
  const bool interestLacks = SideToRecord(sides[kInterestSide]) && sides[kInterestSide].job == 0;
  if (!chargeLacks && !interestLacks) return 0;
  if (AskQuestionFromList(kJobsTexts, kNoJobQuestionItem, kQuestionStyle, 1)) return 0;
  return chargeLacks ? kBankChargesJobField : kBankChargesJobField + kSideFieldStep;
}

// The first missing field of a side with an amount (0 when complete),
// with its message.
std::int32_t MissingField(std::int32_t side, std::int16_t* item) {
  const BankChargesSide& s = BankCharges().sides[side];
  if (s.amount == 0) return 0;
  const std::int16_t first = static_cast<std::int16_t>((FromDeposit() ? kNoAccountFirstDeposit : kNoAccountFirst) + side);
  const std::int32_t base = side * kSideFieldStep;
  if (s.reference.IsEmpty()) {
    *item = static_cast<std::int16_t>(first + kNoReferenceOffset);
    return base + kReferenceField;
  }
  if (s.date == 0) {
    *item = static_cast<std::int16_t>(first + kNoDateOffset);
    return base + kDateField;
  }
  if (s.account == 0) {
    *item = first;
    return base + (GetPreferenceValue(kPrefAccountsByName) != 0 ? kAccountByNameField : kAccountField);
  }
  return 0;
}

// Posts one side: on a bank or credit-card account as spend money (the
// charge) or receive money (the interest), on any other account as a
// general journal entry; the bank line and the side's account line, debit
// and credit as the side says. Inside the update; false when posting
// failed or the user is barred from the entry's window (with its message).
bool PostSide(std::int32_t side) {
  const BankChargesState& state = BankCharges();
  const BankChargesSide& s = state.sides[side];
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  lines[0].account = state.bankAccount;
  lines[1].account = s.account;
  if (side == kChargeSide) {
    lines[0].credit = s.amount;
    lines[1].debit = s.amount;
  } else {
    lines[0].debit = s.amount;
    lines[1].credit = s.amount;
  }
  if (s.job != 0) {
    NewZeroedBlock(&lines[1].jobAllocations, sizeof(AllocationEntry));
    if (lines[1].jobAllocations != nullptr) lines[1].jobAllocations[0] = {lines[1].debit, lines[1].credit, s.job, 0, 0};
  }
  Transaction_AssignCategories(lines, s.category);
  const bool banking = CheckLineAccounts(lines, kBankLineChecked, state.currency);
  TransactionHeader* header = nullptr;
  if (IsWindowKindRestricted(banking ? kBankingWindowKinds[side] : kGeneralJournalWindowKind, true)) {
    FreeTransaction(&header, &lines);
    return false;
  }
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = s.date;
  header->yearEnd = s.yearEnd;
  header->memo = NewTextBlock(s.memo.c_str());
  header->journalClass = banking ? kBankingJournals[side] : kGeneralJournalClass;
  header->sourceKind = banking ? kBankingWindowKinds[side] : kGeneralJournalWindowKind;
  header->secondKind = header->sourceKind;
  std::strncpy(header->reference, s.reference.c_str(), sizeof header->reference - 1);
  const bool posted = (banking || CheckLineAccounts(lines, kEveryLineChecked, state.currency)) &&
                      PostTransactionLinesForCurrentWindow(header, &lines) != 0;
  FreeTransaction(&header, &lines);
  return posted && ProgramFailureFlag == 0;
}

bool CheckInsideUpdate() {
  const BankChargesState& state = BankCharges();
  if (DetailClassification(state.bankAccount) < 0) return false;
  for (const BankChargesSide& s : state.sides) {
    if (!SideToRecord(s)) continue;
    if (DetailClassification(s.account) < 0 || (s.job != 0 && !DetailJob(s.job))) return false;
  }
  return true;
}

}  // namespace

BankChargesState& BankCharges() {
  static BankChargesState state;
  return state;
}

sys::CString BankCharges_IdFromDate(DayNumber date) {
  DateRec rec{};
  DayNumberToDateRec(date, &rec);
  const std::int32_t m = rec.month;
  const std::int32_t d = rec.day;
  const std::int32_t y = rec.year % 100;
  const std::int32_t orders[6][3] = {{m, d, y}, {d, m, y}, {y, m, d}, {m, y, d}, {d, y, m}, {y, d, m}};
  std::int32_t order = GetIntlSettings().DateOrder();
  if (order < 0 || order > 5) order = 0;
  char digits[8] = {};
  std::snprintf(digits, sizeof digits, "%02d%02d%02d", static_cast<int>(orders[order][0]),
                static_cast<int>(orders[order][1]), static_cast<int>(orders[order][2]));
  return sys::CString(digits);
}

bool BankCharges_DateAllowed(DayNumber date) { return date != 0 && ClassifyDate(date, false) == kDateAllowed; }

void BankCharges_SetOpener(std::int32_t bankAccount, DayNumber date, std::int32_t sourceKind) {
  opener = Opener{bankAccount, date, sourceKind};
}

void BankCharges_Start() {
  if (opener.sourceKind == 0) opener = Opener{GetLinkedAccount(kBillsBankRole, 0), TodayDayNumber, kReconcileKind};
  BankChargesState& state = BankCharges();
  state = BankChargesState();
  state.bankAccount = opener.bankAccount;
  state.sourceKind = opener.sourceKind;
  const std::int32_t currency = IsMultiCurrencyEnabled() ? GetAccountCurrency(state.bankAccount) : 0;
  state.currency = IsLocalCurrency(currency) ? 0 : currency;
  const DayNumber date = opener.date;
  opener = Opener();
  const bool allowed = BankCharges_DateAllowed(date);
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    BankChargesSide& s = state.sides[side];
    s.account = rememberedAccounts[side];
    if (!allowed) continue;
    s.date = date;
    sys::CString reference = GetIndString(kBankChargesTexts, static_cast<std::int16_t>(kChargeReferencePrefix + side));
    reference += BankCharges_IdFromDate(date);
    s.reference = reference.Left(kReferenceLength);
  }
}

void BankCharges_SetAccount(std::int32_t account, std::int32_t side) {
  rememberedAccounts[side] = account;
  BankCharges().sides[side].account = account;
  if (account == 0) return;
  const std::int32_t classification = DetailClassification(account);
  if (classification < 0 || ClassificationFits(classification, side)) return;
  const std::int16_t first = FromDeposit() ? kWrongClassFirstDeposit : kWrongClassFirst;
  AlertFromStringList(kBankChargesTexts, static_cast<std::int16_t>(first + side));
}

bool BankCharges_AccountFitsCurrency(std::int32_t account) {
  if (!IsMultiCurrencyEnabled()) return true;
  const std::int32_t currency = BankCharges().currency;
  return IsAccountInCurrency(account, currency != 0 ? currency : GetLocalCurrencyId(), true);
}

BankChargesResult BankCharges_Record(std::int32_t* field) {
  BankChargesState& state = BankCharges();
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    std::int16_t item = 0;
    *field = MissingField(side, &item);
    if (*field == 0) continue;
    AlertFromStringList(kBankChargesTexts, item);
    ProgramFailureFlag = 1;
    return BankChargesResult::kIncomplete;
  }
  if (!SideToRecord(state.sides[kChargeSide]) && !SideToRecord(state.sides[kInterestSide])) {
    return BankChargesResult::kRecorded;
  }
  *field = RefusedCategoryField();
  if (*field == 0) *field = RefusedJobField();
  if (*field != 0) {
    ProgramFailureFlag = 1;
    return BankChargesResult::kIncomplete;
  }
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    const BankChargesSide& s = state.sides[side];
    if (!SideToRecord(s)) continue;
    ValidateTransactionDate(s.date, s.yearEnd != 0, static_cast<std::int16_t>(kDateContextFirst + side));
    if (ProgramFailureFlag != 0) {
      *field = side * kSideFieldStep + kDateField;
      return BankChargesResult::kIncomplete;
    }
  }
  if (BeginUpdate() == 0) return BankChargesResult::kRefused;
  bool failed = !CheckInsideUpdate();
  for (std::int32_t side = kChargeSide; side <= kInterestSide && !failed; ++side) {
    if (SideToRecord(state.sides[side])) failed = !PostSide(side);
  }
  failed = failed || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (!failed) return BankChargesResult::kRecorded;
  PostAppEvent(kCheckKindQueue, kBankChargesKind);
  ProgramFailureFlag = 1;
  return BankChargesResult::kRefused;
}
