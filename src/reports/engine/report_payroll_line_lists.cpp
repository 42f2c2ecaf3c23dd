// The payroll reports' journal line lists (report_payroll_line_lists.h).
#include "reports/engine/report_payroll_line_lists.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "trade/payment_application.h"

namespace {

constexpr std::int16_t kPayrollJournal = 3;
constexpr std::int16_t kPayEmployeeKind = 113;
constexpr std::int16_t kPayLiabilitiesKind = 232;
constexpr std::int16_t kLiabilityAdjustmentKind = 98;
constexpr std::uint32_t kCategoryLineFlag = journal::kFlagI;
constexpr int kLineCard = journal::kPaymentMethod;  // the card a liability line is for
constexpr int kStatusGroup = journal::kPaymentStatus;
constexpr int kEmployeeValue = card::kPaymentMethod;

const ReportRequest& Request() { return CurrentReportRequest; }

struct PayLine {
  std::int32_t id;
  std::int16_t kind;
  std::uint32_t flags;
  std::int32_t employee;
  std::int32_t category;
  std::int16_t typeCode;
  std::int32_t card;
  std::int16_t statusGroup;
};

PayLine ReadLine(std::int32_t id) {
  const RecordImage line(kRecordTypeJournal, id);
  const std::int32_t category = line.Get<std::int32_t>(journal::kPayrollCategory);
  return {id,
          line.Get<std::int16_t>(journal::kSecondKind),
          line.Get<std::uint32_t>(journal::kFlags),
          line.Get<std::int32_t>(journal::kCard),
          category,
          PayrollCategory_GetTypeCode(category),
          line.Get<std::int32_t>(kLineCard),
          line.Get<std::int16_t>(kStatusGroup)};
}

// The payroll lines of the report's range, the latest first.
std::vector<PayLine> LatestFirst() {
  std::vector<std::int32_t> ids = JournalLinesInReportRange(kPayrollJournal);
  std::reverse(ids.begin(), ids.end());
  std::vector<PayLine> lines;
  lines.reserve(ids.size());
  for (std::int32_t id : ids) lines.push_back(ReadLine(id));
  return lines;
}

bool IsPaycheckLine(const PayLine& l) {
  return l.kind == kPayEmployeeKind && (l.flags & kCategoryLineFlag) != 0 && l.employee > 0;
}

bool IsContributionLine(const PayLine& l) {
  return IsPaycheckLine(l) && l.typeCode == payroll_category::kContributions;
}

bool IsLiabilityLine(const PayLine& l) {
  if (l.kind == kLiabilityAdjustmentKind) return !IsKindRestricted(l.kind) && l.card != 0;
  if (l.kind == kPayLiabilitiesKind) return !IsKindRestricted(l.kind) && l.typeCode == payroll_category::kContributions;
  return false;
}

std::int32_t EmployeeValue(std::int32_t employee) {
  return RecordImage(kRecordTypeCard, employee).Get<std::int32_t>(kEmployeeValue);
}

void BuildContributionLinesByValue(std::int16_t n) {
  for (const PayLine& l : LatestFirst()) {
    if (IsContributionLine(l) && SlotAccepts(0, EmployeeValue(l.employee))) AppendToRecordList(n, l.id);
  }
}

void BuildContributionLinesByEmployee(std::int16_t n) {
  for (const PayLine& l : LatestFirst()) {
    if (IsContributionLine(l) && SlotAccepts(0, l.employee)) AppendToRecordList(n, l.id);
  }
}

void BuildContributionLinesByCategory(std::int16_t n) {
  for (const PayLine& l : LatestFirst()) {
    if (IsContributionLine(l) && SlotAccepts(0, l.category)) AppendToRecordList(n, l.id);
  }
}

void BuildLiabilityLines(std::int16_t n) {
  const bool cardsChosen = !Request().filterSlots[0].empty();
  for (const PayLine& l : LatestFirst()) {
    if (!IsLiabilityLine(l)) continue;
    if (cardsChosen && (l.card == 0 || !SlotAccepts(0, l.card))) continue;
    AppendToRecordList(n, l.id);
  }
}

// Slot 0 takes the card of the line's transaction.
void BuildLiabilityLinesByTransactionCard(std::int16_t n) {
  for (const PayLine& l : LatestFirst()) {
    if (IsLiabilityLine(l) && SlotAccepts(0, JournalLine_GetCardId(l.id))) AppendToRecordList(n, l.id);
  }
}

bool StatusGroupChosen(std::int16_t group, std::int32_t option) {
  switch (option) {
    case 0: return true;
    case 1: return group == 2;
    case 2: return group == 0 || group == 1;
    default: return false;
  }
}

void BuildPayLinesOfCategoryType(std::int16_t n) {
  if (IsKindRestricted(kPayLiabilitiesKind)) return;
  const std::int16_t wanted = PayLineTypeOfChoice(Request().reportChoice2);
  for (const PayLine& l : LatestFirst()) {
    if (IsPaycheckLine(l) && StatusGroupChosen(l.statusGroup, Request().yearChoice) && l.typeCode == wanted &&
        SlotAccepts(0, l.category)) {
      AppendToRecordList(n, l.id);
    }
  }
}

// The type codes the second choice word picks for list 463.
std::vector<std::int16_t> LiabilityTypesOfChoice(std::int32_t choice) {
  switch (choice) {
    case 1: return {payroll_category::kDeductions};
    case 2: return {payroll_category::kExpenses};
    case 3: case 4: return {payroll_category::kTaxes};
    default:
      return {payroll_category::kDeductions, payroll_category::kExpenses, payroll_category::kContributions,
              payroll_category::kTaxes};
  }
}

void BuildLiabilityPaymentLines(std::int16_t n) {
  if (IsKindRestricted(kPayLiabilitiesKind)) return;
  const std::vector<std::int16_t> types = LiabilityTypesOfChoice(Request().reportChoice2);
  for (const PayLine& l : LatestFirst()) {
    if (l.kind == kPayLiabilitiesKind && l.employee != 0 &&
        std::find(types.begin(), types.end(), l.typeCode) != types.end()) {
      AppendToRecordList(n, l.id);
    }
  }
  SortListBy({25948, 12641, 25673, 25207}, kRecordTypeJournal);
}

}  // namespace

std::int16_t PayLineTypeOfChoice(std::int32_t choice) {
  switch (choice) {
    case 0: return payroll_category::kDeductions;
    case 1: return payroll_category::kExpenses;
    case 2: case 4: return payroll_category::kTaxes;
    case 3: return payroll_category::kContributions;
    default: return 0;
  }
}

void RegisterReportPayrollLineLists() {
  SetRecordListCase(kContributionLinesByValueList, BuildContributionLinesByValue);
  SetRecordListCase(kPayrollLiabilityLinesList, BuildLiabilityLines);
  SetRecordListCase(kLiabilityLinesByTransactionCardList, BuildLiabilityLinesByTransactionCard);
  SetRecordListCase(kContributionLinesByEmployeeList, BuildContributionLinesByEmployee);
  SetRecordListCase(kContributionLinesByCategoryList, BuildContributionLinesByCategory);
  SetRecordListCase(kPayLinesOfCategoryTypeList, BuildPayLinesOfCategoryType);
  SetRecordListCase(kLiabilityPaymentLinesList, BuildLiabilityPaymentLines);
}
