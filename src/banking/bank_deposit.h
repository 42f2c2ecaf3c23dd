// Preparing a bank deposit: receipts wait in the undeposited-funds account
// (linked account 4) until they are banked together. Each receipt's journal
// line carries its deposit status: 0 waiting, 1 ticked for the next
// deposit, 2 deposited, and 3 on a deposit line that stands for one receipt
// (its linked line names the receipt). Ticks are stored at once in the
// receipt, so other users and later runs see the same selection. The bank
// line of a deposit that has been reversed carries status 2, so it is
// never reversed or erased again.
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

// Which waiting receipts the list shows: all of them (source 0) or those
// of the payment methods chosen (source 1; none chosen keeps the receipts
// without a method), and of every kind (selector 0), only those charged to a card
// through the card service (1: kind code above 2) or only the others (2).
struct DepositListChoice {
  std::int32_t source = 0;
  std::vector<std::int32_t> methods;
  std::int16_t selector = 0;
};

// The receipts waiting in the undeposited-funds account up to the date, in
// fiscal-date order (list 208).
std::vector<std::int32_t> Deposit_WaitingReceipts(std::int32_t undepositedAccount, DayNumber date, bool yearEnd,
                                                  const DepositListChoice& choice = {});
// Sets list 208 to the waiting receipts as above, or to the lines of a
// recorded deposit after its bank line (shownLine, any line of it).
void Deposit_ListWaiting(std::int32_t undepositedAccount, DayNumber date, bool yearEnd,
                         const DepositListChoice& choice);
void Deposit_ListRecorded(std::int32_t shownLine);

// Ticks or unticks one receipt; false when it is neither waiting nor ticked.
bool Deposit_SetMark(std::int32_t receipt, bool tick);
// Ticks (select) or unticks every listed receipt that is waiting or ticked.
void Deposit_SelectAll(const std::vector<std::int32_t>& receipts, bool select);
// The total of the ticked receipts as the deposit takes them (a debit of
// the undeposited-funds account adds) and their count.
double Deposit_SelectedTotal(const std::vector<std::int32_t>& receipts, std::int32_t* count);
// The total of a recorded deposit's lines after its bank line: what the
// bank received (a credit of the undeposited-funds account adds).
double Deposit_RecordedTotal(const std::vector<std::int32_t>& lines, std::int32_t* count);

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

// Erases a recorded deposit (any line of it) that may still be changed:
// its receipts wait again and its number is handed back when it was the
// last one issued. Inside the caller's update; false when it is gone, may
// no longer be changed or a step failed (the update then marked for abort).
bool Deposit_Erase(std::int32_t shownLine);
// True when the recorded deposit (any line of it) has been reversed.
bool Deposit_IsReversed(std::int32_t shownLine);
// Records the reversal of a recorded deposit that may no longer be
// changed and has not been reversed yet: the bank credited and the
// undeposited-funds account debited once for each of its lines, so every
// reversed amount waits again to be deposited, and the deposit marked
// reversed. Inside the caller's update, reading the deposit again there;
// gives the first journal line, 0 when refused or on failure.
std::int32_t Deposit_RecordReversal(DepositRequest& request, std::int32_t shownLine);
// The recap of the deposit the window would record: of the ticked
// receipts, or of the reversal of a recorded deposit (shownLine non-zero).
void Deposit_BuildRecap(const DepositRequest& request, const std::vector<std::int32_t>& receipts,
                        std::int32_t shownLine);
