// The lines a form's line bands repeat for one record: the lines of a sale
// or purchase for its invoices, packing slips and orders (an item invoice
// adds its order's lines as negative ids), the journal lines of a
// payment's transaction for its cheque, receipt, pay stub or remittance
// advice, a customer's open sales and credits for an invoice statement, the
// customer's activity of the period for an activity statement.
// Each line is handed to the band by its record id.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

// The line ids of the record printed as the form type in the variant; none
// for a form type without lines. A payment's lines leave out those marked
// left out and the empty ones of flags bit 14, which only a paycheque's
// cheque (variant 4) keeps.
std::vector<std::int32_t> FormLineIds(std::int32_t formType, std::int32_t record, std::int16_t variant);
// The variant a record prints in: a cheque's by the window that wrote its
// payment (4 pay employee, 2 pay bills, 3 settling a customer credit, else
// 1); 0 for the other form types.
std::int16_t FormVariantOf(std::int32_t formType, std::int32_t record);
// The date of the paycheque a cheque of the pay-employee window or a pay
// stub prints, which its stub's year-to-date figures are taken at; 0 for
// any other record.
DayNumber PaychequeDateOf(std::int32_t formType, std::int32_t record);
// True for the form types that draw each line in bands 1 and 4 without
// spreading them over further forms (cheques and receipts).
bool IsVoucherLineFormType(std::int32_t formType);
