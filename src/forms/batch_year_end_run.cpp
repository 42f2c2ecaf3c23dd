// The year-end forms' run steps (batch_year_end_run.h).
#include "forms/batch_year_end_run.h"

#include <algorithm>

#include "core/failure.h"
#include "data/updates.h"
#include "objects/batch_selection.h"
#include "objects/document_numbers.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/w2_setup.h"

namespace {

// The card's text holding its tax identification number.
constexpr std::int16_t kTaxIdText = 7;

bool ListsEmployees(std::int32_t group) { return group == kGroupEmployeeYearEnd || group == kGroupEmployeeForms32; }

bool AnyWithoutTaxId(const std::vector<std::int32_t>& cards) {
  return std::any_of(cards.begin(), cards.end(), [](std::int32_t card) { return Card_GetText(card, kTaxIdText).empty(); });
}

}  // namespace

// One card with an empty tax text refuses the whole run. An empty list, or a group outside these
// three, gives 0.
std::int16_t YearEndRunRefusal(std::int32_t group, const std::vector<std::int32_t>& cards) {
  if (ListsEmployees(group) && AnyWithoutTaxId(cards)) return kEmployeeWithoutTaxIdItem;
  if (group == kGroupVendorYearEnd && AnyWithoutTaxId(cards)) return kVendorWithoutTaxIdItem;
  return 0;
}

bool CreateMissingYearEndForms(std::int32_t group, const std::vector<std::int32_t>& cards) {
  if (!ListsEmployees(group)) return true;
  bool updating = false;
  for (const std::int32_t card : cards) {
    if (Employee_W2RecordId(card) != 0) continue;
    // The update opens at the first card lacking a record, so a list with none missing opens no
    // update. When it can't begin, nothing is open yet and returning here leaves no EndUpdate
    // owed.
    if (!updating && BeginUpdate() == 0) return false;
    updating = true;
    if (BeginTransactionChecked() != 0) {
      Employee_EnsureW2Record(card);
      CommitOrAbortTransaction();
    }
    // Leaves the loop rather than the function, so that EndUpdate still runs; cards after the
    // failing one are not tried.
    if (ProgramFailureFlag != 0) break;
  }
  if (updating) EndUpdate();
  // A failure flag already set before the call also gives false, even when no record was missing.
  return ProgramFailureFlag == 0;
}
