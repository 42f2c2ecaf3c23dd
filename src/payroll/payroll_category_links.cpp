// Links between payroll categories; see payroll_category_links.h.
#include "payroll/payroll_category_links.h"

#include <algorithm>

#include "data/keys.h"
#include "data/notifications.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"

namespace {

constexpr std::int16_t kLinkedBack = 71;
constexpr std::int16_t kLinked = 72;
constexpr std::int32_t kFieldLinkedBack = 12638;
constexpr std::int16_t kAccrualWages = 224;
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
