// The lines a form's line bands repeat for one record: the lines of a sale
// or purchase for its invoices, packing slips and orders. Each line is
// handed to the band by its record id.
#pragma once

#include <cstdint>
#include <vector>

// The line ids of the record printed as the form type; none for a form type
// without lines.
std::vector<std::int32_t> FormLineIds(std::int32_t formType, std::int32_t record);
// True for the form types that draw each line in bands 1 and 4 without
// spreading them over further forms (cheques and receipts).
bool IsVoucherLineFormType(std::int32_t formType);
