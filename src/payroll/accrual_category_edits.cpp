// The edits of an accrual; see accrual_category_edits.h.
#include "payroll/accrual_category_edits.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_run.h"
#include "objects/record_fields.h"
#include "payroll/payroll_category_links.h"

namespace {

// Walks the wage categories and edits the link between an accrual and the wages that feed it,
// which is kept on both sides: a list on the accrual and an entry in the list of each wage.
// AccrualCategory_SetSources drives a change: it compares the new wages with the stored ones, has
// AccrualCategory_MayChangeSources refuse or ask, then writes both sides in one update. The back
// links must be written before the accrual's own list, because the stored list tells which wages
// still name the accrual. The option toggle has its own update and skips those checks.
constexpr std::int16_t kCategoriesByName = 2;
constexpr std::int16_t kAccrualWages = 224;
constexpr std::uint32_t kBasisOptionBit = 1u << 9;
constexpr std::int16_t kRecordTypeJournalLine = 7;
constexpr std::int16_t kByCategory = 8;
constexpr std::int32_t kFieldFirstOption = 12607;
constexpr std::int32_t kFieldSecondOption = 12635;

// The two-byte key holds only the wage type code, so the walk meets wages alone, in the order of
// the index. It ends when take returns false or no record is left.
template <class Take>
void ForEachWage(Take take) {
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, payroll_category::kWages);
  for (std::int32_t id = FindRecordId(kRecordTypePayrollCategory, kCategoriesByName, prefix, 2, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypePayrollCategory, kCategoriesByName, prefix, 2, kRelationEqual)) {
    if (!take(id, PayrollCategory_GetFlags(id))) return;
  }
}

// Masking both bits in one test requires hourly to be set and basis record to be clear, so an
// hourly basis record does not pass.
bool IsOrdinaryHourly(std::uint32_t flags) {
  return (flags & (payroll_category::kBasisRecordBit | payroll_category::kHourlyBit)) == payroll_category::kHourlyBit;
}

bool Holds(const std::vector<std::int32_t>& ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// One matching line settles the answer, so only the first is looked up, by the wage's four-byte
// id.
bool NamedByJournalLines(std::int32_t wage) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, wage);
  return FindRecordId(kRecordTypeJournalLine, kByCategory, prefix, 4, kRelationEqual) != 0;
}

std::vector<std::int32_t> WageAccruals(std::int32_t wage) {
  return LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, wage);
}

}  // namespace

std::int32_t FindDefaultAccrualBasis() {
  std::int32_t found = 0;
  ForEachWage([&found](std::int32_t id, std::uint32_t flags) {
    const bool basisRecord = (flags & payroll_category::kBasisRecordBit) != 0;
    // Returning found == 0 ends the walk at the first wage that qualifies, so later ones cannot
    // replace it.
    if (IsOrdinaryHourly(flags) || (basisRecord && (flags & kBasisOptionBit) != 0)) found = id;
    return found == 0;
  });
  return found;
}

std::vector<std::int32_t> AccrualCategory_Sources(std::int32_t accrual) {
  return LoadIdList(kAccrualWages, kRecordTypePayrollCategory, accrual);
}

std::vector<std::int32_t> HourlyWageCategories() {
  std::vector<std::int32_t> wages;
  ForEachWage([&wages](std::int32_t id, std::uint32_t flags) {
    if (IsOrdinaryHourly(flags)) wages.push_back(id);
    return true;
  });
  return wages;
}

void SetAccrualSourceBackLinks(std::int32_t accrual, const std::vector<std::int32_t>& ids) {
  // A wage in both sets is taken off here and added again below. With stored wages A and B and new
  // wages B and C, A loses the accrual, B has it moved to the end of its list, and C gains it.
  for (std::int32_t wage : AccrualCategory_Sources(accrual)) {
    std::vector<std::int32_t> accruals = WageAccruals(wage);
    const auto at = std::find(accruals.begin(), accruals.end(), accrual);
    if (at != accruals.end()) accruals.erase(at);
    SaveCategoryIdList76(wage, false, accruals);
  }
  for (std::int32_t wage : ids) {
    std::vector<std::int32_t> accruals = WageAccruals(wage);
    accruals.push_back(accrual);
    SaveCategoryIdList76(wage, true, accruals);
  }
}

bool AccrualCategory_MayChangeSources(const PayrollCategoryMember& member, std::int32_t accrual,
                                      const std::vector<std::int32_t>& ids) {
  // The stored wages are tested as well as the new ones, because a wage that is dropped has its
  // own list rewritten too.
  const std::vector<std::int32_t> stored = AccrualCategory_Sources(accrual);
  const auto inPayRun = [](std::int32_t id) { return IsCategoryInPayRun(id); };
  if (IsCategoryInPayRun(accrual) || std::any_of(ids.begin(), ids.end(), inPayRun) ||
      std::any_of(stored.begin(), stored.end(), inPayRun)) {
    AlertFromStringList(member.texts, member.changeInPayRun);
    ProgramFailureFlag = 1;
    return false;
  }
  // Only a dropped wage can bring up the question: going from A and B to B alone asks when journal
  // lines name A, but not when they name just B.
  const bool losesPostedWage = std::any_of(stored.begin(), stored.end(), [&ids](std::int32_t wage) {
    return !Holds(ids, wage) && NamedByJournalLines(wage);
  });
  if (!losesPostedWage) return true;
  ParamText(GetIndString(member.texts, kAccrualSourceQuestionText).c_str(),
            GetIndString(member.texts, kAccrualSourceQuestionNote).c_str(), "", "");
  // Button 1 is Stop.
  return ShowAlert(kAccrualSourceQuestion, 2) != 1;
}

bool AccrualCategory_SetSources(const PayrollCategoryMember& member, std::int32_t accrual,
                                const std::vector<std::int32_t>& ids) {
  // An accrual id of 0 and an unchanged list both count as success, before any check or question.
  // The vectors are compared element by element, so order matters.
  if (accrual == 0 || AccrualCategory_Sources(accrual) == ids) return true;
  if (!AccrualCategory_MayChangeSources(member, accrual, ids)) return false;
  // Without an update the links are not written at all.
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  SetAccrualSourceBackLinks(accrual, ids);
  SaveCategoryIdList224(accrual, ids, true);
  EndUpdate();
  return true;
}

bool AccrualCategory_ToggleOption(std::int32_t accrual, std::uint32_t bit) {
  if (BeginUpdate() == 0) return false;
  // For an id of 0 or less r stays null: nothing is toggled, the update is still ended, and the
  // answer is false. After the release r is only compared with null, not read through.
  std::uint8_t* r = accrual > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, accrual, payroll_category::kFullSize)
                                : nullptr;
  if (r != nullptr) {
    // The exclusive or flips the given bit and keeps the others, so a second call with the same
    // bit restores the first state.
    PutField<std::uint32_t>(r, payroll_category::kFlags, GetField<std::uint32_t>(r, payroll_category::kFlags) ^ bit);
    MarkRecordChanged(bit == kAccrualFirstOptionBit ? kFieldFirstOption : kFieldSecondOption, accrual);
    ReleaseRecord(kRecordTypePayrollCategory, accrual);
  }
  EndUpdate();
  return r != nullptr;
}
