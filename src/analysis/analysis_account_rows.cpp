// The account rows of the account analyses (analysis_account_rows.h).
#include "analysis/analysis_account_rows.h"

#include "data/company_record.h"
#include "data/record_access.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kAccountChartIndex = 2;  // classification, number, level
constexpr std::int16_t kTopLevel = 1;

// The classification's accounts in chart order, from its top account.
std::vector<std::int32_t> ChartOfClass(std::int16_t classification, std::int16_t scratch) {
  const std::int32_t top = GetAccountByClassKey(classification);
  if (top == 0) return {};
  ResetRecordList(scratch);
  SetCriteriaCount(0);
  AppendRecordsFromIndex(scratch, account::kLevel, kRecordTypeAccount, kAccountChartIndex, top);
  const std::int32_t* walked = RecordListBlock(scratch);
  return walked == nullptr ? std::vector<std::int32_t>{}
                           : std::vector<std::int32_t>(walked, walked + RecordListCount(scratch));
}

}  // namespace

AnalysisAccountFacts AnalysisAccount_Read(std::int32_t id) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeAccount, id, account::kName) : nullptr;
  if (r == nullptr) return {};
  AnalysisAccountFacts f;
  f.found = true;
  f.header = GetField<std::int16_t>(r, account::kHeader) != 0;
  const auto flags = GetField<std::uint32_t>(r, account::kFlags);
  f.withTotal = (flags & account::kHeaderOptionBit) != 0;
  f.creditNormal = (flags & account::kCreditNormalBit) != 0;
  f.level = GetField<std::int16_t>(r, account::kLevel);
  f.classification = GetField<std::int16_t>(r, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, id);
  return f;
}

void AnalysisAccount_AppendClassRows(std::vector<std::int32_t>* rows, std::int16_t classification,
                                     std::int32_t level, std::int16_t scratch) {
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
  for (const std::int32_t id : ChartOfClass(classification, scratch)) {
    const AnalysisAccountFacts f = AnalysisAccount_Read(id);
    if (!f.found || f.level > level) continue;
    closeTo(f.level);
    rows->push_back(id);
    if (f.header && f.withTotal && f.level < level) open.push_back({id, f.level});
  }
  closeTo(0);
}

bool AnalysisAccount_ClassHasSubAccounts(std::int16_t classification, std::int16_t scratch) {
  for (const std::int32_t id : ChartOfClass(classification, scratch)) {
    if (AnalysisAccount_Read(id).level > kTopLevel) return true;
  }
  return false;
}
