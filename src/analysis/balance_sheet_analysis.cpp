// The balance sheet analysis's rows and figures (balance_sheet_analysis.h).
#include "analysis/balance_sheet_analysis.h"

#include <vector>

#include "analysis/period_balances.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kAccountChartIndex = 2;  // classification, number, level
constexpr std::int16_t kBalanceSheetClasses = 3;

BalanceSheetAnalysisState state;

struct AccountFacts {
  bool found = false;
  bool header = false;
  bool withTotal = false;
  std::int16_t level = 0;
  std::int16_t classification = 0;
};

AccountFacts ReadAccount(std::int32_t id) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeAccount, id, account::kName) : nullptr;
  if (r == nullptr) return {};
  AccountFacts f;
  f.found = true;
  f.header = GetField<std::int16_t>(r, account::kHeader) != 0;
  f.withTotal = (GetField<std::uint32_t>(r, account::kFlags) & account::kHeaderOptionBit) != 0;
  f.level = GetField<std::int16_t>(r, account::kLevel);
  f.classification = GetField<std::int16_t>(r, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, id);
  return f;
}

// The classification's accounts down to the level, in chart order, each
// header marked for a total closed by its total row.
void AppendClassRows(std::vector<std::int32_t>* rows, std::int16_t classification, std::int32_t level) {
  const std::int32_t top = GetAccountByClassKey(classification);
  if (top == 0) return;
  constexpr std::int16_t kScratch = kBalanceSheetRows;
  ResetRecordList(kScratch);
  SetCriteriaCount(0);
  AppendRecordsFromIndex(kScratch, account::kLevel, kRecordTypeAccount, kAccountChartIndex, top);
  const std::int32_t* walked = RecordListBlock(kScratch);
  const std::vector<std::int32_t> chart(walked, walked + RecordListCount(kScratch));
  struct Open {
    std::int32_t id;
    std::int16_t level;
  };
  std::vector<Open> open;
  const auto closeTo = [&](std::int16_t depth) {
    while (!open.empty() && open.back().level >= depth) {
      rows->push_back(-open.back().id);
      open.pop_back();
    }
  };
  for (const std::int32_t id : chart) {
    const AccountFacts f = ReadAccount(id);
    if (!f.found || f.level > level) continue;
    closeTo(f.level);
    rows->push_back(id);
    if (f.header && f.withTotal && f.level < level) open.push_back({id, f.level});
  }
  closeTo(0);
}

void BalanceSheetRowsCase(std::int16_t n) {
  std::vector<std::int32_t> rows;
  for (std::int16_t k = 0; k < kBalanceSheetClasses; ++k) {
    std::vector<std::int32_t> classRows;
    AppendClassRows(&classRows, k, state.level);
    if (classRows.empty()) continue;
    if (!rows.empty()) rows.push_back(0);
    rows.insert(rows.end(), classRows.begin(), classRows.end());
  }
  ResetRecordList(n);
  SetRecordListFromArray(rows.data(), static_cast<std::int32_t>(rows.size()), n);
}

double Percent(double part, double whole) { return part * 100 / whole; }

}  // namespace

BalanceSheetAnalysisState& BalanceSheetAnalysisNow() { return state; }

bool BalanceSheetView_Compares(std::int32_t view) { return view == 2 || view == 4; }

double BalanceSheet_Balance(std::int32_t account, std::int32_t view, std::int32_t period) {
  if (view == 3) return Account_SumPeriods(account, period, true, false);
  return Account_GetPeriodBalance(account, period, view == 1 ? 0 : 1);
}

double BalanceSheet_Comparison(std::int32_t account, std::int32_t view, std::int32_t period) {
  if (view == 2) return Account_GetPeriodBalance(account, period, 0);
  if (view == 4) return Account_SumPeriods(account, period, true, false);
  return 0;
}

BalanceSheetRow BalanceSheet_Row(std::int32_t rowId, const BalanceSheetAnalysisState& s) {
  BalanceSheetRow row;
  row.total = rowId < 0;
  row.account = row.total ? -rowId : rowId;
  const AccountFacts f = ReadAccount(row.account);
  if (!f.found) return row;
  row.header = f.header;
  row.level = f.level;
  row.shown = true;
  // A header above the level shows its name alone; its total row, when it
  // has one, carries the amounts.
  if (f.header && f.level < s.level && !row.total) return row;
  row.amounts = true;
  row.balance = BalanceSheet_Balance(row.account, s.view, s.period);
  if (BalanceSheetView_Compares(s.view)) {
    row.comparison = BalanceSheet_Comparison(row.account, s.view, s.period);
    row.hasPercent = row.comparison != 0;
    if (row.hasPercent) row.percent = Percent(row.balance - row.comparison, row.comparison);
    return row;
  }
  const double whole = BalanceSheet_Balance(GetAccountByClassKey(f.classification), s.view, s.period);
  row.hasPercent = whole != 0;
  if (row.hasPercent) row.percent = Percent(row.balance, whole);
  return row;
}

void InstallBalanceSheetRows() { SetRecordListCase(kBalanceSheetRows, BalanceSheetRowsCase); }
