// Combining two cards: every record that names the card to remove is moved
// to the card to keep, their totals and histories are added together, and
// the removed card is deleted.
#pragma once

#include <cstdint>

// Error codes of a refused combination.
enum CombineError : std::int32_t {
  kCombineOk = 0,
  kCombineMissing = -2,
  kCombineSameCard = 1,
  kCombineCurrencies = 4,
  kCombineKeptInactive = 5,
  kCombineTypes = 6,
  kCombineEmployee = 7,
};

// Why the pair may not be combined; kCombineOk when it may.
CombineError CheckCardsToCombine(std::int32_t keep, std::int32_t remove);
// Combines in one update; the checks run again inside it.
CombineError CombineCards(std::int32_t keep, std::int32_t remove);
