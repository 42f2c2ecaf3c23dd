// Payroll taxes and tax-table rows kept between engine runs; see kept_tax_tables.h.
#include "payroll/kept_tax_tables.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "data/record_access.h"
#include "data/record_cache.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/remembered_value.h"
#include "payroll/tax_table_rows.h"

namespace {

using RowsKey = std::tuple<std::int32_t, std::int16_t, std::int32_t>;
using HistoryKey = std::tuple<std::int32_t, std::int32_t, std::int16_t>;

struct Kept {
  int runs = 0;
  bool keeping = false;
  std::uint64_t changeCount = 0;
  std::map<std::string, std::int32_t> taxOfCode;
  std::map<std::int32_t, KeptTax> taxes;
  std::map<RowsKey, std::vector<std::int32_t>> rowIds;
  std::map<std::int32_t, KeptTaxRow> rows;
  std::map<HistoryKey, std::int32_t> historyOf;
  std::map<std::int32_t, KeptHistory> history;
};

Kept kept;

void DropKept() {
  kept.taxOfCode.clear();
  kept.taxes.clear();
  kept.rowIds.clear();
  kept.rows.clear();
  kept.historyOf.clear();
  kept.history.clear();
}

std::string PaddedCode(const char* code) {
  std::string padded(code, strnlen(code, 4));
  padded.resize(4, ' ');
  return padded;
}

KeptTax ReadTax(std::int32_t id) {
  KeptTax tax;
  if (id <= 0) return tax;
  tax.id = id;
  tax.code = PayrollTax_GetName(id).c_str();
  tax.companion = PayrollTax_GetCompanionCode(id).c_str();
  tax.flags = PayrollTax_GetFlagWord(id);
  tax.category = PayrollTax_GetCategory(id);
  return tax;
}

std::vector<std::int32_t> ReadRowIds(std::int32_t tax, std::int16_t kind, std::int32_t group) {
  std::uint8_t key[10];
  PutField<std::int16_t>(key, 0, kind);
  PutField<std::int32_t>(key, 2, tax);
  PutField<std::int32_t>(key, 6, group);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(tax_table_row::kRecordType, tax_table_row::kIndexByTax, key, 10, kRelationEqual);
       id != 0; id = NextMatchingRecordId(tax_table_row::kRecordType, tax_table_row::kIndexByTax, key, 10, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

bool ReadRow(std::int32_t id, KeptTaxRow* row) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(tax_table_row::kRecordType, id, tax_table_row::kSize) : nullptr;
  if (r == nullptr) return false;
  for (int k = 0; k < 5; ++k) row->values[k] = GetField<double>(r, tax_table_row::kValues + 8 * k);
  row->tax = GetField<std::int32_t>(r, tax_table_row::kTax);
  row->status = GetField<std::int16_t>(r, tax_table_row::kStatus);
  row->period = GetField<std::int16_t>(r, tax_table_row::kPeriod);
  ReleaseRecord(tax_table_row::kRecordType, id);
  return true;
}

bool ReadHistory(std::int32_t id, KeptHistory* history) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize) : nullptr;
  if (r == nullptr) return false;
  history->employee = GetField<std::int32_t>(r, payroll_history::kEmployee);
  history->category = GetField<std::int32_t>(r, payroll_history::kCategory);
  history->selector = GetField<std::int16_t>(r, payroll_history::kSelector);
  history->months = 0;
  for (int m = 0; m < 12; ++m) history->months += GetField<double>(r, payroll_history::kMonthly + 8 * m);
  ReleaseRecord(kRecordTypePayrollHistory, id);
  return true;
}

// The value kept for the key in a kept run; read, and kept, when new.
template <class Map, class Key, class Read>
typename Map::mapped_type KeptValue(Map& map, const Key& key, Read read) {
  return RememberedValue(kept.keeping, map, key, read);
}

// The same for a record that may be missing (read false), which is not kept.
template <class Map, class Read>
bool KeptRecord(Map& map, std::int32_t id, typename Map::mapped_type* out, Read read) {
  if (!kept.keeping) return read(id, out);
  const auto found = map.find(id);
  if (found != map.end()) {
    *out = found->second;
    return true;
  }
  if (!read(id, out)) return false;
  map[id] = *out;
  return true;
}

}  // namespace

void BeginKeptTaxTables() {
  if (kept.runs++ > 0) return;
  const std::uint64_t count = IsInTransaction() != 0 || IsRecordCacheMode() ? 0 : FileChangeCount();
  if (count == 0 || count != kept.changeCount) DropKept();
  kept.changeCount = count;
  kept.keeping = count != 0;
}

void EndKeptTaxTables() {
  if (kept.runs > 0 && --kept.runs == 0) kept.keeping = false;
}

KeptTax TaxTables_TaxOfCode(const char* code) {
  const std::string padded = PaddedCode(code);
  return TaxTables_Tax(KeptValue(kept.taxOfCode, padded, [&] { return PayrollTax_FindByCode(padded.c_str()); }));
}

KeptTax TaxTables_Tax(std::int32_t id) {
  return KeptValue(kept.taxes, id, [&] { return ReadTax(id); });
}

std::vector<std::int32_t> TaxTables_RowIds(std::int32_t tax, std::int16_t kind, std::int32_t group) {
  return KeptValue(kept.rowIds, RowsKey{tax, kind, group}, [&] { return ReadRowIds(tax, kind, group); });
}

bool TaxTables_Row(std::int32_t id, KeptTaxRow* row) {
  return KeptRecord(kept.rows, id, row, ReadRow);
}

std::int32_t TaxTables_HistoryRecord(std::int32_t employee, std::int32_t category, std::int16_t selector) {
  return KeptValue(kept.historyOf, HistoryKey{employee, category, selector},
              [&] { return FindPayrollHistoryRecord(employee, category, selector); });
}

bool TaxTables_History(std::int32_t id, KeptHistory* history) {
  return KeptRecord(kept.history, id, history, ReadHistory);
}
