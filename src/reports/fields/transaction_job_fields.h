// Fields of the transaction reports and journals that are not stored in the
// row itself: the job's name, memo texts with their fallbacks, dates with the
// year-end mark, the source document's texts, signed amounts, the running
// transaction number and the money-in and money-out tests other field
// families share.
#pragma once

#include <cstdint>
#include <string>

// Source window kinds of the line that wrote the transaction.
bool IsMoneyOutLine(std::int32_t lineId);
bool IsMoneyInLine(std::int32_t lineId);

// The line's memo: string 2 of its memo text record before string 1 when the
// memo-first preference is on, string 1 before string 2 when it is off, cut
// at the first line break.
std::string JournalLine_GetMemoText(std::int32_t lineId);
// The job of the category allocation that names the line; 0 when none.
std::int32_t JobOfJournalLine(std::int32_t lineId);

// The transaction's memo as the reports show it: for sales and purchases the
// document card's full name, else the line's memo text, cut at its first line
// break.
std::string TransactionMemoText(std::int32_t lineId);

// The side of a transaction tax record's owner: a money-out journal line or a
// purchase is the purchase side, a money-in line or a sale the sale side;
// other owners are neither.
bool IsPurchaseSide(std::int32_t taxRecordId);
bool IsSaleSide(std::int32_t taxRecordId);
// The value negated when the tax record is on the purchase side.
double NegateForPurchaseSide(std::int32_t taxRecordId, double value);

// Job fields.
void LineJobNameField(std::int32_t lineId, char* out);        // 26723
void RowJobNameField(std::int32_t row, char* out);            // 25969, 26875
void AllocationJobNameField(std::int32_t id, char* out);      // 25526
void RowJobDescriptionField(std::int32_t row, char* out);     // 25968
void JobRootField(std::int32_t job, char* out);               // 27053

// Amounts and the running transaction number.
void AllocationAmountField(std::int32_t id, char* out);       // 27114
void LineQuantityField(std::int32_t lineId, char* out);       // 25960
void SaleSideAmountField(std::int32_t lineId, char* out);     // 25898, 26472
void TransactionCounterField(std::int32_t lineId, char* out);  // 25226

// Memo and date texts.
void LineMemoFallbackField(std::int32_t lineId, char* out);   // 26044
void LineMemoField(std::int32_t lineId, char* out);           // 25368
void AllocationLineMemoField(std::int32_t id, char* out);     // 26873
void TaxRowTransactionMemoField(std::int32_t row, char* out);  // 26488
void ScheduleSecondDateField(std::int32_t id, char* out);     // 25278
void ScheduleFirstDateField(std::int32_t id, char* out);      // 25208
void AuditDateField(std::int32_t id, char* out);              // 27080
void AuditMarkField(std::int32_t id, char* out);              // 27081
void TransactionMemoField(std::int32_t lineId, char* out);    // 25367
void LineDateTextField(std::int32_t lineId, char* out);       // 25207
void AllocationDateTextField(std::int32_t id, char* out);     // 26454
void LineSecondDateField(std::int32_t lineId, char* out);     // 25916

// Fields of the line's source document.
void DocumentOrderTextField(std::int32_t lineId, char* out);       // 26072, 27110
void DocumentInvoiceNumberField(std::int32_t lineId, char* out);   // 25726
void DocumentSecondCardNameField(std::int32_t lineId, char* out);  // 25532, 26617, 27106
void DocumentDateField(std::int32_t lineId, char* out);            // 25530, 27108
void DocumentDueDateField(std::int32_t lineId, char* out);         // 25540, 27109
void DocumentListEntryField(std::int32_t lineId, char* out);       // 25533, 27113
void DocumentTermsTextField(std::int32_t lineId, char* out);       // 25529, 27111
void LineCardNameField(std::int32_t lineId, char* out);            // 25534, 27112
void DocumentShipToTextField(std::int32_t lineId, char* out);      // 25531, 27107

// The transaction's lines.
void TransactionFirstLineField(std::int32_t lineId, char* out);    // 25970, 26056, 27154
void FirstLineOrDocumentField(std::int32_t lineId, char* out);     // 25502
void LineSourceRecordTypeField(std::int32_t lineId, char* out);    // 26773
void ReportReferenceField(std::int32_t row, char* out);            // 25771
void MoneyOutLineField(std::int32_t lineId, char* out);            // 25418
void LineCurrencyAmountField(std::int32_t lineId, char* out);      // 26449
void LinePaymentStatusTextField(std::int32_t lineId, char* out);   // 27208

// Other rows: recurring and scheduled records, items and jobs.
void ScheduleListEmptyField(std::int32_t id, char* out);           // 25762
void RecurringListEmptyField(std::int32_t id, char* out);          // 25815
void ItemUnitTextField(std::int32_t item, char* out);              // 25770
void JobHeaderMarkField(std::int32_t job, char* out);              // 27032, 27034, 27036, 27040, 27042, 27045

// Owner fields of a transaction tax record.
void OwnerPurchaseSideField(std::int32_t taxRecordId, char* out);  // 25753
void OwnerDateField(std::int32_t taxRecordId, char* out);          // 25754
void OwnerNumberTextField(std::int32_t taxRecordId, char* out);    // 25755
void OwnerCardText20Field(std::int32_t taxRecordId, char* out);    // 26893
void OwnerCardText21Field(std::int32_t taxRecordId, char* out);    // 26894
void OwnerJobNameField(std::int32_t taxRecordId, char* out);      // 26738
void OwnerMemoField(std::int32_t taxRecordId, char* out);          // 25751
