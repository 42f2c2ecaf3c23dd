// Computed form fields read from a record that the form's record names: a
// tax code's name and description (the dictionary's link hands the code), the job number of a sale or purchase, and a job allocation's
// amount.
#pragma once

#include <cstdint>

void FormTaxCodeNameField(std::int32_t id, char* out);         // 25657, 25779, 25780, 27391, 27395
void FormTaxCodeDescriptionField(std::int32_t id, char* out);  // 25809
void DocumentJobNumberField(std::int32_t id, char* out);   // 26728, 26735
void JobAllocationAmountField(std::int32_t id, char* out);    // 25748
// Text 7 of the card the form is printed for, as the run's layout finds it:
// a check's line names it, a sale or purchase names it, a statement's or a
// label's record is the card. Only customers and suppliers show it.
void FormCardText7Field(std::int32_t id, char* out);          // 25746
// A sale's or purchase's currency on its form: the symbol (the local one
// while multiple currencies are off or the document is local), the exchange
// rate of its transaction currency (1 when local; a sale or purchase of
// status 1 takes its currency's present rate) and the rate's inverse.
void DocumentCurrencySymbolField(std::int32_t id, char* out);    // 25563
void DocumentExchangeRateField(std::int32_t id, char* out);      // 26080
void DocumentInverseRateField(std::int32_t id, char* out);       // 26081
