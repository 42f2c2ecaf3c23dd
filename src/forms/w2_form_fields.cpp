// The printed W-2 and W-3 fields; see w2_form_fields.h.
#include "forms/w2_form_fields.h"

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "forms/field_text_limit.h"
#include "forms/form_run_state.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/w2_setup.h"
#include "payroll/w2_typed_amounts.h"
#include "reports/fields/record_image.h"

namespace {

// Works out the values of the printed W-2 and W-3 and writes each into the caller's buffer as
// text, money or a count. The box, text and flag writers are told the employee, while the line
// writers take a line number and find the employee and the payroll categories in CurrentFormRun().
// The W-3 totals, form count and shared state code come from that run's selected employees. The
// run state must therefore be filled before those fields are written.
constexpr std::int16_t kRecordTypeCardRecords = 12;
constexpr int kFlagsOffset = 168;
constexpr int kW2Size = 220;
constexpr std::int16_t kMarkTexts = 20094;
constexpr std::int16_t kMarkItem = 1;
constexpr std::int16_t kSeveralStatesItem = 15;
constexpr std::int16_t kKindOfPayerItem = 16;
constexpr std::int32_t kW3StateCodeText = 9, kW3StateIdText = 10;

// Follows the employee to the W-2 record and copies the flags word out before the release. An
// employee with no such record, or one that cannot be read, gives 0, so WriteW2Flag finds no bit
// set.
std::uint32_t Flags(std::int32_t employee) {
  const std::int32_t w2 = Employee_W2RecordId(employee);
  const std::uint8_t* r = w2 != 0 ? UseRecordAtLeast(kRecordTypeCardRecords, w2, kW2Size) : nullptr;
  if (r == nullptr) return 0;
  const std::uint32_t flags = GetField<std::uint32_t>(r, kFlagsOffset);
  ReleaseRecord(kRecordTypeCardRecords, w2);
  return flags;
}

// The category of line n of the state or local lines; 0 past the last.
std::int32_t LineCategory(bool state, std::int32_t line) {
  const std::vector<std::int32_t>& lines = state ? CurrentFormRun().w2States : CurrentFormRun().w2Locals;
  return line >= 1 && static_cast<std::size_t>(line) <= lines.size() ? lines[static_cast<std::size_t>(line - 1)] : 0;
}

// The employer's ID for a state: that of the one state record of the code;
// the code itself when none or several match.
std::string StateIdOrCode(const std::string& code) {
  // An empty code skips the search, so the caller gets the empty text back.
  const std::vector<std::int32_t> states = code.empty() ? std::vector<std::int32_t>() : FindStateRecords(code.c_str());
  return states.size() == 1 ? std::string(StateRecord_GetIdText1(states[0]).c_str()) : code;
}

}  // namespace

// The W-3's own text wins. Without one, the selected employees' common code is used, and list item
// 15 replaces it when their states differ.
void W3StateCodeField(std::int32_t /*id*/, char* out) {
  std::string code = W3_Text(kW3StateCodeText);
  if (code.empty()) {
    bool differ = false;
    code = Employees_CommonStateCode(CurrentFormRun().selected, &differ);
    if (differ) code = GetIndString(kMarkTexts, kSeveralStatesItem).c_str();
  }
  WriteFormFieldText(code, out);
}

// Finds the state code in the same order as W3StateCodeField, so that the ID belongs to the
// printed code. Here differ is not consulted, and the code goes to StateIdOrCode as it was
// returned.
void W3StateIdField(std::int32_t /*id*/, char* out) {
  std::string id = W3_Text(kW3StateIdText);
  if (id.empty()) {
    std::string code = W3_Text(kW3StateCodeText);
    bool differ = false;
    if (code.empty()) code = Employees_CommonStateCode(CurrentFormRun().selected, &differ);
    id = StateIdOrCode(code);
  }
  WriteFormFieldText(id, out);
}

void W2StateCodeField(std::int32_t line, char* out) {
  const std::int32_t category = LineCategory(true, line);
  WriteFormFieldText(category != 0 ? PayrollCategory_StateCode(category) : "", out);
}

// Unlike StateIdOrCode, this does not fall back on the code: no match or several matches leave the
// field empty.
void W2StateIdField(std::int32_t line, char* out) {
  const std::int32_t category = LineCategory(true, line);
  const std::vector<std::int32_t> states =
      category != 0 ? FindStateRecords(PayrollCategory_StateCode(category).c_str()) : std::vector<std::int32_t>();
  WriteFormFieldText(states.size() == 1 ? StateRecord_GetIdText1(states[0]).c_str() : "", out);
}

void W2LocalityField(std::int32_t line, char* out) {
  const std::int32_t category = LineCategory(false, line);
  // The locality is read through the history record of selector 0, the one used for the tax
  // amount.
  const std::int32_t history =
      category != 0 ? FindPayrollHistoryRecord(CurrentFormRun().w2Employee, category, 0) : 0;
  WriteFormFieldText(category != 0 ? PayrollHistory_LocalityName(history, category) : "", out);
}

void WriteW2LineAmount(bool state, std::int32_t line, std::int16_t selector, char* out) {
  const std::int32_t category = LineCategory(state, line);
  const std::int32_t employee = CurrentFormRun().w2Employee;
  // A line past the last goes on as 0.0, without a history lookup.
  const double amount =
      category != 0 ? PayrollHistory_AdjustedYear(FindPayrollHistoryRecord(employee, category, selector)) : 0.0;
  WriteMoneyValue(RoundToDecimals(2, amount), out);
}

void WriteW2BoxAmount(std::int32_t employee, std::int32_t box, char* out) {
  WriteMoneyValue(W2_BoxAmount(employee, box), out);
}

void WriteW2Text(std::int32_t employee, std::int32_t n, char* out) {
  WriteFormFieldText(EmployeeW2_Text(employee, n), out);
}

// Takes a bit number, not a mask: bit 3 tests 1u << 3, which is 8. The number must stay below 32
// for the shift to be defined.
void WriteW2Flag(std::int32_t employee, std::uint32_t bit, char* out) {
  const bool set = (Flags(employee) & (1u << bit)) != 0;
  WriteFormFieldText(set ? GetIndString(kMarkTexts, kMarkItem).c_str() : "", out);
}

void WriteW3RowTotal(std::int32_t row, char* out) { WriteMoneyValue(W3_RowAmount(row, CurrentFormRun().selected), out); }

void W3FormCountField(std::int32_t /*id*/, char* out) {
  std::int32_t count = 0;
  // Adds forms rather than employees, so someone whose count is 2 adds 2.
  for (std::int32_t employee : CurrentFormRun().selected) count += Employee_W2FormCount(employee);
  WriteShortValue(count, out);
}

void WriteW3Text(std::int32_t n, char* out) { WriteFormFieldText(W3_Text(n), out); }

void W2SetupEmployerTextField(std::int32_t /*id*/, char* out) { WriteFormFieldText(W2Setup_EmployerText(), out); }

void W3KindOfPayerField(std::int32_t /*id*/, char* out) {
  WriteFormFieldText(GetIndString(kMarkTexts, kKindOfPayerItem).c_str(), out);
}

// The mark does not depend on the employee or the W-3 record.
void W3KindOfPayerMarkField(std::int32_t /*id*/, char* out) {
  WriteFormFieldText(GetIndString(kMarkTexts, kMarkItem).c_str(), out);
}
