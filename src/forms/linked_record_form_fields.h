// Computed form fields read from a record that the form's record names: a
// tax code's name and description (the dictionary's link hands the code), the job number of a sale or purchase, and a job allocation's
// amount.
#pragma once

#include <cstdint>

void FormTaxCodeNameField(std::int32_t id, char* out);         // 25657, 25779, 25780, 27391, 27395
void FormTaxCodeDescriptionField(std::int32_t id, char* out);  // 25809
void DocumentJobNumberField(std::int32_t id, char* out);   // 26728, 26735
void JobAllocationAmountField(std::int32_t id, char* out);    // 25748
