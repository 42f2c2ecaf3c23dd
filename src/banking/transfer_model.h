// The model of one money transfer between two accounts: the from account is
// credited and the to account debited with the amount, on one date, under
// an ID number, with a memo and an optional payment reference. The Transfer
// Money window owns one model and drives it: it loads a posted transfer,
// edits the fields, builds and checks the two lines, posts, erases or
// prepares the reversal, or keeps it as a recurring template.
//
// Modes: 0 a new transfer; 1 one taken from a recurring template; 2 a
// posted transfer that may still be changed; 3 one that may not (it can
// only be reversed); 4 the reversal of a mode-3 transfer, prepared and not
// yet posted.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"
#include "objects/account_group_window.h"
#include "objects/transaction_lines.h"

constexpr std::int16_t kTransferTexts = 15950;

enum TransferMode : std::int32_t {
  kTransferNew = 0,
  kTransferFromTemplate = 1,
  kTransferChangeable = 2,
  kTransferLocked = 3,
  kTransferReversal = 4,
};

// Refusals of TransferModel_Validate.
enum TransferCheck : std::int32_t {
  kTransferOk = 0,
  kTransferStale = 1,       // the posted transfer vanished or changed state
  kTransferBadLines = 2,    // a line's account is unusable
  kTransferCategory = 3,    // the category is refused
  kTransferNoReference = 4,
  kTransferNoAmount = 5,
  kTransferSameAccount = 6,
  kTransferNotBanking = 18,
};

struct TransferMoneyModel {
  DayNumber date = 0;
  bool yearEnd = false;
  double amount = 0;
  std::string paymentReference;
  std::string memo;
  std::string idNumber;
  std::int32_t fromAccount = 0;
  std::int32_t toAccount = 0;
  std::int32_t recordId = 0;
  std::int32_t mode = kTransferNew;
  bool paymentFlag = false;
};

// Whether the account exists, is a bank account and is in the transfer
// window's currency (or the local one).
bool Account_QualifiesForTransfer(std::int32_t windowKind, std::int32_t account);

// The two lines: the from account credited, the to account debited.
void TransferModel_BuildLines(const TransferMoneyModel& model, TransactionLine** lines);
// 0 when the transfer may be posted, else the first refusal.
std::int32_t TransferModel_Validate(const TransferMoneyModel& model, const TransactionLine* lines);
// Posts inside the caller's update; an empty ID number takes the next list
// number, which becomes the last one once posting succeeded. Gives the
// first journal line, 0 when nothing was posted.
std::int32_t TransferModel_Post(TransferMoneyModel& model, TransactionLine** lines);
// Mode 3: prepares the reversal (accounts swapped, memo naming the
// reversed transfer, no ID number, mode 4). Mode 2: deletes the posted
// transfer (inside the caller's update). Other modes, a prepared reversal
// among them, change nothing: a reversal takes no number until posted.
void TransferModel_EraseOrReverse(TransferMoneyModel& model);
// Loads the posted transfer whose first journal line is given; the mode is
// the caller's.
bool TransferModel_LoadFromJournal(TransferMoneyModel& model, std::int32_t firstLine);
// Loads the recurring template whose first line is given (mode 1, set by
// the caller): the first line gives the from account and the amount, the
// last other line the to account; the memo, the template's own number as
// the ID number when its schedule records under that number, and its
// currency for the current window. The date stays. False when the template
// is missing.
bool TransferModel_LoadFromRecurring(TransferMoneyModel& model, std::int32_t templateId);
// Hands the lines that name an account, with the memo, date, category and
// currency of the current window, to the Save as Recurring window and
// opens it; false when no line names an account.
bool TransferModel_FillRecurringBuffer(const TransferMoneyModel& model, const TransactionLine* lines);
// Writes the transfer over its template, keeping the template's name and
// schedule; with no line naming an account the template is deleted. In an
// update of its own (nested in the caller's); false when nothing changed.
bool TransferModel_SaveToRecurring(const TransferMoneyModel& model, const TransactionLine* lines);
// The date's class (0 allowed), with its alert when asked.
std::int32_t TransferModel_CheckDate(const TransferMoneyModel& model, bool eraseWording, bool alert);
