// The fields of the cash-basis ledger (record list 420, whose rows are
// journal line ids, a payment spread over several accounts giving its line
// once per account) and of the account rows of the statements: the row's
// account, its amount taken from the calculator (each entry read once, so
// that the next row of the same line finds the next account), the account's
// number text and the row's name.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The account of the row's first ledger entry (a 32-bit id).
void CashLedgerAccountField(std::int32_t lineId, char* out);
// Takes the row's first ledger entry: a debit goes to working value 0, a
// credit to working value 1 (both cleared first); 1 when an entry was
// taken.
void CashLedgerTakeAmountField(std::int32_t lineId, char* out);
// 1 while the row's first entry is not above 0.
void CashLedgerNotDebitField(std::int32_t lineId, char* out);
// The row's first entry's amount without its sign.
void CashLedgerAbsoluteAmountField(std::int32_t lineId, char* out);
// The row filter of the cash-basis profit and loss (record list 418): the
// prepared amount of the row's account (a total line's header) or of a
// computed row goes to working value 0; 1 when it is not 0 or zero rows are
// listed, 0 without a prepared calculator.
void PreparedAmountFilterField(std::int32_t rowId, char* out);  // 26777
// The account's number as the chart shows it; empty for rows that are no
// account.
void AccountNumberTextField(std::int32_t rowId, char* out);
// An account row's name; a total row (minus the header's id) names its
// header in the total line's wording; the statements' computed rows above
// 0x7FFFFFF8 have names of their own.
sys::CString StatementRowName(std::int32_t rowId);
void StatementRowNameField(std::int32_t rowId, char* out);
