// Links between payroll categories; see payroll_category_links.h.
#include "payroll/payroll_category_links.h"

#include <algorithm>

#include "data/keys.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/audit_log.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"

namespace {

constexpr std::int16_t kLinkedBack = 71;
constexpr std::int16_t kLinked = 72;
constexpr std::int32_t kFieldLinkedBack = 12638;
constexpr std::int16_t kAccrualWages = 224;
constexpr std::int16_t kWageAccruals = 76;
constexpr int kAccrualCount = 84;
constexpr std::int32_t kFieldAccrualCount = 12656;
constexpr std::int32_t kFieldAccrualWages = 12636;
constexpr std::int16_t kAuditWagePutIn = 93;
constexpr std::int16_t kAuditWageTakenOut = 94;
constexpr std::int16_t kCategoriesByType = 2;

std::vector<std::int32_t> Load(std::int16_t kind, std::int32_t category) {
  return LoadIdList(kind, kRecordTypePayrollCategory, category);
}

// List 71 is announced when it changes; list 72 is not.
void Store(std::int16_t kind, std::int32_t category, const std::vector<std::int32_t>& ids) {
  StoreIdList(kind, kRecordTypePayrollCategory, category, ids);
  if (kind == kLinkedBack && category != 0) NotifyFieldChanged(kFieldLinkedBack, category);
}

bool Holds(const std::vector<std::int32_t>& ids, std::int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

void RemoveFirst(std::vector<std::int32_t>* ids, std::int32_t id) {
  const auto at = std::find(ids->begin(), ids->end(), id);
  if (at != ids->end()) ids->erase(at);
}

// Removes the category from the other side's list of each category it names.
void Unlink(std::int32_t category, std::int16_t own, std::int16_t other) {
  for (const std::int32_t named : Load(own, category)) {
    std::vector<std::int32_t> theirs = Load(other, named);
    RemoveFirst(&theirs, category);
    Store(other, named, theirs);
  }
  Store(own, category, {});
}

}  // namespace

std::vector<std::int32_t> LoadCategoryIdList71(std::int32_t category) { return Load(kLinkedBack, category); }

std::vector<std::int32_t> LoadCategoryIdList72(std::int32_t category) { return Load(kLinked, category); }

bool LinkCategories(bool link, std::int32_t a, std::int32_t b) {
  std::vector<std::int32_t> forward = Load(kLinked, a);
  std::vector<std::int32_t> back = Load(kLinkedBack, b);
  const bool wasLinked = Holds(forward, b);
  if (link && !wasLinked) {
    forward.push_back(b);
    if (!Holds(back, a)) back.push_back(a);
  } else if (!link) {
    RemoveFirst(&forward, b);
    RemoveFirst(&back, a);
  }
  Store(kLinked, a, forward);
  Store(kLinkedBack, b, back);
  return !wasLinked;
}

void UnlinkCategoryForward(std::int32_t category) { Unlink(category, kLinked, kLinkedBack); }

void UnlinkCategoryBackward(std::int32_t category) { Unlink(category, kLinkedBack, kLinked); }

std::vector<std::int32_t> FindAccrualsOfWage(std::int32_t wage) {
  std::vector<std::int32_t> accruals;
  if (wage <= 0) return accruals;
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, payroll_category::kAccruals);
  for (std::int32_t id = FindRecordId(kRecordTypePayrollCategory, kCategoriesByType, prefix, 2, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypePayrollCategory, kCategoriesByType, prefix, 2, kRelationEqual)) {
    for (std::int32_t named : Load(kAccrualWages, id)) {
      if (named == wage) accruals.push_back(id);
    }
  }
  return accruals;
}

void SaveCategoryIdList76(std::int32_t wage, bool added, const std::vector<std::int32_t>& ids) {
  Store(kWageAccruals, wage, ids);
  std::uint8_t* r = wage > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, wage, payroll_category::kFullSize) : nullptr;
  if (r == nullptr) return;
  const bool hourly = GetField<std::int16_t>(r, payroll_category::kTypeCode) == payroll_category::kWages &&
                      (GetField<std::uint32_t>(r, payroll_category::kFlags) &
                       (payroll_category::kBasisRecordBit | payroll_category::kHourlyBit)) == payroll_category::kHourlyBit;
  if (hourly) {
    const auto count = GetField<std::int16_t>(r, kAccrualCount);
    PutField<std::int16_t>(r, kAccrualCount, static_cast<std::int16_t>(count + (added ? 1 : -1)));
    MarkRecordChanged(kFieldAccrualCount, wage);
  }
  ReleaseRecord(kRecordTypePayrollCategory, wage);
}

void SaveCategoryIdList224(std::int32_t accrual, const std::vector<std::int32_t>& ids, bool audit) {
  if (audit) {
    const std::vector<std::int32_t> old = Load(kAccrualWages, accrual);
    const sys::CString name = PayrollCategory_GetName(accrual);
    for (std::int32_t id : old) {
      if (!Holds(ids, id)) LogAuditMessage1(kAuditWageTakenOut, PayrollCategory_GetName(id).c_str(), name.c_str());
    }
    for (std::int32_t id : ids) {
      if (!Holds(old, id)) LogAuditMessage1(kAuditWagePutIn, PayrollCategory_GetName(id).c_str(), name.c_str());
    }
  }
  StoreIdList(kAccrualWages, kRecordTypePayrollCategory, accrual, ids);
  if (accrual > 0) NotifyFieldChanged(kFieldAccrualWages, accrual);
}
