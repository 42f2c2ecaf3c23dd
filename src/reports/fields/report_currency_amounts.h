// Sale and purchase amounts (record type 15) and sale and purchase line
// amounts (record type 16) as reports show them: signed for the side
// (purchases negated unless said otherwise) and, when the report asks for
// local-currency amounts, converted from a foreign document's currency. The
// converted lines of a document add up to its converted total exactly: the
// last line takes the rounding difference.
#pragma once

#include <cstdint>

// The amount still due on the document as at the report's from date: the
// amount due with the payments dated after that date added back.
double DocumentBalanceAsOf(std::int32_t documentId);
// The same in the document's own currency.
double DocumentBalanceAsOfPlain(std::int32_t documentId);
// The document's amount 6 (its freight) up to the report's limit date.
void DocumentAmountToDate(std::int32_t documentId, double* out);
// The line's amount in the report's currency.
void LineAmountInReportCurrency(std::int32_t lineId, double* out);

// Field routines.
void BalanceAsOfField(std::int32_t id, char* out);
void SubtotalToDateField(std::int32_t id, char* out);
void FreightToDateField(std::int32_t id, char* out);
void TaxToDateField(std::int32_t id, char* out);
void ComponentsToDateField(std::int32_t id, char* out);
void DocumentTotalField(std::int32_t id, char* out);
void DocumentAmountDueField(std::int32_t id, char* out);
void LineAmountField(std::int32_t id, char* out);
void LineOrFreightField(std::int32_t id, char* out);
