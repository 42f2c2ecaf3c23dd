// The payroll journal line fields (payroll_line_fields.h).
#include "reports/fields/payroll_line_fields.h"

#include <cstring>

#include "core/intl_settings.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "reports/fields/payroll_history_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int32_t kPaycheckDetailReport = 108;
constexpr std::int16_t kJournalByPayrollCategory = 8;
constexpr std::uint32_t kNegatedAmountBit = 1u << 8;

RecordImage Line(std::int32_t id) { return RecordImage(kRecordTypeJournal, id); }

std::int32_t CategoryOf(const RecordImage& line) { return line.IdAt(journal::kPayrollCategory); }

// The date at the offset of the line's linked paycheck line, found among
// the lines of the same category.
void WritePaycheckDate(std::int32_t lineId, int offset, char* out) {
  const RecordImage line = Line(lineId);
  const std::int32_t linked = line.IdAt(journal::kLinkedLine);
  const std::int32_t category = CategoryOf(line);
  if (linked == 0) return;
  std::uint8_t key[4];
  std::memcpy(key, &category, 4);
  for (std::int32_t id = FindRecordId(kRecordTypeJournal, kJournalByPayrollCategory, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJournal, kJournalByPayrollCategory, key, 4, kRelationEqual)) {
    if (id != linked) continue;
    const auto day = Line(id).Get<DayNumber>(offset);
    if (day != 0) WriteTextValue(FormatDate(day, 0), out);
    return;
  }
}

}  // namespace

double JournalLine_SignedPayrollAmount(std::int32_t lineId) {
  const RecordImage line = Line(lineId);
  const double amount = line.Get<double>(journal::kAmount);
  bool negated = (line.Get<std::uint32_t>(journal::kFlags) & kNegatedAmountBit) != 0;
  if (PayrollCategory_GetTypeCode(CategoryOf(line)) == payroll_category::kExpenses) negated = !negated;
  return negated ? -amount : amount;
}

void LineCategoryKindField(std::int32_t lineId, char* out) {
  const RecordImage line = Line(lineId);
  const std::int32_t category = CategoryOf(line);
  const std::int16_t type = category == 0 ? 0 : PayrollCategory_GetTypeCode(category);
  WriteShortValue(type == 0 ? 0 : type == payroll_category::kAccruals ? 1 : 2, out);
}

void LineCategoryNameField(std::int32_t lineId, char* out) {
  const std::int32_t category = CategoryOf(Line(lineId));
  if (category != 0) WriteTextValue(PayrollCategory_GetName(category), out);
}

void LineHoursField(std::int32_t lineId, char* out) { WriteMoneyValue(Line(lineId).Get<double>(journal::kQuantity), out); }

void LineSignedAmountField(std::int32_t lineId, char* out) {
  const bool detail = CurrentReportRequest.catalogueIndex == kPaycheckDetailReport;
  WriteMoneyValue(detail && lineId > 0 ? JournalLine_SignedPayrollAmount(lineId) : 0, out);
}

void LineCategoryTypeNameField(std::int32_t lineId, char* out) {
  WriteTextValue(PayrollCategory_GetTypeName(CategoryOf(Line(lineId)), true), out);
}

void CategoryGroupNumberField(std::int32_t category, char* out) {
  const std::int16_t type = category == 0 ? 0 : PayrollCategory_GetTypeCode(category);
  WriteShortValue(type == payroll_category::kContributions ? 2 : type == payroll_category::kDeductions ? 3 : 1, out);
}

void PaycheckThirdDateField(std::int32_t line, char* out) { WritePaycheckDate(line, journal::kValueT, out); }

void PaycheckSecondDateField(std::int32_t line, char* out) { WritePaycheckDate(line, journal::kValueS, out); }
