// The row fields of the cash flow analysis report, which walks the rows of
// the cash flow worksheet (objects/cash_flow_worksheet.h) by their number
// from 1: each row's date, description and net amount, and the worksheet's
// account, its currency and balance and the days the analysis looks ahead.
// A row number that names no row, or no worksheet, gives an empty value.
#pragma once

#include <cstdint>

// The row's inflow less its outflow, to cents; 0 for no such row.
double CashFlowRowNet(std::int32_t rowId);

void WorksheetAccountNameField(std::int32_t rowId, char* out);     // 25336
void WorksheetDaysAheadField(std::int32_t rowId, char* out);       // 25337
void WorksheetRowNetField(std::int32_t rowId, char* out);          // 25338
void WorksheetRowDescriptionField(std::int32_t rowId, char* out);  // 25339
void WorksheetRowDateField(std::int32_t rowId, char* out);         // 25340
void WorksheetAccountBalanceField(std::int32_t rowId, char* out);  // 25342
void WorksheetRowSignedNetField(std::int32_t rowId, char* out);    // 25425
void WorksheetCurrencyField(std::int32_t rowId, char* out);        // 25580
