// Card deletion: the ordered checks of everything that refers to a card,
// speaking or silent, and the removal of the card with its text, history,
// contact-log, payroll and payment-details records.
#pragma once

#include <cstdint>

// Whether the card may be deleted; a refusal sets the failure flag and, with
// messages, says why. Questions are asked here, before any update begins.
bool CanDeleteCard(std::int32_t card, bool withMessages);
bool IsCardInOpenSlip(std::int32_t card, bool deleting, bool withMessage);
// Deletes the card and what it owns, inside the caller's update. The
// contact-log question is asked by CanDeleteCardContactLog beforehand.
void DeleteCard(std::int32_t card);
void DeleteCardHistory(std::int32_t card);
// A vendor's year record goes, with its text; the card's link and the
// total reported for the year are cleared. Inside the caller's update.
void Vendor_ClearReportingLink(std::int32_t card);
// Deletes the card's contact-log entries.
void DeleteCardContactLog(std::int32_t card);
bool CardHasContactLog(std::int32_t card);
// The whole deletion as a person asks for it: the checks and questions,
// then one update. True when the card is gone.
bool AskAndDeleteCard(std::int32_t card);
// Every card that names the card as its linked card gets the replacement
// (0 for none), unless a currency is given and equals that card's currency.
void RedirectLinkedCardReferences(std::int32_t card, std::int32_t replacement, std::int32_t currency);
void ClearLinkedCardReferences(std::int32_t card, std::int32_t currency);
