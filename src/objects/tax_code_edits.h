// The changes the tax code window and the tax codes list make to a code:
// deleting one under its checks, changing its type under the rules that
// protect codes in use, and the code field's text, which opens, renames or
// creates a code. Every refusal shows its message (string list 1708), sets
// the program-wide failure flag and changes nothing.
#pragma once

#include <cstdint>
#include <vector>

// Whether recorded transactions use the code: journal lines, sales and
// purchases, and their lines.
bool TaxCode_UsedInTransactions(std::int32_t code);
// Why a code may not be deleted, checked in this order: record 1, used in
// recorded transactions, a component of a consolidated code, the company's
// sales or purchases default, used by a card, used by an account. True when none applies.
bool TaxCode_CanDelete(std::int32_t code, bool report);
// Deletes the code (and a consolidated code's component records) in one
// update after TaxCode_CanDelete; false when refused.
bool TaxCode_Delete(std::int32_t code);
// A consolidated type for a component, or types 1, 4 and 9 for the sales
// default or a code cards of code 15 use, or any change for a code in recorded transactions, is
// refused.
bool TaxCode_CanChangeType(std::int32_t code, std::int16_t newType, bool report);
// Changes the type in one update: leaving type 0 drops the components, the
// links the new type has no use for are cleared, a rate crossing into or
// out of types 7 and 8 changes sign.
bool TaxCode_ChangeType(std::int32_t code, std::int16_t newType, double threshold);

// The code shown in the tax code window, and whether it was loaded or
// changed since the window was last cleared.
struct TaxCodeEditState {
  std::int32_t code = 0;
  bool changed = false;
};
// Puts the text typed into the code field: an existing code is opened (a
// shown code marked changed first refuses, message 27); a new text renames
// the shown code, or creates a code of the type when none is shown. An
// existing code's text never deletes the shown one. False when refused.
bool TaxCodeEdit_PutCode(TaxCodeEditState* state, const char* text, std::int16_t newType);

// Links a code's sales-side (side 0) or purchases-side (side 1) account.
// An account of another classification than the side expects, or a code
// already in recorded transactions, only gives a notice; the change is
// audited once the company has transactions.
bool TaxCodeEdit_PutAccount(std::int32_t code, std::int32_t side, std::int32_t account);
bool TaxCodeEdit_PutCard(std::int32_t code, std::int32_t card);
// The text typed on component row k of a consolidated code: a row that
// has a component gets the named code instead (an empty text deletes it);
// the row after the last adds one. Refused: the code itself, a consolidated
// code, a code the code's uses do not allow (items, the defaults, cards) and
// a second threshold component. A component already present is added
// again only when the person agrees.
bool TaxCodeEdit_PutComponent(std::int32_t consolidated, std::int32_t row, const char* text);
// The component records of a consolidated code in position order.
std::vector<std::int32_t> TaxCode_ComponentRecordIds(std::int32_t consolidated);
