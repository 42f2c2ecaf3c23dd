// The recap: the journal a transaction window would post, shown before
// anything is recorded. A recap-capable window builds its journal exactly
// as for posting and, instead of posting it, hands header and lines to
// Recap_BuildFromDocument, which appends one group to the program-wide
// recap table: a header entry (date, memo, document kind), one entry per
// line and a closing entry. The recap window (kind 11) lists that table;
// it is rebuilt from scratch each time it is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/transaction_lines.h"

constexpr std::int32_t kRecapKind = 11;

// One recap row (72 bytes in the table's stored form).
struct RecapEntry {
  double debit = 0;
  double credit = 0;
  double signedAmount = 0;
  std::int32_t account = 0;
  std::int32_t job = 0;  // negated under the line's negate-job flag
  DayNumber date = 0;    // header entry only
  char* memo = nullptr;  // header entry only; owned by the table
  std::int32_t documentKind = -1;
  std::int32_t yearEnd = 0;
  std::int32_t endMark = 0;
  std::int32_t exchangeLine = 0;
  char number[16] = {};
};

const std::vector<RecapEntry>& RecapTable();
void Recap_FreeTable();
// Appends one transaction; a missing header does nothing.
void Recap_BuildFromDocument(const TransactionHeader* header, const TransactionLine* lines);
// Whether the recap shows an entry in a foreign currency in local amounts
// with its exchange lines (radio button 11, the first choice).
bool Recap_ShowsLocalAmounts();
// The source window kind of the recap, -1 when none.
std::int32_t Recap_SourceKind();

// The general journal's recap procedure: the entry's lines that carry an
// amount or a tax code.
void GeneralJournal_BuildRecap();

void RegisterRecapProcedures();
