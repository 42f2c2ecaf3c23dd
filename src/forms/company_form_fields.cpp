// The company and print-run fields (company_form_fields.h).
#include "forms/company_form_fields.h"

#include "core/intl_settings.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "forms/field_text_limit.h"
#include "forms/form_run_state.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kSplitText = 5;
constexpr std::size_t kFirstPartLength = 9;
constexpr std::size_t kDigitsPartLength = 4;
constexpr std::int16_t kFormTexts = 20057;
constexpr std::int16_t kFourthFormText = 4;

void WriteValueInParentheses(double value, char* out) {
  sys::CString whole;
  FormatDouble(whole, RoundToDecimals(0, value), 0, false);
  WriteFormFieldText(std::string("(") + whole.c_str() + ")", out);
}

// No date gives no text.
void WriteDateText(DayNumber day, std::int32_t yearEnd, char* out) {
  if (day != 0) WriteFormFieldText(FormatDate(day, yearEnd).c_str(), out);
}

}  // namespace

std::string CompanyTextFirstPart(const std::string& text) { return text.substr(0, kFirstPartLength); }

std::string CompanyTextDigitsPart(const std::string& text) {
  if (text.size() <= kFirstPartLength) return {};
  const std::string rest = text.substr(kFirstPartLength);
  const std::size_t digit = rest.find_first_of("0123456789");
  return rest.substr(digit == std::string::npos ? 0 : digit, kDigitsPartLength);
}

void CompanyTextFirstPartField(std::int32_t /*id*/, char* out) {
  WriteFormFieldText(CompanyTextFirstPart(Company_GetText(kSplitText)), out);
}

void CompanyTextDigitsPartField(std::int32_t /*id*/, char* out) {
  WriteFormFieldText(CompanyTextDigitsPart(Company_GetText(kSplitText)), out);
}

void CompanyNameBlockField(std::int32_t /*id*/, char* out) {
  const std::string name = GetCompanyName().c_str();
  const std::string text = Company_GetText(1);
  WriteFormFieldText(name + (!name.empty() && !text.empty() ? "\r\n" : "") + text, out);
}

void BatchRunTextField(std::int32_t /*id*/, char* out) { WriteFormFieldText(GetCompanyName().c_str(), out); }

void CurrentDateField(std::int32_t /*id*/, char* out) {
  WriteLongValue(static_cast<std::int32_t>(TodayDayNumber), out);
}

void FormTextFourField(std::int32_t /*id*/, char* out) {
  WriteFormFieldText(GetIndString(kFormTexts, kFourthFormText).c_str(), out);
}

void RunRangeStartField(std::int32_t /*id*/, char* out) {
  const FormRunState& run = CurrentFormRun();
  WriteDateText(run.rangeStart, run.rangeStartYearEnd, out);
}

void RunRangeEndField(std::int32_t /*id*/, char* out) {
  const FormRunState& run = CurrentFormRun();
  WriteDateText(run.rangeEnd, run.rangeEndYearEnd, out);
}

void FirstValueInParenthesesField(std::int32_t /*id*/, char* out) { WriteValueInParentheses(ReportWorkingValues[0], out); }

void SecondValueInParenthesesField(std::int32_t /*id*/, char* out) { WriteValueInParentheses(ReportWorkingValues[1], out); }
