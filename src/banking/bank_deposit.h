// Preparing a bank deposit: receipts wait in the undeposited-funds account
// (linked account 4) until they are banked together. Each receipt's journal
// line carries its deposit status: 0 waiting, 1 ticked for the next
// deposit, 2 deposited, and 3 on a deposit line that stands for one receipt
// (its linked line names the receipt). Ticks are stored at once in the
// receipt, so other users and later runs see the same selection.
//
// Every writer here runs inside the caller's update and reads each receipt
// again there: only 0 and 1 are ever exchanged by a tick, so a receipt that
// another user deposited meanwhile is never made depositable again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"

constexpr std::int32_t kDepositKind = 185;
constexpr std::int16_t kDepositWaiting = 0;
constexpr std::int16_t kDepositTicked = 1;
constexpr std::int16_t kDepositDone = 2;
constexpr std::int16_t kDepositLineOfReceipt = 3;
constexpr std::int32_t kFieldDepositStatus = 3708;
// The document counter that numbers deposits.
constexpr std::int32_t kDocumentDeposit = 4;

// The receipts waiting in the undeposited-funds account up to the date, in
// fiscal-date order (list 208).
std::vector<std::int32_t> Deposit_WaitingReceipts(std::int32_t undepositedAccount, DayNumber date, bool yearEnd);

// Ticks or unticks one receipt; false when it is neither waiting nor ticked.
bool Deposit_SetMark(std::int32_t receipt, bool tick);
// Ticks (select) or unticks every listed receipt that is waiting or ticked.
void Deposit_SelectAll(const std::vector<std::int32_t>& receipts, bool select);
// The total of the ticked receipts as the deposit takes them (a debit of
// the undeposited-funds account adds) and their count.
double Deposit_SelectedTotal(const std::vector<std::int32_t>& receipts, std::int32_t* count);

struct DepositRequest {
  std::int32_t depositAccount = 0;
  std::int32_t undepositedAccount = 0;
  DayNumber date = 0;
  bool yearEnd = false;
  std::string idNumber;  // empty: the next deposit number
  std::string memo;
};

// Records one deposit of the ticked receipts among those listed: the bank
// debited with the total, the undeposited-funds account credited once per
// receipt with a link to it, each receipt marked deposited. Inside the
// caller's update; gives the first journal line, 0 when nothing was ticked
// or a step failed (the update then marked for abort).
std::int32_t Deposit_Record(DepositRequest& request, const std::vector<std::int32_t>& receipts);
