// The next numbers of a forms batch (batch_next_numbers.h).
#include "forms/batch_next_numbers.h"

#include <cstdlib>

#include "core/alerts.h"
#include "forms/batch_renumbering.h"

namespace {

constexpr std::int16_t kBatchFilterTexts = 4010;

constexpr NextNumberRule kRules[] = {
    {kGroupCheques, 7, kLargestChequeNumber, kChequeNumberTooLargeItem, &BatchSelection::nextChequeNumber},
    {kGroupReceipts, 9, kLargestReceiptNumber, kReceiptNumberTooLargeItem, &BatchSelection::nextReceiptNumber},
};

}  // namespace

const NextNumberRule* NextNumberRuleOf(std::int32_t group) {
  for (const NextNumberRule& rule : kRules) {
    if (rule.group == group) return &rule;
  }
  return nullptr;
}

std::string NextNumberText(std::int32_t number) { return number > 0 ? std::to_string(number) : std::string(); }

bool TakeTypedNextNumber(const NextNumberRule& rule, const std::string& typed, BatchSelection* selection) {
  // The edit takes digits alone, one more than the rule holds: the value
  // fits a 64-bit number.
  const long long value = typed.empty() ? 0 : std::strtoll(typed.c_str(), nullptr, 10);
  if (value > rule.most) {
    AlertFromStringList(kBatchFilterTexts, rule.refusal);
    return false;
  }
  selection->*rule.number = static_cast<std::int32_t>(value);
  return true;
}
