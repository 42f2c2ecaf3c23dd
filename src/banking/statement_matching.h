// Matching bank statement lines to the journal: the automatic match that
// clears every uncleared line of the account that a statement line names
// without doubt, and the candidates it weighs.
//
// A candidate matches a statement line on its amount in whole cents; among
// those, one whose number equals the statement's (leading zeros of an
// all-digit number dropped) wins; failing any number match, the one dated
// on the statement date wins when it is the only such line. Anything less
// leaves the statement line for the user.
#pragma once

#include <cstdint>
#include <vector>

#include "banking/statement_files.h"
#include "core/dates.h"
#include "sys/cstring.h"

struct MatchCandidate {
  std::int32_t line = 0;  // journal line
  double amount = 0;      // signed: credits negative
  sys::CString number;
  DayNumber date = 0;
};

// An all-digit number without its leading zeros; any other as it stands.
sys::CString NormalizeNumberText(const sys::CString& number);

// The candidate the statement line names without doubt; -1 when none.
std::int32_t BankStatement_ChooseCandidate(const StatementLine& line, const std::vector<MatchCandidate>& candidates);

// The account's uncleared lines in the statement's currency (list 239), in
// date order when sorted, else in the order found.
std::vector<MatchCandidate> BankStatement_Candidates(std::int32_t account, std::int32_t currency, bool sorted);

// Clears each journal line a statement line names without doubt, all in
// one update, and removes the matched statement lines; gives the number
// matched (0, every statement line kept, when the update failed). A line
// another user cleared or reconciled meanwhile is left alone and its
// statement line stays.
std::int32_t BankStatement_AutoMatch(std::int32_t account, std::int32_t currency, std::vector<StatementLine>* lines);

// Clears the journal line when it is still uncleared, read again inside
// the caller's update; false (nothing written) otherwise.
bool ClearLineIfUncleared(std::int32_t line);

// The line the Match Transaction window preselects for the statement line:
// same amount with the same number, else on the same date, else any with
// that amount, else the first on the same side, else the first; -1 when
// there are no candidates.
std::int32_t MatchTransaction_FindBestMatch(const StatementLine& line, const std::vector<MatchCandidate>& candidates);
