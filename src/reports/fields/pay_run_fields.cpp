#include "reports/fields/pay_run_fields.h"

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "reports/fields/payroll_history_fields.h"

namespace {

constexpr std::int16_t kFrequencyNames = 16201;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int32_t kItemPeriod = 50;

const PayRun* OpenRun() { return ProcessPayroll_OpenRun(); }

std::int32_t RowKind(const PayRun* run, std::int32_t row) { return run != nullptr ? PayRunRow_Kind(*run, row) : -1; }

}  // namespace

void PayRunRowHasJobField(std::int32_t row, char* out) {
  const PayRun* run = OpenRun();
  WriteFlagValue(run != nullptr && PayRunRow_Job(*run, row) > 0, out);
}

void PayRunFrequencyField(std::int32_t, char* out) {
  const PayRun* run = OpenRun();
  WriteTextValue(run != nullptr ? GetIndString(kFrequencyNames, static_cast<std::int16_t>(run->runCode)) : sys::CString(),
                 out);
}

void PayRunPeriodField(std::int32_t, char* out) {
  const PayRun* run = OpenRun();
  sys::CString text;
  if (run != nullptr)
    LoadListStringParams(text, kFieldTexts, kItemPeriod, FormatDate(run->periodStart, 0).c_str(),
                         FormatDate(run->periodEnd, 0).c_str(), nullptr, nullptr);
  WriteTextValue(text, out);
}

void PayRunPayDateField(std::int32_t, char* out) {
  const PayRun* run = OpenRun();
  WriteTextValue(run != nullptr ? FormatDate(run->payDate, 0) : sys::CString(), out);
}

void PayRunRowDetailTextField(std::int32_t row, char* out) {
  const PayRun* run = OpenRun();
  if (run == nullptr) {
    WriteTextValue(std::string(), out);
  } else if (PayRunRow_Kind(*run, row) < kReportRowFirstDate) {
    WriteTextValue(PayrollCategory_GetTypeName(PayRunRow_Category(*run, row), false), out);
  } else {
    WriteTextValue(PayRunRow_DetailText(*run, row), out);
  }
}

void PayRunRowHoursField(std::int32_t row, char* out) {
  const PayRun* run = OpenRun();
  WriteMoneyValue(RowKind(run, row) == 0 ? PayRunRow_Hours(*run, row) : 0, out);
}

void PayRunRowFollowsLineField(std::int32_t row, char* out) {
  const std::int32_t kind = RowKind(OpenRun(), row);
  WriteFlagValue(kind > 0, out);
}

void PayRunRowIsLineOrDateField(std::int32_t row, char* out) {
  const std::int32_t kind = RowKind(OpenRun(), row);
  WriteFlagValue(kind == 0 || kind == 2 || kind == 3, out);
}
