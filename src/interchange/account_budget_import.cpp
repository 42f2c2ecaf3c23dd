// The account budget importer: the budgets of one account per record.
#include "interchange/account_budget_import.h"

#include "core/failure.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "interchange/account_import.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "ledger/account_tree.h"
#include "objects/balance_updaters.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"

namespace {

// Turns one record of a budgets file into changes to one account's stored budgets. The columns are
// first collected in BudgetImportValues, then the account is found and checked, and StoreBudgets
// adds the differences inside an update. State lives across the records of a run and is reset on
// the first one, so the order of the records matters. Problems gather in ImportStatusCode, and a
// negative value there keeps the record from being stored.
constexpr std::int32_t kFirstYearField = 3;
constexpr std::int32_t kSecondYearField = 15;
constexpr std::int32_t kLastField = 26;
constexpr std::int32_t kBudgets = 26;  // 13 per year
constexpr std::int32_t kEarningsRole = 0;
constexpr std::int16_t kBudgetWindowKind = 228;
constexpr std::int16_t kAccountParameter = 1321;

constexpr std::int32_t kNoAccountNumber = -1;
constexpr std::int32_t kNoSuchAccount = -209;
constexpr std::int32_t kHeaderBudget = -210;
constexpr std::int32_t kBudgetExists = -211;
// Positive, unlike the codes above: the unreadable amount is dropped and the record's other
// amounts can still be stored.
constexpr std::int32_t kNotANumber = 567;

// The import-wide state, set up on a run's first record.
struct BudgetImportState {
  // Handed to AddToAccountPeriodField; turns false for the rest of the run once current earnings
  // itself has been imported.
  bool rollUp = true;
  double earningsSnapshot[kBudgets] = {};
};
BudgetImportState State;

// Both arrays are indexed by the field number itself, so slots 0 to 2 stay unused.
struct BudgetImportValues {
  bool numberGiven = false;
  std::int16_t classification = 0;
  std::int32_t number = 0;
  bool given[kLastField + 1] = {};
  double amount[kLastField + 1] = {};
};

// The run's three counts stand in for a start flag, so they must be back at zero before another
// run begins.
bool IsFirstRecordOfRun() { return ImportCounts.clean + ImportCounts.rejected + ImportCounts.warnings == 0; }

// The stored budget of a budget field (3 to 26).
double StoredBudget(const std::uint8_t* record, std::int32_t field) {
  // Each budget is an 8-byte double: field 3 reads offset 0 of the first year, field 14 offset 88,
  // and field 15 offset 0 of the second year.
  if (field < kSecondYearField) return GetField<double>(record, account::kFirstBudgets + 8 * (field - kFirstYearField));
  return GetField<double>(record, account::kSecondBudgets + 8 * (field - kSecondYearField));
}

std::int32_t BudgetFieldId(std::int32_t field) {
  return field < kSecondYearField ? account::kFieldFirstBudget + field - kFirstYearField
                                  : account::kFieldSecondBudget + field - kSecondYearField;
}

// The snapshot index of a budget field: the stored order, 13 per year.
std::int32_t SnapshotIndex(std::int32_t field) {
  // Field 14 gives 11 and field 15 gives 13. Index 12, the first year's thirteenth period, has no
  // import field.
  return field < kSecondYearField ? field - kFirstYearField : 13 + field - kSecondYearField;
}

void TakeEarningsSnapshot() {
  // Reset before the early return, so a run without a current-earnings account still starts with
  // zeros and rolling up on.
  State = BudgetImportState{};
  const std::int32_t earnings = GetLinkedAccount(kEarningsRole, 0);
  const std::uint8_t* record = earnings == 0 ? nullptr : UseRecordAtLeast(kRecordTypeAccount, earnings, account::kSize);
  if (record == nullptr) return;
  for (std::int32_t i = 0; i < 13; ++i) {
    State.earningsSnapshot[i] = GetField<double>(record, account::kFirstBudgets + 8 * i);
    State.earningsSnapshot[13 + i] = GetField<double>(record, account::kSecondBudgets + 8 * i);
  }
  ReleaseRecord(kRecordTypeAccount, earnings);
}

void ReadBudgetField(std::int16_t field, sys::CString text, BudgetImportValues& v) {
  if (field == 1) {
    v.numberGiven = true;
    NoteImportError(ParseImportAccountNumber(text, &v.classification, &v.number));
    return;
  }
  if (field < kFirstYearField || field > kLastField) return;
  AllowAmountImportChars(19, true, true);
  // Copied before the character check, so the number is parsed from the column's own text whatever
  // the check does to its argument.
  sys::CString plain = text;
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseFractionNumber(plain, 2) == 0) {
    NoteImportError(kNotANumber);
    return;
  }
  v.given[field] = true;
  // ParsedNumberValue is shared and holds the latest parse, so it is taken before another column
  // is read.
  v.amount[field] = RoundToDecimals(2, ParsedNumberValue);
}

bool ReadBudgetRecord(BudgetImportValues& v) {
  return ReadMatchedImportFields([&v](std::int16_t field, const sys::CString& text) { ReadBudgetField(field, text, v); });
}

bool AnyBudgetGiven(const BudgetImportValues& v) {
  for (std::int32_t f = kFirstYearField; f <= kLastField; ++f) {
    if (v.given[f]) return true;
  }
  return false;
}

// Whether a given period already holds a budget.
bool OverwritesBudget(std::int32_t id, const std::uint8_t* record, const BudgetImportValues& v) {
  const bool earnings = id == GetLinkedAccount(kEarningsRole, 0);
  for (std::int32_t f = kFirstYearField; f <= kLastField; ++f) {
    if (!v.given[f]) continue;
    const double stored = earnings ? State.earningsSnapshot[SnapshotIndex(f)] : StoredBudget(record, f);
    if (stored != 0) return true;
  }
  return false;
}

// Budgets are changed by differences, so that parent accounts can take the same change. For a
// credit-normal account with -300 stored, an imported 500 becomes -500 and the change is -200.
void StoreBudgets(std::int32_t id, const BudgetImportValues& v) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return;
  const bool creditNormal = (GetField<std::uint32_t>(record, account::kFlags) & account::kCreditNormalBit) != 0;
  double change[kLastField + 1] = {};
  for (std::int32_t f = kFirstYearField; f <= kLastField; ++f) {
    if (v.given[f]) change[f] = RoundToDecimals(2, NegateIf(creditNormal ? 1 : 0, v.amount[f]) - StoredBudget(record, f));
  }
  // The differences are complete by now, so the record is released before the tree is updated.
  ReleaseRecord(kRecordTypeAccount, id);
  // Set before the loop, so current earnings' own changes are already added with rolling up off.
  if (id == GetLinkedAccount(kEarningsRole, 0)) State.rollUp = false;
  for (std::int32_t f = kFirstYearField; f <= kLastField; ++f) {
    if (change[f] != 0) AddToAccountPeriodField(id, change[f], BudgetFieldId(f), State.rollUp);
  }
  void* params = nullptr;
  AppendPackedParameter(&params, kAccountParameter, 2, &id);
  NotifyCheckWindow(kBudgetWindowKind, params);
}

}  // namespace

std::int32_t ImportAccountBudgets() {
  ImportStatusCode = 0;
  if (IsFirstRecordOfRun()) {
    TakeEarningsSnapshot();
  }
  BudgetImportValues v;
  const bool any = ReadBudgetRecord(v);
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (!any) return 0;
  if (!v.numberGiven) NoteImportError(kNoAccountNumber);
  std::int32_t id = 0;
  if (ImportStatusCode >= 0) {
    id = FindAccountByNumber(v.classification, v.number);
    if (id == 0) NoteImportError(kNoSuchAccount);
  }
  // BeginUpdate stands last because a successful call must be matched by EndUpdate; the earlier
  // tests keep refused records from opening an update.
  if (id != 0 && ImportStatusCode >= 0 && ProgramFailureFlag == 0 && BeginUpdate()) {
    const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    // An unreadable account is treated as a header, which keeps the null record away from
    // OverwritesBudget and StoreBudgets.
    const bool header = record == nullptr || GetField<std::int16_t>(record, account::kHeader) != 0;
    const bool overwrites = !header && ImportSettings.duplicateOption == 0 && OverwritesBudget(id, record, v);
    if (record != nullptr) ReleaseRecord(kRecordTypeAccount, id);
    if (header && AnyBudgetGiven(v)) NoteImportError(kHeaderBudget);
    if (overwrites) NoteImportError(kBudgetExists);
    if (!header && ImportStatusCode >= 0) StoreBudgets(id, v);
    // The abort has to be marked before EndUpdate closes the update.
    if (ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
    // A header account whose record brings no amounts is passed over without an error or a log
    // entry.
    if (header && !AnyBudgetGiven(v)) return 0;
  }
  LogImportRecord();
  return ImportStatusCode < 0 ? 0 : id;
}

void ImportAccountBudgetRecord() { ImportAccountBudgets(); }
