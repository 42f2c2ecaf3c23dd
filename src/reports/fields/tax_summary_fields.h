// The sales-tax report rows: per tax code and rate, the amounts on which tax
// was collected or paid and the tax itself, prepared once per report run
// from the journal records of each tax code; and the fields of those rows,
// of the stored tax lines (record type 19) and of tax codes.
#pragma once

#include <cstdint>

struct TaxSummaryRow {
  double rate = 0;
  double salesAmount = 0;
  double salesAmountType10 = 0;
  double purchasesAmount = 0;
  double purchasesAmountType9 = 0;
  double salesTax = 0;
  double salesTaxType10 = 0;
  double purchasesTax = 0;
  double purchasesTaxType9 = 0;
  std::int32_t taxCodeId = 0;
  std::int32_t journalRecordId = 0;
};

// Fills the rows for the current report request; row 0 stays zero.
void BuildTaxSummaryRows();
// Installs the build of the report list of the rows: the rows are made
// afresh and the list holds their numbers 1 to n-1.
void RegisterTaxSummaryRowsList();
// Adds one row; the first row added also creates row 0.
void AppendTaxSummaryRow(bool onPurchasesSide, std::int32_t taxCodeId, double rate, double amount, double tax,
                         std::int32_t journalRecordId, std::int16_t codeType);
void DisposeTaxSummaryRows();
// Row count including row 0; 0 while there are no rows.
std::int32_t TaxSummaryRowCount();
bool IsTaxSummaryRow(std::int32_t row);
// The row; only for rows IsTaxSummaryRow accepts.
const TaxSummaryRow& TaxSummaryRowAt(std::int32_t row);

// The tax code's purchases or sales account by the side of the tax line; 0
// when the line, its code or the account is missing.
std::int32_t TaxRecord_GetAccount(std::int32_t taxRecordId);
// True when the tax line's amounts print turned: the line belongs to the
// purchases side.
bool TaxRecord_AmountsTurned(std::int32_t taxRecordId);
// The journal record of the tax line's owner (the first line of a sale or
// purchase); 0 when none.
std::int32_t TaxRecord_GetJournalRecord(std::int32_t taxRecordId);
// Sum of the account's period amounts fromPeriod..toPeriod of year slot 0
// or 1, to cents.
double Account_PeriodRangeTotal(std::int32_t accountId, std::int32_t fromPeriod, std::int32_t toPeriod,
                                std::int32_t yearSlot);
// The account's balance before the period of the year slot, to cents.
double Account_BalanceBeforePeriod(std::int32_t accountId, std::int32_t period, std::int32_t yearSlot);

// Row fields (the id is a row number).
void TaxRowCodeField(std::int32_t row, char* out);
void TaxRowJournalRecordField(std::int32_t row, char* out);
void TaxRowRateField(std::int32_t row, char* out);
void TaxRowSalesAmountField(std::int32_t row, char* out);
void TaxRowPurchasesAmountField(std::int32_t row, char* out);
void TaxRowSalesTaxField(std::int32_t row, char* out);
void TaxRowPurchasesTaxField(std::int32_t row, char* out);
void TaxRowTotalAmountField(std::int32_t row, char* out);
void TaxRowTotalTaxField(std::int32_t row, char* out);
void TaxRowCardText20Field(std::int32_t row, char* out);
void TaxRowCardText21Field(std::int32_t row, char* out);
void TaxRowMemoField(std::int32_t row, char* out);
// The name of the job of the row's journal record; empty when none.
void TaxRowJobNameField(std::int32_t row, char* out);
// Journal-record fields.
void JournalRecordCardText20Field(std::int32_t journalRecordId, char* out);
void JournalRecordCardText21Field(std::int32_t journalRecordId, char* out);
// Tax-line fields (the id is a tax line).
void TaxLineMemoField(std::int32_t id, char* out);
void TaxLineItemTextField(std::int32_t id, char* out);
void TaxLineAccountNumberField(std::int32_t id, char* out);
void TaxLineAccountNameField(std::int32_t id, char* out);
void TaxLineAccountIdField(std::int32_t id, char* out);
void TaxLineLedgerBalanceField(std::int32_t id, char* out);
void TaxLineWorkingBalanceField(std::int32_t id, char* out);
void TaxLineDifferenceField(std::int32_t id, char* out);
void TaxLineRecordsTotalField(std::int32_t id, char* out);
void TaxLineTaxableField(std::int32_t id, char* out);
void TaxLineTaxField(std::int32_t id, char* out);
void TaxLineTaxAtRateField(std::int32_t id, char* out);
void TaxLineSalesSideField(std::int32_t id, char* out);
void TaxLinePurchasesSideField(std::int32_t id, char* out);
void TaxLineAccountField(std::int32_t id, char* out);
void TaxLineReferenceField(std::int32_t id, char* out);
// Tax-code fields.
void TaxCodeRateField(std::int32_t id, char* out);
void TaxCodeTypeNameField(std::int32_t id, char* out);
void TaxCodeDescriptionField(std::int32_t id, char* out);
