// The clearing account of electronic payments (linked account 3), into
// which the payment windows post what is grouped with electronic payments,
// and the card check that goes with it.
#pragma once

#include <cstdint>

// Linked account 3 of the local currency, the clearing account of
// electronic payments; 0 when it is missing, with an alert and the Setup
// Navigator's accounts section queued when asked.
std::int32_t GetRequiredLinkedAccount(bool alertIfMissing);

// Whether the card may be paid electronically: customers and personal
// cards may not. Card 0 passes unless alertWhenNone (then an alert in
// mode 1 or 2); mode 1 words the refusal for the card field, 2 for the
// paying account.
bool CheckCardForElectronicPayment(std::int32_t card, std::int32_t mode, bool alertWhenNone);
