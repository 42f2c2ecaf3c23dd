// The General Ledger's opening and closing balance of each account: the
// account's own lines before the report's start (for an income or expense
// account, those of the start's fiscal year only), and that balance with
// the lines of the range added. Each field takes a line of the account's
// group (or the marker row of an account without lines) and shows the
// balance on its side, a debit in the debit field and a credit in the
// credit field, 0 on the other.
#pragma once

#include <cstdint>

constexpr std::int32_t kLedgerOpeningDebitField = 27733;
constexpr std::int32_t kLedgerOpeningCreditField = 27734;
constexpr std::int32_t kLedgerClosingDebitField = 27735;
constexpr std::int32_t kLedgerClosingCreditField = 27736;

void LedgerOpeningDebitField(std::int32_t lineId, char* out);
void LedgerOpeningCreditField(std::int32_t lineId, char* out);
void LedgerClosingDebitField(std::int32_t lineId, char* out);
void LedgerClosingCreditField(std::int32_t lineId, char* out);
