// The amounts of journal-line rows: a line's amount with credits positive
// and debits negative, as the ledger reports total it.
#pragma once

#include <cstdint>

// The line's amount, negated unless it is a credit; 0 for a line that
// cannot be read.
void JournalLineCreditPositiveField(std::int32_t lineId, char* out);  // 25253
