// Row fields of the recurring transactions list, whose rows mix recurring
// transactions (record type 8, given as negative ids) with recurring sales
// and purchases (record type 21, positive ids): the row's type text and
// memo, and the record and window kind a drill into the row opens.
#pragma once

#include <cstdint>

// Field routines.
void TransactionListTypeTextField(std::int32_t row, char* out);    // 27098
void TransactionListMemoField(std::int32_t row, char* out);        // 27099
void TransactionListOpenIdField(std::int32_t row, char* out);      // 27100
void TransactionListOpenTypeField(std::int32_t row, char* out);    // 27101
void TransactionListSourceKindField(std::int32_t row, char* out);  // 27102
// The company's name (25221).
void CompanyNameField(std::int32_t row, char* out);
