// The payroll accrual row names (see payroll_accrual_fields.h).
#include "reports/fields/payroll_accrual_fields.h"

#include <cstring>

#include "core/string_lists.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "reports/calculators/payroll_accrual_rows.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/working_value_fields.h"

namespace {

constexpr std::int16_t kJournalBySet = 2;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kHistoryRowItem = 148;
constexpr std::int16_t kOpeningRowItem = 150;
constexpr std::int16_t kReportWords = 990;
constexpr std::int16_t kCategoryWordItem = 277;
constexpr std::int16_t kEmployeeWordItem = 338;

const AccrualActivityRow* ActivityRow(std::int32_t row) {
  const auto* rows = dynamic_cast<const AccrualActivityRows*>(CurrentPayrollAccrualRows());
  return rows == nullptr ? nullptr : rows->Row(row);
}

// The reference of the first journal line of the transaction set.
std::string SetReference(std::int32_t set) {
  std::uint8_t key[4];
  std::memcpy(key, &set, 4);
  const std::int32_t first = FindRecordId(kRecordTypeJournal, kJournalBySet, key, 4, kRelationEqual);
  return RecordImage(kRecordTypeJournal, first).Text(journal::kReference, journal::kReferenceLength);
}

sys::CString RowName(std::int32_t row, bool category) {
  const PayrollAccrualRows* rows = CurrentPayrollAccrualRows();
  if (rows == nullptr) return sys::CString();
  if (category) {
    const std::int32_t id = rows->GetRowCategory(row);
    return id > 0 ? PayrollCategory_GetName(id) : sys::CString();
  }
  const std::int32_t card = rows->GetRowEmployee(row);
  return card > 0 ? Card_GetDisplayName(card) : sys::CString();
}

}  // namespace

void AccrualRowFirstNameField(std::int32_t row, char* out) {
  WriteText(RowName(row, CurrentReportRequest.yearChoice != 0), out);
}

void AccrualRowSecondNameField(std::int32_t row, char* out) {
  WriteText(RowName(row, CurrentReportRequest.yearChoice == 0), out);
}

void AccrualRowDateField(std::int32_t row, char* out) {
  const AccrualActivityRow* r = ActivityRow(row);
  WriteLongValue(r == nullptr ? 0 : static_cast<std::int32_t>(r->date), out);
}

void AccrualRowReferenceField(std::int32_t row, char* out) {
  const AccrualActivityRow* r = ActivityRow(row);
  if (r == nullptr) return;
  if (r->transaction >= 0) return WriteTextValue(SetReference(r->transaction), out);
  WriteTextValue(GetIndString(kFieldTexts, r->rowKind == kAccrualRowOpeningOnly ? kOpeningRowItem : kHistoryRowItem),
                 out);
}

void AccrualListingLabelField(std::int32_t /*row*/, char* out) {
  WriteTextValue(
      GetIndString(kReportWords, CurrentReportRequest.yearChoice != 0 ? kCategoryWordItem : kEmployeeWordItem),
      out);
}
