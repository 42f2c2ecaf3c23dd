// The journal lines a sale or purchase posts, gathered before they are
// written: amounts on the same account, job, item, data word and side
// share one line, and a job's share is kept per document line. Also the
// cost per item of a purchase line, which divides by its quantity and its
// items per buying unit and so answers 0 where either is 0.
#pragma once

#include <cstdint>

#include "objects/transaction_lines.h"

// What one amount is booked for: its account, job (0 for none), item (0 for
// none), the document line record and its flag, and the line's data word.
struct JournalLineTarget {
  std::int32_t account;
  std::int32_t job;
  std::int32_t item;
  std::int32_t lineRecordId;
  std::int32_t lineFlag;
  std::int32_t dataWord;
};

// Adds the amount (a positive amount credits, a negative one debits, each
// side to cents) and the quantity (to 3 places) to the first line from
// index `first` on with the same target and side, appending one when there
// is none; the amount is added to *runningTotal. With a job, the amount is
// also added to the job's entry for the document line.
void JournalLines_AddAmount(std::int32_t first, TransactionLine** lines, const JournalLineTarget& target,
                            double amount, double quantity, double* runningTotal);

// A purchase line's cost per item: the line amount and its extra taxes, each
// per unit bought (to 6 places) and then per item (to 6 places). 0 when the
// quantity rounds to 0 at 4 places or the items per unit is not above 0, so
// that no cost is ever infinite or not a number.
double PurchaseLineItemCost(double amount, double extraTax, double quantity, double itemsPerUnit);
