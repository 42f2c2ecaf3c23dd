// The running report's shared values (report_run_values.h).
#include "reports/fields/report_run_values.h"

#include <algorithm>
#include <iterator>

double ReportWorkingValues[kWorkingValueCount] = {};
double LastPercentage = 0;
std::uint8_t LastCreditFlag = 0;
std::uint16_t TransactionCounter = 0;
std::int32_t ReportPageNumber = 1;
std::int32_t ReportColumnBeingFormatted = 0;

bool ReadsColumnBeingFormatted(std::int32_t fieldId) {
  return (fieldId >= 26405 && fieldId <= 26408) || fieldId == 26414;
}

void ClearReportRunValues() {
  std::fill(std::begin(ReportWorkingValues), std::end(ReportWorkingValues), 0.0);
  LastPercentage = 0;
  LastCreditFlag = 0;
  TransactionCounter = 0;
  ReportPageNumber = 1;
  ReportColumnBeingFormatted = 0;
}
