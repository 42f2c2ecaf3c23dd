// The card importer (import kinds 6 customers, 7 vendors, 8 employees, 9
// personal cards): one record of a cards import file creates a card or,
// when the user chose to update existing cards, changes the given fields
// of the card the record names. The record names a card by its name, its
// card ID or its record id, as the user chose and the record allows. Every
// refusal or remark is the record's status code; one record is written in
// one update.
//
// Design notes
// - Fields read: names and card ID (1, 2, 42, 142), status (43),
//   identifiers (20), notes and texts (23, 37, 111-113, 122), the five
//   addresses, rates, credit limit and percent (25, 26, 36, 40), terms
//   (28-32), tax code (33), account (118), payment method and payment card
//   details (124-128, 140, 141), a vendor's reporting box (41), the bank
//   accounts (146-157) and the employee fields of card_import_record.h.
// - The payment card number is stored scrambled, as the card window stores
//   it; a text holding the mask character is refused. A vendor's bank
//   account goes to the card's bank text record; an employee's accounts go
//   where the card window's Pay Details page keeps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::int32_t kCustomerImportKind = 6;
constexpr std::int32_t kVendorImportKind = 7;
constexpr std::int32_t kPersonalImportKind = 9;

// Imports the current record of a card kind; the id of the card written, 0
// when none. The second mode reads a vendor row of the combined import:
// names of at most 31 and 15 characters, a longer name cut without a
// warning, and a new card's tax code kept at +172 as well.
std::int32_t ImportCards(bool secondMode);
void ImportCardRecord();

// The card name as the card file keys it: the last name alone, or for an
// individual the last name and the first name.
std::string ImportedCardDisplayName(const std::string& last, const std::string& first, bool individual);
// The cards of a type (the card record's kind) keyed by the name, in key
// order, at most limit of them.
std::vector<std::int32_t> CardsOfTypeNamed(std::int16_t type, const std::string& displayName, std::size_t limit);
// The card with the card ID, 0 for none.
std::int32_t CardWithCardId(const std::string& cardId);
