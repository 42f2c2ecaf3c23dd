// Payroll taxes and the categories that follow them; see payroll_tax_links.h.
#include "payroll/payroll_tax_links.h"

#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>

#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_run.h"
#include "objects/record_fields.h"
#include "payroll/payroll_liability_accounts.h"

namespace {

constexpr std::int32_t kFieldTaxCategory = 12080;
constexpr std::int32_t kFieldStateFirst = 12088;
constexpr std::int32_t kFieldFirstAccount = 12615;
constexpr std::int32_t kFieldLinkedState = 12632;
constexpr std::int16_t kTaxCategoryLists[] = {68, 70, 87};

// Records that name a category first in one of their keys.
constexpr std::int16_t kRecordTypeJournalLine = 7;
constexpr std::int16_t kJournalLinesByCategory = 8;
constexpr std::int16_t kRecordTypePayLine = 8;
constexpr std::int16_t kPayLinesByCategory = 8;
constexpr std::int16_t kRecordTypePayrollHistory = 26;
constexpr std::int16_t kHistoryByCategory = 2;

std::int32_t LongOf(std::int16_t type, std::int32_t id, int offset) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(type, id, offset + 4) : nullptr;
  if (r == nullptr) return 0;
  const auto value = GetField<std::int32_t>(r, offset);
  ReleaseRecord(type, id);
  return value;
}

void PutLong(std::int16_t type, std::int32_t id, int offset, std::int32_t value, std::int32_t field) {
  std::uint8_t* r = id > 0 ? UseRecordAtLeast(type, id, offset + 4) : nullptr;
  if (r == nullptr) return;
  PutField<std::int32_t>(r, offset, value);
  MarkRecordChanged(field, id);
  ReleaseRecord(type, id);
}

bool AnyRecordNames(std::int16_t type, std::int16_t index, const std::uint8_t* prefix, int length) {
  return FindRecordId(type, index, prefix, length, kRelationEqual) != 0;
}

bool IsUsedAnywhere(std::int32_t category) {
  std::uint8_t id[4];
  PutField<std::int32_t>(id, 0, category);
  std::uint8_t owner[6];
  PutField<std::int16_t>(owner, 0, kRecordTypePayrollCategory);
  PutField<std::int32_t>(owner, 2, category);
  return AnyRecordNames(kRecordTypePayrollHistory, kHistoryByCategory, id, 4) ||
         AnyRecordNames(kRecordTypeJournalLine, kJournalLinesByCategory, id, 4) ||
         AnyRecordNames(kRecordTypePayLine, kPayLinesByCategory, id, 4) ||
         AnyRecordNames(kRecordTypePayrollIdList, payroll_id_list::kIndexOwner, owner, 6) ||
         GetProcessPayrollWindow();
}

void Announce(const std::int16_t* lists, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) NotifyListUpdate(lists[i], nullptr, false);
}

}  // namespace

std::int32_t PayrollTax_GetCategory(std::int32_t tax) {
  return LongOf(payroll_tax::kRecordType, tax, payroll_tax::kCategory);
}

std::int32_t PayrollTax_FindByCategory(std::int32_t category) {
  if (category <= 0) return 0;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, category);
  return FindRecordId(payroll_tax::kRecordType, payroll_tax::kIndexCategory, prefix, 4, kRelationEqual);
}

sys::CString PayrollCategory_GetTaxCode(std::int32_t category) {
  if (PayrollCategory_GetTypeCode(category) != payroll_category::kTaxes) return sys::CString();
  return RecordText(kRecordTypePayrollCategory, category, payroll_category::kTaxCode, 5).c_str();
}

std::vector<std::int32_t> FindStateRecords(const char* code) {
  std::vector<std::int32_t> states;
  const std::size_t length = std::strlen(code);
  if (length == 0) return states;
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, payroll_tax::kKindState);
  std::vector<std::int32_t> all;
  for (std::int32_t id = FindRecordId(payroll_tax::kRecordType, payroll_tax::kIndexKind, prefix, 2, kRelationEqual);
       id != 0; id = NextMatchingRecordId(payroll_tax::kRecordType, payroll_tax::kIndexKind, prefix, 2, kRelationEqual)) {
    all.push_back(id);
  }
  for (std::int32_t id : all) {
    const std::string name = RecordText(payroll_tax::kRecordType, id, payroll_tax::kCode, payroll_tax::kCodeLength - 1);
    if (strncasecmp(name.c_str(), code, length) == 0) states.push_back(id);
  }
  return states;
}

std::int32_t StateRecord_GetCategory(std::int32_t state, bool first) {
  return LongOf(payroll_tax::kRecordType, state,
                first ? payroll_tax::kStateFirstCategory : payroll_tax::kStateSecondCategory);
}

void PayrollCategory_SetLinkedTax(std::int32_t category, std::int32_t state) {
  const std::int32_t old = LongOf(kRecordTypePayrollCategory, category, payroll_category::kLinkedState);
  if (old == state) return;
  for (bool first : {true, false}) {
    if (old != 0 && StateRecord_GetCategory(old, first) == category) {
      PutLong(payroll_tax::kRecordType, old, first ? payroll_tax::kStateFirstCategory : payroll_tax::kStateSecondCategory,
              0, kFieldStateFirst + (first ? 0 : 1));
    }
  }
  PutLong(kRecordTypePayrollCategory, category, payroll_category::kLinkedState, state, kFieldLinkedState);
  if (state == 0) return;
  const bool first = PayrollCategory_GetModeBits(category) == 2;
  PutLong(payroll_tax::kRecordType, state, first ? payroll_tax::kStateFirstCategory : payroll_tax::kStateSecondCategory,
          category, kFieldStateFirst + (first ? 0 : 1));
}

void DeleteUnusedTaxCategory(std::int32_t category) {
  // A category still on the account it was made with, which its tax's code
  // gives.
  const std::int32_t madeWith = TaxPayableAccount(PayrollCategory_GetTaxCode(category).c_str());
  const std::uint8_t* r =
      category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kTaxCode) : nullptr;
  if (r == nullptr) return;
  const bool candidate = GetField<std::int16_t>(r, payroll_category::kTypeCode) == payroll_category::kTaxes &&
                         (GetField<std::uint32_t>(r, payroll_category::kFlags) & payroll_category::kBasisRecordBit) == 0 &&
                         GetField<std::int32_t>(r, payroll_category::kUseCount) == 0 &&
                         GetField<std::int32_t>(r, payroll_category::kFirstAccount) == madeWith;
  ReleaseRecord(kRecordTypePayrollCategory, category);
  if (!candidate || IsUsedAnywhere(category)) return;
  PutLong(kRecordTypePayrollCategory, category, payroll_category::kFirstAccount, 0, kFieldFirstAccount);
  if (const std::int32_t tax = PayrollTax_FindByCategory(category); tax != 0) {
    PutLong(payroll_tax::kRecordType, tax, payroll_tax::kCategory, 0, kFieldTaxCategory);
  }
  DeleteRecord(kRecordTypePayrollCategory, category);
  Announce(kTaxCategoryLists, std::size(kTaxCategoryLists));
}

std::vector<std::int32_t> LoadEmployeeIdList75(std::int32_t card) {
  return LoadIdList(payroll_id_list::kEmployeeTaxes, kRecordTypeCard, card);
}

void StoreEmployeeIdList75(std::int32_t card, const std::vector<std::int32_t>& ids) {
  if (card > 0) StoreIdList(payroll_id_list::kEmployeeTaxes, kRecordTypeCard, card, ids);
}

std::vector<std::int32_t> LoadCategoryIdList73(std::int32_t category) {
  return LoadIdList(payroll_id_list::kTaxCategoryEmployees, kRecordTypePayrollCategory, category);
}

void StoreCategoryIdList73(std::int32_t category, const std::vector<std::int32_t>& ids) {
  if (category > 0) StoreIdList(payroll_id_list::kTaxCategoryEmployees, kRecordTypePayrollCategory, category, ids);
}
