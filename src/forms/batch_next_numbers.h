// The next numbers a forms batch gives its records: checks from the next
// check number (at most 9,999,999), receipts from the next receipt number
// (at most 999,999,999). The batch window and the filter window take them
// typed, each with one digit more than it holds, so that a number too large
// is typed and refused with its message (string list 4010).
#pragma once

#include <cstdint>
#include <string>

#include "objects/batch_selection.h"

constexpr std::int16_t kChequeNumberTooLargeItem = 76;
constexpr std::int16_t kReceiptNumberTooLargeItem = 86;

struct NextNumberRule {
  std::int32_t group;
  std::int32_t digits;
  std::int32_t most;
  std::int16_t refusal;
  std::int32_t BatchSelection::*number;
};
// The group's rule; null for a group whose records keep their numbers.
const NextNumberRule* NextNumberRuleOf(std::int32_t group);
// The number as the field shows it: empty for none.
std::string NextNumberText(std::int32_t number);
// The typed digits become the selection's next number; false, with the
// refusal said and the number kept, when the digits pass the largest.
bool TakeTypedNextNumber(const NextNumberRule& rule, const std::string& typed, BatchSelection* selection);
