// Fuzz target of the year end over damaged records: the input bytes are
// records of the kinds the integrity checks, the purges and the year change
// read (type and kind from a table, then a length and the body), written
// into a company file of fiscal year 2025 inside one update; then every
// integrity check runs, the purges run, and a new fiscal year starts. No
// read may go past a record (the engine keeps each one in a block of its
// own length, so ASan sees it). The damage is met by a refusal: the failure
// flag, or an internal error, which would end the program with its message
// before the update commits; here it ends the input instead, and the next
// one starts on a company file made afresh. Otherwise the update is aborted
// at the end, so every input starts from the same file.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz_company.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/tax_summary.h"
#include "data/updates.h"
#include "inventory/inventory_engine.h"
#include "objects/audit_log.h"
#include "objects/card_updates.h"
#include "inventory/cost_layer_record.h"
#include "objects/item_history.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "setup/integrity_checks.h"
#include "setup/new_fiscal_year.h"
#include "setup/record_purges.h"
#include "trade/sale_purchase_histories.h"
#include "trade/sale_purchase_purge.h"
#include "windows/event_queues.h"

namespace {

struct RecordKind {
  std::int16_t type;
  std::int16_t kind;
};

// The records the year end reads; slips and their links by their types.
constexpr RecordKind kRecordKinds[] = {
    {kRecordTypeJournal, kKindJournalLine},     {kRecordTypeJournal, kKindStoredLine},
    {kRecordTypeDocument, kKindSale},           {kRecordTypeDocument, kKindPurchase},
    {kRecordTypeDocumentLine, kKindSaleLine},   {kRecordTypeDocumentLine, kKindPurchaseLine},
    {kRecordTypeAccount, kKindAccount},         {kRecordTypeItem, kKindItem},
    {kRecordTypeAudit, 100},                    {kRecordTypeAudit, 215},
    {kRecordTypeAudit, 221},                    {kRecordTypeTaxSummary, 1},
    {kRecordTypeAllocation, kKindJobAllocation}, {kRecordTypeCard, kKindCustomerCard},
    {kRecordTypeCard, kKindVendorCard},         {kRecordTypeJob, 20},
    {kRecordTypeContactLog, kKindContactLog},   {kRecordTypeHistory, kKindItem},
    {kRecordTypeCostLayer, kKindCostLayer},     {32, 1},
    {32, 2},                                    {33, 22},
    {kRecordTypeTransactionCurrency, 1},
};
constexpr std::size_t kRecordKindCount = sizeof kRecordKinds / sizeof kRecordKinds[0];

// The id and kind the engine keeps at 8 and 12 stay its own; a record is
// never shorter than that header.
constexpr std::size_t kIdOffset = 8;
constexpr std::size_t kKindOffset = 12;

void NoHeading(FiscalYearStep) {}

// Writes the records the bytes describe: a table entry, a length of up to
// 1,023 bytes, then the body (short at the end of the input, and filled
// with zeros up to the header).
void WriteRecords(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  while (at + 3 <= size) {
    const RecordKind& pick = kRecordKinds[data[at] % kRecordKindCount];
    std::size_t length = (static_cast<std::size_t>(data[at + 1]) | static_cast<std::size_t>(data[at + 2] & 3) << 8);
    at += 3;
    std::string body(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
    at += body.size();
    body.resize(std::max<std::size_t>(body.size(), kRecordHeaderSize));
    std::int32_t id = 0;
    NewRecord(pick.type, pick.kind, &id);
    if (id == 0 || UseRecord(pick.type, id) == nullptr) continue;
    std::memcpy(body.data() + kIdOffset, &id, 4);
    std::memcpy(body.data() + kKindOffset, &pick.kind, 2);
    SetRecordHandle(pick.type, id, body.data(), static_cast<std::int32_t>(body.size()));
    ReleaseRecord(pick.type, id);
  }
}

void RunChecks() {
  const IntegrityRange year{{DayNumberOf(2025, 1, 1), false}, {DayNumberOf(2025, 12, 31), true}};
  IntegrityCheck_FutureDated(year);
  IntegrityCheck_PaymentsBeforeDocuments(year);
  IntegrityCheck_OrderDeposits(year);
  IntegrityCheck_AuditEntries(year);
  IntegrityCheck_TaxAmounts(TaxSide::kCollected, year);
  IntegrityCheck_TaxAmounts(TaxSide::kPaid, year);
  IntegrityCheck_TradeTotals(TradeSide::kCustomers, year);
  IntegrityCheck_TradeTotals(TradeSide::kVendors, year);
  IntegrityCheck_InventoryValue(year);
  IntegrityCheck_JobsOnDocumentLines(year);
  IntegrityCheck_JobsOnJournalLines(year);
}

void RunPurges(std::uint8_t choice) {
  const PurgeCutoff cutoff{DayNumberOf(2025, 1 + choice % 12, 1), (choice & 0x80) != 0};
  PurgeAllClosedDocuments(cutoff);
  PurgeAllSlips(cutoff, false);
  PurgeAllSlips(cutoff, true);
  PurgeAuditLog(cutoff, choice & 1);
  for (std::int32_t id = 1; id <= 3; ++id) {
    PurgeContactLog(id, cutoff, (choice & 2) != 0);
    PurgeItemAudit(id, cutoff);
  }
  JournalPurgeOptions options;
  options.cutoff = cutoff;
  options.ignorePeriod13 = (choice & 4) != 0;
  options.protectPayroll = (choice & 8) != 0;
  options.reconciledOnly = {1, 2};
  PurgeJournalEntries(options);
}

// A year change to 2026 ending in the month the byte picks, with 12 or 13
// periods and history kept or not.
void StartNewYear(std::uint8_t choice) {
  NewYearPurges purges;
  purges.keepHistory = (choice & 0x10) != 0;
  purges.historyYears = static_cast<std::int16_t>(choice % 7);
  purges.purgeStockAudit = (choice & 0x20) != 0;
  const auto lastMonth = static_cast<std::int16_t>(1 + choice % 12);
  NewFiscalYear_Run(2026, lastMonth, (choice & 0x40) != 0 ? 13 : 12, purges, NoHeading);
}

void RunOnRecords(const std::uint8_t* data, std::size_t size) {
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) __builtin_trap();
  WriteRecords(data + 2, size - 2);
  RunChecks();
  ProgramFailureFlag = 0;
  RunPurges(data[0]);
  ProgramFailureFlag = 0;
  StartNewYear(data[1]);
  MarkUpdateForAbort();
  EndUpdate();
  ProgramFailureFlag = 0;
  ReloadCompanySettings();
  if (CountUsedRecords() != 0 || GetUpdateNesting() != 0) __builtin_trap();
}

void InstallYearEndHooks() {
  InstallDocumentPurgeHooks();
  InstallDocumentHistoryHook();
  InstallInventoryEngineHooks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 2) fuzzcompany::RunInput(data, size, InstallYearEndHooks, nullptr, RunOnRecords);
  return 0;
}
