// Fields of a sale or purchase (record type 15) and of its lines (record
// type 16) for the sales and purchases reports, registers and forms. The
// line reports pass a line as its positive id and a sale or purchase
// without lines as its negative id; the line-or-document fields take both.
#pragma once

#include <cstdint>

// The tax code the row is reported under.
std::int32_t RowTaxCode(std::int32_t rowId);

// Line-or-document field routines.
void RowDateField(std::int32_t id, char* out);
void RowNumberField(std::int32_t id, char* out);
void RowCardText20Field(std::int32_t id, char* out);
void RowCardText21Field(std::int32_t id, char* out);
void RowCardNameField(std::int32_t id, char* out);
void RowStatusTextField(std::int32_t id, char* out);
void RowMemoField(std::int32_t id, char* out);
void RowReferenceField(std::int32_t id, char* out);
void RowSourceKindField(std::int32_t id, char* out);
void RowDocumentIdField(std::int32_t id, char* out);
void RowTaxCodeField(std::int32_t id, char* out);
void RowOwnTaxCodeField(std::int32_t id, char* out);
// Line field routines.
void LineAccountNameField(std::int32_t id, char* out);
void LineAccountNumberField(std::int32_t id, char* out);
void LineJournalCodeField(std::int32_t id, char* out);
// Sale and purchase field routines.
void ExchangeRateField(std::int32_t id, char* out);
// The information list an entry belongs to (reached from a document through
// its referral source): 1 shipping methods, 2 referral sources, 3 payment
// methods, 0 for any other entry or none.
void InfoListTabField(std::int32_t id, char* out);
void SortKeyField(std::int32_t id, char* out);
void TermsDueDateField(std::int32_t id, char* out);
void DocumentJournalCodeField(std::int32_t id, char* out);
void OrderedOrShippedAmountField(std::int32_t id, char* out);
void ThirdAmountField(std::int32_t id, char* out);
void FifthAmountField(std::int32_t id, char* out);
void OutstandingTaxField(std::int32_t id, char* out);
void OutstandingAmountField(std::int32_t id, char* out);
void NegativeLineMarkField(std::int32_t id, char* out);
