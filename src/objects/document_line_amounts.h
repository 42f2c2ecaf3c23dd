// Amounts of the lines of a recorded sale or purchase, for the list walks
// that correct period totals to exact dates: the journal amounts posted for
// one document line, and the taking away of the amounts of the lines that
// name one item from up to three running totals.
//
// Record of type 16 (a document line): 16, 40 and 48 three amounts, 60 the
// item the line names; index 2 orders a document's lines. A journal line
// (type 7) names the document at 52 (index 7 under it) and the document
// line it was posted for at 188.
#pragma once

#include <cstdint>

// The sum of the signed amounts (credits negative) of the journal lines of
// the document that name the line; 0 when there is none.
double SumJournalAmountsOfDocumentLine(std::int32_t document, std::int32_t line);

// For each line of the document whose value at 60 is the key: the amount at
// 40 comes off the first total (converted at the document's rate, to cents,
// while multiple currencies are on), the amount at 48 and the line's
// journal amounts off the second, the amount at 16 off the third. A null
// total is left alone.
void SubtractLineAmountsOfKey(double* first, double* second, double* third, std::int32_t document, std::int32_t key);
