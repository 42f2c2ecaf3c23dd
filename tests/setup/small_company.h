// A small company for the record-file checks: a chart of two trees (assets
// and income, each a root, a header and a detail account), the default
// location, a job with a header above it, one general journal transaction
// posted with its memo, one job share of its first line, and a consolidated
// tax code of one component.
#pragma once

#include <cstring>

#include "core/memory.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/posting.h"
#include "objects/tax_code_records.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"

namespace setuptest {

constexpr std::int16_t kLocationType = 41;
constexpr std::int16_t kLocationKind = 49;

struct SmallCompany {
  std::int32_t assetsRoot = 0, currentAssets = 0, checking = 0;
  std::int32_t incomeRoot = 0, income = 0, sales = 0;
  std::int32_t headerJob = 0, job = 0, share = 0;
  std::int32_t firstLine = 0;
  std::int32_t memo = 0;
  std::int32_t consolidatedCode = 0, componentCode = 0, component = 0;
};

inline std::int32_t AddAccount(std::int32_t parent, std::int16_t level, std::int16_t classification, bool header,
                               std::int32_t number, const char* name) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  const bool creditNormal = classification == 1 || classification == 2 || classification == 3 || classification == 7;
  PutField<std::int32_t>(r, account::kParent, parent);
  PutField<std::int32_t>(r, account::kNumber, number);
  PutField<std::int16_t>(r, account::kLevel, level);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int16_t>(r, account::kHeader, header ? 1 : 0);
  PutField<std::int16_t>(r, account::kDetail, header ? 0 : 1);
  PutField<std::int16_t>(r, account::kType, 1);
  PutField<std::uint32_t>(r, account::kFlags, creditNormal ? 1u : 0u);
  PutFieldText(r, account::kName, name, account::kNameLength);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

inline std::int32_t AddJob(std::int32_t parent, std::int16_t level, bool header, const char* name) {
  constexpr int kJobLevel = 784;
  constexpr int kJobName = 788;
  std::int32_t id = 0;
  NewRecord(kRecordTypeJob, 20, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
  PutField<std::int32_t>(r, job::kParent, parent);
  PutField<std::int16_t>(r, kJobLevel, level);
  PutField<std::int16_t>(r, job::kHeader, header ? 1 : 0);
  PutFieldText(r, kJobName, name, 16);
  ReleaseRecord(kRecordTypeJob, id);
  return id;
}

// The chart of accounts as company-file creation stores it: a root of
// level 0 for the balance sheet (class 0) and one for profit and loss
// (class 3), headers at level 1, detail accounts from level 2.
inline SmallCompany MakeSmallChart() {
  SmallCompany c;
  c.assetsRoot = AddAccount(0, 0, 0, true, 0, "Assets");
  c.currentAssets = AddAccount(c.assetsRoot, 1, 0, true, 0, "Current Assets");
  c.checking = AddAccount(c.currentAssets, 2, 0, false, 1110, "Checking");
  c.incomeRoot = AddAccount(0, 0, 3, true, 0, "Income Root");
  c.income = AddAccount(c.incomeRoot, 1, 3, true, 0, "Income");
  c.sales = AddAccount(c.income, 2, 3, false, 4110, "Sales");
  std::int32_t location = 0;
  NewRecord(kLocationType, kLocationKind, &location);
  c.headerJob = AddJob(0, 1, true, "Projects");
  c.job = AddJob(c.headerJob, 2, false, "Kitchen");
  return c;
}

// One general journal transaction of two lines, posted.
inline std::int32_t PostTwoLines(DayNumber date, std::int32_t debitAccount, std::int32_t creditAccount, double amount) {
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = date;
  header->sourceKind = 19;
  header->secondKind = 19;
  std::memcpy(header->reference, "GJ000001", 8);
  header->memo = NewTextBlock("Opening sale");
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  lines[0].account = debitAccount;
  lines[0].debit = amount;
  lines[1].account = creditAccount;
  lines[1].credit = amount;
  const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
  FreeTransaction(&header, &lines);
  return first;
}

inline SmallCompany MakeSmallCompany() {
  SmallCompany c;
  if (!BeginUpdate()) return c;
  c = MakeSmallChart();
  c.firstLine = PostTwoLines(DayNumberOf(2005, 3, 15), c.checking, c.sales, 100.0);
  NewRecord(kRecordTypeAllocation, kKindJobAllocation, &c.share);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, c.share, allocation::kSize);
  PutField<std::int32_t>(r, allocation::kJournalLine, c.firstLine);
  PutField<std::int32_t>(r, allocation::kTarget, c.job);
  ReleaseRecord(kRecordTypeAllocation, c.share);
  const std::uint8_t* line = UseRecord(kRecordTypeJournal, c.firstLine);
  c.memo = GetField<std::int32_t>(line, journal::kHeaderText);
  ReleaseRecord(kRecordTypeJournal, c.firstLine);
  c.consolidatedCode = objectstest::MakeTaxCode("GST", tax_code::kConsolidated);
  c.componentCode = objectstest::MakeTaxCode("VAT", 1, 10.0);
  objectstest::AddTaxComponent(c.consolidatedCode, c.componentCode, 1);
  c.component = LastRecordId(tax_component::kRecordType, 1);
  EndUpdate();
  return c;
}

}  // namespace setuptest
