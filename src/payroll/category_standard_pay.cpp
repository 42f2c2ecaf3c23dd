// The standard pay of a category's employees; see category_standard_pay.h.
#include "payroll/category_standard_pay.h"

#include <algorithm>

#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"

namespace {

constexpr std::int16_t kCardWindowKind = 40;
constexpr std::int16_t kParameterCard = 1254;

}  // namespace

std::vector<std::int32_t> EmployeesLinkedBothWays(std::int32_t category) {
  using namespace payroll_id_list;
  std::vector<std::int32_t> linked;
  for (std::int32_t card : LoadIdList(kCategoryEmployees, kRecordTypePayrollCategory, category)) {
    const std::vector<std::int32_t> own = LoadIdList(kEmployeeCategories, kRecordTypeCard, card);
    if (std::find(own.begin(), own.end(), category) != own.end()) linked.push_back(card);
  }
  return linked;
}

bool CategoryHasLinkedEmployees(std::int32_t category) { return !EmployeesLinkedBothWays(category).empty(); }

bool RebuildStandardPayForCategory(std::int32_t category, bool recompute) {
  const std::vector<std::int32_t> employees = EmployeesLinkedBothWays(category);
  for (std::int32_t card : employees) {
    TransactionLine* lines = nullptr;
    if (recompute) {
      RecalculateStandardPay(card, &lines);
    } else {
      StandardPay_Rebuild(card, Card_GetStandardPayChain(card), &lines, false);
    }
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    void* block = nullptr;
    AppendPackedParameter(&block, kParameterCard, kCompareEqual, &card);
    NotifyCheckWindow(kCardWindowKind, block);
  }
  return !employees.empty();
}
