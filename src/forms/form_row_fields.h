// Computed form fields of the rows of sales, purchases and statements: a
// line's amount and item texts, its location, a statement row's number,
// reference, date and memo (a sale by its id, a journal line by its negated
// id), a card's address line, the tax-code marks and the page number.
#pragma once

#include <cstdint>

void LineAmountSignedField(std::int32_t id, char* out);          // 25381
void LineItemNumberField(std::int32_t id, char* out);            // 25382
void LineShownItemNumberField(std::int32_t id, char* out);       // 25741: none behind a backslash
void LineSupplierItemNumberField(std::int32_t id, char* out);    // 25740
void LineShownSupplierItemNumberField(std::int32_t id, char* out);  // 25742
void LineItemUnitField(std::int32_t id, char* out);              // 25383
// A line's description text by the id's magnitude; for id 0 the word that
// stands for it.
void LineDescriptionField(std::int32_t id, char* out);           // 25760
void LineLocationCodeField(std::int32_t id, char* out);          // 27248
void LineLocationNameField(std::int32_t id, char* out);          // 27249
void CustomerAddressTextField(std::int32_t id, char* out);           // 25730
void PageNumberField(std::int32_t id, char* out);                // 25380
void PaidDocumentOutstandingField(std::int32_t id, char* out);   // 27368

void StatementRowNumberField(std::int32_t id, char* out);                 // 27369
// The same number inside the form texts' opening and closing marks; empty
// when the row has no number.
void StatementRowNumberFramedField(std::int32_t id, char* out);          // 25426
void StatementRowSaleNumberField(std::int32_t id, char* out);             // 27374
void StatementRowSaleReferenceField(std::int32_t id, char* out);          // 27375
void StatementRowDateField(std::int32_t id, char* out);                   // 27373
void StatementRowMemoField(std::int32_t id, char* out);                   // 27376

// The card of a payment's line, or of the first line of its transaction that
// names one: a customer's or supplier's address text 11 (25812) and text 1
// (25811); nothing for other cards. By the id's magnitude.
void PaymentCardAddressField(std::int32_t id, char* out);     // 25812
void PaymentCardTextField(std::int32_t id, char* out);        // 25811
// A line's item number (26232) or name (26233), shown once for a run of
// item lines of the same item.
void LineFirstItemNumberField(std::int32_t id, char* out);    // 26232
void LineFirstItemNameField(std::int32_t id, char* out);      // 26233
// The job number of the first job allocation of a record.
void AllocatedJobNumberField(std::int32_t id, char* out);     // 26726

// Item 5 of list 20057 for a tax code id above 1 (0 none, 1 the code of no
// tax), else nothing; the freight's tax code of a sale or purchase.
void TaxCodeMarkField(std::int32_t id, char* out);               // 25542, 25752, 26085, 26712
void FreightTaxCodeMarkField(std::int32_t id, char* out);        // 25813
