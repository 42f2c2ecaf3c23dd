// The values of the running report that computed fields share: the 15
// working values (0 to 14) that row fields store amounts in and comparison
// fields read, the last percentage a comparison computed and the last credit
// flag a balance field saw, and the running transaction number. All are zero when a report starts.
#pragma once

#include <cstdint>

constexpr std::int32_t kWorkingValueCount = 15;

extern double ReportWorkingValues[kWorkingValueCount];
extern double LastPercentage;
extern std::uint8_t LastCreditFlag;
// The running transaction number of the journals: counts the transactions'
// first lines shown since the report started.
extern std::uint16_t TransactionCounter;

void ClearReportRunValues();
