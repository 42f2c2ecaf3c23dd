// Fields of a posted journal line (record type 7) and of the records it
// points to: its card, account, job, transaction currency and text records.
// Some rows give the id a second meaning: a negative id names a journal
// record or an account where a field says so.
#pragma once

#include <cstdint>

// The card of the line's transaction, found from any of its lines, stored
// as a 32-bit value at out; also gives it back.
std::int32_t GetJournalRecordText(std::int32_t journalRecordId, char* out);

// Field routines.
void JournalLineAmountField(std::int32_t id, char* out);
void LineCurrencyRateField(std::int32_t id, char* out);
void DocumentCurrencyRateField(std::int32_t id, char* out);
void WorkingDifferenceTimesAmountField(std::int32_t id, char* out);
void TransactionCardField(std::int32_t id, char* out);
void MaskedPaymentNumberField(std::int32_t id, char* out);
void AccountText5Field(std::int32_t id, char* out);
void Transaction1099BoxField(std::int32_t id, char* out);
void ThirdDateField(std::int32_t id, char* out);
void PaymentSourceMarkField(std::int32_t id, char* out);
void PaymentSideTextField(std::int32_t id, char* out);
void PaymentDetailTextField(std::int32_t id, char* out);
void TransactionCardAnnualPayField(std::int32_t id, char* out);
void LinkedAddressIdField(std::int32_t id, char* out);
void JobTextField(std::int32_t id, char* out);
void ParentJobTextField(std::int32_t id, char* out);
template <std::int16_t N>
void JobTextRecordField(std::int32_t id, char* out);
void JobPercentCompleteField(std::int32_t id, char* out);
template <int Offset>
void JobDateField(std::int32_t id, char* out);
void JobCardNameField(std::int32_t id, char* out);
void JobCodeTextField(std::int32_t id, char* out);
void JobHeaderWordField(std::int32_t id, char* out);
void DateRangeTextField(std::int32_t id, char* out);
void LineStatusTextField(std::int32_t id, char* out);
void WorkingValueLessQuantityField(std::int32_t id, char* out);
void StatusMemoField(std::int32_t id, char* out);
void NegativeRowReferenceField(std::int32_t id, char* out);
void NegativeRowCreditFlagField(std::int32_t id, char* out);
void NegativeRowDebitFlagField(std::int32_t id, char* out);
void NegativeRowJournalCodeField(std::int32_t id, char* out);
void NegativeRowMemoField(std::int32_t id, char* out);
void NegativeRowDateField(std::int32_t id, char* out);
void RowAccountNumberField(std::int32_t id, char* out);
void RowAccountNameField(std::int32_t id, char* out);
void AbsoluteRowIdField(std::int32_t id, char* out);
void AllocationMemoField(std::int32_t id, char* out);
