// The record-file checks of the verification pass: the walk every record
// file shares (kind test, record count, progress, stop), the small link
// tests the checks are made of, the check of the journal records and the
// cross-check of posting balances. The table of every record file's check,
// in the order of the pass, is in record_file_check_table.cpp.
#pragma once

#include <cstdint>
#include <cstring>

#include "data/record_access.h"

// Problem codes the walk itself and the journal check report.
constexpr std::int32_t kProblemCountDiffers = 1;
constexpr std::int32_t kProblemWrongKind = 19;
constexpr std::int32_t kProblemEmptyFile = 164;
constexpr std::int32_t kProblemUnbalancedJournal = 144;
constexpr std::int32_t kProblemUnbalancedStored = 143;
constexpr std::int32_t kProblemHeaderTotal = 42;

struct KindRange {
  std::int16_t first;
  std::int16_t last;
};

// One row of the pass: the step it shows, the record file it walks (0 for a
// step without a file), the kinds the file holds, and the file's own tests
// on each record (null while the family that owns the file has none yet).
struct RecordFileCheck {
  std::int16_t stepItem;
  std::int16_t recordType;
  KindRange kinds[8];
  void (*checkRecord)(const std::uint8_t* record);
  void (*beforeWalk)();
  void (*afterWalk)();
  bool needsTimeBilling;
};

// The rows in the order the pass runs them.
const RecordFileCheck* RecordFileChecks(std::int32_t* count);
// The check of one record file, through the shared walk.
void CheckRecordFile(const RecordFileCheck& check);
bool HoldsKind(const RecordFileCheck& check, std::int16_t kind);
void CheckPostingBalances();

// A field of a record, 0 when the record is too short to hold it.
template <typename T>
T FieldAt(const std::uint8_t* record, int offset) {
  T value{};
  if (offset >= 0 && offset + static_cast<int>(sizeof(T)) <= GetRecordSize(record)) {
    std::memcpy(&value, record + offset, sizeof value);
  }
  return value;
}
std::int16_t KindOf(const std::uint8_t* record);
std::int32_t IdOf(const std::uint8_t* record);
bool RecordExists(std::int16_t type, std::int32_t id);
// A field of another record; found tells whether it could be used.
template <typename T>
T FieldOfRecord(std::int16_t type, std::int32_t id, int offset, bool* found) {
  std::uint8_t* record = id != 0 ? UseRecord(type, id) : nullptr;
  *found = record != nullptr;
  if (record == nullptr) return T{};
  T value = FieldAt<T>(record, offset);
  ReleaseRecord(type, id);
  return value;
}
// Reports the code when the id is set and names no record of that type.
void CheckLink(std::int16_t type, std::int32_t id, std::int32_t code);
// Whether any record of the type has the prefix on that index.
bool AnyRecordWithPrefix(std::int16_t type, std::int16_t index, const void* prefix, std::int16_t length);
// A link that, when set, must name a record of the type (missing) of the
// kind (wrongKind).
void CheckLinkOfKind(std::int16_t type, std::int32_t id, std::int32_t missing, std::int16_t kind,
                     std::int32_t wrongKind);
// A record another names, which when set must exist (missing) and name that
// other, by type (at 20) and id (at 16), as its owner (wrongOwner).
void CheckOwnedRecord(std::int16_t type, std::int32_t id, std::int16_t ownerType, std::int32_t owner,
                      std::int32_t missing, std::int32_t wrongOwner);
// The account a posting line names: it must be set (3), exist (4), not be a
// header (14) and, when the line needs it, be marked for links (15). The
// accounts are kept by id for the rest of the walk.
void CheckPostingAccount(std::int32_t account, bool needsLink);

// The families' own tests, one per record file.
// The company records (type 1), the company information record by the
// check of its own.
void CheckCompanyRecord(const std::uint8_t* record);
void CheckCompanyInformationRecord(const std::uint8_t* record);
void CheckJournalRecord(const std::uint8_t* record);
void CheckAccountRecord(const std::uint8_t* record);
void CheckAllocationRecord(const std::uint8_t* record);
void CheckJobRecord(const std::uint8_t* record);
void CheckTransactionCurrencyRecord(const std::uint8_t* record);
void CheckPayrollDetailRecord(const std::uint8_t* record);
void CheckTaxCodeRecord(const std::uint8_t* record);
void CheckTaxComponentRecord(const std::uint8_t* record);
void CheckNotesRecord(const std::uint8_t* record);
void CheckMemoRecord(const std::uint8_t* record);
void CheckBankDetailsRecord(const std::uint8_t* record);
void CheckCardRecord(const std::uint8_t* record);
void CheckCardHistoryRecord(const std::uint8_t* record);
void CheckTaxLineRecord(const std::uint8_t* record);
void CheckItemRecord(const std::uint8_t* record);
void CheckLocationRecord(const std::uint8_t* record);
void CheckItemLocationRecord(const std::uint8_t* record);
void CheckCostLayerRecord(const std::uint8_t* record);
void CheckItemHistoryRecord(const std::uint8_t* record);
void CheckSalePurchaseRecord(const std::uint8_t* record);
void CheckSalePurchaseLineRecord(const std::uint8_t* record);
// Recurring sale and purchase templates (type 21) and their lines (type 22).
void CheckSaleTemplateRecord(const std::uint8_t* record);
void CheckSaleTemplateLineRecord(const std::uint8_t* record);
void CheckTermsRecord(const std::uint8_t* record);
void CountJournalRecordsFromZero();
// Stored transaction lines (type 8), counting the general journal's for the
// posting cross-check, and the smaller files of links.
void CheckStoredLineRecord(const std::uint8_t* record);
void CountStoredLinesFromZero();
void CheckFiscalYearRecord(const std::uint8_t* record);
void CheckContactLogRecord(const std::uint8_t* record);
void CheckAddressRecord(const std::uint8_t* record);
void CheckDocumentAddressRecord(const std::uint8_t* record);
void CheckListEntryRecord(const std::uint8_t* record);
void CheckJobBudgetRecord(const std::uint8_t* record);
void CheckActivitySlipRecord(const std::uint8_t* record);
void CheckCurrencyRecord(const std::uint8_t* record);
void CheckRecordMarkRecord(const std::uint8_t* record);
void CheckMarkUseRecord(const std::uint8_t* record);
void CheckAuditLinkRecord(const std::uint8_t* record);
void CheckAttachmentRecord(const std::uint8_t* record);
// Payroll taxes (type 23), categories (24, counting the employer expenses),
// their links (25), pay lines (26) and tax tables (31).
void CheckPayrollTaxRecord(const std::uint8_t* record);
void CheckPayrollCategoryRecord(const std::uint8_t* record);
void CountPayrollCategoriesFromZero();
void CheckPayrollLinkRecord(const std::uint8_t* record);
void CheckPayLineRecord(const std::uint8_t* record);
void CheckTaxTableRecord(const std::uint8_t* record);
