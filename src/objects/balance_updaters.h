// Balance and history updaters of journal lines.
//
// After posting has written a journal record, these bring the books up to
// date from it: the account's period balances up the parent chain, the
// card's balances, the sale or purchase's balances and status, the item's
// quantity, value, history and location quantities, and the job amounts
// of the allocations on the job and on its job-and-account record. Each reads
// what it needs from the journal (or allocation) record, releases it, then
// changes the other records, marks every changed field and announces the
// change. The reverse forms run the same change with the opposite sign;
// with apply off they change nothing and only announce.
//
// All run inside the caller's update; a record a line names that is
// missing is skipped.
#pragma once

#include <cstdint>
#include <vector>

// The period field of a journal date: 2106 for years before the previous
// fiscal year, 2106 + 13 x index + period for the previous (0) and current
// (1) fiscal year, 2133 for later years.
std::int32_t AccountPeriodField(std::int32_t yearIndex, std::int32_t period);
// Adds the amount to one amount field of the account and of each parent,
// with the balance for period fields; the top of a profit-and-loss chain
// passes the amount on to linked account 0 when toLinked is set.
void AddToAccountPeriodField(std::int32_t accountId, double amount, std::int32_t fieldId, bool toLinked);

// Keeps accounts and their parents in use while it lives, so that an account
// that several lines or levels of one posting touch is read and stored once.
class AccountChainsInUse {
 public:
  AccountChainsInUse();
  ~AccountChainsInUse();
  AccountChainsInUse(const AccountChainsInUse&) = delete;
  AccountChainsInUse& operator=(const AccountChainsInUse&) = delete;
  // The accounts and their parents, read a level at a time: each level's
  // accounts not yet in use in one go where the engine can.
  void Add(std::vector<std::int32_t> accounts);

 private:
  std::vector<std::int32_t> held_;
};

void JournalLine_PostToAccount(std::int32_t lineId);
void JournalLine_NotifyJournalClass(std::int32_t lineId);
void JournalLine_PostToCard(std::int32_t lineId, bool apply);
void JournalLine_PostToDocument(std::int32_t lineId);
void JournalLine_PostToItem(std::int32_t lineId);
void JournalLine_NotifyDocument(std::int32_t lineId);
void Allocation_PostToJob(std::int32_t allocationId);

void JournalLine_ReverseAccount(bool apply, std::int32_t lineId);
void JournalLine_ReverseCard(bool apply, std::int32_t lineId);
// The first line of the employee's pay run (class 3) dated before the given
// line (or on its day and made before it), the latest such; 0 when none.
std::int32_t Employee_PreviousPayLine(std::int32_t cardId, std::int32_t lineId);
void JournalLine_ReverseDocument(bool apply, std::int32_t lineId);
void JournalLine_ReverseItem(bool apply, std::int32_t lineId);
void Allocation_ReverseJob(bool apply, std::int32_t allocationId);

// Where an item movement is dated and stocked: fiscal year index and period
// of the journal date, and the location.
struct ItemPlace {
  std::int32_t yearIndex = 1;
  std::int32_t period = 1;
  std::int32_t location = 0;
};
void Item_PostMovement(std::int32_t itemId, double amount, double quantity, std::int32_t secondKind,
                       std::int32_t currencyRecord, const ItemPlace& place);
// Works out a paid document's days to pay and counts it, with those days,
// on its card.
void Document_UpdateDaysToPay(std::int32_t documentId);
// The same for a document already counted on its card: its old count and
// days are taken back first.
void Document_RecountDaysToPay(std::int32_t documentId);
void Card_UpdateHighestBalance(std::uint8_t* cardRecord);
