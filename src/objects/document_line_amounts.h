// Amounts of the lines of a recorded sale or purchase, for the list walks
// that correct period totals to exact dates: the cost adjustments posted
// for one document line, and the taking away of the amounts of the lines that
// name one item from up to three running totals.
//
// Record of type 16 (a document line): 16, 40 and 48 three amounts, 60 the
// item the line names; index 2 orders a document's lines. The journal
// lines (type 7) that name one document line are the automatic cost
// adjustments' inventory lines: the document at 184, the line at 188. A
// sale's or purchase's own journal lines name the document at 52 and leave
// 188 empty.
#pragma once

#include <cstdint>

// The cost the automatic adjustments added to the line: the credits less
// the debits to inventory of the adjustments naming the document and the
// line; 0 when there is none.
double SumJournalAmountsOfDocumentLine(std::int32_t document, std::int32_t line);

// For each line of the document whose value at 60 is the key: the amount at
// 40 comes off the first total (converted at the document's rate, to cents,
// while multiple currencies are on), the amount at 48 and the line's
// journal amounts off the second, the amount at 16 off the third. A null
// total is left alone.
void SubtractLineAmountsOfKey(double* first, double* second, double* third, std::int32_t document, std::int32_t key);
