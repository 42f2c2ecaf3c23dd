// The seeded books' transactions posted into the open company file, the way
// the benchmarks that read or export a posted ledger set it up.
#pragma once

#include <cstddef>

#include "data/updates.h"
#include "objects/books.h"
#include "objects/posting.h"

// Posts every transaction of the books, `perUpdate` to an update.
inline void PostBooks(const books::Books& b, std::size_t perUpdate) {
  for (std::size_t i = 0; i < b.transactions.size(); ++i) {
    if (i % perUpdate == 0) BeginUpdate();
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    books::MakeTransaction(b, b.transactions[i], &header, &lines);
    PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    if ((i + 1) % perUpdate == 0 || i + 1 == b.transactions.size()) EndUpdate();
  }
}
