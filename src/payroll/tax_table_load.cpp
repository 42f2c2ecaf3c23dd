// Storing the payroll tax tables; see tax_table_load.h.
#include "payroll/tax_table_load.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_rows.h"

namespace {

constexpr std::int32_t kFieldTaxWhole = 12075;
constexpr std::int32_t kFieldTaxName = 12077;
constexpr std::int32_t kFieldCategoryName = 12618;
constexpr std::int32_t kFieldTaxTablesDate = 654;
constexpr std::int16_t kPrefTaxTablesLoaded = 793;
constexpr std::int16_t kTaxLists[] = {48, 49, 50, 57, 71};
constexpr std::uint32_t kAreaMask = 3u;
constexpr std::uint32_t kStatusShift = 2;
constexpr std::uint32_t kStatusMask = 15u << kStatusShift;
constexpr std::uint32_t kAnnualBit = 1u << 6;
constexpr std::uint32_t kResidentSwitchBit = 1u << 7;
constexpr std::uint32_t kNonResidentSwitchBit = 1u << 8;
constexpr std::uint32_t kKindShift = 9;
constexpr std::int16_t kAnnualPeriod = 7;
constexpr std::int16_t kMonthlyPeriod = 4;

std::uint32_t Area(char letter) { return letter == 'S' ? 1u : letter == 'L' ? 2u : 0u; }

// Bits 9-12: the three federal wage-base taxes by code, else by kind letter.
std::uint32_t TaxKind(const TaxTableTax& tax) {
  if (tax.code == "FMED") return 3;
  if (tax.code == "FSOC") return 4;
  if (tax.code == "FUTA") return 5;
  const std::uint32_t area = Area(tax.area);
  switch (tax.kind) {
    case 'I': return area;
    case 'U': return area == 0 ? 5 : area == 1 ? 6 : 8;
    case 'D': return 7;
    default: return 8;
  }
}

bool IsStateCodeAlone(const std::string& code) { return code[2] == ' ' && code[3] == ' '; }

bool TakesEmptyRows(const TaxTableTax& tax) {
  if (!tax.formulas.empty() || !tax.brackets.empty()) return false;
  return IsStateCodeAlone(tax.code) || tax.code == "AR01" || tax.code == "CTMA" || tax.code == "NJNY" ||
         tax.code == "NYNJ";
}

bool HasFourStatusRows(const std::string& code) {
  return code == "AL  " || code == "OR  " || code == "MA  " || code == "CTMA";
}

bool AlwaysTakesEmptyRows(const std::string& code) {
  for (const char* listed : {"AL  ", "AZ  ", "MA  ", "ND  ", "OR  ", "SC  ", "AR01", "CTMA", "NJNY", "NYNJ"}) {
    if (code == listed) return true;
  }
  return false;
}

std::uint32_t FlagWord(const TaxTableTax& tax) {
  std::uint32_t word = Area(tax.area);
  word |= static_cast<std::uint32_t>(TaxTableStatusList(tax)) << kStatusShift;
  if (tax.annual) word |= kAnnualBit;
  if (tax.switches == 'R' || tax.switches == 'B') word |= kResidentSwitchBit;
  if (tax.switches == 'N' || tax.switches == 'B') word |= kNonResidentSwitchBit;
  return word | (TaxKind(tax) << kKindShift);
}

std::int32_t FindOrMakeTax(const TaxTableTax& tax) {
  std::int32_t id = PayrollTax_FindByCode(tax.code.c_str());
  if (id != 0) return id;
  NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &id);
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
  if (r == nullptr) return 0;
  PutFieldText(r, payroll_tax::kCode, tax.code.c_str(), payroll_tax::kCodeLength);
  MarkRecordChanged(kFieldTaxWhole, id);
  ReleaseRecord(payroll_tax::kRecordType, id);
  for (std::int16_t list : kTaxLists) NotifyListUpdate(list, nullptr, false);
  return id;
}

template <typename T>
void PutIfDifferent(std::uint8_t* r, int offset, T value, std::int32_t id) {
  if (GetField<T>(r, offset) == value) return;
  PutField<T>(r, offset, value);
  MarkRecordChanged(kFieldTaxWhole, id);
}

void PutTextIfDifferent(std::uint8_t* r, int offset, const std::string& text, int width, std::int32_t id,
                        std::int32_t field) {
  const char* stored = reinterpret_cast<const char*>(r + offset);
  if (strncasecmp(stored, text.c_str(), static_cast<std::size_t>(width - 1)) == 0 &&
      strnlen(stored, static_cast<std::size_t>(width - 1)) == text.size()) {
    return;
  }
  PutFieldText(r, offset, text.c_str(), width);
  MarkRecordChanged(field, id);
}

// The tax's own fields, each written only when it differs.
void StoreTaxFields(std::int32_t id, const TaxTableTax& tax) {
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
  if (r == nullptr) return;
  PutTextIfDifferent(r, payroll_tax::kName, tax.name, payroll_tax::kNameLength, id, kFieldTaxName);
  const std::uint32_t kept = GetField<std::uint32_t>(r, payroll_tax::kFlags) & ~(kAreaMask | kStatusMask | kAnnualBit |
                             kResidentSwitchBit | kNonResidentSwitchBit | (15u << kKindShift));
  PutIfDifferent<std::uint32_t>(r, payroll_tax::kFlags, kept | FlagWord(tax), id);
  if (!tax.tableCode.empty()) {
    PutTextIfDifferent(r, payroll_tax::kCompanionCode, tax.tableCode, payroll_tax::kCodeLength, id, kFieldTaxWhole);
  }
  PutIfDifferent<std::int16_t>(r, payroll_tax::kMayBeFirst, tax.use == 'R' || tax.use == 'B' ? 1 : 0, id);
  PutIfDifferent<std::int16_t>(r, payroll_tax::kMayBeSecond, tax.use == 'W' || tax.use == 'B' ? 1 : 0, id);
  ReleaseRecord(payroll_tax::kRecordType, id);
}

void StoreCategoryName(std::int32_t tax, const std::string& name) {
  const std::int32_t category = PayrollTax_GetCategory(tax);
  std::uint8_t* r = category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kSize)
                                 : nullptr;
  if (r == nullptr) return;
  PutTextIfDifferent(r, payroll_category::kName, name, payroll_category::kNameLength, category, kFieldCategoryName);
  ReleaseRecord(kRecordTypePayrollCategory, category);
}

void StoreRows(std::int32_t id, const TaxTableTax& tax) {
  DeleteTaxTableRows(id, tax_table_row::kBracket);
  DeleteTaxTableRows(id, tax_table_row::kFormula);
  auto store = [id](const TaxTableRow& row, std::int16_t kind) {
    TaxTableRowValues values;
    values.period = TaxTablePeriodNumber(row.period);
    values.status = TaxTableStatusNumber(row.status);
    for (int k = 0; k < 5; ++k) values.values[k] = row.values[k];
    CreateTaxTableRow(id, kind, values);
  };
  for (const TaxTableRow& row : tax.formulas) store(row, tax_table_row::kFormula);
  for (const TaxTableRow& row : tax.brackets) store(row, tax_table_row::kBracket);
  if (!TakesEmptyRows(tax) || (!AlwaysTakesEmptyRows(tax.code) && PayrollTax_GetCategory(id) == 0)) return;
  TaxTableRowValues empty;
  empty.period = tax.annual ? kAnnualPeriod : kMonthlyPeriod;
  if (!HasFourStatusRows(tax.code)) {
    CreateTaxTableRow(id, tax_table_row::kBracket, empty);
    return;
  }
  for (std::int16_t status = 1; status <= 4; ++status) {
    empty.status = status;
    CreateTaxTableRow(id, tax_table_row::kBracket, empty);
  }
}

}  // namespace

std::int32_t TaxTableStatusList(const TaxTableTax& tax) {
  if (TakesEmptyRows(tax) && HasFourStatusRows(tax.code)) return tax.code == "MA  " ? 2 : 4;
  std::int32_t list = tax.byStatus ? 1 : 0;
  auto raise = [&list](char status) {
    if ((status == 'M' || status == 'S') && list < 1) list = 1;
    if (status == 'H') list = list < 2 ? 2 : list == 3 ? 4 : list;
    if (status == 'X') list = list < 2 ? 3 : list == 2 ? 4 : list;
  };
  for (const TaxTableRow& row : tax.formulas) raise(row.status);
  for (const TaxTableRow& row : tax.brackets) raise(row.status);
  return list;
}

void StoreTaxTables(const TaxTableContents& contents) {
  for (const TaxTableTax& tax : contents.taxes) {
    const std::int32_t id = FindOrMakeTax(tax);
    if (id == 0) continue;
    StoreTaxFields(id, tax);
    StoreCategoryName(id, tax.name);
    StoreRows(id, tax);
  }
  SetCompanyLong(kCompanyTaxTablesDateOffset, kFieldTaxTablesDate,
                 static_cast<std::int32_t>(DayNumberOf(contents.year, contents.month, contents.day)));
  SetCompanyFlagBit(kPrefTaxTablesLoaded, 1);
}

TaxTableFault LoadTaxTableFileBytes(std::string_view file, std::string_view key) {
  std::string text;
  TaxTableFault fault = DecipherTaxTableFile(file, key, &text);
  TaxTableContents contents;
  if (fault == TaxTableFault::kNone) fault = ParseTaxTableText(text, &contents);
  if (fault != TaxTableFault::kNone) return fault;
  if (!BeginUpdate()) return TaxTableFault::kNotTaxTableFile;
  StoreTaxTables(contents);
  EndUpdate();
  return TaxTableFault::kNone;
}
