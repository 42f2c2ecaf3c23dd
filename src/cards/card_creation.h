// Card creation: the one routine that writes a new card's type, designation,
// name, card ID and the company's defaults, the card IDs and sort names, and
// the defaults new cards take from the company record.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// Creates a card of type index + 1 (1 customer to 4 personal) inside the
// caller's update. A card ID that another card has is replaced by the
// default card ID; true then, so that a window can say so once its update
// has ended (CardIdReplacedMessage).
bool CreateCard(std::int32_t* cardId, std::int32_t typeNumber, const char* name, const char* cardIdText,
                bool individual, bool inactive, bool fromWindow);
// Whether a new card of the type index (0 customer to 3 personal) starts as
// an individual: the designation last given a card of that type in the
// card window, which a new user starts with individual for employees and
// personal cards and company for customers and vendors.
bool IsNewCardIndividual(std::int32_t typeIndex);
// Creates a card from a name typed into a lookup, in its own update: for an
// individual "Last, First". 0 on failure.
// The message for a card ID that CreateCard replaced.
void CardIdReplacedMessage(const char* cardIdText);
std::int32_t CreateCardFromName(const char* text, std::int32_t typeNumber, bool individual);
// Splits "Last, First" into its cut and trimmed parts.
void SplitIndividualName(const char* text, sys::CString* last, sys::CString* first);
void Card_SetDefaults(std::uint8_t* card);
// The payroll set-up a card takes on becoming an employee, once payroll is
// set up for the company: tax defaults, the company's default categories
// and, when the company asks for it, standard pay built from them.
void Employee_SetPayrollDefaults(std::int32_t card);
void Card_StoreSortName(std::int32_t card);
// Stores the card ID (an empty text the default); a taken ID is refused
// with a message and the failure flag.
void Card_SetCardId(std::int32_t card, const char* text);
bool IsCardIdFree(const char* text);
bool IsDefaultCardId(const char* text);
sys::CString LoadCardText287();
// The company's defaults of new cards of one side (0 sales, 1 purchases);
// the default tax code is GetSalesPurchasesDefaultId (objects/tax_codes.h).
double GetDefaultCreditLimit(std::int32_t side);
void SetDefaultCreditLimit(std::int32_t side, double limit);
std::int32_t GetDefaultSalespersonCard();
void SetDefaultSalespersonCard(std::int32_t card);

// The largest credit limit a card takes.
constexpr double kMaxCreditLimit = 9999999.99;
