// The values of the running report that computed fields share: the 15
// working values (0 to 14) that row fields store amounts in and comparison
// fields read, the last percentage a comparison computed and the last credit
// flag a balance field saw, the running transaction number, the page
// being made and the column being formatted. All are zero when a report
// starts, the page number 1.
#pragma once

#include <cstdint>

constexpr std::int32_t kWorkingValueCount = 15;

extern double ReportWorkingValues[kWorkingValueCount];
extern double LastPercentage;
extern std::uint8_t LastCreditFlag;
// The running transaction number of the journals: counts the transactions'
// first lines shown since the report started.
extern std::uint16_t TransactionCounter;
// The page of the running report: the run sets it to 1 when it starts and
// moves it on at each page break.
extern std::int32_t ReportPageNumber;
// The heading column (1 to 81, 0 none) of the layout item whose value the
// report is formatting or totalling.
extern std::int32_t ReportColumnBeingFormatted;
// Whether the field's value changes with the column being formatted (the
// quantity-break and column tests of the price-level lists), so a report
// must not keep it for the rest of the row.
bool ReadsColumnBeingFormatted(std::int32_t fieldId);

void ClearReportRunValues();
