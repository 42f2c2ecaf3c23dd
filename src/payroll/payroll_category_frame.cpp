// The shared edits of the payroll category windows; see
// payroll_category_frame.h.
#include "payroll/payroll_category_frame.h"

#include <strings.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_run.h"
#include "objects/record_fields.h"
#include "payroll/accrual_category_edits.h"
#include "payroll/category_standard_pay.h"
#include "payroll/category_sub_lists.h"
#include "payroll/payroll_category_audit.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_links.h"
#include "payroll/payroll_category_values.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/w2_setup.h"

namespace {

constexpr std::int16_t kAccrualLists[] = {70, 88, 327};
constexpr std::int16_t kDeductionLists[] = {54, 56, 59, 68, 70};
constexpr std::int16_t kExpenseLists[] = {55, 70, 87};
constexpr std::int16_t kWageLists[] = {52, 53, 76, 77, 56, 60, 68, 70, 291, 299};
constexpr std::int16_t kContributionLists[] = {56, 137, 68, 70};

constexpr PayrollCategoryMember kMembers[] = {
    {.kind = 104, .tab = 0, .typeCode = payroll_category::kWages, .texts = 6060, .areaItem = 2, .defaultName = 17,
     .lists = kWageLists, .subKinds = {112, 109}, .guardsUseCount = true, .nameEmpty = 8, .nameInUse = 11,
     .percentTooLarge = 0, .changeInPayRun = 14, .deleteInPayRun = 26, .deleteUsedAsBasis = 13, .deleteHistory = 19,
     .deleteJournalLines = 20, .deletePayLines = 25, .deleteMenuText = 12},
    {.kind = 127, .tab = 1, .typeCode = payroll_category::kAccruals, .texts = 7070, .areaItem = 3, .defaultName = 16,
     .lists = kAccrualLists, .subKinds = {128, 109}, .guardsUseCount = true, .nameEmpty = 11, .nameInUse = 13,
     .percentTooLarge = 15, .changeInPayRun = 18, .deleteInPayRun = 22, .deleteUsedAsBasis = 17, .deleteHistory = 19,
     .deleteJournalLines = 20, .deletePayLines = 21, .deleteMenuText = 12},
    {.kind = 106, .tab = 2, .typeCode = payroll_category::kDeductions, .texts = 6080, .areaItem = 4, .defaultName = 15,
     .lists = kDeductionLists, .subKinds = {110, 109}, .guardsUseCount = true, .nameEmpty = 10, .nameInUse = 12,
     .percentTooLarge = 14, .changeInPayRun = 17, .deleteInPayRun = 21, .deleteUsedAsBasis = 16, .deleteHistory = 18,
     .deleteJournalLines = 19, .deletePayLines = 20, .deleteMenuText = 11},
    {.kind = 108, .tab = 3, .typeCode = payroll_category::kExpenses, .texts = 7000, .areaItem = 5, .defaultName = 37,
     .lists = kExpenseLists, .subKinds = {111, 109}, .guardsUseCount = false, .nameEmpty = 31, .nameInUse = 33,
     .percentTooLarge = 36, .changeInPayRun = 43, .deleteInPayRun = 46, .deleteUsedAsBasis = 0, .deleteHistory = 44,
     .deleteJournalLines = 45, .deletePayLines = 49, .deleteMenuText = 32},
    {.kind = 195, .tab = 99, .typeCode = payroll_category::kContributions, .texts = 7100, .areaItem = 2,
     .defaultName = 21, .lists = kContributionLists, .subKinds = {196, 109}, .guardsUseCount = true, .nameEmpty = 22,
     .nameInUse = 25, .percentTooLarge = 27, .changeInPayRun = 26, .deleteInPayRun = 31, .deleteUsedAsBasis = 35,
     .deleteHistory = 29, .deleteJournalLines = 30, .deletePayLines = 36, .deleteMenuText = 28},
};

constexpr std::int16_t kCategoriesByType = 2;
constexpr std::int16_t kTabList = 71;
constexpr std::int16_t kTabParameter = 633;
constexpr std::int32_t kFieldFlags = 12607;
constexpr std::int32_t kFieldLimitCode = 12608;
constexpr std::int32_t kFieldName = 12618;
constexpr std::int32_t kFieldBasisPercent = 12624;
constexpr std::int32_t kFieldLimitPercent = 12625;
constexpr int kLimitPercent = 76;
constexpr int kBasisPeriod = 108;
constexpr int kLimitPeriod = 110;
constexpr std::int32_t kFieldBasisPeriod = 12630;
constexpr std::int32_t kFieldLimitPeriod = 12631;
constexpr std::uint32_t kNewExpenseMode = 4;
constexpr std::uint32_t kNewContributionMode = 6;  // paid by the employer

// A number of the record, its field id, the radio a non-zero value selects
// and the code whose audit entry tells of it.
struct StoredValue {
  int offset;
  std::int32_t field;
  std::int32_t radio;
  bool limit;
  std::uint32_t code;
};
constexpr StoredValue kBasisPercentValue{payroll_category::kRateMultiplier, kFieldBasisPercent, 21, false, 1};
constexpr StoredValue kLimitPercentValue{kLimitPercent, kFieldLimitPercent, 24, true, 1};
constexpr StoredValue kBasisAmountValue{84, 12626, 22, false, 2};
constexpr StoredValue kLimitAmountValue{92, 12627, 25, true, 2};
constexpr std::int16_t kStandardPayLinesList = 281;

// Records that name a category first in one of their keys.
constexpr std::int16_t kRecordTypeJournalLine = 7;
constexpr std::int16_t kRecordTypePayLine = 8;
constexpr std::int16_t kByCategory = 8;
constexpr std::int16_t kRecordTypePayrollHistory = 26;
constexpr std::int16_t kHistoryByCategory = 2;

std::uint8_t* UseCategory(std::int32_t id) {
  return id > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize) : nullptr;
}

void AnnounceMember(const PayrollCategoryMember& member) {
  for (std::int16_t list : member.lists) NotifyListUpdate(list, nullptr, false);
  const auto tab = static_cast<std::int64_t>(member.tab);
  void* block = nullptr;
  AppendPackedParameter(&block, kTabParameter, kRelationEqual, &tab);
  NotifyListUpdate(kTabList, block, false);
}

bool Named(std::int16_t type, std::int16_t index, std::int32_t category) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, category);
  return FindRecordId(type, index, prefix, 4, kRelationEqual) != 0;
}

std::int32_t UseCount(std::int32_t category) {
  const std::uint8_t* r = UseCategory(category);
  if (r == nullptr) return 0;
  const auto count = GetField<std::int32_t>(r, payroll_category::kUseCount);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return count;
}

bool StoreValue(const PayrollCategoryMember& member, std::int32_t category, const StoredValue& value, double typed,
                std::int32_t* impliedRadio) {
  const std::uint8_t* shown = UseCategory(category);
  if (shown == nullptr) return false;
  const double stored = GetField<double>(shown, value.offset);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  if (stored == typed) return true;
  if (IsCategoryInPayRun(category)) return PayrollCategoryFrame_Refuse(member, member.changeInPayRun);
  if (BeginUpdate() == 0) return false;
  std::uint8_t* r = UseCategory(category);
  if (r != nullptr) {
    PutField<double>(r, value.offset, typed);
    MarkRecordChanged(value.field, category);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    LogPayrollCategoryBasis(member, category, value.limit, value.code);
  }
  EndUpdate();
  if (typed != 0.0) *impliedRadio = value.radio;
  return r != nullptr;
}

// The alert item that keeps the category, 0 when it may go.
std::int16_t DeleteRefusal(const PayrollCategoryMember& member, std::int32_t category) {
  if (IsCategoryInPayRun(category)) return member.deleteInPayRun;
  if (member.guardsUseCount && UseCount(category) != 0) return member.deleteUsedAsBasis;
  if (Named(kRecordTypePayrollHistory, kHistoryByCategory, category)) return member.deleteHistory;
  if (JournalLinesNameCategory(category)) return member.deleteJournalLines;
  if (PayLinesNameCategory(category)) return member.deletePayLines;
  return 0;
}

// Each employee that has the category forgets it, then the category its
// employees.
void UnlinkCategoryEmployees(std::int32_t category) {
  using namespace payroll_id_list;
  for (std::int32_t card : LoadIdList(kCategoryEmployees, kRecordTypePayrollCategory, category)) {
    std::vector<std::int32_t> ids = LoadIdList(kEmployeeCategories, kRecordTypeCard, card);
    std::erase(ids, category);
    StoreIdList(kEmployeeCategories, kRecordTypeCard, card, ids);
  }
  StoreIdList(kCategoryEmployees, kRecordTypePayrollCategory, category, {});
}

// The question before a basis change that the employees of the category
// would feel: items of the contribution texts as its two lines.
constexpr std::int16_t kBasisQuestion = 691;
constexpr std::int16_t kQuestionTexts = 7100;
constexpr std::int16_t kLeavingEnteredTexts = 40;
constexpr std::int16_t kToEnteredTexts = 42;

bool ConfirmBasisChange(std::int32_t category, std::int16_t firstText) {
  if (!CategoryHasLinkedEmployees(category)) return true;
  ParamText(GetIndString(kQuestionTexts, firstText).c_str(),
            GetIndString(kQuestionTexts, static_cast<std::int16_t>(firstText + 1)).c_str(), "", "");
  return AlertKind2(kBasisQuestion) == 1;
}

// The members whose employees' standard pay follows the basis.
bool RebuildsStandardPay(const PayrollCategoryMember& member) {
  return member.typeCode == payroll_category::kDeductions || member.typeCode == payroll_category::kAccruals ||
         member.typeCode == payroll_category::kContributions;
}

void ClearRecordLinks(const PayrollCategoryMember& member, std::int32_t category) {
  PayrollCategory_SetBasisCategory(category, 0);
  if (member.typeCode == payroll_category::kAccruals) return;
  PayrollCategory_SetLimitCategory(category, 0);
  if (member.typeCode == payroll_category::kWages) {
    PayrollCategory_SetWageAccount(category, 0);
    return;
  }
  PayrollCategory_SetPayableAccount(category, 0);
  if (member.typeCode != payroll_category::kExpenses && member.typeCode != payroll_category::kContributions) return;
  PayrollCategory_SetExpenseAccount(category, 0);
  PayrollCategory_SetLinkedTax(category, 0);
}

}  // namespace

bool PayrollCategoryFrame_Refuse(const PayrollCategoryMember& member, std::int16_t item) {
  AlertFromStringList(member.texts, item);
  ProgramFailureFlag = 1;
  return false;
}

bool JournalLinesNameCategory(std::int32_t category) {
  return Named(kRecordTypeJournalLine, kByCategory, category);
}

bool PayLinesNameCategory(std::int32_t category) { return Named(kRecordTypePayLine, kByCategory, category); }

const PayrollCategoryMember* FindPayrollCategoryMember(std::int32_t kind) {
  const auto* row = std::find_if(std::begin(kMembers), std::end(kMembers),
                                 [kind](const PayrollCategoryMember& m) { return m.kind == kind; });
  return row != std::end(kMembers) ? row : nullptr;
}

std::int32_t FindPayrollCategoryNamed(std::int16_t typeCode, const char* name, std::int32_t except) {
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, typeCode);
  for (std::int32_t id = FindRecordId(kRecordTypePayrollCategory, kCategoriesByType, prefix, 2, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypePayrollCategory, kCategoriesByType, prefix, 2, kRelationEqual)) {
    if (id != except && strcasecmp(PayrollCategory_GetName(id).c_str(), name) == 0) return id;
  }
  return 0;
}

bool PayrollCategoryFrame_Rename(const PayrollCategoryMember& member, std::int32_t category, const char* name) {
  sys::CString text = name;
  text.Trim();
  if (text.IsEmpty()) return PayrollCategoryFrame_Refuse(member, member.nameEmpty);
  if (PayrollCategory_GetName(category) == text) return true;
  if (BeginUpdate() == 0) return false;
  if (FindPayrollCategoryNamed(member.typeCode, text.c_str(), category) != 0) {
    EndUpdate();
    return PayrollCategoryFrame_Refuse(member, member.nameInUse);
  }
  std::uint8_t* r = UseCategory(category);
  if (r != nullptr) {
    PutFieldText(r, payroll_category::kName, text.c_str(), payroll_category::kNameLength);
    MarkRecordChanged(kFieldName, category);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    AnnounceMember(member);
  }
  EndUpdate();
  return r != nullptr;
}

bool PayrollCategoryFrame_StorePercent(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                                       double percent, std::int32_t* impliedRadio) {
  *impliedRadio = 0;
  if (percent > kLargestCategoryPercent) return PayrollCategoryFrame_Refuse(member, member.percentTooLarge);
  const StoredValue value = limit ? kLimitPercentValue : kBasisPercentValue;
  return StoreValue(member, category, value, percent, impliedRadio);
}

bool PayrollCategoryFrame_StoreAmount(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                                      double amount, std::int32_t* impliedRadio) {
  *impliedRadio = 0;
  return StoreValue(member, category, limit ? kLimitAmountValue : kBasisAmountValue, amount, impliedRadio);
}

double PayrollCategoryFrame_Value(std::int32_t category, bool limit, bool amount) {
  const StoredValue& value = amount ? (limit ? kLimitAmountValue : kBasisAmountValue)
                                    : (limit ? kLimitPercentValue : kBasisPercentValue);
  const std::uint8_t* r = UseCategory(category);
  if (r == nullptr) return 0.0;
  const double stored = GetField<double>(r, value.offset);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return stored;
}

std::int16_t PayrollCategoryFrame_Period(std::int32_t category, bool limit) {
  return PayrollCategoryValue<std::int16_t>(category, limit ? kLimitPeriod : kBasisPeriod);
}

bool PayrollCategoryFrame_SetPeriod(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                                    std::int16_t period) {
  if (PayrollCategoryFrame_Period(category, limit) == period) return true;
  if (IsCategoryInPayRun(category)) return PayrollCategoryFrame_Refuse(member, member.changeInPayRun);
  if (BeginUpdate() == 0) return false;
  PutPayrollCategoryValue<std::int16_t>(category, limit ? kLimitPeriod : kBasisPeriod, period,
                                        limit ? kFieldLimitPeriod : kFieldBasisPeriod);
  // Without the amount's code selected, selecting it tells of the period.
  constexpr std::uint32_t kAmountCode = 2;
  if (PayrollCategoryFrame_Code(category, limit) == kAmountCode) {
    LogPayrollCategoryBasis(member, category, limit, kAmountCode);
  }
  EndUpdate();
  return true;
}

std::int32_t PayrollCategoryFrame_Create(const PayrollCategoryMember& member, const char* name) {
  if (member.typeCode == payroll_category::kWages) return CreateWageCategory(name, false, false, 0, 1.0);
  if (member.typeCode == payroll_category::kAccruals) {
    NewAccrual accrual;
    accrual.calculation.basisCategory = FindDefaultAccrualBasis();
    return CreateAccrualCategory(name, accrual);
  }
  CategoryCalculation calculation;
  calculation.basisCategory = FindDefaultWageCategory(0);
  calculation.limitCategory = calculation.basisCategory;
  if (member.typeCode == payroll_category::kDeductions) return CreateDeductionCategory(name, calculation);
  // A new expense or contribution is worked out as a percent of the gross
  // wages, no limit.
  calculation.basis = 1;
  if (member.typeCode == payroll_category::kExpenses) return CreatePayrollCategory(name, kNewExpenseMode, calculation);
  if (member.typeCode != payroll_category::kContributions) return 0;
  return CreateContributionCategory(name, {.mode = kNewContributionMode, .calculation = calculation});
}

std::uint32_t PayrollCategoryFrame_Code(std::int32_t category, bool limit) {
  const std::uint32_t shift = limit ? payroll_category::kLimitShift : payroll_category::kCalculationShift;
  return PayrollCategory_GetFlags(category) >> shift & 3u;
}

bool ConfirmBasisLeavesUserEntered(std::int32_t category) { return ConfirmBasisChange(category, kLeavingEnteredTexts); }

bool ConfirmBasisToUserEntered(std::int32_t category) { return ConfirmBasisChange(category, kToEnteredTexts); }

bool PayrollCategoryFrame_SetCode(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                                  std::uint32_t code) {
  const std::uint32_t stored = PayrollCategoryFrame_Code(category, limit);
  if (stored == code) return true;
  if (IsCategoryInPayRun(category)) return PayrollCategoryFrame_Refuse(member, member.changeInPayRun);
  // Without the file nothing is asked. The employees' entered amounts go
  // or come with a basis entered on each paycheck; a declined question
  // changes nothing.
  if (BeginUpdate() == 0) return false;
  if (!limit && RebuildsStandardPay(member) &&
      ((stored == 0 && !ConfirmBasisLeavesUserEntered(category)) ||
       (code == 0 && !ConfirmBasisToUserEntered(category)))) {
    EndUpdate();
    return false;
  }
  std::uint8_t* r = UseCategory(category);
  if (r != nullptr) {
    const std::uint32_t shift = limit ? payroll_category::kLimitShift : payroll_category::kCalculationShift;
    const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
    PutField<std::uint32_t>(r, payroll_category::kFlags, (flags & ~(3u << shift)) | (code & 3u) << shift);
    MarkRecordChanged(limit ? kFieldLimitCode : kFieldFlags, category);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    LogPayrollCategoryBasis(member, category, limit, code);
    if (!limit && RebuildsStandardPay(member)) {
      RebuildStandardPayForCategory(category, false);
      NotifyListUpdate(kStandardPayLinesList, nullptr, false);
    }
  }
  EndUpdate();
  return r != nullptr;
}

std::int32_t PayrollCategoryFrame_Delete(const PayrollCategoryMember& member, std::int32_t category) {
  if (BeginUpdate() == 0) return category;
  if (const std::int16_t refusal = DeleteRefusal(member, category); refusal != 0) {
    // Ended here so that the next edit is not nested in a refused delete.
    EndUpdate();
    PayrollCategoryFrame_Refuse(member, refusal);
    return category;
  }
  CloseSubListsShowing(category, member.subKinds[0]);
  if (member.typeCode != payroll_category::kDeductions && member.typeCode != payroll_category::kExpenses) {
    RebuildStandardPayForCategory(category, false);
  }
  UnlinkCategoryEmployees(category);
  UnlinkCategoryForward(category);
  UnlinkCategoryBackward(category);
  W2Setup_RemoveCategoryFromBoxes(category);
  if (member.typeCode == payroll_category::kAccruals) {
    SetAccrualSourceBackLinks(category, {});
    SaveCategoryIdList224(category, {}, true);
  }
  ClearRecordLinks(member, category);
  DeleteRecord(kRecordTypePayrollCategory, category);
  AnnounceMember(member);
  EndUpdate();
  return 0;
}
