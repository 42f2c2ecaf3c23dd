// Opening balances and the history of an account before the books start,
// each balanced against the historical balancing account (linked account
// 2), and the current-earnings entry: the journal entry between the
// current-earnings account (linked account 0) and linked account 1 that
// carries the profit and loss of the years before. The entry this program
// posts is marked on its journal lines, so a user's own entry on the same
// day is never taken for it.
#pragma once

#include <cstdint>

// The engine record flag on the current-earnings entry's earnings line.
constexpr std::int16_t kEarningsEntryFlag = 20;

// Period slots: 0-12 last fiscal year's periods 1-13, 13-25 the current's.
constexpr int kHistorySlotCount = 26;
std::int32_t HistoryCellSlot(std::int32_t fieldId);
// The slot of the period holding the books start date.
std::int32_t CurrentPeriodSlot();
// The value a history cell shows (display sign; running balance for
// balance-sheet accounts).
double Account_HistoryCellValue(const std::uint8_t* record, bool balanceSheet, std::int32_t slot);
// Stores a typed history cell value; the failure flag tells a refusal.
bool Account_ChangeHistoryCell(std::int32_t account, std::int32_t slot, double typed);
// Adds the change to the opening balance; 0 when refused.
std::int32_t Account_ChangeOpeningBalance(std::int32_t account, double change);
void PostCurrentEarningsEntry(double target);
void RebalanceCurrentEarnings();
// The marked current-earnings entry's first line; 0 when there is none.
std::int32_t FindCurrentEarningsEntry();
