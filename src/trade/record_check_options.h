// How a caller records a sale or purchase, as the checks before recording
// and the inventory projection need to know it.
#pragma once

#include <cstdint>

struct TransactionCurrency;

struct RecordCheckOptions {
  bool pastDateQuestion = false;  // ask about a date before today
  std::int32_t storedId = 0;      // the stored sale or purchase replaced, 0 for a new one
  bool unattended = false;        // no window records it (the To Do List, recurring runs)
  const TransactionCurrency* currency = nullptr;
  bool fromRegister = false;      // the bank register records it
  bool severalLocations = false;
  std::int32_t recurringTemplate = 0;  // the template a recurring run records
  std::int32_t recordMode = 0;         // the recording window's mode; 4 a reversal
  std::int32_t receiveAnswer = -1;     // the answer of the receipt test, -1 when none ran
  // The number the window proposed for a new document from the side's
  // counter (null when none): taken meanwhile, it gives way to the next free.
  const char* proposedNumber = nullptr;
};
