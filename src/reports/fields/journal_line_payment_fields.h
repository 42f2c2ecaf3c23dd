// Journal-line fields of the transaction reports: the line's account and
// source, its signed amounts, the payment details kept with a payment line
// (read from the linked payment line when there is one), the reconciliation
// mark and an account's balance at a statement date.
#pragma once

#include <cstdint>

void ReconciliationMarkField(std::int32_t id, char* out);           // 25332
void LineCreditFlagField(std::int32_t id, char* out);               // 25346
void JournalLineAccountNumberField(std::int32_t id, char* out);            // 25348
void JournalLineAccountNameField(std::int32_t id, char* out);              // 25349
void LineStoredAmountField(std::int32_t id, char* out);             // 25351, 27003
void LineAccountField(std::int32_t id, char* out);                  // 25370
void LinePayrollCategoryFlagField(std::int32_t id, char* out);      // 25467
void LineSourceIdField(std::int32_t id, char* out);                 // 25475, 25975
void LineSourceTypeField(std::int32_t id, char* out);               // 25477, 25978
void AllocationLineShownField(std::int32_t id, char* out);          // 25476
void TaxRecordOrderTextField(std::int32_t id, char* out);           // 25515
void AccountBalanceAtStatementField(std::int32_t id, char* out);    // 25555
void AccountSideBalanceAtStatementField(std::int32_t id, char* out);  // 25556
void LineAmountInAccountCurrencyField(std::int32_t id, char* out);  // 25573
void LineAmountInAccountCurrencyReversedField(std::int32_t id, char* out);  // 25574
void LineIsFirstField(std::int32_t id, char* out);                  // 25618
void PaymentMemoField(std::int32_t id, char* out);                  // 25619
void PaymentReferenceField(std::int32_t id, char* out);             // 25620
void PaymentMethodNameField(std::int32_t id, char* out);            // 25621
void PaymentSignedAmountField(std::int32_t id, char* out);          // 25622
void PaymentDateTextField(std::int32_t id, char* out);              // 25623
void PaymentText6Field(std::int32_t id, char* out);                 // 25624
void PaymentMaskedNumberField(std::int32_t id, char* out);          // 25625
void PaymentText4Field(std::int32_t id, char* out);                 // 25626
void PaymentText7Field(std::int32_t id, char* out);                 // 25627
void PaymentText5Field(std::int32_t id, char* out);                 // 25628
void PaymentText9Field(std::int32_t id, char* out);                 // 25629
void PaymentMethodCaptionField(std::int32_t id, char* out);         // 25631
void LinkedPaymentText10Field(std::int32_t id, char* out);          // 25654
void LinkedPaymentText11Field(std::int32_t id, char* out);          // 25655
void LinkedPaymentText12Field(std::int32_t id, char* out);          // 25656
void LinkedPaymentNumberField(std::int32_t id, char* out);          // 25687
void JournalLineSignedAmountField(std::int32_t id, char* out);             // 25715
void LineReverseSignedAmountField(std::int32_t id, char* out);      // 25724
void LineShownSourceField(std::int32_t id, char* out);              // 25976
void TaxRecordSourceKindField(std::int32_t id, char* out);          // 26049
void FirstLinePaymentStateField(std::int32_t id, char* out);        // 26248
void LinkedLineShownSourceField(std::int32_t id, char* out);        // 26302
void PaymentSecondText4Field(std::int32_t id, char* out);           // 26704
void PaymentMethodCaption2Field(std::int32_t id, char* out);        // 26776
void LinkedPaymentAccountTextField(std::int32_t id, char* out);     // 26780, 26830
void LinkedPaymentIsCardKindField(std::int32_t id, char* out);      // 26789
void LineSignedTransactionAmountField(std::int32_t id, char* out);  // 26869
void LinkedPaymentFirstLineField(std::int32_t id, char* out);       // 26892
void PaymentEntryTextField(std::int32_t id, char* out);             // 27008
void AccountRowTransactionAmountField(std::int32_t id, char* out);  // 27052
void JournalLineStoredValueField(std::int32_t id, char* out);                   // 27159
void LineDebitFlagField(std::int32_t id, char* out);                // 27160
