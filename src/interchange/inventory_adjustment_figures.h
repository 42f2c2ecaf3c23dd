// The figures of one inventory adjustment import record: quantity (field
// 6), unit cost (7) and amount (8) read from their texts, then settled so
// that two of them give the third. Kept apart from the importer so that
// the fuzz target of the import rows reaches them without the recording.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// A quantity, unit cost or amount: not given when empty or unreadable.
struct AdjustmentFigure {
  bool given = false;
  double value = 0;
};

// The settled figures of a line: quantity to 3 decimals, unit cost, and
// the amount to 2 decimals (0 when it changes no value).
struct AdjustmentFigures {
  double quantity = 0;
  double unitCost = 0;
  double amount = 0;
};

// Field 6 allows what a quantity may hold, 7 an amount's characters, 8
// also the extra characters; decimals 3, 3 and 2.
AdjustmentFigure ReadAdjustmentFigure(sys::CString text, std::int16_t field);

// Settles quantity, unit cost and amount from the ones given: the status
// code (0 when all three agreed as given, negative when refused) and the
// line's figures.
std::int32_t SettleAdjustmentFigures(AdjustmentFigure q, AdjustmentFigure u, AdjustmentFigure a,
                                     AdjustmentFigures* figures);
