// Attributes of a statement or account-list row: its indentation level,
// the flags that steer the statements' layout, and its type, side and
// tax code texts. A row is an account id, minus a header account's id
// (its total line) or one of the statements' computed rows above
// 0x7FFFFFF7; a row that reads no account gives level 1, flag 0 and an
// empty text.
#pragma once

#include <cstdint>

void RowLevelShiftedField(std::int32_t rowId, char* out);    // 26299
void RowLevelField(std::int32_t rowId, char* out);           // 25266
// 1 while the request shifts levels and the row reads an account whose
// stored level is not 0.
void AccountLevelFlagField(std::int32_t rowId, char* out);   // 26298
void RowLevelLessFiveField(std::int32_t rowId, char* out);   // 25558
void RowIsFirstIncomeAccountField(std::int32_t rowId, char* out);  // 25263
void RowIsProfitAndLossField(std::int32_t rowId, char* out);       // 25259, 25356
void RowIsAssetOrLiabilityField(std::int32_t rowId, char* out);    // 25571
void RowIsTopAssetField(std::int32_t rowId, char* out);            // 25257
void RowIsTopLiabilityOrEquityField(std::int32_t rowId, char* out);  // 25219
void RowHeaderShownField(std::int32_t rowId, char* out);           // 25220
void RowIsNotAssetField(std::int32_t rowId, char* out);            // 25225
void RowIsDetailAccountField(std::int32_t rowId, char* out);       // 27029
void RowNameWithCurrencyField(std::int32_t rowId, char* out);      // 27022
void RowTaxCodeTextField(std::int32_t rowId, char* out);           // 26721
void RowTaxCodeDescriptionField(std::int32_t rowId, char* out);    // 26722
void RowTypeTextField(std::int32_t rowId, char* out);              // 26901, 27192
void RowCreditWordField(std::int32_t rowId, char* out);            // 25238, 27194
void RowHeaderWordField(std::int32_t rowId, char* out);            // 25239
void LastCreditMarkField(std::int32_t rowId, char* out);           // 25335
